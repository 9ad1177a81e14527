// Owning pointers to libavcodec's and libswscale's objects, set up silent and on one thread.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

struct LibavDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
    void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};

using CodecPtr = std::unique_ptr<AVCodecContext, LibavDeleter>;
using FramePtr = std::unique_ptr<AVFrame, LibavDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, LibavDeleter>;

// Null when the library was built without the codec. Fill in its fields, then call OpenCodec.
CodecPtr NewCodec(const AVCodec* codec);
[[nodiscard]] bool OpenCodec(const CodecPtr& codec);
void SetExtraData(const CodecPtr& codec, std::span<const uint8_t> bytes);

// Like `new`, these throw when there is no memory.
FramePtr NewFrame();
FramePtr NewPicture(AVPixelFormat format, int width, int height);
PacketPtr NewPacket();
PacketPtr NewPacket(int size);

// Null when the codec has no frame ready.
FramePtr ReceiveFrame(const CodecPtr& decoder);
// For encoders that hold nothing back: one frame in, its packet out.
[[nodiscard]] bool EncodeFrame(const CodecPtr& encoder, const AVFrame& frame, AVPacket& packet);

class PictureConverter {
  public:
    // Brings a picture to the format and size of `target`.
    [[nodiscard]] bool Convert(const AVFrame& source, AVFrame& target);

  private:
    std::unique_ptr<SwsContext, LibavDeleter> scaler_;
    std::array<int, 6> shapes_{};  // the formats and sizes that the scaler was made for
};

inline std::span<uint8_t> DataOf(const AVPacket& packet) {
    return {packet.data, static_cast<size_t>(packet.size)};
}

// Row 0 is the top one.
inline uint8_t* RowOf(const AVFrame& picture, int row) {
    return picture.data[0] + static_cast<ptrdiff_t>(row) * picture.linesize[0];
}
