// Times MPEG to AVI as a whole process against ffmpeg on one thread: 500 frames of 352 x 288 with
// sound, to uncompressed pictures and PCM. Then the counting and the indexing of a large file.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "mpeg/videodec/frame_count.h"
#include "mpeg/videodec/gop_index.h"
#include "mpeg/videodec/mpeg_to_avi.h"
#include "platform/system/file.h"
#include "platform/system/path.h"
#include "platform/system/text.h"
#include "tests/support/command.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kWidth = 352;
constexpr int kHeight = 288;
constexpr int kRuns = 5;

// Runs in the child process that main starts with --convert. The return value becomes the exit
// status, and Fastest takes anything but 0 as a failed run.
int ConvertOnce(const std::string& source, const std::string& destination) {
    Job job;
    job.inputs.outputDirectory = DirectoryOf(destination);
    MpegToAviOptions& options = job.inputs.mpegOptions;
    options.width = kWidth;
    options.height = kHeight;
    options.dataType = 24;
    options.quality = 10000;
    options.keyFrameEvery = 1;
    options.interleave = 1;
    options.packEvery = 1;
    options.dataRate = UINT16_MAX;
    options.audio.format = MakePcmFormat<WAVEFORMATEX>(44100, 16, 2);
    const DecodeRequest request{.source = source, .destination = destination};
    // The callback has to answer on each report. This one never stops the job, so the time covers
    // the whole conversion.
    const ResultCode result = ConvertMPEGtoAVI(
        job, request,
        [](const ProgressRecord&, ProgressKind, int) { return ProgressAnswer::kGoOn; });
    if (result != kOk) std::fprintf(stderr, "conversion failed with %d\n", result);
    return result == kOk ? 0 : 1;
}

// The fastest of the runs, in seconds, and the largest memory of any.
CommandResult Fastest(const std::vector<std::string>& command) {
    // Speed and memory are tracked apart, because the assignment to best replaces the whole
    // result. Runs of 2.0 s with 50000 KB and 1.8 s with 48000 KB give 1.8 s with 50000 KB. The
    // start value of 1e9 seconds lets the first run take its place.
    CommandResult best;
    best.seconds = 1e9;
    int64_t peak = 0;
    for (int run = 0; run < kRuns; ++run) {
        CommandResult result = RunCommand(command);
        if (result.status != 0) {
            std::fprintf(stderr, "%s failed:\n%s", command[0].c_str(), result.errors.c_str());
            std::exit(1);
        }
        peak = std::max(peak, result.peakKilobytes);
        if (result.seconds < best.seconds) best = result;
    }
    best.peakKilobytes = peak;
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    // The benchmark starts its own executable for the conversion, so that both sides are measured
    // as whole processes, with start-up time and a memory peak of their own.
    if (argc == 4 && std::strcmp(argv[1], "--convert") == 0) return ConvertOnce(argv[2], argv[3]);

    const TempDir directory;
    const std::string source = directory / "bench.mpg";
    Ffmpeg(
        Format("-f lavfi -i testsrc2=s=%dx%d:r=25,trim=end_frame=500 -f lavfi -i sine=440 "
               "-shortest -ac 2 -c:v mpeg1video -b:v 1500k -g 12 -bf 2 -c:a mp2 -b:a 224k "
               "-f mpeg %s",
               kWidth, kHeight, source.c_str()));

    // The runs write to one and the same file, and -y lets ffmpeg replace the one of the run
    // before without asking.
    const CommandResult theirs =
        Fastest({"ffmpeg", "-nostdin", "-y", "-v", "error", "-threads", "1", "-i", source, "-c:v",
                 "rawvideo", "-pix_fmt", "bgr24", "-c:a", "pcm_s16le", directory / "ffmpeg.avi"});
    const CommandResult ours = Fastest({argv[0], "--convert", source, directory / "ours.avi"});
    std::printf("MPEG to AVI, 500 frames of %dx%d with sound, best of %d:\n", kWidth, kHeight,
                kRuns);
    std::printf("  ffmpeg, one thread: %.3f s, %lld KB\n", theirs.seconds,
                static_cast<long long>(theirs.peakKilobytes));
    std::printf("  ours:               %.3f s, %lld KB (%.2f times ffmpeg)\n", ours.seconds,
                static_cast<long long>(ours.peakKilobytes), ours.seconds / theirs.seconds);

    // 3000 frames at 25 per second last 120 s, which at 5000 kbit/s makes about 75 MB of pictures,
    // and 224 kbit/s of sound adds about 3 MB.
    const std::string large = directory / "large.mpg";
    Ffmpeg(
        Format("-f lavfi -i testsrc2=s=%dx%d:r=25,trim=end_frame=3000 -f lavfi -i sine=440 "
               "-shortest -ac 2 -c:v mpeg1video -b:v 5000k -minrate 5000k -maxrate 5000k "
               "-bufsize 2000k -c:a mp2 -b:a 224k -f mpeg %s",
               kWidth, kHeight, large.c_str()));
    // Gives the seconds that one call of work takes. The steady clock is used because it does not
    // jump when the system time is set.
    const auto timed = [](auto&& work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // These two are timed once each and inside this process, unlike the conversions above, so
    // their figures hold no process start-up.
    int32_t frames = 0;
    const double counting = timed([&] { frames = CountMpegFrames(large); });
    GopIndex index;
    const double indexing =
        timed([&] { static_cast<void>(BuildGopIndex(large, index, [](int) { return false; })); });
    std::printf(
        "A system stream of %lld MB, 3000 frames: counted (%d) in %.3f s, %zu groups "
        "indexed in %.3f s\n",
        static_cast<long long>(GetFileStatus(large)->size >> 20), frames, counting,
        index.entries.size(), indexing);
    return 0;
}
