// Reading AVI files that ffmpeg writes, through the bridge: the frames and samples must be those
// that ffmpeg reads from the same file.
#include <gtest/gtest.h>

#include "bridge32/clipio32.h"
#include "tests/bridge32/media_support.h"
#include "tests/support/command.h"

namespace {

// Makes one short clip per pixel format or codec with ffmpeg, opens it through the bridge and
// compares the decoded frames with ffmpeg's own. VideoCase gives the encoder options, the picture
// size and the allowed difference, and AviFrames runs one test body over these cases. OpenFrames
// keeps the clip open for the length of a test and turns the stored rows into ffmpeg's layout. The
// bridge's calls take no handle, so the open clip is state shared behind them, and frames are
// asked for only between a successful open and the close.
constexpr int kFrames = 12;

// An open frame reader that is closed again at the end of the test.
class OpenFrames {
  public:
    explicit OpenFrames(const std::string& path, FrameRequest request = {.biSize = 40}) {
        result_ = RAVIOpen(&request, &timing_, path.c_str());
        // RAVIOpen writes the clip's format into the request, so this copy must come after the
        // call; before it, the default request has only biSize set.
        header_ = request;
    }
    OpenFrames(const OpenFrames&) = delete;
    OpenFrames& operator=(const OpenFrames&) = delete;
    ~OpenFrames() {
        // Only a successful open is paired with a close. Copying is deleted above so that no
        // second object closes the same clip.
        if (result_ == kOk) RAVIClose();
    }

    ResultCode Result() const { return result_; }
    const AviTiming& Timing() const { return timing_; }
    const BITMAPINFOHEADER& Header() const { return header_; }

    // Top-down and without filler, as ffmpeg gives it. Empty when the bridge fails.
    Bytes Frame(uint32_t number) const {
        Bytes stored(header_.biSizeImage);
        if (RAVIGetFrame(number, stored.data()) != kOk) return {};
        const int width = header_.biWidth;
        // Rows are padded to a multiple of 4 bytes: at width 61, 183 bytes of pixels take (183 +
        // 3) / 4 * 4 = 184, which leaves one filler byte to drop.
        const size_t stride = (3 * width + 3) / 4 * 4;
        Bytes frame;
        // The last stored row is the top of the picture, so counting y down gives top-down order.
        for (int y = header_.biHeight - 1; y >= 0; --y) {
            frame.insert(frame.end(), stored.begin() + y * stride,
                         stored.begin() + y * stride + 3 * width);
        }
        return frame;
    }

  private:
    ResultCode result_;
    AviTiming timing_{};
    BITMAPINFOHEADER header_{};
};

struct VideoCase {
    const char* name;
    const char* options;
    int tolerance;          // 0: exactly
    bool is16Bits = false;  // compared with ffmpeg's 16-bit pixels
    int width = 61;         // rows of 24-bit pixels need filler
    int height = 45;
};

class AviFrames : public testing::TestWithParam<VideoCase> {
  protected:
    const TempDir dir_;
};

TEST_P(AviFrames, AreThoseThatFfmpegReads) {
    const std::string path = dir_ / "clip.avi";
    const int width = GetParam().width;
    const int height = GetParam().height;
    MakeClip(path, width, height, kFrames, GetParam().options);
    const std::vector<Bytes> expected = GetParam().is16Bits ? FfmpegFrames16(path, width, height)
                                                            : FfmpegFrames(path, width, height);
    // Has to end the test on a mismatch, because the loop below indexes expected up to 11.
    ASSERT_EQ(std::ssize(expected), kFrames);

    const OpenFrames reader(path);
    ASSERT_EQ(reader.Result(), kOk);
    EXPECT_EQ(reader.Timing().length, uint32_t{kFrames});
    EXPECT_EQ(reader.Header().biWidth, width);
    EXPECT_EQ(reader.Header().biBitCount, 24);
    EXPECT_EQ(reader.Header().biSizeImage, uint32_t((3 * width + 3) / 4 * 4 * height));
    // Out of order too, as the MPEG encoder asks.
    for (const uint32_t frame : {0, 3, 1, 2, 6, 4, 5, 11, 7, 9, 8, 10}) {
        EXPECT_LE(LargestDifference(reader.Frame(frame), expected[frame]), GetParam().tolerance)
            << "frame " << frame;
    }
    // Frames count from 0 to 11, so 12 is one past the end and must be refused.
    EXPECT_TRUE(reader.Frame(kFrames).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Formats, AviFrames,
    testing::Values(VideoCase{"Rgb24", "-c:v rawvideo -pix_fmt bgr24", 0},
                    VideoCase{"Rgb555", "-c:v rawvideo -pix_fmt rgb555le", 0, true},
                    VideoCase{"Palette", "-c:v rawvideo -pix_fmt pal8", 0},
                    VideoCase{"ChangingPalettes",
                              "-vf split[a][b];[a]palettegen=stats_mode=single[p];[b][p]"
                              "paletteuse=new=1 -c:v rawvideo -pix_fmt pal8",
                              0},
                    VideoCase{"Rgb32", "-c:v rawvideo -pix_fmt bgra", 0},
                    VideoCase{"Video1", "-c:v msvideo1", 0, true, 64, 48},
                    VideoCase{"Cinepak", "-c:v cinepak", 2, false, 64, 48},
                    VideoCase{"MotionJpeg", "-c:v mjpeg -q:v 3", 3},
                    VideoCase{"HuffYuv", "-c:v huffyuv", 2, false, 64, 48},
                    VideoCase{"Dv", "-c:v dvvideo -pix_fmt yuv420p", 3, false, 720, 576},
                    VideoCase{"Xvid", "-c:v mpeg4 -vtag XVID -g 5 -bf 2", 3},
                    VideoCase{"Div3", "-c:v msmpeg4 -g 5", 3}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
