// Frame n is the same picture however it is reached, and the MPEG encoder's order of asking costs
// little more decoding than reading in sequence.
#include <gtest/gtest.h>

#include <numeric>

#include "platform/media/avi_file.h"
#include "tests/support/command.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kFrames = 60;

// 0 3 1 2 6 4 5 9 7 8 ...: each reference before the two pictures that lean on it.
std::vector<int> EncoderOrder(int frames) {
    std::vector<int> order = {0};
    for (int anchor = 3; anchor - 2 < frames; anchor += 3) {
        for (const int frame : {anchor, anchor - 2, anchor - 1}) {
            if (frame < frames) order.push_back(frame);
        }
    }
    return order;
}

struct Reading {
    std::vector<Bytes> pictures;  // by frame number
    int64_t decoded;
};

Reading ReadInOrder(const std::string& path, const std::vector<int>& order) {
    const PAVIFILE file = AVIFileOpen(path, OF_READ);
    const PAVISTREAM stream = AVIFileGetStream(file, streamtypeVIDEO);
    const PGETFRAME reader = AVIStreamGetFrameOpen(stream);
    if (!reader) return {};
    Reading reading = {std::vector<Bytes>(order.size()), 0};
    for (const int frame : order) {
        const DibView* picture = AVIStreamGetFrame(reader, frame);
        if (!picture) return {};
        reading.pictures[frame].assign(picture->pixels.begin(), picture->pixels.end());
    }
    reading.decoded = AVIStreamFramesDecoded(reader);
    return reading;
}

class FrameOrder : public testing::TestWithParam<const char*> {};

TEST_P(FrameOrder, CostsLittleAndGivesTheSamePictures) {
    const TempDir dir;
    const std::string path = dir / "clip.avi";
    Ffmpeg("-f lavfi -i testsrc2=size=64x48:rate=25 -frames:v " + std::to_string(kFrames) + " " +
           GetParam() + " " + path);
    std::vector<int> sequence(kFrames);
    std::iota(sequence.begin(), sequence.end(), 0);
    const Reading inSequence = ReadInOrder(path, sequence);
    const Reading asEncoded = ReadInOrder(path, EncoderOrder(kFrames));
    ASSERT_EQ(inSequence.pictures.size(), size_t{kFrames});
    EXPECT_TRUE(inSequence.pictures == asEncoded.pictures);
    EXPECT_LE(asEncoded.decoded, inSequence.decoded * 1.2);

    // Backwards, from the end, every picture is still the same.
    std::vector<int> backwards(sequence.rbegin(), sequence.rend());
    EXPECT_TRUE(ReadInOrder(path, backwards).pictures == inSequence.pictures);
}

INSTANTIATE_TEST_SUITE_P(Codecs, FrameOrder,
                         testing::Values("-c:v mpeg4 -vtag XVID -g 12 -bf 2",
                                         "-c:v mpeg4 -vtag DX50 -g 30 -bf 0", "-c:v msmpeg4 -g 12",
                                         "-c:v cinepak -g 10", "-c:v msvideo1 -g 10"));

}  // namespace
