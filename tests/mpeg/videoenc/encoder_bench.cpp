// Times the video encoder on 500 pictures of 352 x 288 moving content, one thread.
//   encoder_bench [frames [stream [source]]]
// keeps the stream, and writes the source frames top-down as raw bgr24 for a comparison.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "tests/mpeg/videoenc/encoder_support.h"

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 500;
    const TempDir dir;
    Job job;
    ClipSpec spec{frames, 352, 288, 2, Content::kMoving, 1'150'000};
    spec.keepPictures = false;
    const auto start = std::chrono::steady_clock::now();
    const std::string stream = argc > 2 ? argv[2] : dir / "bench.m1v";
    const EncodedClip clip = EncodeClip(spec, stream, job);
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    int64_t bytes = 0;
    for (const uint32_t word : clip.sizes) bytes += FrameSizeBytes(word);
    std::printf("%d pictures of 352x288 in %.3f s (%.1f per second), %lld bytes, result %u\n",
                frames, seconds.count(), frames / seconds.count(), static_cast<long long>(bytes),
                clip.result);
    if (argc > 3) {
        Bytes source;
        for (int f = 0; f < frames; ++f) {
            const Bytes frame = MakeFrame(spec.content, spec.width, spec.height, f);
            for (int y = spec.height - 1; y >= 0; --y) {
                const auto row = frame.begin() + static_cast<ptrdiff_t>(y) * spec.width * 3;
                source.insert(source.end(), row, row + spec.width * 3);
            }
        }
        WriteBytes(argv[3], source);
    }
    return clip.result == kOk ? 0 : 1;
}
