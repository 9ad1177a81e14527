// Copying, comparing and repacking bytes and rows of pixels.
#include <algorithm>
#include <cstring>

#include "platform/system/global_memory.h"
#include "utilbox/error_record.h"
#include "utilbox/utilbox.h"

namespace {

constexpr Operation kCopy = {ErrorCategory::kCopy, 1};
constexpr Operation kExchange = {ErrorCategory::kCopy, 2};
constexpr Operation kInvert = {ErrorCategory::kCopy, 3};
constexpr Operation kByteToBit = {ErrorCategory::kCopy, 4};
constexpr Operation kBitToByte = {ErrorCategory::kCopy, 5};
constexpr Operation kDuplicateHandle = {ErrorCategory::kHandleCopy, 1};
constexpr Operation kFill = {ErrorCategory::kRow, 1};
constexpr Operation kEnlarge = {ErrorCategory::kRow, 2};
constexpr Operation kReduce = {ErrorCategory::kRow, 3};

// CopyRow's table needs one CopyElements instance for each size up to this one.
constexpr int kLargestElement = 4;

// Returns the failure value, so that a caller can record and return in one statement.
int SetMemError(Operation operation) {
    RecordFailure(operation, 1, ErrorCode::kBadArgument);
    return 0;
}

// Takes `count` elements, `step` apart, and writes each of them `repeats` times.
struct RowPlan {
    int count;
    // Counted in elements, not bytes: a step of 2 takes elements 0, 2, 4.
    int step;
    int repeats;
};

template <size_t kSize>
void CopyElements(uint8_t* destination, const uint8_t* source, RowPlan plan) {
    for (int i = 0; i < plan.count; ++i) {
        // The local copy keeps the repeats alike even if the first one written lands on the source
        // element.
        uint8_t element[kSize];
        std::memcpy(element, source + kSize * i * plan.step, kSize);
        for (int k = 0; k < plan.repeats; ++k, destination += kSize) {
            std::memcpy(destination, element, kSize);
        }
    }
}

int CopyRow(Operation operation, void* destination, const void* source, int size, RowPlan plan) {
    constexpr void (*kBySize[])(uint8_t*, const uint8_t*, RowPlan) = {
        CopyElements<1>, CopyElements<2>, CopyElements<3>, CopyElements<4>};
    // Counts the longer of the two rows: the elements written when filling or enlarging, the
    // elements spanned in the source when reducing. It takes 64 bits because 65535 * 65535
    // overflows an int. A zero count, step or repeat makes the product 0 and is refused.
    const int64_t elements = int64_t{plan.count} * plan.step * plan.repeats;
    if (!destination || !source || size < 0 || size > kLargestElement || elements == 0 ||
        elements * size > kLongestRow) {
        return SetMemError(operation);
    }
    // Size 0 passes the checks and copies nothing, but must not reach the table, where it would
    // index -1.
    if (size > 0) {
        kBySize[size - 1](static_cast<uint8_t*>(destination), static_cast<const uint8_t*>(source),
                          plan);
    }
    return 1;
}

}  // namespace

HGLOBAL QKMISCODUPLICATEHANDLE(HGLOBAL memory) {
    // Asked for beyond the data; the copy below does not write them.
    constexpr size_t kSpareBytes = 2;
    const size_t size = GlobalSize(memory);
    // A freed handle ends here too, as its size is 0.
    if (size == 0) {
        RecordFailure(kDuplicateHandle, 2, ErrorCode::kBadArgument);
        return nullptr;
    }
    const HGLOBAL copy = GlobalAlloc(size + kSpareBytes);
    if (!copy) {
        RecordFailure(kDuplicateHandle, 3, ErrorCode::kNoMemory);
        return nullptr;
    }
    std::memcpy(GlobalLock(copy), GlobalLock(memory), size);
    return copy;
}

int QKMISCMEMCOPY(void* destination, const void* source, uint16_t count) {
    if (!destination || !source || count == 0) return SetMemError(kCopy);
    // memmove allows the two ranges to overlap, as when a buffer is shifted by one byte.
    std::memmove(destination, source, count);
    return 1;
}

int QKMISCMEMEXCHANGE(void* first, void* second, uint16_t count) {
    if (!first || !second || count == 0) return SetMemError(kExchange);
    auto* bytes = static_cast<uint8_t*>(first);
    // Unlike in QKMISCMEMCOPY, the ranges must not overlap: swap_ranges requires that.
    std::swap_ranges(bytes, bytes + count, static_cast<uint8_t*>(second));
    return 1;
}

int QKMISCMEMBYTEINVERT(uint8_t* destination, uint8_t* source, uint16_t count) {
    if (!source || count == 0) return SetMemError(kInvert);
    // Without a destination the source is inverted in place, which transform allows.
    std::transform(source, source + count, destination ? destination : source,
                   [](uint8_t byte) { return static_cast<uint8_t>(~byte); });
    return 1;
}

int QKMISCMEMCMP(const void* first, const void* second, uint16_t count) {
    // Bad arguments give the same answer as a difference in the first byte, and nothing is
    // recorded.
    if (!first || !second || count == 0) return 1;
    const auto* bytes = static_cast<const uint8_t*>(first);
    const uint8_t* difference =
        std::mismatch(bytes, bytes + count, static_cast<const uint8_t*>(second)).first;
    // Counted from 1, as 0 means equal: a first difference at index 2 gives 3.
    return difference == bytes + count ? 0 : static_cast<int>(difference - bytes) + 1;
}

int QKMISCMEMBYTETOBIT(uint8_t* destination, const uint8_t* source, uint16_t count,
                       uint8_t threshold) {
    if (!destination || !source || count == 0) return SetMemError(kByteToBit);
    // Eight source bytes make one output byte, the first of them in the highest bit. With a count
    // of 10 the second byte holds two bits at its high end and six zeros.
    for (int start = 0; start < count; start += 8) {
        int bits = 0;
        for (int i = start; i < start + 8; ++i) {
            // The test against count has to come first, as it keeps the read inside the source.
            bits = bits << 1 | (i < count && source[i] > threshold);
        }
        *destination++ = static_cast<uint8_t>(bits);
    }
    return 1;
}

int QKMISCMEMBITTOBYTE(uint8_t* destination, const uint8_t* source, uint16_t count) {
    if (!destination || !source || count == 0) return SetMemError(kBitToByte);
    // The reverse of QKMISCMEMBYTETOBIT: byte 9 comes from bit 7 - 1 = 6 of the second source
    // byte. The results are 0 or 1.
    for (int i = 0; i < count; ++i) destination[i] = source[i / 8] >> (7 - i % 8) & 1;
    return 1;
}

// The count is in pixels: the source holds 2 bytes for each, high byte first, and the destination
// takes 3, as blue, green, red. Neither pointer may be null.
void QKMISCMEM565TO888(uint8_t* destination, const uint8_t* source, uint16_t count) {
    for (int i = 0; i < count; ++i, source += 2) {
        // Each shift below brings one field to the top of the low byte, and the cast drops what
        // lies above. The OR sets the bits beneath the field to ones, which also covers bits of
        // the neighbouring field: 0xF821 gives 15, 7, 255.
        const int pixel = source[0] << 8 | source[1];
        *destination++ = static_cast<uint8_t>(pixel << 3 | 7);
        *destination++ = static_cast<uint8_t>(pixel >> 3 | 3);
        *destination++ = static_cast<uint8_t>(pixel >> 8 | 7);
    }
}

void QKMISCMEM888TO565(uint8_t* destination, const uint8_t* source, uint16_t count) {
    for (int i = 0; i < count; ++i, source += 3) {
        // Blue, green and red lose their low 3, 2 and 3 bits without rounding: 8, 4, 248 becomes
        // 0xF821. The high byte is written first, as QKMISCMEM565TO888 expects.
        const int pixel = source[2] >> 3 << 11 | source[1] >> 2 << 5 | source[0] >> 3;
        *destination++ = static_cast<uint8_t>(pixel >> 8);
        *destination++ = static_cast<uint8_t>(pixel);
    }
}

// One element repeated: "abc" with a count of 3 gives "abcabcabc".
int QKMISCMEMFILL(void* destination, const void* pattern, int size, uint16_t count) {
    return CopyRow(kFill, destination, pattern, size, {.count = 1, .step = 1, .repeats = count});
}

// The destination needs size * count * factor bytes.
int QKMISCMEMENLARGE(void* destination, const void* source, int size, uint16_t count,
                     uint16_t factor) {
    return CopyRow(kEnlarge, destination, source, size,
                   {.count = count, .step = 1, .repeats = factor});
}

// Keeps the first of every `factor` elements. The count is of elements written, so the source has
// to span count * factor of them to pass as a whole number of groups.
int QKMISCMEMREDUCE(void* destination, const void* source, int size, uint16_t count,
                    uint16_t factor) {
    return CopyRow(kReduce, destination, source, size,
                   {.count = count, .step = factor, .repeats = 1});
}
