/*
 * Joins or fills a caller's buffer that crosses the thunk as pieces of 32764 bytes, with one
 * address per slot.
 */
#include "media16/arguments.h"

#include <algorithm>

#include "include/thunk_calls.h"

std::span<const uint8_t> PieceRun::Gather(size_t size, std::vector<uint8_t>& spare) const {
    if (size == 0) return {};
    const std::span slots(slots_, PieceCount(size));
    const auto apart = [](ThunkSlot piece, ThunkSlot next) { return next != piece + kPieceSize; };
    // A single piece, or pieces that follow each other in memory, need no copy.
    if (std::ranges::adjacent_find(slots, apart) == slots.end()) return {Piece(0), size};

    spare.resize(size);
    for (size_t done = 0; done < size; done += kPieceSize) {
        std::copy_n(Piece(done / kPieceSize), std::min(kPieceSize, size - done), &spare[done]);
    }
    return spare;
}

void PieceRun::Scatter(size_t offset, std::span<const uint8_t> bytes) const {
    while (!bytes.empty()) {
        // Stops at the end of a piece: of 10 bytes at offset 32760, 4 go to piece 0 and 6 to piece
        // 1.
        const size_t count = std::min(bytes.size(), kPieceSize - offset % kPieceSize);
        std::copy_n(bytes.data(), count, Piece(offset / kPieceSize) + offset % kPieceSize);
        offset += count;
        bytes = bytes.subspan(count);
    }
}
