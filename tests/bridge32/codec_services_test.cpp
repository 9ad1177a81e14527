// What the compression and audio format controls learn about the installed compressors.
#include <gtest/gtest.h>

#include "bridge32/clipio32.h"

namespace {

// Asks the bridge which compressors it offers and checks their codes, defaults, flags and picture
// depths. InstalledCompressors walks the indexes from 1 until a zero code, and the tests use each
// pair of index and code to query that compressor and choose the expected answer. The last test
// needs no compressor: it checks the fixed code of calls that do nothing here, and one sound
// format's name.
struct Installed {
    int index;
    FOURCC fcc;
};

std::vector<Installed> InstalledCompressors() {
    std::vector<Installed> installed;
    // Zero marks the end of the list, so the indexes must be without gaps: a zero in the middle
    // would hide the compressors after it.
    for (int index = 1; const FOURCC fcc = aviCodecGetID(index); ++index) {
        installed.push_back({index, fcc});
    }
    return installed;
}

TEST(CodecServices, ListsTheCompressorsThatWrite) {
    const std::vector<Installed> installed = InstalledCompressors();
    std::vector<FOURCC> codes;
    for (const Installed& each : installed) codes.push_back(each.fcc);
    // Those that only read are not offered.
    EXPECT_EQ(codes, (std::vector<FOURCC>{FourCC("mrle"), FourCC("msvc"), FourCC("cvid"),
                                          FourCC("mjpg")}));
    EXPECT_EQ(aviCodecGetID(0), 0u);

    uint32_t values[5] = {7, 7, 7, 7, 7};
    EXPECT_EQ(aviGetQKFCA(0, &values[0], &values[1], &values[2], &values[3], &values[4]), 0);
    // Neither 0 nor an index past the end names a compressor. Both calls return 0, and the 7
    // stored beforehand shows that the first output was not written.
    EXPECT_EQ(aviGetQKFCA(99, &values[0], &values[1], &values[2], &values[3], &values[4]), 0);
    EXPECT_EQ(values[0], 7u);
    for (const Installed& each : installed) {
        uint32_t quality = 0, keyRate = 0, flags = 0, configure = 0, about = 0;
        ASSERT_EQ(aviGetQKFCA(each.index, &quality, &keyRate, &flags, &configure, &about), 1);
        EXPECT_EQ(about, 1u);
        EXPECT_EQ(configure, each.fcc == FourCC("mjpg") ? 1u : 0u);
        EXPECT_LE(quality, 10000u);
        // Only a compressor that codes against earlier frames has a key-frame rate of its own.
        EXPECT_EQ(keyRate > 1, (flags & 0x24) != 0);
    }
}

TEST(CodecServices, TranslatesALineOfTheDepthList) {
    for (int line = 0; line < 3; ++line)
        EXPECT_EQ(aviTranslateOutputFormat(0, line), 8 * (line + 1));
    for (const Installed& each : InstalledCompressors()) {
        // Each compresses one depth, listed on the first line.
        const int depth = aviTranslateOutputFormat(each.index, 0);
        const int expected = each.fcc == FourCC("mrle") ? 8 : each.fcc == FourCC("msvc") ? 16 : 24;
        EXPECT_EQ(depth, expected);
        EXPECT_EQ(aviTranslateOutputFormat(each.index, 1), 8);
    }
}

TEST(CodecServices, AnswersTheFunctionsWithoutHandlersAndTheSoundNames) {
    EXPECT_EQ(ICConfigure(nullptr, nullptr), kMsgNoFunction);
    EXPECT_EQ(PreviewStop(), kMsgNoFunction);
    EXPECT_EQ(PreviewPause(), kMsgNoFunction);
    EXPECT_EQ(PreviewSetPosition(3), kMsgNoFunction);
    EXPECT_EQ(PreviewGetPosition(), kMsgNoFunction);
    EXPECT_EQ(RAVIGetPreviousKeyFrame(3), kMsgNoFunction);
    char name[kCodecNameSize];
    ASSERT_EQ(myGetCodecName(WAVE_FORMAT_ADPCM, name), kOk);
    EXPECT_STREQ(name, "Microsoft ADPCM");
}

}  // namespace
