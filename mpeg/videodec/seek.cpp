/*
 * Decides whether a decoder goes on from where it is, jumps to an indexed group or rewinds, and
 * finds the matrices a jump would miss.
 */
#include "mpeg/videodec/seek.h"

#include <algorithm>

namespace videodec {
namespace {

// A jump passes the sequence header whose matrices hold for the group. It mostly lies just before
// the group, so the search takes ever longer steps back.
ResultCode RestoreMatrices(VideoDecoder& decoder, const GopIndex& index,
                           const GopIndexEntry& group) {
    auto at = std::ranges::find(index.entries, group) - index.entries.begin();
    StreamPosition end = PositionOf(group);
    // From entry 10 the searched stretches begin at entries 9, 7 and 3, then at the start of the
    // file. Each ends where the one before began, so nothing is searched twice.
    for (ptrdiff_t step = 1; at >= 0; step *= 2) {
        at -= step;
        const StreamPosition start = at >= 0 ? PositionOf(index.entries[at]) : StreamPosition{};
        if (const auto result = decoder.AdoptLastHeader(start, end)) return *result;
        end = start;
    }
    return kOk;
}

}  // namespace

ResultCode SeekGopForFrame(VideoDecoder& decoder, const GopIndex& index, int32_t frame) {
    const GopIndexEntry group = FindGopEntry(index, frame);
    const bool leadsToFrame = group.picturesBefore > 0 && group.firstPicture <= frame &&
                              group.firstPicture >= group.picturesBefore;
    // Jumping pays only when the group lies ahead of the decoder; otherwise decoding on is enough
    // if the frame can be reached.
    const bool skipsAhead = leadsToFrame && group.picturesBefore > decoder.NextFrameNumber();
    if (decoder.CanReach(frame) && !skipsAhead) return kOk;
    if (!leadsToFrame) {
        decoder.Rewind();
        return kOk;
    }
    const ResultCode result = index.uniformHeaders ? kOk : RestoreMatrices(decoder, index, group);
    // A failed header search counts only if the jump succeeds.
    return decoder.JumpTo(group) ? result : kOk;
}

ResultCode SeekSectionStart(VideoDecoder& decoder, const GopIndexEntry& stored,
                            int32_t firstFrame) {
    return SeekGopForFrame(decoder, {.entries = {stored}}, firstFrame);
}

}  // namespace videodec
