/*
 * Unpacks the 32-bit header word into fields, packs it again, and derives frame length, sample
 * rate and legal bit rates from the shared tables. Reading accepts whatever bits it gets, so
 * IsDecodable has to come before the functions that index a table with a field. No state is kept
 * between calls.
 */
#include "mpeg/audio/frame_header.h"

#include <algorithm>

namespace {

constexpr int kLayerCodes = 4;

ChannelMode ModeCode(MpaMode mode) {
    constexpr std::array kCodes{ChannelMode::kStereo, ChannelMode::kJointStereo,
                                ChannelMode::kDualChannel, ChannelMode::kMono};
    return kCodes[static_cast<int>(mode)];
}

}  // namespace

mpa_header frame_header_read(uint32_t word) {
    int left = kMpaHeaderBytes * 8 - kMpaSyncBits;
    const auto take = [&](int count) {
        left -= count;
        return static_cast<int>(word >> left & ((1u << count) - 1));
    };
    // Braced initialisers run from left to right, so these must stay in stream order. Layer codes
    // count backwards: 3 is layer I, and 0 gives the reserved layer 4.
    return {.id = take(1),
            .layer = kLayerCodes - take(2),
            .is_protected = take(1) == 0,
            .bitrate_index = take(4),
            .sampling_frequency = take(2),
            .padding_bit = take(1),
            .private_bit = take(1),
            .mode = static_cast<MpaMode>(take(2)),
            .mode_extension = take(2),
            .copyright = take(1),
            .copy_status = take(1),
            .emphasis = take(2)};
}

uint32_t MpaHeaderWord(const mpa_header& header) {
    uint32_t word = kMpaSyncWord;
    // Nothing is masked, so a value wider than its field would spill into the fields before it.
    const auto append = [&](int value, int count) { word = word << count | value; };
    append(header.id, 1);
    append(kLayerCodes - header.layer, 2);
    append(header.is_protected ? 0 : 1, 1);
    append(header.bitrate_index, 4);
    append(header.sampling_frequency, 2);
    append(header.padding_bit, 1);
    append(header.private_bit, 1);
    append(static_cast<int>(header.mode), 2);
    append(header.mode_extension, 2);
    append(header.copyright, 1);
    append(header.copy_status, 1);
    append(header.emphasis, 2);
    return word;
}

bool IsDecodable(const mpa_header& header) {
    return header.id == 1 && header.layer <= 2 && header.bitrate_index < kBitRateIndexCount &&
           header.sampling_frequency < std::ssize(kMpaSampleRates);
}

int MpaSampleRate(const mpa_header& header) {
    return kMpaSampleRates[header.sampling_frequency];
}

int MpaFrameBytes(const mpa_header& header) {
    if (header.bitrate_index == kFreeFormatIndex) return 0;
    const int slotBytes = MpaSlotBytes(header.layer);
    const int bitsPerSecond = MpaBitRate(header.layer, header.bitrate_index) * 1000;
    // Layer II at 192 kbit/s and 44100 Hz gives 144 * 192000 / 44100 = 626 slots, or 627 with
    // padding. Dividing by the rate last means that only a fraction of one slot is lost.
    const int slots =
        MpaFrameSamples(header.layer) / (8 * slotBytes) * bitsPerSecond / MpaSampleRate(header);
    return (slots + header.padding_bit) * slotBytes;
}

MpegAudioInfo DescribeAudio(const mpa_header& header) {
    return {.sampleRate = MpaSampleRate(header),
            .bits = 16,
            .channels = MpaChannels(header),
            .layer = header.layer,
            .bitRateIndex = header.bitrate_index,
            .mode = ModeCode(header.mode)};
}

int bitrate_index_choose(int layer, MpaMode mode, int bitRate) {
    constexpr int kMostForMono = 192;
    constexpr int kLeastForStereo = 64;
    constexpr int kMonoOnly = 80;

    const bool mono = mode == MpaMode::kSingleChannel;
    if (layer == 2 && mono) bitRate = std::min(bitRate, kMostForMono);
    // Layer II keeps 32, 48, 56 and 80 for mono, so a stereo wish of 80 drops to 64, while 81
    // rises to 96 in the search below.
    if (layer == 2 && !mono && bitRate <= kMonoOnly) bitRate = kLeastForStereo;
    // At 32 kbit/s the allocation fields of two separate channels alone overflow a layer I frame.
    if (layer == 1 && !mono && mode != MpaMode::kJointStereo) {
        bitRate = std::max(bitRate, kLeastForStereo);
    }

    // Starting at 1 rules out the free format, and a wish above the table ends at index 14.
    int index = 1;
    while (index < kBitRateIndexCount - 1 && MpaBitRate(layer, index) < bitRate) ++index;
    return index;
}

int sample_rate_index(int64_t rate) {
    const auto found = std::ranges::find(kMpaSampleRates, rate);
    return found == kMpaSampleRates.end() ? -1 : static_cast<int>(found - kMpaSampleRates.begin());
}
