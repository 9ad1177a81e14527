// Compressed frames in any order: decodes on from a key frame and keeps the latest pictures.
#include <algorithm>
#include <deque>

#include "platform/media/avi/frame_source.h"
#include "platform/media/codecs/video_drivers.h"

namespace {

// An encoder steps back over two frames of its own, which are more of a faster source's.
constexpr int64_t kKeptPictures = 12;
// How many chunks a decoder may swallow before its first picture.
constexpr int64_t kMaxLeadIn = 16;
constexpr uint32_t kMaxChunkSize = 1 << 27;

struct KeptPicture {
    int64_t number;    // in the order of display
    FramePtr picture;  // null: its chunk is damaged
};

class CompressedFrames : public FrameSource {
  public:
    CompressedFrames(const AviStream& stream, std::span<const AviChunk> chunks,
                     const VideoDriver& driver)
        : stream_(stream),
          chunks_(chunks),
          driver_(driver),
          format_(ParseDibFormat(stream.Stored().format)->header),
          width_(stream.Stored().header.rcFrame.right),
          height_(stream.Stored().header.rcFrame.bottom) {
        for (int64_t number = 1; number < std::ssize(chunks); ++number) {
            if (chunks[number].keyFrame) keyFrames_.push_back(number);
        }
    }

    // A fresh decoder, so that nothing of the frames before shows through.
    bool RestartAt(int64_t number) {
        kept_.clear();
        start_ = next_ = number;
        codec_ = NewCodec(avcodec_find_decoder(driver_.decoder));
        if (!codec_) return false;
        codec_->width = width_;
        codec_->height = height_;
        codec_->codec_tag = format_.biCompression;
        codec_->bits_per_coded_sample = format_.biBitCount;
        codec_->max_pixels = 2 * kMaxFramePixels;  // it counts its own padding
        SetExtraData(codec_, std::span(stream_.Stored().format).subspan(sizeof format_));
        if (!OpenCodec(codec_)) codec_.reset();
        return codec_ != nullptr;
    }

    bool Read(int64_t number, Bitmap& bitmap) override {
        const KeptPicture* kept = driver_.intraOnly ? DecodeAlone(number) : DecodeUpTo(number);
        return kept && kept->picture && Deliver(*kept->picture, bitmap);
    }

    int64_t FramesDecoded() const override { return framesDecoded_; }

  private:
    const KeptPicture* DecodeAlone(int64_t number) {
        kept_.clear();
        next_ = number;
        DecodeNext();
        return LatestUpTo(number);
    }

    const KeptPicture* DecodeUpTo(int64_t number) {
        const int64_t key = KeyFrameFor(number);
        const bool isBehind = number < next_ && !LatestUpTo(number);
        // The frames just before a near key frame are likely to be asked for next.
        const bool isFarAhead = key > next_ + kKeptPictures;
        if ((!codec_ || isBehind || isFarAhead) && !RestartAt(key)) return nullptr;
        DecodePast(number);
        if (!LatestUpTo(number) && start_ > 0) {
            // It is shown before its key frame, and leans on the group before.
            if (!RestartAt(KeyFrameFor(start_ - 1))) return nullptr;
            DecodePast(number);
        }
        if (const KeptPicture* kept = LatestUpTo(number)) return kept;
        // The stream's first picture stands in for the frames that come before it.
        while (kept_.empty() && next_ < std::min(kMaxLeadIn, std::ssize(chunks_) + 1)) DecodeNext();
        return start_ == 0 && !kept_.empty() ? &kept_.front() : nullptr;
    }

    // A picture comes out with its own chunk or, where frames are reordered, with the next.
    void DecodePast(int64_t number) {
        while (next_ <= number + 1 && (kept_.empty() || kept_.back().number < number)) DecodeNext();
    }

    // After the last chunk, asks the decoder for the picture that it still holds.
    void DecodeNext() {
        const int64_t number = next_++;
        PacketPtr packet;
        if (number < std::ssize(chunks_)) {
            ++framesDecoded_;
            packet = ReadPacket(number);
            if (!packet) return Keep(number, nullptr);
        }
        if (avcodec_send_packet(codec_.get(), packet.get()) != 0) return Keep(number, nullptr);
        while (FramePtr picture = ReceiveFrame(codec_)) {
            const bool isLate = picture->pts != number || picture->pict_type == AV_PICTURE_TYPE_B;
            Keep(isLate ? number - 1 : number, std::move(picture));
        }
    }

    PacketPtr ReadPacket(int64_t number) const {
        const AviChunk& chunk = chunks_[number];
        if (chunk.size > kMaxChunkSize) return nullptr;
        PacketPtr packet = NewPacket(static_cast<int>(chunk.size));
        packet->pts = number;
        return ReadChunkData(*stream_.file, chunk, DataOf(*packet)) ? std::move(packet) : nullptr;
    }

    void Keep(int64_t number, FramePtr picture) {
        if (std::ssize(kept_) == kKeptPictures) kept_.pop_front();
        kept_.push_back({number, std::move(picture)});
    }

    // A chunk that yields no picture repeats the one before.
    const KeptPicture* LatestUpTo(int64_t number) const {
        const auto kept = std::find_if(kept_.rbegin(), kept_.rend(), [number](const auto& each) {
            return each.number <= number;
        });
        return kept == kept_.rend() ? nullptr : &*kept;
    }

    int64_t KeyFrameFor(int64_t number) const {
        return *std::prev(std::ranges::upper_bound(keyFrames_, number));
    }

    bool Deliver(const AVFrame& picture, Bitmap& bitmap) {
        const bool fits = picture.width == width_ && picture.height == height_;
        if (fits && picture.format == AV_PIX_FMT_PAL8 && format_.biBitCount <= 8) {
            CopyPicture(picture, 8, bitmap);
        } else if (fits && picture.format == AV_PIX_FMT_RGB555LE) {
            CopyPicture(picture, 16, bitmap);
        } else {
            // Not straight into the bitmap: the converter writes past the end of a row.
            if (!trueColor_) trueColor_ = NewPicture(AV_PIX_FMT_BGR24, width_, height_);
            if (!converter_.Convert(picture, *trueColor_)) return false;
            CopyPicture(*trueColor_, 24, bitmap);
        }
        return true;
    }

    void CopyPicture(const AVFrame& picture, int bitCount, Bitmap& bitmap) const {
        bitmap.Reshape(width_, height_, bitCount);
        for (int y = 0; y < height_; ++y) {
            std::copy_n(RowOf(picture, y), width_ * bitCount / 8, bitmap.Row(height_ - 1 - y));
        }
    }

    const AviStream& stream_;
    std::span<const AviChunk> chunks_;
    const VideoDriver& driver_;
    BITMAPINFOHEADER format_;
    int width_;
    int height_;
    std::vector<int64_t> keyFrames_ = {0};

    CodecPtr codec_;
    int64_t start_ = 0;  // the decoder's first chunk
    int64_t next_ = 0;
    std::deque<KeptPicture> kept_;
    int64_t framesDecoded_ = 0;

    PictureConverter converter_;
    FramePtr trueColor_;
};

}  // namespace

std::unique_ptr<FrameSource> OpenCompressedFrames(const AviStream& stream,
                                                  std::span<const AviChunk> chunks) {
    const VideoDriver* driver =
        FindVideoDriver(ParseDibFormat(stream.Stored().format)->header.biCompression);
    if (!driver) return nullptr;
    auto source = std::make_unique<CompressedFrames>(stream, chunks, *driver);
    return source->RestartAt(0) ? std::move(source) : nullptr;
}
