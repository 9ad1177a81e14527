// The encoder's streams as ffmpeg decodes them.
#include <gtest/gtest.h>

#include "tests/mpeg/videoenc/encoder_support.h"

namespace {

struct StreamCase {
    const char* name;
    ClipSpec spec;
};

class EncodedStreams : public testing::TestWithParam<StreamCase> {};

TEST_P(EncodedStreams, FfmpegDecodesEveryPictureAsTheEncoderReconstructedIt) {
    const ClipSpec& spec = GetParam().spec;
    const TempDir dir;
    const std::string path = dir / "out.m1v";
    Job job;
    const EncodedClip clip = EncodeClip(spec, path, job);
    ASSERT_EQ(clip.result, kOk);

    int64_t total = 0;
    for (const uint32_t word : clip.sizes) total += FrameSizeBytes(word);
    EXPECT_EQ(total, static_cast<int64_t>(ReadBytes(path).size()));

    const std::vector<Planes> decoded = DecodeWithFfmpeg(path, spec.width, spec.height);
    ASSERT_EQ(decoded.size(), static_cast<size_t>(spec.frames));
    for (int f = 0; f < spec.frames; ++f) {
        ASSERT_TRUE(clip.reconstructed.contains(f));
        EXPECT_GE(Psnr(decoded[f], clip.reconstructed.at(f)), 50.0) << "picture " << f;
    }
}

constexpr ClipSpec Spec(int frames, int width, int height, int rateIndex, Content content) {
    return {frames, width, height, rateIndex, content};
}

INSTANTIATE_TEST_SUITE_P(
    Table, EncodedStreams,
    testing::Values(StreamCase{"One", Spec(1, 32, 32, 0, Content::kStill)},
                    StreamCase{"Two", Spec(2, 32, 32, 1, Content::kMoving)},
                    StreamCase{"Three", Spec(3, 350, 238, 2, Content::kMoving)},
                    StreamCase{"Ten", Spec(10, 32, 32, 3, Content::kNoise)},
                    StreamCase{"Eleven", Spec(11, 480, 480, 4, Content::kStill)},
                    StreamCase{"ManyMoving", Spec(40, 350, 238, 2, Content::kMoving)},
                    StreamCase{"ManyNoise", Spec(30, 64, 48, 0, Content::kNoise)},
                    StreamCase{"ManyStill", Spec(26, 480, 480, 1, Content::kStill)}),
    [](const testing::TestParamInfo<StreamCase>& param) { return std::string(param.param.name); });

}  // namespace
