/*
 * Works out what a source file gets before any conversion: its type from the extension, its
 * starting options and its place in the selection. The AVI defaults are built up from the helpers
 * for frame rate, frame size and data rate, while the other types take mostly fixed values. No
 * state is kept here between calls.
 */
#include "app/source_list.h"

#include <algorithm>
#include <cmath>

#include "platform/system/file.h"
#include "platform/system/path.h"
#include "platform/system/text.h"

namespace {

constexpr int32_t kMinDimension = 32;
constexpr int32_t kMaxDimension = 480;
constexpr int64_t kFullArea = 320 * 240;
constexpr int32_t kMaxDataRate = 150;
constexpr int32_t kMinDataRate = 70;
constexpr int32_t kMonoBitRate = 64;

}  // namespace

SourceType GetSourceType(std::string_view path) {
    const std::string extension = ToLower(ExtensionOf(path));
    if (extension == ".avi") return SourceType::kAvi;
    if (extension == ".wav") return SourceType::kWav;
    if (extension == ".mpg") return SourceType::kMpeg;
    if (extension == ".mp2") return SourceType::kMp2;
    return SourceType::kUnsupported;
}

// The index follows the order of the frame rate texts: 0 is 30, 1 is 29.97, 2 is 25, 3 is 24 and 4
// is 23.976. A rate between two steps takes the lower one, and a rate below 23.97, such as 15,
// takes 24.
int32_t FrameRateToIndex(uint32_t rate, uint32_t scale) {
    if (scale == 0) return 0;
    // In hundredths, so that 2997/100 and 1000000/33367 are 29.97 as their makers meant.
    const auto hundredths = std::llround(static_cast<double>(rate) * 100.0 / scale);
    if (hundredths >= 3000) return 0;
    if (hundredths >= 2997) return 1;
    if (hundredths >= 2500) return 2;
    if (hundredths >= 2400) return 3;
    if (hundredths >= 2397) return 4;
    return 3;
}

// An odd value drops to the even one below it, and both bounds are even, so the result is too: 321
// gives 320, 500 gives 480 and 0 gives 32.
int32_t ClampFrameDimension(int32_t value) {
    return std::clamp(value - value % 2, kMinDimension, kMaxDimension);
}

int32_t DefaultDataRate(int64_t area) {
    if (area >= kFullArea) return kMaxDataRate;
    if (area <= 0) return kMinDataRate;
    // Smaller pictures lose more, in steps of 10: 240 by 180 is 43200, q is 35, and the rate is
    // 150 - 30 = 120.
    const auto q = static_cast<int32_t>(1536000 / area);
    return std::clamp(kMaxDataRate - (q - q % 10), kMinDataRate, kMaxDataRate);
}

AviToMpegOptions DefaultAviOptions(const AviFileInfo& info, const SourceFacts& facts) {
    AviToMpegOptions options{1, 150, 2, 1, 128, 0, 0, 0};
    options.frameRateIndex = FrameRateToIndex(facts.rate, facts.scale);
    options.width = ClampFrameDimension(info.width);
    options.height = ClampFrameDimension(info.height);
    // Needs the clamped size set just above, not the source's own.
    options.dataRate = DefaultDataRate(int64_t{options.width} * options.height);
    if (info.audioChannels == 1) options.bitRate = kMonoBitRate;
    return options;
}

WavToMp2Options DefaultWavOptions() {
    return {2, 1, 128};
}

MpegToAviOptions DefaultMpegOptions(const MpegFileInfo& info) {
    MpegToAviOptions options{};
    options.interleave = 1;
    options.packEvery = 1;
    options.targetDrive = 0;
    options.dataRate = 600;
    options.keyFrameEvery = 1;
    options.dataType = 24;
    // Rate in the high 16 bits, scale in the low 16: 30 and 1 give 1966081. The unsigned casts
    // keep the shift clear of the sign bit.
    options.packedRate = static_cast<int32_t>((static_cast<uint32_t>(info.rate) << 16) |
                                              (static_cast<uint32_t>(info.scale) & 0xFFFF));
    options.rate = info.rate;
    options.scale = info.scale;
    options.width = info.width;
    options.height = info.height;
    const int bits = info.audio.bits >= 16 ? 16 : 8;
    options.audio.format = MakePcmFormat(static_cast<uint32_t>(std::max(info.audio.sampleRate, 0)),
                                         bits, std::max(info.audio.channels, 0));
    return options;
}

Mp2ToWavOptions DefaultMp2Options(const Mp2FileInfo& info) {
    Mp2ToWavOptions options{};
    options.format.wFormatTag = WAVE_FORMAT_PCM;
    options.format.nChannels = 1;
    options.format.nSamplesPerSec = static_cast<uint32_t>(std::max(info.audio.sampleRate, 0));
    options.format.nAvgBytesPerSec = 11025;
    options.format.nBlockAlign = 2;
    options.format.wBitsPerSample = 16;
    options.format.cbSize = 0;
    return options;
}

int CountFileTokens(const char* text) {
    if (text == nullptr) return 0;
    return 1 + static_cast<int>(std::count(text, text + std::char_traits<char>::length(text), ' '));
}

bool FileExists(const std::string& path) {
    return static_cast<bool>(File::Open(path));
}

bool RemoveSelectedEntries(SourceList& list) {
    const auto removed =
        std::erase_if(list, [](const SourceEntry& entry) { return entry.selected; });
    // Runs even when nothing was removed, so a list that is not empty always leaves here with a
    // selected entry.
    if (!list.empty()) list.front().selected = true;
    return removed > 0;
}
