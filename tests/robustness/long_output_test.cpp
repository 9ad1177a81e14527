// An AVI output of full size: ten minutes of 352 x 288 pictures, uncompressed, with their sound,
// take some 4.6 GB, past what one form can hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "bridge32/clipio32.h"
#include "platform/system/text.h"
#include "tests/support/command.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kWidth = 352;
constexpr int kHeight = 288;
constexpr uint32_t kFrames = 15000;  // at 25 a second
constexpr uint32_t kSampleRate = 44100;
constexpr size_t kFrameBytes = size_t{3} * kWidth * kHeight;
// The output, its source and a margin.
constexpr uintmax_t kSpaceNeeded = uintmax_t{5} << 30;

double StartTime(const std::string& path, const char* stream) {
    return std::stod(Ffprobe(Format("-select_streams %s:0 -show_entries stream=start_time -of "
                                    "csv=p=0 ",
                                    stream) +
                             path));
}

TEST(LongOutput, TenMinutesOfMpegBecomeAnAviThatIsReadWholeAndInStep) {
    const TempDir dir;
    const uintmax_t available = std::filesystem::space(dir.Path()).available;
    if (available < kSpaceNeeded) {
        GTEST_SKIP() << "needs 5 GB free for its files, and the temporary directory has "
                     << (available >> 20) << " MB";
    }
    const std::string source = dir / "long.mpg";
    const std::string output = dir / "long.avi";
    Ffmpeg(Format("-f lavfi -i testsrc2=size=%dx%d:rate=25 -f lavfi -i sine=frequency=440:"
                  "sample_rate=%u -t 600 -ac 2 -c:v mpeg1video -b:v 1150k -c:a mp2 -b:a 224k "
                  "-f mpeg ",
                  kWidth, kHeight, kSampleRate) +
           source);
    const CommandResult run =
        RunCommand({std::string(MOXAN_BUILD_DIR) + "/bin/bench_convert", "mpeg-to-avi", source,
                    output, std::to_string(kWidth), std::to_string(kHeight)});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_GT(std::filesystem::file_size(output), uintmax_t{4} << 30);

    // ffmpeg counts every picture and hears all of the sound.
    EXPECT_EQ(Ffprobe("-count_frames -select_streams v:0 -show_entries stream=nb_read_frames "
                      "-of csv=p=0 " +
                      output),
              Format("%u\n", kFrames));
    // The sound starts with the first picture, and runs to the end of the source's or of the
    // pictures, whichever comes first.
    const double lead = StartTime(source, "v") - StartTime(source, "a");
    const double sourceSamples =
        static_cast<double>(Ffmpeg("-i " + source + " -map 0:a -f s16le -").size() / 4);
    const size_t soundBytes = Ffmpeg("-i " + output + " -map 0:a -f s16le -").size();
    EXPECT_NEAR(static_cast<double>(soundBytes / 4),
                std::min(sourceSamples - lead * kSampleRate, 600.0 * kSampleRate), 1);
    const std::string theirs =
        Ffmpeg("-sseof -0.1 -i " + output + " -map 0:v -fps_mode passthrough -f rawvideo " +
               "-pix_fmt bgr24 -");
    ASSERT_GE(theirs.size(), kFrameBytes);
    const std::string_view last = std::string_view(theirs).substr(theirs.size() - kFrameBytes);

    // And so does our reader, to the last frame.
    FrameRequest request = {.biSize = 40};
    AviTiming timing{};
    ASSERT_EQ(RAVIOpen(&request, &timing, output.c_str()), kOk);
    EXPECT_EQ(timing.length, kFrames);
    Bytes frame(request.biSizeImage);
    ASSERT_EQ(RAVIGetFrame(kFrames - 1, frame.data()), kOk);
    RAVIClose();
    const size_t row = size_t{3} * kWidth;
    for (int y = 0; y < kHeight; ++y) {
        // Bottom-up rows from us, top-down from ffmpeg.
        ASSERT_EQ(std::memcmp(&frame[(kHeight - 1 - y) * row], &last[y * row], row), 0) << y;
    }
    PCMWAVEFORMAT format{};
    AviTiming range{};
    ASSERT_EQ(RAVIAudioOpen(&format, &range, output.c_str()), kOk);
    EXPECT_EQ(uint64_t{range.length} * format.nBlockAlign, soundBytes);
    RAVIAudioClose();
    // Its description counts the sound of every form.
    AviFileInfo info{};
    ASSERT_EQ(RAVIGetInfo(output.c_str(), &info), kOk);
    EXPECT_EQ(info.audioBytes, soundBytes);
}

}  // namespace
