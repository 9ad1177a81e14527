/*
 * Tests the video decoder with streams built code by code and with clips that ffmpeg encodes. The
 * Decoder fixture writes a built stream to its one path and decodes it from there, so that the
 * frame counter and ffmpeg can then read the same file. Expected samples are worked out by hand,
 * taken from ffmpeg, or taken from a straight run of our own decoder, which frames reached by a
 * jump must match exactly. The last tests leave files aside and check the colour conversion and
 * the agreement of the AVX2 kernels with the plain ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "mpeg/videodec/colour.h"
#include "mpeg/videodec/frame_count.h"
#include "mpeg/videodec/kernels.h"
#include "mpeg/videodec/seek.h"
#include "tests/mpeg/videodec/clips.h"
#include "tests/mpeg/videodec/stream_builder.h"

using namespace videodec;

namespace {

constexpr auto kI = PictureType::kIntra;
constexpr auto kP = PictureType::kPredicted;
constexpr auto kB = PictureType::kBidirectional;

class Decoder : public testing::Test {
  protected:
    // Overwrites the file of the call before and leaves this one in place, so whatever reads path_
    // afterwards sees the bytes just decoded.
    Decoded DecodeBytes(const Bytes& bytes) {
        WriteBytes(path_, bytes);
        return Decode(path_);
    }

    // Takes the top left luma sample for the whole frame, which is enough for flat pictures. The
    // separate frame counter must agree with the number of frames decoded.
    std::vector<int> Brightnesses(const StreamBuilder& builder) {
        const Decoded decoded = DecodeBytes(builder.Stream());
        EXPECT_EQ(decoded.result, kFinished);
        EXPECT_EQ(CountMpegFrames(path_), std::ssize(decoded.frames));
        std::vector<int> values;
        for (const Bytes& frame : decoded.frames) values.push_back(frame[0]);
        return values;
    }

    TempDir directory_;
    // Declared after the directory, because members are initialised in that order and the path is
    // made from it.
    const std::string path_ = directory_ / "built.mpg";
};

// Pictures that use every code, in a way that makes a wrong one change the samples.
class EveryCode {
  public:
    // Appends to one stream throughout. The pictures are numbered by number_, which has to start
    // again at 0 where a new group begins, since temporal references count from the group.
    Bytes Build() {
        builder_.Sequence({kColumns * 16, kRows * 16, 3, 16}).Group();
        AddCoefficients();
        AddDcSizes();
        AddIncrementsAndPatterns();
        AddVectors(1, false);
        AddVectors(2, false);
        AddVectors(1, true);
        AddTypes();
        // The default matrix and the scan order.
        builder_.Sequence({kColumns * 16, kRows * 16}).Group();
        number_ = 0;
        std::vector<TestMacroblock> positions;
        // The DC coefficient holds place 0 of an intra block, so a run of 0 to 62 puts a lone
        // coefficient at scan place 1 to 63. The level is chosen to give about the same product
        // with any weight: 1500 / 16 = 93 and 93 x 16 = 1488, while 1500 / 83 = 18 and 18 x 83 =
        // 1494. A wrong weight or place therefore changes the samples visibly.
        for (int run = 0; run < 63; ++run) {
            const int weight = kDefaultIntraMatrix[kZigzag[run + 1]];
            positions.push_back({.coefficients = {{run, 1500 / weight}}});
        }
        AddIntraPicture(positions);
        return builder_.StartCode(kSequenceEndCode).Stream();
    }

  private:
    static constexpr int kColumns = 36;
    static constexpr int kRows = 20;
    static constexpr int kLast = kColumns * kRows - 1;

    // Addresses away from the edges, with skipped macroblocks between them.
    static int InnerAddress(size_t n) {
        // Eight addresses to a row, four columns apart, from row 2 and column 2 on: n = 0 gives
        // 74, and n = 9 gives row 3, column 6, which is 114. The margin of two macroblocks keeps
        // vectors of up to 16 samples inside the picture.
        return static_cast<int>((2 + n / 8) * kColumns + 2 + n % 8 * 4);
    }

    // Blocks of random flat shades, which both decoders get exactly, follow those given.
    void AddIntraPicture(std::vector<TestMacroblock> macroblocks = {}, int ahead = 0) {
        // The picture is filled up to 720 macroblocks with DC values from 40 to 209, away from
        // both ends of the sample range, where clipping could hide a difference.
        while (std::ssize(macroblocks) <= kLast) {
            for (int& dc : macroblocks.emplace_back().dc)
                dc = 40 + static_cast<int>(random_() % 170);
        }
        // Overwrites the addresses that came with the macroblocks: an intra picture has no skipped
        // ones, so those given take the first places in their order.
        for (int address = 0; address <= kLast; ++address) macroblocks[address].address = address;
        builder_.Picture({kI, number_++ + ahead}).Slice(macroblocks);
    }

    void AddPredictedPicture(TestPicture picture, std::vector<TestMacroblock> macroblocks) {
        AddIntraPicture();
        if (picture.type == kB) AddIntraPicture({}, 1);
        picture.temporalReference = number_++ - (picture.type == kB ? 1 : 0);
        // The first and the last macroblock of a slice may not be skipped, so plain ones without
        // motion stand at both ends, and the gaps between the cases become skipped macroblocks.
        macroblocks.insert(macroblocks.begin(), TestMacroblock{.flags = kMbForward});
        macroblocks.push_back({.address = kLast, .flags = kMbForward});
        builder_.Picture(picture).Slice(macroblocks);
    }

    void AddCoefficients() {
        // These pairs have no code of their own and need the escape: the table ends at level 40
        // for run 0 and at run 31. Levels up to 127 take the short escape form, 128 and 255 the
        // long one.
        std::vector<TestCoefficient> cases = {{0, 41},  {0, 127}, {0, 128},
                                              {0, 255}, {32, 1},  {62, 2}};
        for (const CoefficientCode& code : kCoefficientCodes)
            cases.push_back({code.run, code.level});
        std::vector<TestMacroblock> intra;
        std::vector<TestMacroblock> predicted;
        for (const TestCoefficient& coefficient : cases) {
            for (const int sign : {1, -1}) {
                TestMacroblock macroblock{
                    .address = static_cast<int>(intra.size()) + 1,
                    .flags = kMbIntra | kMbQuant,
                    .quantiser = std::min(360 / coefficient.level, 31),
                    .coefficients = {{coefficient.run, sign * coefficient.level}}};
                intra.push_back(macroblock);
                // The same coefficient once more as a residual, which is dequantised by another
                // rule and has no DC coefficient before it. Here the address counts, and starts at
                // 1, after the opening macroblock.
                macroblock.flags = kMbPattern | kMbQuant;
                predicted.push_back(macroblock);
            }
        }
        AddIntraPicture(intra);
        AddPredictedPicture({kP}, predicted);
    }

    void AddDcSizes() {
        std::vector<TestMacroblock> macroblocks;
        for (int size = 0; size <= 8; ++size) {
            // DC values are coded as differences from the block before, so the way through 0 sets
            // the size of the difference. For size 3 the values 0, 7, 0, 4 give +7, -7 and +4, the
            // largest of either sign and the smallest that take three bits.
            for (const int value : {0, (1 << size) - 1, 0, (1 << size) / 2}) {
                macroblocks.emplace_back().dc.fill(value);
            }
        }
        AddIntraPicture(macroblocks);
    }

    void AddIncrementsAndPatterns() {
        std::vector<TestMacroblock> macroblocks;
        int address = 0;
        for (int pattern = 1; pattern <= 63; ++pattern) {
            // Patterns 1 to 33 come with address increments 1 to 33, one for each code of the
            // table. The increment of 70 needs two escapes of 33 and a 4. The addresses end at 561
            // + 70 + 29 = 660, short of the closing macroblock at 719.
            address += pattern <= 33 ? pattern : pattern == 34 ? 70 : 1;
            macroblocks.push_back({.address = address,
                                   .flags = kMbPattern,
                                   .pattern = pattern,
                                   .coefficients = {{0, 10}},
                                   .stuffing = pattern % 3});
        }
        AddPredictedPicture({kP}, macroblocks);
    }

    // Along one axis at a time, where our two-sample average is the standard's but for rounding.
    void AddVectors(int fCode, bool fullPel) {
        std::vector<TestMacroblock> macroblocks;
        // The range of a vector is -16 to 15 for f_code 1 and -32 to 31 for f_code 2, in half
        // samples or, with fullPel, in whole ones.
        const int limit = 8 << fCode;
        for (int length = -limit; length < limit; ++length) {
            // The skipped macroblocks between these addresses reset the prediction of vectors in a
            // P picture, so each vector here is coded as its difference from 0.
            macroblocks.push_back(
                {.address = InnerAddress(macroblocks.size()),
                 .flags = kMbForward,
                 .forward = length % 3 ? MotionVector{length, 0} : MotionVector{0, length}});
        }
        // From the lowest vector to 0 is the largest code; from the highest to it wraps around.
        int address = InnerAddress(macroblocks.size() + 7);
        for (const int length : {-limit, 0, limit - 1, -limit}) {
            macroblocks.push_back(
                {.address = address++, .flags = kMbForward, .forward = {0, length}});
        }
        AddPredictedPicture({kP, 0, fCode, fullPel}, macroblocks);
    }

    // Goes through the codes of both type tables. Each macroblock gets a quantiser, two vectors
    // and coefficients whatever its type, and the quantiser differs from case to case, so that a
    // flag read wrongly shows.
    void AddTypes() {
        for (const PictureType type : {kP, kB}) {
            std::vector<TestMacroblock> macroblocks;
            size_t n = 0;
            for (const ValueCode& code :
                 type == kP ? std::span<const ValueCode>(kPPictureTypeCodes) : kBPictureTypeCodes) {
                const int address = InnerAddress(n++);
                macroblocks.push_back({.address = address,
                                       .flags = code.value,
                                       .quantiser = 3 + static_cast<int>(n),
                                       .forward = {8, -4},
                                       .backward = {-4, 12},
                                       .coefficients = {{0, 9}, {1, -5}}});
                // A skipped macroblock repeats the motion of a B picture.
                const int gap = code.value & kMbIntra ? 1 : 2;
                macroblocks.push_back({.address = address + gap, .flags = kMbForward});
            }
            AddPredictedPicture({type}, macroblocks);
        }
    }

    StreamBuilder builder_;
    // Keeps its default seed, so the stream is the same in every run.
    std::minstd_rand random_;
    int number_ = 0;
};

TEST_F(Decoder, ReadsEveryCodeOfEveryTableAsFfmpegDoes) {
    const Decoded ours = DecodeBytes(EveryCode().Build());
    ASSERT_EQ(ours.result, kFinished);
    const auto theirs = DecodeWithFfmpeg(path_, ours.frames.at(0).size());
    ASSERT_EQ(ours.frames.size(), theirs.size());
    for (size_t frame = 0; frame < theirs.size(); ++frame) {
        int largest = 0;
        for (size_t i = 0; i < theirs[frame].size(); ++i) {
            largest = std::max(largest, std::abs(ours.frames[frame][i] - theirs[frame][i]));
        }
        // The two decoders may round differently in the inverse transform and in the average of
        // two samples, hence the tolerance of one step.
        EXPECT_LE(largest, 1) << "frame " << frame;
    }
}

TEST_F(Decoder, RoundsAsTheStandardSays) {
    // Four shades meet in the middle of the first macroblock.
    const std::vector<TestMacroblock> reference = {
        {.address = 0, .dc = {10, 13, 101, 200, 128, 128}},
        {.address = 1},
        {.address = 2},
        {.address = 3}};
    // Frame 1 is the picture under test for both types: a B picture is coded third but is shown
    // between its references, 0 and 2.
    const auto sampleAt = [&](PictureType type, const TestMacroblock& macroblock, int x, int y) {
        StreamBuilder builder;
        builder.Sequence({32, 32}).Picture({kI}).Slice(reference);
        if (type == kB) builder.Picture({kI, 2}).Slice(reference);
        builder.Picture({type, 1}).Slice({macroblock});
        return int{DecodeBytes(builder.Stream()).frames.at(1).at(y * 32 + x)};
    };
    // The shades are 10 and 13 above, 101 and 200 below, and the samples asked for lie where they
    // meet. The four around give (10 + 13 + 101 + 200 + 2) / 4 = 81. In the last case the vector
    // would fetch from 7.5 samples outside the picture, and the sample expected is the reference's
    // own at (8, 8), 200, and not the 10 that lies at the vector's end.
    const struct {
        const char* what;
        PictureType type;
        TestMacroblock macroblock;
        int x, y;
        int sample;
    } cases[] = {
        {"half a sample right", kP, {.flags = kMbForward, .forward = {1, 0}}, 7, 0, 12},
        {"half a sample down", kP, {.flags = kMbForward, .forward = {0, 1}}, 0, 7, 56},
        {"the four around", kP, {.flags = kMbForward, .forward = {1, 1}}, 7, 7, 81},
        // (10 + 13 + 1) / 2 forward, 101 backward, and their average rounded up.
        {"both directions",
         kB,
         {.flags = kMbForward | kMbBackward, .forward = {1, 0}, .backward = {0, 3}},
         7,
         7,
         57},
        // Level -1 at quantiser 8: 24 is made odd before the sign, so -23 / 8 rounds to -3.
        {"negative level",
         kP,
         {.flags = kMbPattern | kMbQuant, .quantiser = 8, .coefficients = {{0, -1}}},
         0,
         8,
         98},
        {"vector leaving the picture", kP, {.flags = kMbForward, .forward = {-15, -15}}, 8, 8, 200},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(sampleAt(entry.type, entry.macroblock, entry.x, entry.y), entry.sample)
            << entry.what;
    }
}

TEST_F(Decoder, GivesEachPictureOnceInDisplayOrder) {
    StreamBuilder builder;
    EXPECT_EQ(Brightnesses(builder.Sequence({}).Group().FlatPicture(kI, 0, 1)), std::vector{1});

    // The builder keeps what it was given, so the second check decodes the first picture again and
    // then the rest. The P picture is coded before the two B pictures that are shown ahead of it.
    builder.FlatPicture(kP, 3, 4).FlatPicture(kB, 1, 2).FlatPicture(kB, 2, 3);
    builder.Sequence({}).Group().FlatPicture(kI, 1, 6).FlatPicture(kB, 0, 5);  // open
    // The start codes 0xB4, after a picture, and 0xB0, between a picture's header and its slice,
    // must neither break off a picture nor add one.
    builder.Group().FlatPicture(kI, 0, 7).StartCode(0xB4).Bits(0xFF, 8);
    builder.Group().Picture({kI}).StartCode(0xB0).Slice({{.dc = {8}}});
    // What lies between two sequences is no picture.
    builder.StartCode(kSequenceEndCode).FlatPicture(kI, 0, 99);
    // A group whose numbering begins at 500 still gives its one picture, with no frames made up
    // for the numbers before it.
    builder.Sequence({}).Group().FlatPicture(kI, 500, 9);
    EXPECT_EQ(Brightnesses(builder), (std::vector{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(Decoder, NeedsNoPastReferenceToPredictBackward) {
    StreamBuilder builder;
    builder.Sequence({48, 16}).Group().Picture({kI, 1});
    // Macroblock 1 differs from its neighbours and is skipped in the B picture below, where it has
    // to repeat the backward prediction of macroblock 0. If it took anything else, the two frames
    // would differ.
    builder.Slice({{.address = 0}, {.address = 1, .dc = {77}}, {.address = 2}});
    builder.Picture({kB, 0}).Slice(
        {{.address = 0, .flags = kMbBackward}, {.address = 2, .flags = kMbBackward}});
    const Decoded decoded = DecodeBytes(builder.Stream());
    EXPECT_EQ(decoded.frames.at(0), decoded.frames.at(1));
}

TEST_F(Decoder, RefusesWhatItCannotDecode) {
    // A sound picture comes first, so these cases show that a fault is reported even after a frame
    // could be decoded.
    const auto start = [] { return StreamBuilder().Sequence({}).Group().FlatPicture(kI, 0, 50); };
    const struct {
        const char* what;
        StreamBuilder builder;
        ResultCode result = kMsgBadVideoData;
    } cases[] = {
        {"no start code", StreamBuilder().Bits(0xFFFF, 32), kMsgNotMpegVideo},
        {"no sequence header", StreamBuilder().Group().FlatPicture(kI, 0, 50), kMsgNotMpegVideo},
        {"no width", StreamBuilder().Sequence({0, 16})},
        {"no height", StreamBuilder().Sequence({16, 0})},
        {"rate 0", StreamBuilder().Sequence({16, 16, 0})},
        {"rate 11", StreamBuilder().Sequence({16, 16, 11})},
        {"another size", start().Sequence({32, 16})},
        {"D picture", start().Picture({PictureType{4}}).Group()},
        {"f_code 0", start().Picture({kP, 1, 0}).Group()},
        {"quantiser 0", start().Picture({kI}).Slice({{}}, 1, 0)},
        {"slice below", start().Picture({kI}).Slice({{}}, 2)},
        {"macroblock beyond", start().Picture({kI}).Slice({{.address = 0}, {.address = 1}})},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(DecodeBytes(entry.builder.Stream()).result, entry.result) << entry.what;
    }
    // An MPEG-2 stream also begins with a sequence header, so it has to be told apart by what
    // follows, and is refused as another format and not as damaged.
    const Clip mpeg2{"mpeg2", "-c:v mpeg2video -f mpeg", 2};
    EXPECT_EQ(Decode(MakeClip(directory_, mpeg2)).result, kMsgNotMpegVideo);
}

TEST_F(Decoder, SurvivesTheLargestCoefficientsAndRuns) {
    StreamBuilder builder;
    builder.Sequence({16, 16, 3, 255}).Picture({kI});
    // 2 x 255 x 31 is 15810 even before the weight, far above the 2047 at which MPEG-1 limits a
    // coefficient. Unlimited, such values would not fit the 16 bits of a block.
    builder.Slice({{.coefficients = std::vector<TestCoefficient>(63, {0, 255})}}, 1, 31);
    builder.FlatPicture(kI, 0, 0);
    // A run of 63 after the DC coefficient leads to place 64, one past the end of the block, and
    // the second run further still. Whether this is refused is left open here; nothing may be
    // written there.
    builder.Picture({kI}).Slice({{.coefficients = {{63, -255}, {63, 255}}}}, 1, 31);
    const Decoded decoded = DecodeBytes(builder.Stream());
    EXPECT_EQ(decoded.frames.at(0).at(0), 255);
}

TEST_F(Decoder, EndsDamagedFilesWithAFailureOrWithEveryCountedFrame) {
    std::minstd_rand random;
    for (const char* options : {"-bf 2 -f mpeg", "-bf 2 -f mpeg1video"}) {
        const Bytes sound = ReadBytes(MakeClip(directory_, {"sound", options, 16, 48, 48}));
        for (int round = 0; round < 400; ++round) {
            Bytes bytes = sound;
            // Even rounds only cut the file. Of the odd ones, every other is left at full length,
            // and the rest are cut and altered too. At least 100 bytes remain, and the first 50
            // stay as they were.
            const bool isOnlyCut = round % 2 == 0;
            if (round % 4 != 1) bytes.resize(100 + random() % (bytes.size() - 100));
            for (int n = isOnlyCut ? 0 : round % 13; n > 0; --n) {
                bytes[50 + random() % (bytes.size() - 50)] = static_cast<uint8_t>(random());
            }
            const Decoded decoded = DecodeBytes(bytes);
            // Altered bytes may make decoding fail. A file that is merely cut must still finish,
            // and wherever decoding finishes, the counter has to agree with it.
            if (IsFailure(decoded.result) && !isOnlyCut) continue;
            ASSERT_EQ(decoded.result, kFinished) << options << ", round " << round;
            ASSERT_EQ(CountMpegFrames(path_), std::ssize(decoded.frames)) << "round " << round;
        }
    }
}

class FfmpegClip : public testing::TestWithParam<Clip> {
  protected:
    TempDir directory_;
    const std::string path_ = MakeClip(directory_, GetParam());
};

TEST_P(FfmpegClip, DecodesCloseToFfmpegAndTheSameAfterAnyJump) {
    const Clip& clip = GetParam();
    const Decoded ours = Decode(path_);
    ASSERT_EQ(ours.result, kFinished);
    ASSERT_EQ(std::ssize(ours.frames), clip.frames);
    EXPECT_EQ(CountMpegFrames(path_), clip.frames);

    const auto theirs = DecodeWithFfmpeg(path_, ours.frames[0].size());
    ASSERT_EQ(theirs.size(), ours.frames.size());
    for (size_t n = 0; n < theirs.size(); ++n) {
        EXPECT_GE(Psnr(ours.frames[n], theirs[n]), ours.types[n] == kI ? 42 : 30) << "frame " << n;
    }

    GopIndex index;
    ASSERT_EQ(BuildGopIndex(path_, index, [](int) { return false; }), kOk);
    EXPECT_EQ(index.pictureCount, clip.frames);
    // One decoder serves all the jumps, so anything left over from an earlier place would show in
    // a later frame.
    VideoDecoder decoder;
    ASSERT_EQ(decoder.Open(path_), kOk);
    for (int step = 0; step < 2 * clip.frames; ++step) {
        // 17 shares no factor with the frame counts in kClips, so each half of the steps visits
        // every frame once, out of order: with 40 frames, 0, 17, 34, 11 and so on. A clip with a
        // multiple of 17 frames would leave some out.
        const int wanted = step * 17 % clip.frames;
        const GopIndexEntry group = FindGopEntry(index, wanted);
        ASSERT_EQ(step < clip.frames ? SeekGopForFrame(decoder, index, wanted)
                                     : SeekSectionStart(decoder, group, wanted),
                  kOk);
        EXPECT_GE(decoder.NextFrameNumber(), group.picturesBefore);
        Frame frame;
        // The seek may land before the wanted frame, so the ones up to it are read and dropped. A
        // seek that landed too late would end the loop at once and fail the comparison.
        do {
            ASSERT_EQ(decoder.NextFrame(frame, Everything), kOk);
        } while (frame.number < wanted);
        ASSERT_EQ(PlanesOf(*frame.picture, decoder.Sequence()), ours.frames[wanted]) << wanted;
    }
}

// Turns one row of eight weights into the 64 values of a matrix. The argument must be a string
// literal, since the pieces are joined by the compiler.
#define EIGHT(text) text "," text "," text "," text "," text "," text "," text "," text

// The names also become test names, so they are limited to letters, digits and underscores. A
// width of 101 ends inside a macroblock, which brings the cutting of the planes into play.
const Clip kClips[] = {
    {"OpenGroups", "-g 12 -bf 2 -f mpeg", 40, 96, 80, "30000/1001", true},
    {"ClosedGroups", "-g 9 -bf 2 -flags +cgop -sc_threshold 1000000000 -f mpeg1video"},
    {"NoBPictures", "-g 15 -bf 0 -f vcd", 40, 96, 80, "24000/1001", true},
    {"IntraOnly", "-g 1 -timecode 01:00:00:00 -f mpeg", 12},
    {"OnePicture", "-f mpeg", 1, 16, 16},
    {"OddSize", "-g 6 -bf 1 -f mpeg1video", 20, 101, 67},
    {"LoadedMatrices",
     "-bf 2 -intra_matrix " EIGHT("8,12,20,31,40,44,50,60") " -inter_matrix " EIGHT(
         "12,14,17,21,25,30,36,41") " -f mpeg"},
};
INSTANTIATE_TEST_SUITE_P(, FfmpegClip, testing::ValuesIn(kClips),
                         [](const auto& entry) { return entry.param.name; });

TEST(Colour, FillsABottomUpBitmapAndNothingElse) {
    Picture picture(3, 3);
    picture.FillBlack();
    *picture.y.At(2, 2) = 128;
    *picture.cr.At(1, 1) = 255;
    // A row of three pixels takes 9 bytes and is padded to 12. The pixel at (2, 2) is on the
    // bottom row, which comes first, so it fills bytes 6 to 8. Bytes 9 to 11 are padding and must
    // keep their 0xEE.
    Bytes bitmap(36, 0xEE);
    MpegVidToRgb24(picture, MakeDibHeader(3, 3, 24), bitmap);
    // Y 128 is (128 - 16) x 255 / 219 = 130.4, less 0.813 x 127 for green.
    EXPECT_EQ(Bytes(bitmap.begin(), bitmap.begin() + 13),
              (Bytes{0, 0, 0, 0, 0, 0, 130, 27, 255, 0xEE, 0xEE, 0xEE, 0}));
}

TEST(Kernels, VectorAndPlainFormsAgreeExactly) {
    if (Avx2Kernels() == nullptr) GTEST_SKIP() << "this processor has no AVX2";
    std::minstd_rand random;
    for (int round = 0; round < 3000; ++round) {
        // Round 0 takes the lowest value throughout and round 1 the highest. After that every
        // third round mixes the two extremes at random, and the others draw from the whole range.
        const auto pick = [&](int low, int high) {
            if (round < 2) return round == 0 ? low : high;
            if (round % 3 == 0) return random() % 2 ? low : high;
            return low + static_cast<int>(random() % static_cast<unsigned>(high - low + 1));
        };
        Block coefficients;
        for (int16_t& value : coefficients) {
            // Shifts by 0, 2 or 4 bits in turn, so that small coefficients, whose results are not
            // clipped, are tried as well.
            value = static_cast<int16_t>(pick(kSmallestCoefficient, kLargestCoefficient) >>
                                         round % 3 * 2);
        }
        Bytes samples(200);
        for (uint8_t& sample : samples) sample = static_cast<uint8_t>(pick(0, 255));

        const auto outputs = [&](const Kernels& kernels) {
            Block block = coefficients;
            kernels.idct(block);
            Bytes written = samples;
            // With a stride of 21 the two blocks occupy columns 1 to 8 and 10 to 17 and do not
            // overlap. The whole buffer is compared, so a write beside a block shows too, and the
            // odd offset tries unaligned addresses.
            kernels.putBlock(block, &written[1], 21);
            kernels.addBlock(block, &written[10], 21);
            // Widths run from 100 down to 1, which covers every remainder that a vector loop
            // leaves over. The 50 chroma samples of each kind just suffice for the widest row.
            const int width = 100 - round % 100;
            Bytes bgr(3 * width);
            kernels.convertRow(&samples[0], &samples[100], &samples[150], bgr.data(), width);
            return std::tuple(block, written, bgr);
        };
        ASSERT_EQ(outputs(*Avx2Kernels()), outputs(PlainKernels())) << "round " << round;
    }
}

}  // namespace
