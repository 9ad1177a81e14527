// The header of an MPEG audio frame (ISO/IEC 11172-3, 2.4.1.3) and the tables behind its fields.
#pragma once

#include <array>
#include <cstdint>

#include "include/source_info.h"

enum class MpaMode { kStereo, kJointStereo, kDualChannel, kSingleChannel };

struct mpa_header {
    int id = 1;     // 0: the half rates of ISO/IEC 13818-3
    int layer = 2;  // 4: reserved
    bool is_protected = false;
    int bitrate_index = 0;
    int sampling_frequency = 0;  // an index
    int padding_bit = 0;
    int private_bit = 0;
    MpaMode mode = MpaMode::kStereo;
    int mode_extension = 0;
    int copyright = 0;
    int copy_status = 0;
    int emphasis = 0;
};

constexpr int kMpaHeaderBytes = 4;
constexpr uint32_t kMpaSyncWord = 0xFFF;
constexpr int kMpaSyncBits = 12;
constexpr int kFreeFormatIndex = 0;
constexpr int kBitRateIndexCount = 15;

// kbit/s by layer - 1 and bitrate_index.
inline constexpr std::array<std::array<int, kBitRateIndexCount>, 2> kMpaBitRates{{
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
}};
inline constexpr std::array<int, 3> kMpaSampleRates{44100, 48000, 32000};

// kbit/s. 0 for the free format and for any layer or index outside the table.
constexpr int MpaBitRate(int layer, int bitrateIndex) {
    if (layer < 1 || layer > 2 || bitrateIndex < 0 || bitrateIndex >= kBitRateIndexCount) return 0;
    return kMpaBitRates[layer - 1][bitrateIndex];
}

constexpr int MpaFrameSamples(int layer) {
    return layer == 1 ? 384 : 1152;
}

// A frame is a whole number of slots, and padding adds one.
constexpr int MpaSlotBytes(int layer) {
    return layer == 1 ? 4 : 1;
}

constexpr int MpaChannels(const mpa_header& header) {
    return header.mode == MpaMode::kSingleChannel ? 1 : 2;
}

// The word is the frame's first four bytes, the first on top. Its sync bits are not looked at.
mpa_header frame_header_read(uint32_t word);
uint32_t MpaHeaderWord(const mpa_header& header);
// Whether it is a header of layer I or II without a reserved value. Those below need that.
bool IsDecodable(const mpa_header& header);

int MpaSampleRate(const mpa_header& header);
// With header and padding. 0 for the free format.
int MpaFrameBytes(const mpa_header& header);
MpegAudioInfo DescribeAudio(const mpa_header& header);

// The index of the legal bit rate that serves a wish in kbit/s.
int bitrate_index_choose(int layer, MpaMode mode, int bitRate);
// -1 when MPEG has no such rate.
int sample_rate_index(int64_t rate);
