/*
 * Wraps libavcodec and libswscale so that failed allocations of contexts, frames, packets and
 * extra data throw std::bad_alloc, while failures to find, open or run a codec come back as null
 * or false. Extra data has to be set between NewCodec and OpenCodec, since codecs read it as they
 * open. PictureConverter keeps its scaler from one picture to the next.
 */
#include "platform/media/codecs/libav.h"

#include <algorithm>
#include <new>

namespace {

template <typename Object>
Object* Allocated(Object* object) {
    if (!object) throw std::bad_alloc();
    return object;
}

}  // namespace

CodecPtr NewCodec(const AVCodec* codec) {
    av_log_set_level(AV_LOG_QUIET);
    // avcodec_alloc_context3 accepts null and would return a context with no codec, so this has to
    // be tested first.
    if (!codec) return nullptr;
    CodecPtr context(Allocated(avcodec_alloc_context3(codec)));
    context->thread_count = 1;
    return context;
}

bool OpenCodec(const CodecPtr& codec) {
    return avcodec_open2(codec.get(), nullptr, nullptr) == 0;
}

void SetExtraData(const CodecPtr& codec, std::span<const uint8_t> bytes) {
    if (bytes.empty()) return;
    // Codecs may read a little past the end of the data, hence the zeroed padding, which
    // extradata_size leaves out. The context frees this buffer, so it must come from libav's own
    // allocator.
    codec->extradata =
        static_cast<uint8_t*>(Allocated(av_mallocz(bytes.size() + AV_INPUT_BUFFER_PADDING_SIZE)));
    codec->extradata_size = static_cast<int>(bytes.size());
    std::ranges::copy(bytes, codec->extradata);
}

FramePtr NewFrame() {
    return FramePtr(Allocated(av_frame_alloc()));
}

FramePtr NewPicture(AVPixelFormat format, int width, int height) {
    FramePtr picture = NewFrame();
    picture->format = format;
    picture->width = width;
    picture->height = height;
    if (av_frame_get_buffer(picture.get(), 0) != 0) throw std::bad_alloc();
    return picture;
}

PacketPtr NewPacket() {
    return PacketPtr(Allocated(av_packet_alloc()));
}

PacketPtr NewPacket(int size) {
    PacketPtr packet = NewPacket();
    if (av_new_packet(packet.get(), size) != 0) throw std::bad_alloc();
    return packet;
}

// Null also stands for a decoding error or the end of the stream; the caller cannot tell these
// apart.
FramePtr ReceiveFrame(const CodecPtr& decoder) {
    FramePtr frame = NewFrame();
    return avcodec_receive_frame(decoder.get(), frame.get()) == 0 ? std::move(frame) : nullptr;
}

bool EncodeFrame(const CodecPtr& encoder, const AVFrame& frame, AVPacket& packet) {
    return avcodec_send_frame(encoder.get(), &frame) == 0 &&
           avcodec_receive_packet(encoder.get(), &packet) == 0;
}

bool PictureConverter::Convert(const AVFrame& source, AVFrame& target) {
    const std::array shapes = {source.format, source.width, source.height,
                               target.format, target.width, target.height};
    // The sizes start as zeros, so the first real picture makes a scaler. If that fails, the
    // shapes are still remembered, and the same ones fail again without another attempt.
    if (shapes != shapes_) {
        scaler_.reset(sws_getContext(source.width, source.height,
                                     static_cast<AVPixelFormat>(source.format), target.width,
                                     target.height, static_cast<AVPixelFormat>(target.format),
                                     SWS_BICUBIC, nullptr, nullptr, nullptr));
        shapes_ = shapes;
    }
    // An encoder may still hold a reference to the target's buffer. Making it writable gives the
    // target its own copy in that case, so the held picture does not change.
    return scaler_ && av_frame_make_writable(&target) == 0 &&
           sws_scale(scaler_.get(), source.data, source.linesize, 0, source.height, target.data,
                     target.linesize) > 0;
}
