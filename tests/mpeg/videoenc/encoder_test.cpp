// The encoder's streams as ffmpeg decodes them.
#include <gtest/gtest.h>

#include "platform/system/text.h"
#include "tests/mpeg/videoenc/encoder_support.h"
#include "tests/support/command.h"

namespace {

// The name becomes the last part of the test's name, so it must be unique in the table and made of
// letters and digits.
struct StreamCase {
    const char* name;
    ClipSpec spec;
};

class EncodedStreams : public testing::TestWithParam<StreamCase> {};

// Decoder and encoder must agree on each picture, since later pictures are predicted from earlier
// ones and a mismatch would spread. The source plays no part here: poor quality passes as long as
// both sides arrive at the same picture.
TEST_P(EncodedStreams, FfmpegDecodesEveryPictureAsTheEncoderReconstructedIt) {
    const ClipSpec& spec = GetParam().spec;
    const TempDir dir;
    const std::string path = dir / "out.m1v";
    Job job;
    const EncodedClip clip = EncodeClip(spec, path, job);
    ASSERT_EQ(clip.result, kOk);

    int64_t total = 0;
    // The size table must account for every byte of the file, headers included.
    for (const uint32_t word : clip.sizes) total += FrameSizeBytes(word);
    EXPECT_EQ(total, static_cast<int64_t>(ReadBytes(path).size()));

    const std::vector<Planes> decoded = DecodeWithFfmpeg(path, spec.width, spec.height);
    // Stops the test on a wrong count, since the loop indexes decoded by picture number.
    ASSERT_EQ(decoded.size(), static_cast<size_t>(spec.frames));
    for (int f = 0; f < spec.frames; ++f) {
        ASSERT_TRUE(clip.reconstructed.contains(f));
        // 50 dB allows a mean squared error of about 0.65, so small rounding differences between
        // the two inverse transforms pass, but not an error of 1 in every byte.
        EXPECT_GE(Psnr(decoded[f], clip.reconstructed.at(f)), 50.0) << "picture " << f;
    }
}

// Leaves the bit rate, failAt and keepPictures at their defaults; the reconstructed pictures must
// be kept for the comparison.
constexpr ClipSpec Spec(int frames, int width, int height, int rateIndex, Content content) {
    return {frames, width, height, rateIndex, content};
}

// The first five rows go through all five frame rates. 350 x 238 is no multiple of 16 either way,
// so it also tests the cropping of padded macroblocks.
INSTANTIATE_TEST_SUITE_P(
    Table, EncodedStreams,
    testing::Values(StreamCase{"One", Spec(1, 32, 32, 0, Content::kStill)},
                    StreamCase{"Two", Spec(2, 32, 32, 1, Content::kMoving)},
                    StreamCase{"Three", Spec(3, 350, 238, 2, Content::kMoving)},
                    StreamCase{"Ten", Spec(10, 32, 32, 3, Content::kNoise)},
                    StreamCase{"Eleven", Spec(11, 480, 480, 4, Content::kStill)},
                    StreamCase{"ManyMoving", Spec(40, 350, 238, 2, Content::kMoving)},
                    StreamCase{"ManyNoise", Spec(30, 64, 48, 0, Content::kNoise)},
                    StreamCase{"ManyStill", Spec(26, 480, 480, 1, Content::kStill)},
                    // So few bits that P and B pictures are mostly lean, predicted without motion.
                    StreamCase{"LeanAtTheLeastRate", {60, 160, 128, 2, Content::kMoving, 32'768}}),
    [](const testing::TestParamInfo<StreamCase>& param) { return std::string(param.param.name); });

}  // namespace

namespace {

// Compares a stream with the raw top-down bgr24 source at 25 pictures a second. An empty result
// means that ffmpeg printed no PSNR line.
std::string PsnrOfLuminance(const std::string& stream, const std::string& source, int width,
                            int height) {
    // ffmpeg prints its verdict among the messages it would otherwise keep to itself.
    const CommandResult result =
        RunCommand({"ffmpeg", "-nostdin", "-v",
                    "info",   "-i",       stream,
                    "-f",     "rawvideo", "-pix_fmt",
                    "bgr24",  "-s",       std::to_string(width) + "x" + std::to_string(height),
                    "-r",     "25",       "-i",
                    source,   "-lavfi",   "[0:v][1:v]psnr",
                    "-f",     "null",     "-"});
    const size_t at = result.errors.find("PSNR y:");
    return at == std::string::npos
               ? ""
               : result.errors.substr(at + 7, result.errors.find(' ', at) - at - 7);
}

// Encodes the same source with this encoder and with ffmpeg's at the same bit rate, then measures
// both against that source.
TEST(RateAndQuality, TwentySecondsOfMovingContentHoldTheRateNearFfmpegsQuality) {
    constexpr int kFrames = 500;
    constexpr int kWidth = 176;
    constexpr int kHeight = 144;
    constexpr int64_t kBitRate = 400'000;
    const TempDir dir;
    // Shaded, noisy shapes that turn: every picture needs its bits.
    const std::string raw = dir / "source.bgr";
    Ffmpeg(
        Format("-f lavfi -i testsrc2=s=%dx%d:r=25:d=20,noise=alls=8,rotate=t/3 -f rawvideo "
               "-pix_fmt bgr24 %s",
               kWidth, kHeight, raw.c_str()));
    const Bytes source = ReadBytes(raw);
    // No row padding is needed: 176 pixels take 528 bytes, already a multiple of 4. A frame is
    // 76032 bytes.
    const size_t frameBytes = size_t{kWidth} * kHeight * 3;
    ASSERT_EQ(source.size(), frameBytes * kFrames);

    Job job;
    BITMAPINFOHEADER header{};
    header.biWidth = kWidth;
    header.biHeight = kHeight;
    Bytes frame(frameBytes);
    job.progress.frameHeader = &header;
    // The buffer is never resized, so one pointer serves every fetch; only the contents change.
    job.progress.framePixels = frame.data();
    const FrameFetch fetch = [&](int32_t display, int32_t& sourceFrame) {
        sourceFrame = display;
        // Bottom-up, as the media library delivers frames.
        for (int y = 0; y < kHeight; ++y) {
            // Row 0 of the buffer comes from source row 143, the bottom one. The file itself stays
            // top-down for ffmpeg, which reads it as it is.
            std::copy_n(&source[frameBytes * display + size_t{kWidth} * 3 * (kHeight - 1 - y)],
                        kWidth * 3, &frame[size_t{kWidth} * 3 * y]);
        }
        return kOk;
    };
    const std::string ours = dir / "ours.m1v";
    FrameSizeTable sizes;
    ASSERT_EQ(EncodeMPEGVideo(
                  job, ours, {kWidth, kHeight, kFrames, 3, 25000, kBitRate}, sizes, fetch,
                  [](const ProgressRecord&, ProgressKind, int) { return ProgressAnswer::kGoOn; }),
              kOk);
    const auto bytes = static_cast<double>(ReadBytes(ours).size());
    // Within 5 percent of 400,000 bit/s, which means a file of 950,000 to 1,050,000 bytes for the
    // 20 seconds.
    EXPECT_NEAR(bytes * 8 / 20.0, kBitRate, kBitRate * 0.05);

    const std::string theirs = dir / "theirs.m1v";
    Ffmpeg(
        Format("-f rawvideo -pix_fmt bgr24 -s %dx%d -r 25 -i %s -c:v mpeg1video -g 12 -bf 2 "
               "-b:v %lld %s",
               kWidth, kHeight, raw.c_str(), static_cast<long long>(kBitRate), theirs.c_str()));
    const std::string ourPsnr = PsnrOfLuminance(ours, raw, kWidth, kHeight);
    const std::string theirPsnr = PsnrOfLuminance(theirs, raw, kWidth, kHeight);
    // std::stod throws on an empty string, so a missing measurement has to end the test here.
    ASSERT_FALSE(ourPsnr.empty());
    ASSERT_FALSE(theirPsnr.empty());
    // Quality may fall up to 2.5 dB short of ffmpeg's; there is no upper limit.
    EXPECT_GE(std::stod(ourPsnr), std::stod(theirPsnr) - 2.5)
        << ourPsnr << " against " << theirPsnr;
}

}  // namespace

namespace {

// The first picture waits until the buffer is seven eighths full, less the time its headers and
// start code took to arrive: 21000 ticks less 192 bits at 1,228,800 bit/s.
TEST(VbvDelay, OfTheFirstPictureCountsFromItsStartCode) {
    const TempDir dir;
    const std::string path = dir / "out.m1v";
    Job job;
    const EncodedClip clip =
        EncodeClip({.frames = 1, .rateIndex = 2, .bitRate = 1'228'800}, path, job);
    ASSERT_EQ(clip.result, kOk);
    const Bytes stream = ReadBytes(path);
    const Bytes pictureStart{0, 0, 1, 0};
    const auto at =
        std::search(stream.begin(), stream.end(), pictureStart.begin(), pictureStart.end()) -
        stream.begin();
    // A sequence header of 12 bytes and a group header of 8 come first. With the 4 bytes of the
    // picture start code that makes 24 bytes, the 192 bits taken off the delay.
    ASSERT_EQ(at, 20);
    // After 10 bits of temporal reference and 3 of picture type.
    const uint32_t word =
        uint32_t{stream[at + 5]} << 16 | uint32_t{stream[at + 6]} << 8 | stream[at + 7];
    // The 13 bits before the delay fill the byte at 4 and the top 5 bits of the byte at 5. The
    // shift drops the 3 bits after the field and the mask the 5 before it. 192 bits last 14.06
    // ticks of the 90 kHz clock, and 21000 less that, rounded down, is 20985.
    EXPECT_EQ(word >> 3 & 0xFFFF, 20985u);
}

}  // namespace
