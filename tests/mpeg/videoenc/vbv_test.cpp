// The encoder's streams held against the model of the video buffering verifier at the rate and
// buffer size that their sequence headers declare.
#include <gtest/gtest.h>

#include "mpeg/videodec/video_decoder.h"
#include "tests/mpeg/videoenc/encoder_support.h"
#include "tests/mpeg/videoenc/vbv_model.h"

namespace {

// The video's share of a data rate in KB/s beside sound of `audioKbits`.
constexpr int64_t VideoRate(int dataRate, int audioKbits) {
    return int64_t{dataRate - audioKbits / 8} * 8192;
}

// 150 KB/s with 128 kbit/s of sound, as a 352 x 288 AVI gets them.
constexpr int64_t kDefaultRate = VideoRate(150, 128);

struct VbvCase {
    const char* name;
    ClipSpec spec;
};

class VbvOfEncodedStreams : public testing::TestWithParam<VbvCase> {};

TEST_P(VbvOfEncodedStreams, HoldNoLatePictureNoOverflowAndTrueDelays) {
    const ClipSpec& spec = GetParam().spec;
    const TempDir dir;
    const std::string path = dir / "out.m1v";
    Job job;
    const EncodedClip clip = EncodeClip(spec, path, job);
    ASSERT_EQ(clip.result, kOk);
    const Bytes stream = ReadBytes(path);
    const VbvReport report = CheckVbv(stream);
    EXPECT_TRUE(report.Clean()) << report.Summary();
    EXPECT_EQ(report.pictures.size(), static_cast<size_t>(spec.frames));
    EXPECT_EQ(report.bitRate, (spec.bitRate + 399) / 400 * 400);

    // Stuffing is the picture's own: the multiplexer's sizes still add up to the stream.
    int64_t total = 0;
    for (const uint32_t word : clip.sizes) total += FrameSizeBytes(word);
    EXPECT_EQ(total, static_cast<int64_t>(stream.size()));
}

constexpr ClipSpec Spec(int frames, int width, int height, Content content, int64_t bitRate,
                        int rateIndex = 2) {
    return {.frames = frames,
            .width = width,
            .height = height,
            .rateIndex = rateIndex,
            .content = content,
            .bitRate = bitRate,
            .keepPictures = false};
}

INSTANTIATE_TEST_SUITE_P(
    Table, VbvOfEncodedStreams,
    testing::Values(
        // Pictures that cannot spend their bits: stuffing keeps the buffer from overflowing.
        VbvCase{"StillCif", Spec(250, 352, 288, Content::kStill, kDefaultRate)},
        VbvCase{"Still64x48", Spec(250, 64, 48, Content::kStill, kDefaultRate)},
        VbvCase{"Moving32x32", Spec(250, 32, 32, Content::kMoving, kDefaultRate)},
        VbvCase{"Moving480x32", Spec(120, 480, 32, Content::kMoving, kDefaultRate, 0)},
        // Pictures that would take more than the buffer can deliver in time.
        VbvCase{"Moving480x480At200", Spec(100, 480, 480, Content::kMoving, VideoRate(200, 128))},
        VbvCase{"Noise480x480At200", Spec(30, 480, 480, Content::kNoise, VideoRate(200, 128))},
        VbvCase{"CifAt200With32kSound", Spec(100, 352, 288, Content::kMoving, VideoRate(200, 64))},
        // A rate at which a buffer seven eighths full takes longer than vbv_delay can say.
        VbvCase{"CifAt60", Spec(100, 352, 288, Content::kMoving, VideoRate(60, 128))},
        VbvCase{"FlashesAt2997", Spec(200, 160, 120, Content::kFlashes, kDefaultRate, 1)},
        VbvCase{"MovingAt23976", Spec(200, 240, 176, Content::kMoving, 1'000'001, 4)},
        // The least rate left to pictures: lean P and B pictures leave room for each I picture.
        VbvCase{"Moving160x128AtLeast", Spec(60, 160, 128, Content::kMoving, VideoRate(60, 448))},
        VbvCase{"Noise160x128AtLeast", Spec(60, 160, 128, Content::kNoise, VideoRate(60, 448))}),
    [](const testing::TestParamInfo<VbvCase>& param) { return std::string(param.param.name); });

// Minutes of the defaults: the group headers' bits and the declared rate add up over time.
TEST(VbvOfALongStream, KeepsEveryDelayTrueToTheEnd) {
    const TempDir dir;
    const std::string path = dir / "out.m1v";
    Job job;
    const ClipSpec spec = Spec(3000, 352, 288, Content::kMoving, kDefaultRate);
    ASSERT_EQ(EncodeClip(spec, path, job).result, kOk);
    const VbvReport report = CheckVbv(ReadBytes(path));
    EXPECT_TRUE(report.Clean()) << report.Summary();
    ASSERT_EQ(report.pictures.size(), 3000u);
    // The buffer neither drains nor fills over the minutes: the last delay is near the first.
    EXPECT_NEAR(report.pictures.back().vbvDelay, report.pictures.front().vbvDelay, 20000);
}

// Stuffing as ffmpeg and our own decoder read it: every picture, each as it was reconstructed.
TEST(VbvStuffing, DecodesCleanlyWithFfmpegAndOurDecoder) {
    const TempDir dir;
    const std::string path = dir / "out.m1v";
    Job job;
    ClipSpec spec = Spec(40, 64, 48, Content::kStill, kDefaultRate);
    spec.keepPictures = true;
    const EncodedClip clip = EncodeClip(spec, path, job);
    ASSERT_EQ(clip.result, kOk);
    // Most of each picture is stuffing.
    ASSERT_GT(ReadBytes(path).size(), 40u * 4000);

    const std::vector<Planes> theirs = DecodeWithFfmpeg(path, spec.width, spec.height);
    ASSERT_EQ(theirs.size(), 40u);
    videodec::VideoDecoder decoder;
    ASSERT_EQ(decoder.Open(path), kOk);
    videodec::Frame frame;
    int count = 0;
    ResultCode result = kOk;
    while ((result = decoder.NextFrame(frame, [](PictureType) { return true; })) == kOk) {
        ASSERT_TRUE(clip.reconstructed.contains(count));
        EXPECT_GE(Psnr(theirs[count], clip.reconstructed.at(count)), 50.0) << count;
        const videodec::Picture& picture = *frame.picture;
        Planes ours;
        for (const videodec::Plane* plane : {&picture.y, &picture.cb, &picture.cr}) {
            const int shift = plane == &picture.y ? 0 : 1;
            for (int y = 0; y < spec.height >> shift; ++y) {
                const uint8_t* row = plane->At(0, y);
                ours.insert(ours.end(), row, row + (spec.width >> shift));
            }
        }
        EXPECT_GE(Psnr(ours, clip.reconstructed.at(count)), 50.0) << count;
        ++count;
    }
    EXPECT_EQ(result, kFinished);
    EXPECT_EQ(count, 40);
}

}  // namespace
