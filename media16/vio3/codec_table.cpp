/*
 * Asks each installed compressor once for its abilities and keeps the answers in a table shared by
 * the whole program. BuildTable opens the compressors in turn, Describe queries one, and
 * CODECGETCOMPFORMATS probes its depths. VIO_LOADCODEC builds the table when there is none, and
 * the lookups by id go through it. FreeCodecTable drops it, so that the next lookup enumerates
 * again and earlier spans and indices no longer hold.
 */
#include "media16/vio3/codec_table.h"

#include <algorithm>
#include <optional>

#include "platform/system/text.h"

namespace {

constexpr size_t kMostCodecs = 32;
constexpr int kProbeWidth = 160;
constexpr int kProbeHeight = 120;

// Empty means not built yet; a built table without entries is a value of its own, so it is not
// built again at each call.
std::optional<std::vector<CodecMapEntry>> lpCodecMap;

// Setting bit 0x20 in all four bytes folds the letter case: 'M' (0x4D) and 'm' (0x6D) both become
// 0x6D.
bool IsSameCodec(FOURCC a, FOURCC b) {
    constexpr FOURCC kLowerCase = 0x2020'2020;
    return (a | kLowerCase) == (b | kLowerCase);
}

// Collects the depths that come out, not those that go in: if inputs of 8, 16 and 24 bits all
// compress to 24, the result is {24}.
std::vector<int> CODECGETCOMPFORMATS(const HIC& compressor) {
    std::vector<int> produced;
    for (const int depth : kUncompressedDepths) {
        const auto output =
            ICCompressGetFormat(compressor, {MakeDibHeader(kProbeWidth, kProbeHeight, depth)});
        if (!output) continue;
        // Plain 16-bit pixels are no compressed depth.
        const bool isPlain = output->header.biCompression == BI_RGB;
        if (output->header.biBitCount != 16 || !isPlain) {
            produced.push_back(output->header.biBitCount);
        }
    }
    std::vector<int> depths = kUncompressedDepths;
    // Filtering the plain list keeps the order from low to high, removes duplicates and drops
    // depths that it lacks.
    std::erase_if(depths, [&](int depth) { return std::ranges::count(produced, depth) == 0; });
    return depths;
}

CodecMapEntry Describe(const HIC& compressor) {
    const ICINFO info = ICGetInfo(compressor);
    char description[32];
    CopyToField(description, info.szDescription);
    const bool hasQuality = info.dwFlags & VIDCF_QUALITY;
    const int quality = hasQuality ? ICGetDefaultQuality(compressor) : ICQUALITY_HIGH;
    // Without temporal compression each frame stands alone, so each is a key frame.
    const int keyRate = IsTemporal(info.dwFlags) ? ICGetDefaultKeyFrameRate(compressor) : 1;
    return {.fcc = info.fccHandler,
            .flags = info.dwFlags,
            .quality = static_cast<uint32_t>(quality),
            .keyRate = static_cast<uint32_t>(keyRate),
            .depths = CODECGETCOMPFORMATS(compressor),
            .hasConfigure = ICQueryConfigure(compressor),
            .hasAbout = ICQueryAbout(compressor),
            .description = description};
}

std::vector<CodecMapEntry> BuildTable() {
    std::vector<CodecMapEntry> table;
    for (int i = 0; table.size() < kMostCodecs; ++i) {
        const std::optional<ICINFO> installed = ICInfo(i);
        if (!installed) break;
        const HIC compressor = ICOpen(installed->fccHandler, ICMODE_COMPRESS);
        // One that cannot be opened for compression is passed over, while the end of the
        // enumeration ends the loop.
        if (!compressor) continue;
        CodecMapEntry entry = Describe(compressor);
        // ChooseDepth and the dialog's depth list take the first depth unchecked, so an entry
        // needs at least one.
        if (!entry.depths.empty()) table.push_back(std::move(entry));
    }
    return table;
}

}  // namespace

std::span<const CodecMapEntry> VIO_LOADCODEC() {
    if (!lpCodecMap) lpCodecMap = BuildTable();
    return *lpCodecMap;
}

void FreeCodecTable() {
    lpCodecMap.reset();
}

bool IsTemporal(uint32_t codecFlags) {
    return codecFlags & (VIDCF_TEMPORAL | VIDCF_FASTTEMPORALC);
}

int VIO_GETCODECINDEX(FOURCC fcc) {
    if (fcc == 0) return -1;
    const std::span<const CodecMapEntry> table = VIO_LOADCODEC();
    const auto found = std::ranges::find_if(
        table, [&](const CodecMapEntry& entry) { return IsSameCodec(entry.fcc, fcc); });
    return found == table.end() ? -1 : static_cast<int>(found - table.begin());
}

int ChooseDepth(std::span<const int> depths, int wanted) {
    return std::ranges::count(depths, wanted) > 0 ? wanted : depths.front();
}

int VIO_CHECKCODEC(FOURCC fcc, int wantedDepth) {
    const int index = VIO_GETCODECINDEX(fcc);
    return ChooseDepth(index < 0 ? kUncompressedDepths : VIO_LOADCODEC()[index].depths,
                       wantedDepth);
}

HIC CODECOPENCOMPRESS2(const CodecMapEntry& entry, const DibFormat& input) {
    const HIC compressor = ICLocate(entry.fcc, input);
    // ICLocate may settle on another compressor that takes the input, so the handler it found is
    // compared with the wanted one.
    const bool isTheOne = compressor && IsSameCodec(ICGetInfo(compressor).fccHandler, entry.fcc);
    return isTheOne ? compressor : nullptr;
}
