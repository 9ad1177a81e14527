// The pictures of an AVI save: brought to the file's size and depth, and compressed.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "media16/vio1/bitmaps.h"
#include "media16/vio2/save_plan.h"
#include "media16/vioaviw/avi_writer.h"
#include "platform/media/compressor.h"

class SaveVideo {
  public:
    [[nodiscard]] SaveResult OpenSaveCompressor(const AviSaveOptions& options, uint32_t sizeTarget);

    // Its colours and image size are known after the first frame.
    const DibFormat& StreamFormat() const { return streamFormat_; }
    std::vector<uint8_t> CompressorState() const;
    // The most that a frame and its palette change can take in the file.
    size_t LargestFrame() const;
    size_t LargestPaletteChange() const;

    // Takes 24 bits. The result may point into the picture. Nothing without memory.
    std::optional<DibView> PrepareFrame(const DibView& picture);
    // Valid until the next call. Nothing when the compressor fails.
    std::optional<VideoChunk> CompressSaveFrame(const DibView& frame);

  private:
    std::optional<VideoChunk> Compress(const DibView& frame);

    AviSaveOptions options_{};
    uint32_t sizeTarget_ = 0;
    HIC compressor_;
    DibFormat streamFormat_;
    FrameBuffer resampled_;
    FrameBuffer converted_;

    bool isFirstFrame_ = true;
    int framesSinceKey_ = 0;
    ColorTable colors_{};
    std::vector<uint8_t> paletteChange_;
};
