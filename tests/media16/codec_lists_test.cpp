/*
 * Checks what the codec lists offer for a wished compressor, colour depth or audio tag. The list
 * functions return the lines with the index to select, and write the value they settled on through
 * `chosen`, so the tests compare the three together: the index points into the lines, and `chosen`
 * must name the same entry. The capability query fills a record instead and tells by its result
 * whether it could answer.
 */
#include "media16/vio3/codec_lists.h"

#include <gtest/gtest.h>

#include "media16/caudio/format_caps.h"
#include "media16/vio3/codec_table.h"
#include "platform/media/wave_format.h"

namespace {

TEST(CodecLists, ListsTheCompressorsAndSelectsTheOneAskedForInAnyCase) {
    FOURCC chosen = 1;
    const ListedLines listed = VIO_LISTCODEC("No Compression", FourCC("CVID"), chosen);
    EXPECT_EQ(listed.lines, (std::vector<std::string>{"No Compression", "Run-Length Encoding (RLE)",
                                                      "Video 1", "Cinepak", "Motion JPEG"}));
    EXPECT_EQ(listed.selected, 3);
    EXPECT_EQ(chosen, FourCC("cvid"));

    // `chosen` still holds the code from the call before, so the zero shows that a wish that is
    // not found is cleared, along with selecting the first line.
    const ListedLines none = VIO_LISTCODEC("None", FourCC("xvid"), chosen);
    EXPECT_EQ(none.selected, 0);
    EXPECT_EQ(chosen, 0u);
}

TEST(CodecLists, ListsTheDepthsOfACompressorOrAllPlainOnes) {
    int chosen = 0;
    const ListedLines plain =
        VIO_LISTOUTPUTFORMAT(0, 16, "%d Bits RGB", "%d Bits Compressed RGB", chosen);
    EXPECT_EQ(plain.lines, (std::vector<std::string>{"8 Bits RGB", "16 Bits RGB", "24 Bits RGB"}));
    EXPECT_EQ(plain.selected, 1);
    EXPECT_EQ(chosen, 16);

    // Cinepak writes 24 bits only; a wish for 8 gets what it has.
    const ListedLines cinepak =
        VIO_LISTOUTPUTFORMAT(FourCC("cvid"), 8, "%d Bits RGB", "%d Bits Compressed RGB", chosen);
    EXPECT_EQ(cinepak.lines, (std::vector<std::string>{"24 Bits Compressed RGB"}));
    EXPECT_EQ(cinepak.selected, 0);
    EXPECT_EQ(chosen, 24);
    EXPECT_EQ(VIO_CHECKCODEC(FourCC("cvid"), 16), 24);
    // 12 is as far from 8 as from 16, and the smaller depth is expected.
    EXPECT_EQ(VIO_CHECKCODEC(0, 12), 8);

    // A text without a number, or with another format in it, is taken as it stands.
    const ListedLines odd = VIO_LISTOUTPUTFORMAT(0, 8, "%s %n plain", "", chosen);
    EXPECT_EQ(odd.lines.front(), "%s %n plain");
}

TEST(CodecLists, TellsWhatTheFormatsOfATagOffer) {
    AcmFormatCaps caps{};
    ASSERT_TRUE(GETACMFORMAT2(WAVE_FORMAT_IMA_ADPCM, caps));
    EXPECT_EQ(caps.stereo, 1);
    EXPECT_EQ(caps.has8Bits, 0);
    EXPECT_EQ(caps.has16Bits, 0);
    EXPECT_EQ(caps.otherBits, 4);
    EXPECT_EQ(caps.has22kHz, 1);

    // The record from the ADPCM query is reused, so its stereo flag and its 4 bits must be
    // overwritten.
    ASSERT_TRUE(GETACMFORMAT2(WAVE_FORMAT_GSM610, caps));
    // Mono, and no sample size at all.
    EXPECT_EQ(caps.stereo, 0);
    EXPECT_EQ(caps.has8Bits + caps.has16Bits + caps.otherBits, 0);
    // The last of the rates that are not among the three.
    EXPECT_EQ(caps.otherRate, 48000u);

    // A marker value shows that a refused query leaves the record as it was.
    caps = {.unused = 9};
    EXPECT_FALSE(GETACMFORMAT2(WAVE_FORMAT_MPEGLAYER3, caps));  // only read
    EXPECT_FALSE(GETACMFORMAT2(WAVE_FORMAT_PCM, caps));         // no codec
    EXPECT_EQ(caps.unused, 9);

    std::vector<uint16_t> tags;
    for (const ListedTag& listed : ListCodecTags()) tags.push_back(listed.tag);
    EXPECT_EQ(tags,
              (std::vector<uint16_t>{WAVE_FORMAT_ADPCM, WAVE_FORMAT_IMA_ADPCM, WAVE_FORMAT_ALAW,
                                     WAVE_FORMAT_MULAW, WAVE_FORMAT_GSM610}));
}

}  // namespace
