// Times one AVI-to-MPEG conversion: 500 frames of 352 x 288 with sound at 150 KB/s.
//   avi_job_bench [avi [output]]   (without an AVI, ffmpeg makes one first)
#include <chrono>
#include <cstdio>

#include "app/avi_job/avi_to_mpeg.h"
#include "bridge32/clipio32.h"
#include "tests/support/command.h"
#include "tests/support/temp_dir.h"

// Takes the AVI named on the command line, or has ffmpeg make one in a temporary directory, reads
// its details into the job, converts it and prints the elapsed time with the result code. The exit
// code is 1 if the details cannot be read or the conversion fails.
int main(int argc, char** argv) {
    const TempDir dir;
    std::string source = argc > 1 ? argv[1] : dir / "in.avi";
    if (argc <= 1) {
        Ffmpeg(
            "-f lavfi -i testsrc2=s=352x288:r=25:d=20 -f lavfi -i sine=f=440:r=44100:d=20 "
            "-ac 2 -c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le " +
            source);
    }
    Job job;
    if (RAVIGetInfo(source.c_str(), &job.inputs.aviInfo) != kOk) return 1;
    job.inputs.outputDirectory = dir.Path();
    // The 150 and 192 here must agree with the bit rate and the audio parameters below, which are
    // passed separately.
    job.inputs.aviOptions = {0, 150, 2, 0, 192, 2, 352, 288};
    // 150 KB/s together, less the sound's 192 kbit/s.
    uint32_t bitRate = 150 * 1024 * 8 - 192'000;
    AudioEncodeParams audio{2, 0, 192, 0};
    // Started this late, the clock counts neither making the AVI nor reading its details.
    const auto start = std::chrono::steady_clock::now();
    const ResultCode result = ConvertAVItoMPEG(
        job, source, argc > 2 ? std::string(argv[2]) : dir / "out.mpg", bitRate, audio,
        [](const ProgressRecord&, ProgressKind, int) { return ProgressAnswer::kGoOn; });
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    std::printf("AVI to MPEG, 500 frames of 352x288 with sound: %.3f s, result %u\n",
                seconds.count(), result);
    return result == kOk ? 0 : 1;
}
