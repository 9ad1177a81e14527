/*
 * Zeroes a row of dither errors piece by piece, since the fill takes its count in 16 bits.
 */
#include "pixform/diffusion.h"

#include "utilbox/utilbox.h"

void ClearErrorRow(std::span<int16_t> row) {
    constexpr int16_t kNoError = 0;
    while (!row.empty()) {
        const size_t count = std::min(row.size(), kLongestRow / sizeof kNoError);
        QKMISCMEMFILL(row.data(), &kNoError, sizeof kNoError, static_cast<uint16_t>(count));
        row = row.subspan(count);
    }
}
