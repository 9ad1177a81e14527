/*
 * Replays a stream's palette changes over its first colour table to get the colours due at a
 * frame. Moving forward applies just the changes not yet applied. Moving back, or far ahead over
 * known ground, starts from a saved table, and each new multiple of 64 changes saves another.
 */
#include "platform/media/avi/palette_track.h"

#include <algorithm>

#include "platform/system/file.h"

namespace {

constexpr size_t kChangesPerCheckpoint = 64;

struct StoredChange {
    AVIPALCHANGE header;
    struct {
        uint8_t red, green, blue, flags;
    } entries[256];
};

}  // namespace

PaletteTrack::PaletteTrack(const AviStream& stream, const ColorTable& first)
    : stream_(stream), colors_(first), checkpoints_{first} {}

std::optional<ColorTable> PaletteTrack::ColorsAt(int64_t frame) {
    const auto& changes = stream_.Stored().paletteChanges;
    const size_t due =
        std::ranges::upper_bound(changes, frame, {}, &PaletteChange::frame) - changes.begin();
    // Table k holds the colours after 64 * k changes. With 150 changes due that is table 2, or the
    // last one saved if replay has not come that far.
    const size_t checkpoint = std::min(due / kChangesPerCheckpoint, checkpoints_.size() - 1);
    if (due < applied_ || checkpoint * kChangesPerCheckpoint > applied_) {
        colors_ = checkpoints_[checkpoint];
        applied_ = checkpoint * kChangesPerCheckpoint;
    }
    while (applied_ < due) {
        if (!ApplyNextChange()) return std::nullopt;
    }
    return colors_;
}

bool PaletteTrack::ApplyNextChange() {
    const AviChunk& chunk = stream_.Stored().paletteChanges[applied_].chunk;
    StoredChange change{};
    const size_t size = std::min<size_t>(chunk.size, sizeof change);
    if (!ReadChunkData(*stream_.file, chunk, WritableBytesOf(change).first(size))) return false;

    const size_t first = change.header.bFirstEntry;
    const size_t claimed = change.header.bNumEntries ? change.header.bNumEntries : colors_.size();
    const size_t present = (size - std::min(size, sizeof change.header)) / sizeof change.entries[0];
    // A change may claim more entries than its chunk holds or than fit after the first index, so
    // the smallest count wins.
    for (size_t i = 0; i < std::min({claimed, present, colors_.size() - first}); ++i) {
        const auto& entry = change.entries[i];
        colors_[first + i] = {entry.blue, entry.green, entry.red, 0};
    }
    // Replaying old changes adds no table, since the count then stays below the next unsaved
    // multiple.
    if (++applied_ == checkpoints_.size() * kChangesPerCheckpoint) checkpoints_.push_back(colors_);
    return true;
}
