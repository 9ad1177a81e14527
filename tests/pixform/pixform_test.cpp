/*
 * Checks picture resampling, cropping and depth conversion, colour reduction to 8 bits, and PCM
 * conversion, mostly against small arrays of expected bytes. Pictures go through Converted, which
 * runs PXCONVERT into a fresh Picture, and an 8-bit result is judged by converting it back to 24
 * bits through its own palette. Random or large inputs are held to bounds on the mean or the
 * distance instead. PXSETQUALITY is state outside the pictures: the octree test turns it on and
 * must turn it off again, because the cube tests expect the setting of 0.
 */
#include "pixform/pixform.h"

#include <gmock/gmock.h>

#include <cstring>
#include <random>
#include <set>

#include "pixform/color_cube.h"
#include "tests/support/temp_dir.h"

namespace {

using testing::Each;
using testing::ElementsAre;

// The palette has to follow the header directly in memory. The conversions get only the header's
// address, yet they read and write these colours.
struct Picture {
    Picture(int width, int height, int depth, Bytes content = {})
        : header(MakeDibHeader(width, height, depth)), pixels(std::move(content)) {
        // Fills the content up with zeros to the padded size, so a test lists only the bytes it
        // cares about: nine bytes of a 3 x 1 picture at 24 bits become twelve.
        pixels.resize(header.biSizeImage);
    }

    BITMAPINFOHEADER header;
    RGBQUAD colors[256] = {};
    Bytes pixels;
};

Picture Converted(const Picture& source, int depth) {
    Picture result(source.header.biWidth, source.header.biHeight, depth);
    EXPECT_EQ(PXCONVERT(source.pixels.data(), &source.header, result.pixels.data(), &result.header),
              1);
    return result;
}

// The fixed seed gives the same bytes on every run. Row padding would be noise too, but the widths
// used here, 236 and 64, give rows of 708 and 192 bytes that need none, so whole buffers can be
// compared.
Picture Noise(int width, int height) {
    Picture picture(width, height, 24);
    std::mt19937 random(1);
    for (uint8_t& byte : picture.pixels) byte = static_cast<uint8_t>(random());
    return picture;
}

TEST(Geometry, ResamplesByNearestNeighbourOverPaddedRows) {
    const Bytes small = {1, 2, 0, 0, 3, 4, 0, 0};
    Bytes large(16);
    ASSERT_EQ(PXRESAMPLE(ResampleType::k8Bits, small.data(), 2, 2, large.data(), 4, 4), 1);
    EXPECT_THAT(large, ElementsAre(1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4));

    // Three pixels into two take source pixels 0 and 1, and the six bytes are padded with zeros to
    // a row of eight.
    const Bytes three = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0};
    Bytes two(8);
    ASSERT_EQ(PXRESAMPLE(ResampleType::k24Bits, three.data(), 3, 1, two.data(), 2, 1), 1);
    EXPECT_THAT(two, ElementsAre(1, 2, 3, 4, 5, 6, 0, 0));

    // An unknown sample type and an empty target are refused with 0.
    EXPECT_EQ(PXRESAMPLE(ResampleType{4}, three.data(), 3, 1, two.data(), 2, 1), 0);
    EXPECT_EQ(PXRESAMPLE(ResampleType::k8Bits, three.data(), 3, 1, two.data(), 0, 1), 0);
}

TEST(Geometry, CropCountsRowsFromTheTop) {
    // Rows are stored bottom-up, so 5 5 6 6 is the top one. Column 1 of the top two rows is 6 6
    // and 4 4, written bottom-up again and padded to four bytes each.
    const Bytes source = {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6};
    Bytes part(8);
    ASSERT_EQ(PXCROP(ResampleType::k16Bits, source.data(), 2, 3, part.data(), 1, 0, 1, 2), 1);
    EXPECT_THAT(part, ElementsAre(4, 4, 0, 0, 6, 6, 0, 0));
}

TEST(Depth, ConvertsBetweenAllPairs) {
    const Picture wide(3, 1, 24, {255, 255, 255, 0, 0, 0, 8, 16, 255});
    // Each channel keeps its top five bits: blue 8, green 16, red 255 become 1, 2, 31, which pack
    // to 0x7C41, low byte first. On the way back the three lost bits are filled with ones, so 1
    // becomes 15 and black becomes 7.
    const Picture packed = Converted(wide, 16);
    EXPECT_THAT(packed.pixels, ElementsAre(0xFF, 0x7F, 0, 0, 0x41, 0x7C, 0, 0));
    EXPECT_THAT(Converted(packed, 24).pixels,
                ElementsAre(255, 255, 255, 7, 7, 7, 15, 23, 255, 0, 0, 0));
    EXPECT_EQ(Converted(packed, 8).pixels, Converted(Converted(packed, 24), 8).pixels);

    Picture indexed(2, 1, 8, {1, 20});
    // Index 20 lies beyond the 16 colours in use, so it comes out black although its entry is
    // filled in.
    indexed.header.biClrUsed = 16;
    indexed.colors[1] = indexed.colors[20] = {8, 16, 255, 0};
    EXPECT_THAT(Converted(indexed, 24).pixels, ElementsAre(8, 16, 255, 0, 0, 0, 0, 0));
    EXPECT_THAT(Converted(indexed, 16).pixels, ElementsAre(0x41, 0x7C, 0, 0));

    // Equal depths are no conversion: the call returns 0 and leaves the target untouched.
    Picture same(3, 1, 24);
    EXPECT_EQ(PXCONVERT(wide.pixels.data(), &wide.header, same.pixels.data(), &same.header), 0);
    EXPECT_THAT(same.pixels, Each(0));
}

TEST(ColorCube, EachLevelStartsAtItsThreshold) {
    const struct {
        CubePaletteType type;
        int channel;
        std::vector<int> starts;
        std::vector<int> values;
    } cases[] = {
        {CubePaletteType::k884, 0, {0, 43, 128, 213}, {0, 85, 170, 255}},
        {CubePaletteType::k666, 2, {0, 26, 77, 128, 179, 230}, {0, 51, 102, 153, 204, 255}},
        {CubePaletteType::k676,
         1,
         {0, 21, 64, 106, 149, 191, 234},
         {0, 43, 85, 128, 170, 213, 255}},
        {CubePaletteType::k884,
         2,
         {0, 18, 55, 91, 127, 164, 200, 237},
         {0, 36, 73, 109, 146, 182, 219, 255}},
    };
    // Raises one channel from 0 to 255 and notes each value at which the shown level changes.
    // Channels count in stored order, blue first, so k884 has four levels in channel 0 and eight
    // in channel 2. A level starts about half way from the one below: 43 between 0 and 85.
    for (const auto& test : cases) {
        Picture result(1, 1, 8);
        BuildCubePalette(test.type, &result.header);
        std::vector<int> starts;
        std::vector<int> values;
        for (int value = 0; value < 256; ++value) {
            // A picture of one pixel has no neighbours to hand it an error, so the result depends
            // on the value alone.
            Picture pixel(1, 1, 24);
            pixel.pixels[test.channel] = static_cast<uint8_t>(value);
            DitherToCubePalette(test.type, pixel.pixels.data(), pixel.header, result.pixels.data());
            const int shown = Converted(result, 24).pixels[test.channel];
            if (!values.empty() && values.back() == shown) continue;
            starts.push_back(value);
            values.push_back(shown);
        }
        EXPECT_EQ(starts, test.starts);
        EXPECT_EQ(values, test.values);
    }
}

TEST(ColorCube, DiffusesErrorsAlongASerpentine) {
    // Blue 25 leaves an error of 25: 10 go ahead, 7 below and 4 below ahead. The second row runs
    // leftwards, and each probe lies just at or just under the next level's threshold of 26.
    const auto blueIndexes = [](uint8_t ahead, uint8_t below, uint8_t belowAhead) {
        // At 24 bits a row is six bytes and two of padding, so the second row starts at byte 8. At
        // 8 bits rows are four bytes long, which puts its indexes at 4 and 5.
        const Picture picture(2, 2, 24, {25, 0, 0, ahead, 0, 0, 0, 0, below, 0, 0, belowAhead});
        const Bytes indexes = Converted(picture, 8).pixels;
        return Bytes{indexes[1], indexes[4], indexes[5]};
    };
    // 41 + 10 is exactly level 51 and passes no error on. Below it, 22 + 4 reaches 26, while 21 +
    // 4 stays under.
    EXPECT_THAT(blueIndexes(41, 0, 22), ElementsAre(1, 0, 1));
    EXPECT_THAT(blueIndexes(41, 0, 21), ElementsAre(1, 0, 0));
    // 47 + 4 is again exactly 51, so the last pixel gets only the 7 from above: 19 + 7 reaches 26
    // and 18 + 7 does not. With 50 the error is 3, whose share of 1 running leftwards lifts 18 to
    // 26.
    EXPECT_THAT(blueIndexes(41, 19, 47), ElementsAre(1, 1, 1));
    EXPECT_THAT(blueIndexes(41, 18, 47), ElementsAre(1, 0, 1));
    EXPECT_THAT(blueIndexes(41, 18, 50), ElementsAre(1, 1, 1));
    EXPECT_EQ(blueIndexes(16, 0, 0)[0], 1);
    EXPECT_EQ(blueIndexes(15, 0, 0)[0], 0);
}

TEST(ColorCube, KeepsTheMeanOfAVeryWidePicture) {
    // Blue has levels 51 and 102 around 90, so only a mix of them can keep the mean. Rows of 36000
    // bytes need no padding that would disturb the sum.
    Picture grey(12000, 8, 24);
    std::ranges::fill(grey.pixels, 90);
    const Bytes shown = Converted(Converted(grey, 8), 24).pixels;
    const double sum = std::accumulate(shown.begin(), shown.end(), 0.0);
    EXPECT_NEAR(sum / static_cast<double>(shown.size()), 90, 1.5);
}

TEST(Octree, IsExactUpTo235ColorsAndCloseBeyond) {
    PXSETQUALITY(1);
    Picture few = Noise(236, 1);
    // Making the second pixel a copy of the first leaves 235 colours in 236 pixels. With entry 0
    // kept black, biClrUsed is then 236.
    std::memcpy(&few.pixels[3], few.pixels.data(), 3);
    const Picture exact = Converted(few, 8);
    EXPECT_EQ(exact.header.biClrUsed, 236u);
    EXPECT_EQ(exact.colors[0], RGBQUAD{});
    EXPECT_EQ(Converted(exact, 24).pixels, few.pixels);

    const Picture many = Noise(64, 64);
    const Picture reduced = Converted(many, 8);
    // Rows of 64 indexes have no padding, so a 0 in this set could only come from a pixel. Pixels
    // must stay within entries 1 to 235.
    const std::set<uint8_t> used(reduced.pixels.begin(), reduced.pixels.end());
    EXPECT_GE(*used.begin(), 1);
    EXPECT_LE(*used.rbegin(), 235);
    EXPECT_GT(used.size(), 200u);
    const Bytes shown = Converted(reduced, 24).pixels;
    double distance = 0;
    for (size_t i = 0; i < shown.size(); ++i) distance += std::abs(shown[i] - many.pixels[i]);
    EXPECT_LT(distance / static_cast<double>(shown.size()), 20);
    PXSETQUALITY(0);
}

PCMWAVEFORMAT Pcm(uint32_t rate, int bits, int channels) {
    return MakePcmFormat<PCMWAVEFORMAT>(rate, bits, channels);
}

// Asks for the size in bytes with a null target first, then converts into a buffer of that size.
// Both calls must agree.
template <typename To, typename From>
std::vector<To> ConvertAudio(PCMWAVEFORMAT from, std::vector<From> samples, PCMWAVEFORMAT to) {
    const auto* source = reinterpret_cast<const uint8_t*>(samples.data());
    const auto size = static_cast<uint32_t>(samples.size() * sizeof(From));
    std::vector<To> result(PXAUDIOCONVERT(&from, source, size, &to, nullptr) / sizeof(To));
    EXPECT_EQ(PXAUDIOCONVERT(&from, source, size, &to, reinterpret_cast<uint8_t*>(result.data())),
              result.size() * sizeof(To));
    return result;
}

TEST(Audio, ChangesRateThenSizeThenChannels) {
    // The rate goes first, still in 8 bits: half way from 128 to 255 is 191, and (191 - 128) x 256
    // is 16128. Past the last sample its value is repeated.
    EXPECT_THAT((ConvertAudio<int16_t, uint8_t>(Pcm(22050, 8, 1), {128, 255}, Pcm(44100, 16, 2))),
                ElementsAre(0, 0, 16128, 16128, 32512, 32512, 32512, 32512));
    // Halving the rate keeps frames 0 and 2. Their samples become 127, 0 and 128, 129 before the
    // channels are mixed.
    EXPECT_THAT((ConvertAudio<uint8_t, int16_t>(Pcm(44100, 16, 2), {-1, -32768, 9, 9, 0, 256, 9, 9},
                                                Pcm(22050, 8, 1))),
                ElementsAre(63, 128));
    // Each channel is halved towards zero before the sum: -3 and -3 give -1 - 1, and 5 and 7 give
    // 2 + 3.
    EXPECT_THAT(
        (ConvertAudio<int16_t, int16_t>(Pcm(8000, 16, 2), {-3, -3, 5, 7}, Pcm(8000, 16, 1))),
        ElementsAre(-2, 5));
    // The second sample lies two thirds of the way to -10, cut from -6.67 to -6.
    EXPECT_THAT((ConvertAudio<int16_t, int16_t>(Pcm(2, 16, 1), {0, -10}, Pcm(3, 16, 1))),
                ElementsAre(0, -6, -10));
    EXPECT_THAT((ConvertAudio<uint8_t, uint8_t>({}, {1, 2, 3, 4}, Pcm(11025, 8, 1))),
                ElementsAre(1, 3));
    EXPECT_THAT((ConvertAudio<uint8_t, uint8_t>(Pcm(0, 8, 1), {1, 2}, Pcm(8000, 8, 1))),
                ElementsAre());
}

TEST(Audio, LongBlocksDoNotWrap) {
    // 441000 samples times a rate of 48000 is about 21 thousand million, far past 32 bits. A
    // position that wrapped would break the rising order of the ramp, whose values end at 220 and
    // so fit a byte.
    std::vector<uint8_t> ramp(441000);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<uint8_t>(i / 2000);
    const Bytes result = ConvertAudio<uint8_t>(Pcm(44100, 8, 1), ramp, Pcm(48000, 8, 1));
    EXPECT_EQ(result.size(), 480000u);
    EXPECT_TRUE(std::ranges::is_sorted(result));
    EXPECT_EQ(result.back(), ramp.back());
}

}  // namespace
