// Makes pictures of a video stream's chunks, in any order.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/media/avi/avi_objects.h"

// An uncompressed bottom-up picture of 8, 16 or 24 bits.
struct Bitmap {
    BITMAPINFOHEADER header{};
    std::vector<uint8_t> pixels;

    void Reshape(int width, int height, int bitCount) {
        header = MakeDibHeader(width, height, bitCount);
        pixels.resize(header.biSizeImage);
    }
    // Row 0 is the bottom one.
    uint8_t* Row(int row) { return &pixels[row * DibStride(header.biWidth, header.biBitCount)]; }
};

class FrameSource {
  public:
    virtual ~FrameSource() = default;
    // `number` counts the chunks that the source was given. False when the frame is damaged.
    [[nodiscard]] virtual bool Read(int64_t number, Bitmap& bitmap) = 0;
    virtual int64_t FramesDecoded() const = 0;
};

// The stream and the chunks, none of them empty, must outlive the source. Each gives null when the
// stream's format is not for it.
std::unique_ptr<FrameSource> OpenUncompressedFrames(const AviStream& stream,
                                                    std::span<const AviChunk> chunks);
std::unique_ptr<FrameSource> OpenCompressedFrames(const AviStream& stream,
                                                  std::span<const AviChunk> chunks);
