// What a compressor runs between ICCompressBegin and ICCompressEnd.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "platform/media/compressor.h"

enum class ColorDetail : uint32_t { k420, k422 };

// Stored in "strd" chunks.
struct CompressorSettings {
    ColorDetail colorDetail = ColorDetail::k420;
};
static_assert(sizeof(CompressorSettings) == 4);

class FrameEncoder {
  public:
    virtual ~FrameEncoder() = default;
    // Takes a whole bottom-up frame. The first one becomes a key frame whatever the request says.
    virtual std::optional<CompressedFrame> Encode(std::span<const uint8_t> pixels,
                                                  const CompressRequest& request) = 0;
};

using EncoderFactory = std::unique_ptr<FrameEncoder> (*)(int width, int height,
                                                         const CompressorSettings& settings);

std::unique_ptr<FrameEncoder> NewRleEncoder(int width, int height, const CompressorSettings&);
// These give null when the codec cannot be opened.
std::unique_ptr<FrameEncoder> NewVideo1Encoder(int width, int height, const CompressorSettings&);
std::unique_ptr<FrameEncoder> NewCinepakEncoder(int width, int height, const CompressorSettings&);
std::unique_ptr<FrameEncoder> NewMotionJpegEncoder(int width, int height,
                                                   const CompressorSettings& settings);
