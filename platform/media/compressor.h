// The installed video compressors.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/media/avi_format.h"
#include "platform/media/dib_format.h"
#include "platform/system/types.h"

constexpr uint32_t VIDCF_QUALITY = 0x01;
constexpr uint32_t VIDCF_CRUNCH = 0x02;  // heeds a size target
// Codes a frame against the one before. Ours all keep that frame themselves, so they claim the
// second flag and never the first, which would ask the caller for it.
constexpr uint32_t VIDCF_TEMPORAL = 0x04;
constexpr uint32_t VIDCF_FASTTEMPORALC = 0x20;

constexpr int ICQUALITY_HIGH = 10000;

struct ICINFO {
    FOURCC fccHandler;
    uint32_t dwFlags;
    std::string szDescription;
};

// Letting go of the handle closes the compressor.
using HIC = std::shared_ptr<struct Compressor>;

enum IcMode { ICMODE_COMPRESS, ICMODE_QUERY };

// The drivers from index 0 on, those that only decompress too. Nothing past the last.
std::optional<ICINFO> ICInfo(int index);
// The handler in any case, or another code that its driver answers to. Null when there is no such
// driver, or when it is opened to compress and cannot.
HIC ICOpen(FOURCC handler, IcMode mode);
// As ICOpen to compress, but only when the driver takes frames of this format.
HIC ICLocate(FOURCC handler, const DibFormat& input);
ICINFO ICGetInfo(const HIC& compressor);

int ICGetDefaultQuality(const HIC& compressor);
int ICGetDefaultKeyFrameRate(const HIC& compressor);

// Both dialogs are modal. A driver starts later instances with the settings last confirmed.
bool ICQueryConfigure(const HIC& compressor);
bool ICQueryAbout(const HIC& compressor);
void ICConfigure(const HIC& compressor, HWND owner);
void ICAbout(const HIC& compressor, HWND owner);

// The settings as the bytes of a "strd" chunk; empty for a driver that has none.
std::vector<uint8_t> ICGetState(const HIC& compressor);

// The stream format for uncompressed bottom-up frames of this format, with their colour table.
// Nothing when the driver does not take them.
std::optional<DibFormat> ICCompressGetFormat(const HIC& compressor, const DibFormat& input);
// Starts a run of frames, ending any earlier one. Its first frame is a key frame.
[[nodiscard]] bool ICCompressBegin(const HIC& compressor, const DibFormat& input);
void ICCompressEnd(const HIC& compressor);

// Each field acts where the driver's flags claim it.
struct CompressRequest {
    bool keyFrame = true;
    int quality = ICQUALITY_HIGH;
    uint32_t sizeTarget = 0;  // bytes; 0: none. Quality gives way to it, as far as it can
};

struct CompressedFrame {
    std::span<const uint8_t> data;  // valid until the next call
    bool keyFrame;
    AviChunkType chunkType;
};

std::optional<CompressedFrame> ICCompress(const HIC& compressor, std::span<const uint8_t> pixels,
                                          const CompressRequest& request);
