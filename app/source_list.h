// The list of files to convert: one entry per file with its type, what a probe learned about it,
// its options and its sections; and the adding and probing of files.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "include/conversion_options.h"
#include "include/source_info.h"

constexpr int kMaxSections = 16;

struct AviSource {
    AviFileInfo info;
    AviToMpegOptions options;
};
struct WavSource {
    WavFileInfo info;
    WavToMp2Options options;
};
struct MpegSource {
    MpegFileInfo info;
    MpegToAviOptions options;
};
struct Mp2Source {
    Mp2FileInfo info;
    Mp2ToWavOptions options;
};
// Empty for an entry of no known type, which a list file may hold.
using SourceBlocks = std::variant<std::monostate, AviSource, WavSource, MpegSource, Mp2Source>;

// The values that the stored records keep in 16 bits, in full. Known only after a probe.
struct SourceFacts {
    uint32_t rate = 0;  // frame rate, or sampling rate of an audio file
    uint32_t scale = 1;
    int64_t frames = 0;
    int64_t durationHundredths = 0;
    uint32_t audioRate = 0;
};

struct SourceEntry {
    std::string path;
    SourceType type = SourceType::kUnsupported;
    SourceBlocks blocks;
    int32_t sectionCount = 0;  // 0: the whole file
    std::array<Section, kMaxSections> sections{};
    uint32_t reserved = 0;
    std::array<GopIndexEntry, kMaxSections> sectionStarts{};
    std::optional<SourceFacts> facts;
    bool selected = false;

    std::span<const Section> UsedSections() const {
        return {sections.data(), static_cast<size_t>(sectionCount)};
    }
};

using SourceList = std::vector<SourceEntry>;

// By the last extension alone, in any case: ".avi", ".wav", ".mpg", ".mp2".
SourceType GetSourceType(std::string_view path);

// Defaults of the AVI-to-MPEG options taken from the source.
int32_t FrameRateToIndex(uint32_t rate, uint32_t scale);
int32_t ClampFrameDimension(int32_t value);
int32_t DefaultDataRate(int64_t area);

// The options that a file gets when it is added.
AviToMpegOptions DefaultAviOptions(const AviFileInfo& info, const SourceFacts& facts);
WavToMp2Options DefaultWavOptions();
MpegToAviOptions DefaultMpegOptions(const MpegFileInfo& info);
Mp2ToWavOptions DefaultMp2Options(const Mp2FileInfo& info);

// The longest path that a list file and the batch hold.
constexpr size_t kMaxSourcePath = kStoredPathSize - 1;

// Removes the selected entries, keeping the others in order, and selects the first that is left.
// False when none was selected.
bool RemoveSelectedEntries(SourceList& list);

// 0 for a null text, else 1 + the number of blanks in it.
int CountFileTokens(const char* text);
// With sharing allowed.
bool FileExists(const std::string& path);
