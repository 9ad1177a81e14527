// An AVI output of full size: ten minutes of 352 x 288 pictures, uncompressed, with their sound,
// take some 4.6 GB, past what one form can hold.
#include <gtest/gtest.h>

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

TEST(LongOutput, TenMinutesOfMpegBecomeAnAviThatIsReadWholeAndInStep) {
    const TempDir dir;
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
    // ffmpeg's sound starts 11 ms before the first picture and ends a few milliseconds before the last one
    // does; what comes before the first picture is left out.
    const size_t soundBytes = Ffmpeg("-i " + output + " -map 0:a -f s16le -").size();
    constexpr size_t kPictureSoundBytes = size_t{600} * kSampleRate * 4;
    constexpr size_t kAudioFrameBytes = size_t{1152} * 4;
    EXPECT_LE(soundBytes, kPictureSoundBytes);
    EXPECT_GE(soundBytes, kPictureSoundBytes - kAudioFrameBytes);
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
}

}  // namespace
