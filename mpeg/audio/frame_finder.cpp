#include "mpeg/audio/frame_finder.h"

#include <algorithm>
#include <cstdlib>

namespace {

using Bytes = std::span<const uint8_t>;

// No frame is shorter (half rate, 8 kbit/s) or, in the free format, taken to be longer.
constexpr int kShortestFrame = 24;
constexpr int kLongestFrame = 4096;
constexpr int kLookAhead = 2 * kLongestFrame + 4 * kMpaHeaderBytes;

// Streams that are refused must still be told from noise, which takes their frame lengths.
using BitRates = std::array<int, kBitRateIndexCount>;
constexpr BitRates kLayer3Rates{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
constexpr BitRates kHalfLayer1Rates{0,   32,  48,  56,  64,  80,  96, 112,
                                    128, 144, 160, 176, 192, 224, 256};
constexpr BitRates kHalfRates{0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};

int PaddingBytes(const mpa_header& header) {
    return header.padding_bit * MpaSlotBytes(header.layer);
}

bool IsFreeFormat(const mpa_header& header) {
    return header.bitrate_index == kFreeFormatIndex;
}

int StatedLength(const mpa_header& header) {
    if (IsDecodable(header)) return MpaFrameBytes(header);
    const bool halfRate = header.id == 0;
    const BitRates& rates =
        !halfRate ? kLayer3Rates : (header.layer == 1 ? kHalfLayer1Rates : kHalfRates);
    // At half rate a frame lasts twice as long, except in layer III.
    const int samples = MpaFrameSamples(header.layer) * (halfRate && header.layer != 3 ? 2 : 1);
    const int slotBytes = MpaSlotBytes(header.layer);
    const int slots = samples / (8 * slotBytes) * rates[header.bitrate_index] * 1000 /
                      kMpaSampleRates[header.sampling_frequency];
    return slots * slotBytes + PaddingBytes(header);
}

// A header without reserved values.
std::optional<mpa_header> HeaderAt(Bytes bytes, int offset) {
    if (offset + kMpaHeaderBytes > std::ssize(bytes)) return std::nullopt;
    uint32_t word = 0;
    for (const uint8_t byte : bytes.subspan(offset, kMpaHeaderBytes)) word = word << 8 | byte;
    if (word >> (32 - kMpaSyncBits) != kMpaSyncWord) return std::nullopt;
    const mpa_header header = frame_header_read(word);
    if (header.layer > 3 || header.bitrate_index >= kBitRateIndexCount ||
        header.sampling_frequency >= std::ssize(kMpaSampleRates)) {
        return std::nullopt;
    }
    return header;
}

bool IsOfStream(const std::optional<mpa_header>& header, const mpa_header& first) {
    return header && header->id == first.id && header->layer == first.layer &&
           header->is_protected == first.is_protected &&
           header->sampling_frequency == first.sampling_frequency &&
           MpaChannels(*header) == MpaChannels(first) &&
           IsFreeFormat(*header) == IsFreeFormat(first);
}

// Whether a frame that ends at the offset is followed by another or by the end of the stream.
bool IsConfirmed(Bytes ahead, int offset, const mpa_header& header) {
    const int64_t rest = std::ssize(ahead) - offset;
    return (rest >= 0 && rest < kMpaHeaderBytes) || IsOfStream(HeaderAt(ahead, offset), header);
}

// The distance to the next header that is itself confirmed, or 0.
int MeasureFreeFrame(Bytes ahead, const mpa_header& header) {
    for (int length = kShortestFrame; length <= kLongestFrame; ++length) {
        const std::optional<mpa_header> next = HeaderAt(ahead, length);
        if (IsOfStream(next, header) &&
            IsConfirmed(ahead, 2 * length - PaddingBytes(header) + PaddingBytes(*next), header)) {
            return length;
        }
    }
    return 0;
}

// For a header that might be the stream's first; 0 when nothing bears it out.
int FirstFrameLength(Bytes ahead, const mpa_header& header, bool atStart) {
    const int length =
        IsFreeFormat(header) ? MeasureFreeFrame(ahead, header) : StatedLength(header);
    if (length != 0 && IsConfirmed(ahead, length, header)) return length;
    // The whole stream may be one frame, or the beginning of one.
    const int longest = IsFreeFormat(header) ? kLongestFrame : length;
    return atStart && std::ssize(ahead) <= longest ? static_cast<int>(ahead.size()) : 0;
}

int ImpliedBitRate(const mpa_header& header, int frameBytes) {
    const int bitsPerSecond =
        frameBytes * 8 * MpaSampleRate(header) / MpaFrameSamples(header.layer);
    return (bitsPerSecond + 500) / 1000;
}

}  // namespace

std::optional<AudioFrame> FrameFinder::Next() {
    for (int64_t gap = 0;; ++gap) {
        const Bytes start = bs_peek_bytes(bs_, kMpaHeaderBytes);
        if (start.size() < kMpaHeaderBytes) return std::nullopt;
        const std::optional<mpa_header> header = HeaderAt(start, 0);
        const int length = header ? TrustedLength(*header, gap) : 0;
        if (length == 0) {
            bs_get(bs_, 8);
            continue;
        }
        if (!first_) {
            first_ = header;
            freeFormatBytes_ = length - PaddingBytes(*header);
        }
        lastLength_ = length;
        const int64_t offset = bs_total_bits(bs_) / 8;
        const Bytes bytes = bs_peek_bytes(bs_, length);
        bs_skip(bs_, std::ssize(bytes) * 8);
        const int bitRate = IsFreeFormat(*header)
                                ? ImpliedBitRate(*header, freeFormatBytes_)
                                : MpaBitRate(header->layer, header->bitrate_index);
        return AudioFrame{*header, bitRate, bytes, offset};
    }
}

// The length of the frame at the reader's position, `gap` bytes after the last, or 0 if it is none.
int FrameFinder::TrustedLength(const mpa_header& header, int64_t gap) {
    if (!first_) return FirstFrameLength(bs_peek_bytes(bs_, kLookAhead), header, gap == 0);
    if (!IsOfStream(header, *first_)) return 0;
    const int length =
        IsFreeFormat(header) ? freeFormatBytes_ + PaddingBytes(header) : StatedLength(header);
    // A header is due right after a frame, and one frame later if that frame's own was damaged.
    const bool due = gap == 0 || std::abs(gap - lastLength_) <= MpaSlotBytes(header.layer);
    return due || IsConfirmed(bs_peek_bytes(bs_, kLookAhead), length, header) ? length : 0;
}
