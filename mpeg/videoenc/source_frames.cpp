/*
 * Converts one bottom-up 24-bit BGR frame into the Y, Cb and Cr planes that the encoder reads.
 * ConvertFrame drives the stages in a fixed order: colour conversion row by row, border extension
 * to the coded size, then chroma halved across and finally down. Full-size and half-width chroma
 * pass through the caller's ChromaWork, while luma goes straight into the picture. The row and
 * column work is reached through the kernel table, and the Plain functions here are its scalar
 * forms.
 */
#include "mpeg/videoenc/source_frames.h"

#include <algorithm>
#include <vector>

#include "mpeg/videoenc/kernels.h"
#include "platform/system/media_formats.h"

namespace videoenc {
namespace {

uint8_t Clip(int value) {
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

// One output sample from the samples at(i) around the pair (x, x + 1), indices clamped to 0..last.
template <typename At>
uint8_t Decimate(const At& at, int x, int last) {
    // Half of the divisor 512, so the shift rounds to nearest: a flat area of 100 gives (51200 +
    // 256) >> 9 = 100.
    int sum = 256;
    for (int t = 0; t < 6; ++t) {
        sum += kTaps[t] * (at(std::max(x - t, 0)) + at(std::min(x + 1 + t, last)));
    }
    // The negative taps can push a sharp edge below 0 or above 255, hence the clip.
    return Clip(sum >> 9);
}

// Output sample x / 2 of a row whose last sample is `last`.
uint8_t DecimateSample(const uint8_t* in, int x, int last) {
    return Decimate([in](int i) { return int{in[i]}; }, x, last);
}

}  // namespace

void ConvertRowPlain(const uint8_t* bgr, int width, uint8_t* luma, uint8_t* cb, uint8_t* cr) {
    for (int x = 0; x < width; ++x) {
        const double b = bgr[3 * x];
        const double g = bgr[3 * x + 1];
        const double r = bgr[3 * x + 2];
        const double lum = kKr * r + kKg * g + kKb * b;
        const double u = (b - lum) * 0.5 / (1.0 - kKb);
        const double v = (r - lum) * 0.5 / (1.0 - kKr);
        // The offsets hold the black level 16 or the chroma midpoint 128 plus a half for rounding.
        // The sums stay positive, so truncation rounds to nearest: white gives 218.1 + 16.5,
        // stored as 234.
        luma[x] = static_cast<uint8_t>(static_cast<int>(lum * 219.0 / 256.0 + 16.5));
        cb[x] = static_cast<uint8_t>(static_cast<int>(u * 224.0 / 256.0 + 128.5));
        cr[x] = static_cast<uint8_t>(static_cast<int>(v * 224.0 / 256.0 + 128.5));
    }
}

void ExtendBorder(Plane& plane, int width, int height) {
    for (int y = 0; y < height; ++y) {
        uint8_t* row = plane.Row(y);
        std::fill(row + width, row + plane.width, row[width - 1]);
    }
    // Runs after the columns are filled, so each copied row brings its right border along and the
    // corner is covered too. Both width and height must be at least 1.
    for (int y = height; y < plane.height; ++y) {
        std::copy_n(plane.Row(y - 1), plane.width, plane.Row(y));
    }
}

void DecimateRowPlain(const uint8_t* in, int width, uint8_t* out) {
    const int last = width - 1;
    for (int x = 0; x < width; x += 2) {
        // All twelve taps lie inside the row here, so no index needs clamping; with width 16 that
        // holds for x = 6 and 8.
        if (x >= 5 && x + 6 <= last) {
            int sum = 256;
            for (int t = 0; t < 6; ++t) sum += kTaps[t] * (in[x - t] + in[x + 1 + t]);
            out[x / 2] = Clip(sum >> 9);
        } else {
            out[x / 2] = DecimateSample(in, x, last);
        }
    }
}

void Chroma444to422(const Plane& full, Plane& half) {
    const Kernels& kernels = FastestKernels();
    for (int y = 0; y < full.height; ++y) kernels.decimateRow(full.Row(y), full.width, half.Row(y));
}

void DecimateColumnsPlain(const uint8_t* const rows[kDecimationRows], int width, uint8_t* out) {
    for (int x = 0; x < width; ++x) {
        int sum = 256;
        for (int t = 0; t < 6; ++t) sum += kTaps[t] * (rows[5 - t][x] + rows[6 + t][x]);
        out[x] = Clip(sum >> 9);
    }
}

// Row by row, all columns at once, so that the loop runs over neighbouring bytes.
void Chroma422to420(const Plane& half, Plane& out) {
    const Kernels& kernels = FastestKernels();
    const int last = half.height - 1;
    const uint8_t* rows[kDecimationRows];
    for (int y = 0; y < half.height; y += 2) {
        for (int r = 0; r < kDecimationRows; ++r)
            rows[r] = half.Row(std::clamp(y - 5 + r, 0, last));
        kernels.decimateColumns(rows, half.width, out.Row(y / 2));
    }
}

void ConvertFrame(const BITMAPINFOHEADER& header, const uint8_t* pixels, int width, int height,
                  Frame& picture, ChromaWork& work) {
    const int codedWidth = picture.y.width;
    const int codedHeight = picture.y.height;
    // The four planes are allocated together, so the size of one stands for all.
    if (work.cb.width != codedWidth || work.cb.height != codedHeight) {
        work.cb.Allocate(codedWidth, codedHeight);
        work.cr.Allocate(codedWidth, codedHeight);
        work.halfCb.Allocate(codedWidth / 2, codedHeight);
        work.halfCr.Allocate(codedWidth / 2, codedHeight);
    }
    const auto stride = static_cast<size_t>(DibStride(header.biWidth, 24));
    const int frameHeight = std::abs(header.biHeight);
    const Kernels& kernels = FastestKernels();
    for (int y = 0; y < height; ++y) {
        // The last stored row is the top of the picture; height must not exceed frameHeight.
        kernels.convertRow(pixels + stride * static_cast<size_t>(frameHeight - 1 - y), width,
                           picture.y.Row(y), work.cb.Row(y), work.cr.Row(y));
    }
    // The filters below run over the whole coded size, so the borders must be filled first.
    ExtendBorder(picture.y, width, height);
    ExtendBorder(work.cb, width, height);
    ExtendBorder(work.cr, width, height);
    Chroma444to422(work.cb, work.halfCb);
    Chroma444to422(work.cr, work.halfCr);
    Chroma422to420(work.halfCb, picture.cb);
    Chroma422to420(work.halfCr, picture.cr);
}

}  // namespace videoenc
