// Makes MPEG files with ffmpeg, and decodes them with it and with our decoder.
#pragma once

#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "mpeg/videodec/video_decoder.h"
#include "platform/system/text.h"
#include "tests/support/command.h"
#include "tests/support/temp_dir.h"

struct Clip {
    const char* name;
    const char* options;  // of the encoder and the container
    int frames = 40;
    int width = 96;
    int height = 80;
    const char* rate = "25";
    bool hasSound = false;
};

// Shaded, finely textured shapes that turn slowly.
inline std::string MakeClip(const TempDir& directory, const Clip& clip) {
    std::string path = directory / (std::string(clip.name) + ".mpg");
    // The crop's half diagonal is sqrt(80 x 80 + 60 x 60) = 100, half the height of the source, so
    // no angle of the rotation brings its empty corners into view. The clip's options come last
    // before the path, so a codec named there wins over mpeg1video.
    Ffmpeg(Format(
        "-f lavfi -i testsrc2=s=240x200:r=%s,trim=end_frame=%d,noise=alls=12,gblur=sigma=1,"
        "rotate=t/5,crop=160:120,scale=%d:%d %s -threads 1 -c:v mpeg1video -q:v 4 %s %s",
        clip.rate, clip.frames, clip.width, clip.height,
        clip.hasSound ? "-f lavfi -i sine=440 -shortest -ac 2" : "", clip.options, path.c_str()));
    return path;
}

// Y, Cb and Cr, cut to the picture's size.
inline Bytes PlanesOf(const videodec::Picture& picture, const videodec::SequenceHeader& sequence) {
    Bytes planes;
    for (const videodec::Plane* plane : {&picture.y, &picture.cb, &picture.cr}) {
        // Chroma has half the samples each way, rounded up: a width of 101 gives (101 + 1) >> 1 =
        // 51.
        const int shift = plane == &picture.y ? 0 : 1;
        for (int y = 0; y < (sequence.height + shift) >> shift; ++y) {
            const uint8_t* row = plane->At(0, y);
            planes.insert(planes.end(), row, row + ((sequence.width + shift) >> shift));
        }
    }
    return planes;
}

inline bool Everything(PictureType) {
    return true;
}

// The result is the code that ended the decoding, kFinished for a file read to its end. Entry n of
// the types belongs to entry n of the frames.
struct Decoded {
    ResultCode result = kOk;
    std::vector<Bytes> frames;
    std::vector<PictureType> types;
};

inline Decoded Decode(const std::string& path) {
    videodec::VideoDecoder decoder;
    // A failed Open skips the loop, and the first result of NextFrame other than kOk ends it.
    Decoded decoded{decoder.Open(path)};
    videodec::Frame frame;
    while (decoded.result == kOk &&
           (decoded.result = decoder.NextFrame(frame, Everything)) == kOk) {
        decoded.frames.push_back(PlanesOf(*frame.picture, decoder.Sequence()));
        decoded.types.push_back(frame.picture->type);
    }
    return decoded;
}

inline std::vector<Bytes> SplitFrames(const std::string& raw, size_t frameSize) {
    std::vector<Bytes> frames;
    // A last piece shorter than a frame is dropped. The size must be above 0, or the loop would
    // not advance.
    for (size_t at = 0; at + frameSize <= raw.size(); at += frameSize) {
        frames.emplace_back(raw.data() + at, raw.data() + at + frameSize);
    }
    return frames;
}

// Throws at the least fault that ffmpeg sees in the file.
inline std::vector<Bytes> DecodeWithFfmpeg(const std::string& path, size_t frameSize) {
    // New timestamps, passed through as they are, keep ffmpeg from dropping or repeating frames to
    // hold a rate.
    return SplitFrames(Ffmpeg("-xerror -err_detect explode -i " + path +
                              " -an -vf setpts=N/TB -fps_mode passthrough -f rawvideo -"),
                       frameSize);
}

// The second span must be at least as long as the first. A mean squared error of 1 gives 48.1 dB,
// and the floor of 1e-9 keeps equal frames from dividing by zero.
inline double Psnr(std::span<const uint8_t> a, std::span<const uint8_t> b) {
    double squares = 0;
    for (size_t i = 0; i < a.size(); ++i) squares += (a[i] - b[i]) * (a[i] - b[i]);
    return 10 * std::log10(255.0 * 255.0 * static_cast<double>(a.size()) / std::max(squares, 1e-9));
}
