// Run-length coding of 8-bit frames. Between key frames, unchanged pixels are skipped.
#include <algorithm>
#include <vector>

#include "platform/media/codecs/frame_encoder.h"

namespace {

// A zero count is followed by one of these, or by the length of a literal stretch.
constexpr uint8_t kEscape = 0;
constexpr uint8_t kEndOfRow = 0;
constexpr uint8_t kEndOfBitmap = 1;
constexpr uint8_t kSkip = 2;

constexpr size_t kMaxCount = 255;
// The shortest of each that is allowed, or that pays for ending a literal stretch.
constexpr size_t kMinLiteral = 3;
// A run takes 2 bytes and resuming the literal stretch after it 2 more, so it breaks even at 4
// pixels. A skip takes 4 bytes, which puts its limit at 6.
constexpr size_t kMinRun = 4;
constexpr size_t kMinSkip = 6;

using Row = std::span<const uint8_t>;

size_t RunAt(Row row, size_t x, size_t limit) {
    const size_t end = std::min(row.size(), x + limit);
    size_t next = x + 1;
    while (next < end && row[next] == row[x]) ++next;
    return next - x;
}

// `before` is empty in a key frame.
size_t UnchangedAt(Row row, Row before, size_t x, size_t limit) {
    // With an empty `before` the end is 0, so the loop never starts and the result is 0. That is
    // how key frames avoid skips.
    const size_t end = std::min(before.size(), x + limit);
    size_t next = x;
    while (next < end && row[next] == before[next]) ++next;
    return next - x;
}

// Counts the pixels up to the next run or skip worth coding, and gives 0 when one starts at x
// itself. The small limits keep each look ahead short.
size_t LiteralAt(Row row, Row before, size_t x) {
    const size_t end = std::min(row.size(), x + kMaxCount);
    size_t next = x;
    while (next < end && RunAt(row, next, kMinRun) < kMinRun &&
           UnchangedAt(row, before, next, kMinSkip) < kMinSkip) {
        ++next;
    }
    return next - x;
}

void EncodeRow(Row row, Row before, std::vector<uint8_t>& code) {
    const auto put = [&code](auto... values) {
        (code.push_back(static_cast<uint8_t>(values)), ...);
    };
    for (size_t x = 0; x < row.size();) {
        const size_t unchanged = UnchangedAt(row, before, x, row.size());
        // Unchanged pixels up to the row's end need no skip, as the end-of-row code already moves
        // past them.
        if (x + unchanged == row.size()) break;
        if (unchanged >= kMinSkip) {
            const size_t skip = std::min(unchanged, kMaxCount);
            // The last two bytes are the distance right and the distance in rows. A stretch of 300
            // becomes a skip of 255 and then one of 45.
            put(kEscape, kSkip, skip, 0);
            x += skip;
        } else if (const size_t literal = LiteralAt(row, before, x); literal >= kMinLiteral) {
            put(kEscape, literal);
            code.insert(code.end(), &row[x], &row[x] + literal);
            // Literal data fills an even number of bytes: 5 pixels take 2 + 5 + 1 = 8. The count
            // leaves the filler out.
            if (literal % 2 != 0) put(0);
            x += literal;
        } else {
            // Literal stretches of 1 or 2 land here too, since those counts after an escape mean
            // end of bitmap and skip. A B C C C C is coded as 1 A, 1 B, 4 C.
            const size_t run = RunAt(row, x, kMaxCount);
            put(run, row[x]);
            x += run;
        }
    }
    put(kEscape, kEndOfRow);
}

// Skips refer to the frame given in the call just before, so the frames must be decoded in the
// same order with none left out.
class RleEncoder : public FrameEncoder {
  public:
    RleEncoder(int width, int height) : width_(width), height_(height) {}

    std::optional<CompressedFrame> Encode(std::span<const uint8_t> pixels,
                                          const CompressRequest& request) override {
        const size_t stride = DibStride(width_, 8);
        const bool keyFrame = request.keyFrame || previous_.empty();
        code_.clear();
        for (size_t start = 0; start < stride * height_; start += stride) {
            // Rows are `stride` bytes apart but only width_ of those are pixels, so the padding is
            // neither compared nor coded.
            const Row before = keyFrame ? Row() : Row(previous_).subspan(start, width_);
            EncodeRow(pixels.subspan(start, width_), before, code_);
        }
        // The last row ended in 0 0, and changing its final byte gives the 0 1 that ends the
        // bitmap. This needs a height of at least 1.
        code_.back() = kEndOfBitmap;
        // Decoders take a chunk of exactly the bitmap's size for uncompressed.
        if (code_.size() == stride * height_) code_.insert(code_.end(), {kEscape, kEndOfBitmap});
        // The coding is lossless, so the source pixels are exactly what a decoder will hold when
        // the next frame's skips are applied.
        previous_.assign(pixels.begin(), pixels.end());
        return CompressedFrame{code_, keyFrame, AviChunkType::kCompressedFrame};
    }

  private:
    int width_;
    int height_;
    std::vector<uint8_t> previous_;
    std::vector<uint8_t> code_;
};

}  // namespace

std::unique_ptr<FrameEncoder> NewRleEncoder(int width, int height, const CompressorSettings&) {
    return std::make_unique<RleEncoder>(width, height);
}
