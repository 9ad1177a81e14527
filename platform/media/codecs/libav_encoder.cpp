// Video 1, Cinepak and Motion JPEG on libavcodec, with key frames on request and a size target.
#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/media/codecs/frame_encoder.h"
#include "platform/media/codecs/libav.h"

namespace {

struct Recipe {
    AVCodecID codec;
    AVPixelFormat inputFormat;
    AVPixelFormat codedFormat;
    bool temporal;
    int sizeStep = 1;  // frames are widened to multiples of it by repeating their edges
    // The weight of size against error at either end of the quality scale; 0: the codec has none.
    double finestLambda = 0;
    double coarsestLambda = 0;
    const char* options = "";
};

// Coarseness runs from 0 at the best quality to 1. About this much more of it halves a frame.
constexpr double kCoarsenessPerHalving = 0.25;
constexpr double kMinRetryStep = 0.08;
// A frame that leans on another cannot be tried twice, so the aim lies a little under the target.
constexpr double kAimShare = 0.9;

int RoundUp(int size, int step) {
    return (size + step - 1) / step * step;
}

class LibavEncoder : public FrameEncoder {
  public:
    LibavEncoder(const Recipe& recipe, int width, int height)
        : recipe_(recipe),
          width_(width),
          height_(height),
          input_(NewPicture(recipe.inputFormat, RoundUp(width, recipe.sizeStep),
                            RoundUp(height, recipe.sizeStep))),
          coded_(NewPicture(recipe.codedFormat, input_->width, input_->height)) {}

    // The temporal codecs cannot be asked for a key frame, but each begins with one.
    bool Restart() {
        codec_ = NewCodec(avcodec_find_encoder(recipe_.codec));
        if (!codec_) return false;
        codec_->width = coded_->width;
        codec_->height = coded_->height;
        codec_->pix_fmt = recipe_.codedFormat;
        codec_->time_base = {1, 1};
        if (recipe_.temporal) codec_->gop_size = codec_->keyint_min = INT_MAX;
        codec_->flags |= AV_CODEC_FLAG_QSCALE | AV_CODEC_FLAG_BITEXACT;
        codec_->qmin = 1;
        coded_->pts = 0;
        return av_set_options_string(codec_->priv_data, recipe_.options, "=", ":") >= 0 &&
               OpenCodec(codec_);
    }

    std::optional<CompressedFrame> Encode(std::span<const uint8_t> pixels,
                                          const CompressRequest& request) override {
        TakeFrame(pixels);
        if (!converter_.Convert(*input_, *coded_)) return std::nullopt;
        const bool keyFrame = request.keyFrame || !recipe_.temporal || coded_->pts == 0;
        const uint32_t target = recipe_.finestLambda > 0 ? request.sizeTarget : 0;
        const double wanted = 1 - std::clamp(1.0 * request.quality / ICQUALITY_HIGH, 0.0, 1.0);

        double coarseness = target == 0 ? wanted : std::max(wanted, neededCoarseness_);
        if (!Code(keyFrame, coarseness)) return std::nullopt;
        while (target != 0 && keyFrame && DataOf(*packet_).size() > target && coarseness < 1) {
            coarseness = std::min(coarseness + std::max(Correction(target), kMinRetryStep), 1.0);
            if (!Code(keyFrame, coarseness)) return std::nullopt;
        }
        if (target != 0) neededCoarseness_ = std::min(coarseness + Correction(target), 1.0);
        return CompressedFrame{DataOf(*packet_), keyFrame, AviChunkType::kCompressedFrame};
    }

  private:
    void TakeFrame(std::span<const uint8_t> pixels) {
        const int pixelSize = recipe_.inputFormat == AV_PIX_FMT_BGR24 ? 3 : 2;
        const int64_t stride = DibStride(width_, pixelSize * 8);
        for (int y = 0; y < input_->height; ++y) {
            const uint8_t* source = &pixels[std::max(height_ - 1 - y, 0) * stride];
            uint8_t* end = std::copy_n(source, width_ * pixelSize, RowOf(*input_, y));
            for (int x = width_; x < input_->width; ++x) {
                end = std::copy_n(end - pixelSize, pixelSize, end);
            }
        }
    }

    bool Code(bool keyFrame, double coarseness) {
        if (keyFrame && recipe_.temporal && coded_->pts != 0 && !Restart()) return false;
        ++coded_->pts;
        coded_->quality = static_cast<int>(std::pow(recipe_.finestLambda, 1 - coarseness) *
                                           std::pow(recipe_.coarsestLambda, coarseness));
        return codec_ && EncodeFrame(codec_, *coded_, *packet_);
    }

    // The change in coarseness that would have brought the last frame to the aim.
    double Correction(uint32_t target) const {
        const double halvings = std::log2(packet_->size / (kAimShare * target));
        // One still frame says little about the next, so ease off slowly.
        return std::max(kCoarsenessPerHalving * halvings, -kMinRetryStep);
    }

    Recipe recipe_;
    int width_;
    int height_;
    FramePtr input_;
    FramePtr coded_;  // its pts counts the frames since the codec was opened
    PictureConverter converter_;
    CodecPtr codec_;
    PacketPtr packet_ = NewPacket();
    double neededCoarseness_ = 0;
};

std::unique_ptr<FrameEncoder> NewEncoder(const Recipe& recipe, int width, int height) {
    auto encoder = std::make_unique<LibavEncoder>(recipe, width, height);
    return encoder->Restart() ? std::move(encoder) : nullptr;
}

}  // namespace

std::unique_ptr<FrameEncoder> NewVideo1Encoder(int width, int height, const CompressorSettings&) {
    return NewEncoder({.codec = AV_CODEC_ID_MSVIDEO1,
                       .inputFormat = AV_PIX_FMT_RGB555LE,
                       .codedFormat = AV_PIX_FMT_RGB555LE,
                       .temporal = true},
                      width, height);
}

std::unique_ptr<FrameEncoder> NewCinepakEncoder(int width, int height, const CompressorSettings&) {
    return NewEncoder({.codec = AV_CODEC_ID_CINEPAK,
                       .inputFormat = AV_PIX_FMT_BGR24,
                       .codedFormat = AV_PIX_FMT_RGB24,
                       .temporal = true,
                       .sizeStep = 4,
                       .finestLambda = 0.25 * FF_LAMBDA_SCALE,
                       .coarsestLambda = 1000.0 * FF_LAMBDA_SCALE,
                       .options = "max_strips=1:max_extra_cb_iterations=0"},
                      width, height);
}

std::unique_ptr<FrameEncoder> NewMotionJpegEncoder(int width, int height,
                                                   const CompressorSettings& settings) {
    const bool fineColor = settings.colorDetail == ColorDetail::k422;
    return NewEncoder({.codec = AV_CODEC_ID_MJPEG,
                       .inputFormat = AV_PIX_FMT_BGR24,
                       .codedFormat = fineColor ? AV_PIX_FMT_YUVJ422P : AV_PIX_FMT_YUVJ420P,
                       .temporal = false,
                       .finestLambda = 1.0 * FF_QP2LAMBDA,
                       .coarsestLambda = 31.0 * FF_QP2LAMBDA},
                      width, height);
}
