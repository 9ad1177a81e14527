// Uncompressed frames of every depth and either row order.
#include <algorithm>
#include <cstring>

#include "platform/media/avi/frame_source.h"

namespace {

using ColorMasks = std::array<uint32_t, 3>;  // red, green, blue
constexpr ColorMasks kMasks555 = {0x7C00, 0x03E0, 0x001F};
constexpr ColorMasks kMasks565 = {0xF800, 0x07E0, 0x001F};
constexpr ColorMasks kMasks888 = {0xFF0000, 0x00FF00, 0x0000FF};

using RowConverter = void (*)(const uint8_t* source, int width, uint8_t* target);

template <int kPixelSize>
void CopyRow(const uint8_t* source, int width, uint8_t* target) {
    std::copy_n(source, width * kPixelSize, target);
}

// The leftmost pixel sits in the highest bits. At 4 bits, the byte 0xA3 gives 0xA with a shift of
// 4, then 0x3 with a shift of 0.
template <int kBits>
void UnpackIndexes(const uint8_t* source, int width, uint8_t* target) {
    constexpr int kPerByte = 8 / kBits;
    for (int x = 0; x < width; ++x) {
        target[x] = source[x / kPerByte] >> (8 - kBits - x % kPerByte * kBits) & ((1 << kBits) - 1);
    }
}

void Widen565(const uint8_t* source, int width, uint8_t* target) {
    // Repeats the top bits in the empty low ones, so that full intensity stays full: 31 in 5 bits
    // becomes 248 | 7 = 255, and 63 in 6 bits becomes 252 | 3 = 255.
    const auto widen = [](int value, int bits) {
        return static_cast<uint8_t>(value << (8 - bits) | value >> (2 * bits - 8));
    };
    for (int x = 0; x < width; ++x, source += 2) {
        // The low byte is stored first. Blue is in the lowest bits and is written first, as the
        // 24-bit target expects.
        const int pixel = source[0] | source[1] << 8;
        *target++ = widen(pixel & 0x1F, 5);
        *target++ = widen(pixel >> 5 & 0x3F, 6);
        *target++ = widen(pixel >> 11, 5);
    }
}

void DropFourthByte(const uint8_t* source, int width, uint8_t* target) {
    for (int x = 0; x < width; ++x, source += 4) target = std::copy_n(source, 3, target);
}

// One stored form that can be read, and how a row of it becomes a row of the delivered depth.
// Where both depths are equal the converter is a plain copy, and Read relies on that to skip it.
struct Layout {
    int storedBits;
    ColorMasks masks;
    int deliveredBits;
    RowConverter convertRow;
};

// Without masks in the format, the first line of a depth holds.
constexpr Layout kLayouts[] = {
    {1, {}, 8, UnpackIndexes<1>},
    {4, {}, 8, UnpackIndexes<4>},
    {8, {}, 8, CopyRow<1>},
    {16, kMasks555, 16, CopyRow<2>},
    {16, kMasks565, 24, Widen565},
    {24, kMasks888, 24, CopyRow<3>},
    {32, kMasks888, 24, DropFourthByte},
};

// Without bit fields the masks stay unset and the depth alone decides, so 16 bits means 5-5-5.
// With them the masks must match a line exactly, or the result is null.
const Layout* FindLayout(const BITMAPINFOHEADER& header, std::span<const uint8_t> format) {
    std::optional<ColorMasks> masks;
    if (header.biCompression == BI_BITFIELDS) {
        // Some writers leave the masks out, and then mean 5-6-5.
        masks = header.biBitCount == 16 ? kMasks565 : kMasks888;
        // The masks follow the 40-byte header, so they are read only when the format has at least
        // 52 bytes.
        if (format.size() >= sizeof header + sizeof(ColorMasks)) {
            std::memcpy(masks->data(), &format[sizeof header], sizeof(ColorMasks));
        }
    } else if (header.biCompression != BI_RGB && header.biCompression != FourCC("DIB ")) {
        return nullptr;
    }
    for (const Layout& layout : kLayouts) {
        if (layout.storedBits == header.biBitCount && (!masks || layout.masks == *masks)) {
            return &layout;
        }
    }
    return nullptr;
}

// Swaps rows from the outside in through one spare row. With 5 rows it swaps 0 with 4 and 1 with
// 3, and the middle one stays.
void TurnOver(Bitmap& bitmap) {
    std::vector<uint8_t> spare(DibStride(bitmap.header.biWidth, bitmap.header.biBitCount));
    for (int low = 0, high = bitmap.header.biHeight - 1; low < high; ++low, --high) {
        std::memcpy(spare.data(), bitmap.Row(low), spare.size());
        std::memcpy(bitmap.Row(low), bitmap.Row(high), spare.size());
        std::memcpy(bitmap.Row(high), spare.data(), spare.size());
    }
}

class UncompressedFrames : public FrameSource {
  public:
    UncompressedFrames(const AviStream& stream, std::span<const AviChunk> chunks,
                       const Layout& layout, bool topDown)
        : file_(*stream.file),
          chunks_(chunks),
          layout_(layout),
          width_(stream.Stored().header.rcFrame.right),
          height_(stream.Stored().header.rcFrame.bottom),
          topDown_(topDown) {}

    bool Read(int64_t number, Bitmap& bitmap) override {
        const AviChunk& chunk = chunks_[number];
        const int64_t paddedStride = DibStride(width_, layout_.storedBits);
        // Some writers do not pad their rows.
        const bool isPadded = chunk.size >= paddedStride * height_;
        // The chunk's size tells the two forms apart. For 5 by 10 pixels of 24 bits, 160 bytes or
        // more means padded rows of 16, 150 to 159 means rows of 15, and anything less is refused
        // as damaged.
        const int64_t stride = isPadded ? paddedStride : (width_ * layout_.storedBits + 7) / 8;
        if (chunk.size < stride * height_) return false;
        // Counts attempts: a failed disk read is included, a chunk that is too short is not.
        ++framesRead_;
        bitmap.Reshape(width_, height_, layout_.deliveredBits);

        // Stored and delivered rows are the same bytes here, so the chunk is read straight into
        // the bitmap and at most needs turning over.
        if (isPadded && layout_.storedBits == layout_.deliveredBits) {
            if (!ReadChunkData(file_, chunk, bitmap.pixels)) return false;
            if (topDown_) TurnOver(bitmap);
            return true;
        }
        stored_.resize(stride * height_);
        if (!ReadChunkData(file_, chunk, stored_)) return false;
        for (int y = 0; y < height_; ++y) {
            // The bitmap is bottom-up, so the first row of a top-down picture goes to the highest
            // row number.
            const int row = topDown_ ? height_ - 1 - y : y;
            layout_.convertRow(&stored_[y * stride], width_, bitmap.Row(row));
        }
        return true;
    }

    int64_t FramesDecoded() const override { return framesRead_; }

  private:
    const AviFile& file_;
    std::span<const AviChunk> chunks_;
    // Refers to an entry of the constant table, which outlives every source.
    const Layout& layout_;
    int width_;
    int height_;
    bool topDown_;
    // Kept between reads so that its memory is reused.
    std::vector<uint8_t> stored_;
    int64_t framesRead_ = 0;
};

}  // namespace

// The format must be one that ParseDibFormat accepts, which AVIStreamGetFrameOpen checks first.
// Null lets that caller try the compressed source instead. A negative height marks a top-down
// picture.
std::unique_ptr<FrameSource> OpenUncompressedFrames(const AviStream& stream,
                                                    std::span<const AviChunk> chunks) {
    const BITMAPINFOHEADER header = ParseDibFormat(stream.Stored().format)->header;
    const Layout* layout = FindLayout(header, stream.Stored().format);
    if (!layout) return nullptr;
    return std::make_unique<UncompressedFrames>(stream, chunks, *layout, header.biHeight < 0);
}
