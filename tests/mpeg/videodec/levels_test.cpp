// The colours of MPEG to AVI as the program converts, judged by ffmpeg: its own pictures come out
// as it shows them, ours come back as they went in, and a long run of P pictures does not drift.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "tests/mpeg/videodec/clips.h"

namespace {

class Levels : public testing::Test {
  protected:
    // An AVI of uncompressed pictures, as bgr24 bytes top row first, frame by frame.
    std::vector<Bytes> ToAvi(const std::string& mpeg) const {
        const std::string avi = directory_ / "out.avi";
        Convert("mpeg-to-avi", mpeg, avi);
        return SplitFrames(Ffmpeg("-i " + avi + " -f rawvideo -pix_fmt bgr24 -"), FrameSize());
    }

    void Convert(const char* kind, const std::string& source, const std::string& output) const {
        const CommandResult result =
            RunCommand({std::string(MOXAN_BUILD_DIR) + "/bin/bench_convert", kind, source, output,
                        std::to_string(width_), std::to_string(height_)});
        ASSERT_EQ(result.status, 0) << result.errors;
    }

    size_t FrameSize() const { return static_cast<size_t>(width_) * height_ * 3; }

    TempDir directory_;
    int width_ = 96;
    int height_ = 64;
};

TEST_F(Levels, FfmpegsBlackAndWhiteComeOutBlackAndWhite) {
    for (const auto& [colour, level] : {std::pair("black", 0), {"white", 255}}) {
        const std::string mpeg = directory_ / (std::string(colour) + ".mpg");
        Ffmpeg(Format("-f lavfi -i color=c=%s:s=%dx%d:r=25 -frames:v 3 -c:v mpeg1video -q:v 2 %s",
                      colour, width_, height_, mpeg.c_str()));
        const std::vector<Bytes> frames = ToAvi(mpeg);
        ASSERT_EQ(frames.size(), 3u) << colour;
        for (const Bytes& frame : frames) {
            const auto [lowest, highest] = std::ranges::minmax(frame);
            EXPECT_LE(std::max(std::abs(lowest - level), std::abs(highest - level)), 2) << colour;
        }
    }
}

TEST_F(Levels, OurOwnRoundTripKeepsBlackWhiteAndFullColours) {
    width_ = 256;
    // A ramp from black to white, and the eight bars of full colours from white to black.
    const struct {
        const char* name;
        const char* red;
        const char* green;
        const char* blue;
    } pictures[] = {
        {"ramp", "X*255/(W-1)", "X*255/(W-1)", "X*255/(W-1)"},
        {"bars", "255*(1-mod(floor(X*8/W/2),2))", "255*lt(X*8/W,4)", "255*(1-mod(floor(X*8/W),2))"},
    };
    for (const auto& picture : pictures) {
        const std::string avi = directory_ / (std::string(picture.name) + ".avi");
        const std::string mpeg = directory_ / (std::string(picture.name) + ".mpg");
        Ffmpeg(
            Format("-f lavfi -i color=s=%dx%d:r=25,format=gbrp,geq=r='%s':g='%s':b='%s' "
                   "-frames:v 5 -c:v rawvideo -pix_fmt bgr24 %s",
                   width_, height_, picture.red, picture.green, picture.blue, avi.c_str()));
        const std::vector<Bytes> sources =
            SplitFrames(Ffmpeg("-i " + avi + " -f rawvideo -pix_fmt bgr24 -"), FrameSize());
        Convert("avi-to-mpeg", avi, mpeg);
        const std::vector<Bytes> frames = ToAvi(mpeg);
        ASSERT_EQ(frames.size(), sources.size()) << picture.name;

        // The ends of the ramp, and the middle of each bar, away from the edges that the
        // subsampled colour blurs.
        const bool isRamp = picture.name == std::string("ramp");
        const int barWidth = width_ / 8;
        constexpr int kBlurred = 12;  // by the filter that halves the colour's resolution
        std::vector<int> columns;
        for (int x = 0; x < width_; ++x) {
            const int inBar = x % barWidth;
            if (isRamp ? x < 4 || x >= width_ - 4
                       : inBar >= kBlurred && inBar < barWidth - kBlurred) {
                columns.push_back(x);
            }
        }
        for (size_t n = 0; n < frames.size(); ++n) {
            int largest = 0;
            for (int y = 0; y < height_; ++y) {
                for (const int x : columns) {
                    for (int c = 0; c < 3; ++c) {
                        const size_t i = (static_cast<size_t>(y) * width_ + x) * 3 + c;
                        largest = std::max(largest, std::abs(frames[n][i] - sources[n][i]));
                    }
                }
            }
            EXPECT_LE(largest, 3) << picture.name << ", frame " << n;
        }
    }
}

// The error of one reference against the next adds up along a group unless every prediction
// rounds as the standard says and the transform is accurate.
TEST_F(Levels, ALongGroupOfPPicturesEndsAsCloseToFfmpegAsItStarts) {
    width_ = 176;
    height_ = 144;
    const std::string mpeg = directory_ / "long.mpg";
    Ffmpeg(
        Format("-f lavfi -i testsrc2=s=240x200:r=25,noise=alls=8:allf=t,rotate=t/2,crop=%d:%d "
               "-frames:v 75 -c:v mpeg1video -g 75 -bf 0 -q:v 3 %s",
               width_, height_, mpeg.c_str()));
    const std::vector<Bytes> ours = ToAvi(mpeg);
    const std::vector<Bytes> theirs = SplitFrames(
        Ffmpeg("-i " + mpeg + " -fps_mode passthrough -f rawvideo -pix_fmt bgr24 -"), FrameSize());
    ASSERT_EQ(ours.size(), 75u);
    ASSERT_EQ(theirs.size(), ours.size());

    const double first = Psnr(ours.front(), theirs.front());
    const double last = Psnr(ours.back(), theirs.back());
    EXPECT_GE(last, first - 1.5) << "first " << first;
    const Bytes& a = ours.back();
    const Bytes& b = theirs.back();
    const double error = std::transform_reduce(a.begin(), a.end(), b.begin(), 0.0, std::plus<>(),
                                               [](int x, int y) { return x - y; });
    EXPECT_LT(std::abs(error) / static_cast<double>(a.size()), 1);
    RecordProperty("psnr", Format("first %.1f dB, last %.1f dB", first, last));
}

}  // namespace
