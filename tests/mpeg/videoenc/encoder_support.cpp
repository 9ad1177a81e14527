/*
 * Runs the encoder on synthetic pictures and gives tests two views of the result in the same
 * layout. EncodeClip passes MakeFrame's pixels to the encoder through a fetch callback, which
 * points the job's progress record at them, while a tap callback files the encoder's own
 * reconstruction under its display number. DecodeWithFfmpeg cuts ffmpeg's output into the same
 * cropped planes, so Psnr can compare the two byte by byte.
 */
#include "tests/mpeg/videoenc/encoder_support.h"

#include <cmath>
#include <random>

#include "tests/support/command.h"

namespace {

int Rgb(double value) {
    return std::clamp(static_cast<int>(value), 0, 255);
}

}  // namespace

Bytes MakeFrame(Content content, int width, int height, int t) {
    // Rows are padded to a multiple of 4 bytes, as in a Windows bitmap: 350 pixels take 1050 bytes
    // and get a stride of 1052.
    const size_t stride = (3 * static_cast<size_t>(width) + 3) / 4 * 4;
    Bytes frame(stride * height);
    // The seed depends on t alone, so the same t gives the same noise in every run.
    std::mt19937 noise(static_cast<unsigned>(t * 7919 + 1));
    const int dx = content == Content::kMoving ? 2 * t : 0;
    const int dy = content == Content::kMoving ? t : 0;
    if (content == Content::kFlashes) {
        std::fill(frame.begin(), frame.end(), t % 15000 == 10 ? 255 : 0);
        return frame;
    }
    for (int y = 0; y < height; ++y) {
        uint8_t* row = frame.data() + stride * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            uint8_t* p = row + 3 * x;
            if (content == Content::kNoise) {
                p[0] = static_cast<uint8_t>(noise());
                p[1] = static_cast<uint8_t>(noise());
                p[2] = static_cast<uint8_t>(noise());
                continue;
            }
            const double u = x + dx;
            const double v = y + dy;
            p[0] = static_cast<uint8_t>(Rgb(128 + 100 * std::sin(u * 0.11) * std::cos(v * 0.07)));
            p[1] = static_cast<uint8_t>(Rgb(u * 1.3 + v * 0.6));
            // Squares of 8 x 8 pixels alternate between 40 and 200, a pattern that repeats every
            // 16 pixels both ways.
            p[2] = static_cast<uint8_t>(
                Rgb(((static_cast<int>(u) / 8 + static_cast<int>(v) / 8) % 2) * 160 + 40));
        }
    }
    return frame;
}

EncodedClip EncodeClip(const ClipSpec& spec, const std::string& output, Job& job) {
    EncodedClip clip;
    const RateChoice& rate = kRateChoices[spec.rateIndex];
    const VideoEncodeSettings settings{spec.width, spec.height,  spec.frames,
                                       rate.code,  rate.fps1000, spec.bitRate};
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = spec.width;
    header.biHeight = spec.height;
    header.biBitCount = 24;
    Bytes frame;
    // Moving content repeats after 64 pictures, so that making it costs little.
    std::map<int, Bytes> made;
    job.progress.totalFrames = spec.frames;
    job.progress.rate = rate.fps1000;
    job.progress.scale = 1000;
    const FrameFetch fetch = [&](int32_t display, int32_t& source) {
        // A failing fetch returns before its number is noted, so clip.fetched holds only delivered
        // pictures. The default of -1 matches no display number.
        if (display == spec.failAt) return kMsgAviDecodeFailed;
        if (spec.keepPictures || spec.content != Content::kMoving) {
            frame = MakeFrame(spec.content, spec.width, spec.height, display);
        } else {
            auto [at, fresh] = made.try_emplace(display % 64);
            // At picture 64 the offsets would be 128 and 64, whole periods of the checkerboard, so
            // going back to picture 0 keeps the squares in step; the other two channels jump.
            if (fresh) at->second = MakeFrame(spec.content, spec.width, spec.height, display % 64);
            frame = at->second;
        }
        // Assigning to frame may move its storage, so the pixel pointer is set again on each
        // fetch.
        job.progress.frameHeader = &header;
        job.progress.framePixels = frame.data();
        clip.fetched.push_back(display);
        source = display;
        return kOk;
    };
    const auto progress = [](const ProgressRecord&, ProgressKind, int) {
        return ProgressAnswer::kGoOn;
    };
    const auto tap = [&](const ReconstructedPicture& picture) {
        Planes planes;
        // Chroma sizes round up, so 350 x 238 has chroma planes of 175 x 119. Rows are stepped by
        // the coded width but copied only to the picture's width, which drops the encoder's
        // padding.
        const int cw = (spec.width + 1) / 2;
        const int ch = (spec.height + 1) / 2;
        for (int y = 0; y < spec.height; ++y) {
            const uint8_t* row = picture.y + static_cast<size_t>(y) * picture.codedWidth;
            planes.insert(planes.end(), row, row + spec.width);
        }
        for (const uint8_t* plane : {picture.cb, picture.cr}) {
            for (int y = 0; y < ch; ++y) {
                const uint8_t* row = plane + static_cast<size_t>(y) * (picture.codedWidth / 2);
                planes.insert(planes.end(), row, row + cw);
            }
        }
        clip.reconstructed[picture.displayNumber] = planes;
    };
    // With an empty tap, clip.reconstructed stays empty.
    clip.result = EncodeMPEGVideo(job, output, settings, clip.sizes, fetch, progress,
                                  spec.keepPictures ? ReconstructionTap(tap) : ReconstructionTap());
    return clip;
}

std::vector<Planes> DecodeWithFfmpeg(const std::string& path, int width, int height) {
    const std::string raw = Ffmpeg("-xerror -err_detect explode -i " + path +
                                   " -fps_mode passthrough -f rawvideo -pix_fmt yuv420p -");
    // For 350 x 238 this is 83300 bytes of luminance and twice 20825 of chroma, 124950 in all.
    const size_t size = static_cast<size_t>(width) * height +
                        2 * static_cast<size_t>((width + 1) / 2) * ((height + 1) / 2);
    std::vector<Planes> frames;
    // A partial picture at the end is dropped, so the caller sees it as a frame too few.
    for (size_t at = 0; at + size <= raw.size(); at += size) {
        frames.emplace_back(raw.begin() + static_cast<ptrdiff_t>(at),
                            raw.begin() + static_cast<ptrdiff_t>(at + size));
    }
    return frames;
}

// Runs over a's length, so b must be at least as long. An error of 1 in every byte gives about
// 48.1 dB.
double Psnr(const Bytes& a, const Bytes& b) {
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double d = static_cast<double>(a[i]) - static_cast<double>(b[i]);
        sum += d * d;
    }
    // Equal inputs would divide by zero below; 99 stands for a perfect match.
    if (sum == 0) return 99;
    return 10 * std::log10(255.0 * 255.0 * static_cast<double>(a.size()) / sum);
}
