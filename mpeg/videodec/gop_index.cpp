/*
 * Walks a video stream once and tabulates its groups of pictures, so that a frame number can later
 * be turned into a place to decode from. ScanGroups holds a group's position until the next
 * picture supplies the temporal reference that AddGopEntry needs. BuildGopIndex clears the index
 * before it opens the file, and FindGopEntry searches the resulting table.
 */
#include "mpeg/videodec/gop_index.h"

#include <algorithm>

#include "mpeg/video_tables/video_tables.h"
#include "mpeg/videodec/unit_reader.h"

using namespace videodec;

namespace {

constexpr int32_t kLargestTemporalReference = 1023;
// AddGopEntry adds a temporal reference of up to 1023 to the picture count, so stopping the scan
// here keeps that sum within int32_t.
constexpr int32_t kMostPictures = INT32_MAX - kLargestTemporalReference;

// A group that lies beyond the reach of a stored offset is decoded from the last one that does not.
void AddGopEntry(GopIndex& index, StreamPosition group, int32_t temporalReference) {
    if (group.packet > UINT32_MAX || group.offset > UINT32_MAX) return;
    index.entries.push_back({.firstPicture = index.pictureCount + temporalReference,
                             .picturesBefore = index.pictureCount,
                             .startCodeOffset = static_cast<uint32_t>(group.offset),
                             .packetOffset = static_cast<uint32_t>(group.packet)});
}

ResultCode ScanGroups(UnitReader& units, GopIndex& index, const IndexProgress& progress) {
    StreamPosition group;
    bool groupPending = false;
    std::vector<uint8_t> firstHeader;
    bool uniformHeaders = true;
    for (; units.Peek() != nullptr && index.pictureCount < kMostPictures; units.Advance()) {
        const VideoUnit& unit = *units.Peek();
        if (unit.code == kSequenceHeaderCode) {
            if (firstHeader.empty()) firstHeader.assign(unit.data.begin(), unit.data.end());
            uniformHeaders = uniformHeaders && std::ranges::equal(unit.data, firstHeader);
        } else if (unit.code == kGroupStartCode) {
            group = unit.position;
            groupPending = true;
            if (progress(units.Stream().Permille())) return kStopped;
        } else if (unit.code == kPictureStartCode) {
            // The count does not yet include this picture: after 12 pictures, a first temporal
            // reference of 2 gives firstPicture 14 and picturesBefore 12.
            if (groupPending) AddGopEntry(index, group, TemporalReference(unit.data));
            groupPending = false;
            ++index.pictureCount;
        }
    }
    // Not reached when the callback stops the scan, which leaves the flag false.
    index.uniformHeaders = uniformHeaders;
    return units.Stream().Failed() ? kMsgCannotRead : kOk;
}

}  // namespace

ResultCode BuildGopIndex(const std::string& path, GopIndex& index, const IndexProgress& progress) {
    index = {};
    return CatchNoMemory([&] {
        UnitReader units;
        const ResultCode result = units.Open(path);
        return result != kOk ? result : ScanGroups(units, index, progress);
    });
}

GopIndexEntry FindGopEntry(const GopIndex& index, int32_t frame) {
    if (index.entries.empty()) return kNoGopEntry;
    // Starting at the second entry keeps after[-1] valid. With first pictures 0, 12 and 24, frame
    // 13 stops at 24 and yields 12.
    const auto after =
        std::find_if(index.entries.begin() + 1, index.entries.end(),
                     [frame](const GopIndexEntry& entry) { return entry.firstPicture > frame; });
    return after[-1];
}
