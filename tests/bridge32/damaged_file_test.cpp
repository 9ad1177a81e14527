// Damaged files give a result code: never a crash, a hang or a huge allocation.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "bridge32/clipio32.h"
#include "tests/bridge32/media_support.h"
#include "tests/support/command.h"

namespace {

// Makes a good AVI or WAV file with ffmpeg, damages copies of it at random and sends each through
// the bridge's readers. Damage produces the bytes, and ReadAviEveryWay or ReadWavWhole then opens,
// reads and closes the file, accepting only the result codes listed for each call. A crash ends
// the test program, and bounds on the reading loops keep a damaged length from running on.
constexpr int kDamagesPerFile = 150;

// Overwrites a few bytes, often those of sizes and counts, with values that are large, small or
// random.
Bytes Damage(const Bytes& good, std::mt19937& random) {
    Bytes bad = good;
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < changes; ++i) {
        // The headers hold most of what can mislead a reader.
        const size_t span = random() % 2 ? std::min<size_t>(bad.size(), 400) : bad.size();
        // The input must not be empty, or this would be a remainder by zero.
        const size_t at = random() % span;
        static constexpr uint8_t kValues[] = {0x00, 0xFF, 0x7F, 0x80, 0x01};
        const uint8_t value = random() % 2 ? kValues[random() % 5] : uint8_t(random());
        // The limit is drawn anew at each test of the condition, so a run has 1 to 4 bytes: the
        // first is always written, the second in 3 of 4 cases, the third in half of those.
        // Changing the number of draws changes all later damage.
        for (size_t j = at; j < std::min(bad.size(), at + 1 + random() % 4); ++j) bad[j] = value;
    }
    // One copy in eight is also cut short, to anything from 0 bytes to one less than its size.
    if (random() % 8 == 0) bad.resize(random() % bad.size());
    return bad;
}

bool IsOneOf(ResultCode code, std::initializer_list<ResultCode> codes) {
    return std::ranges::count(codes, code) > 0;
}

void ReadAviEveryWay(const std::string& path) {
    AviFileInfo info{};
    EXPECT_TRUE(
        IsOneOf(RAVIGetInfo(path.c_str(), &info),
                {kOk, kMsgNoMemory, kMsgCannotOpen, kMsgNoVideo, kMsgCannotReadVideoFormat}));
    FrameRequest request = {.biSize = 40};
    AviTiming timing{};
    const ResultCode opened = RAVIOpen(&request, &timing, path.c_str());
    EXPECT_TRUE(
        IsOneOf(opened, {kOk, kMsgNoMemory, kMsgCannotOpen, kMsgNoVideo, kMsgAviDecodeFailed}));
    if (opened == kOk) {
        Bytes frame(request.biSizeImage);
        // At most four frames are read, since a damaged header may claim a huge length.
        for (uint32_t i = 0; i < std::min(timing.length, 4u); ++i) {
            EXPECT_TRUE(IsOneOf(RAVIGetFrame(i, frame.data()), {kOk, kMsgNoMemory}));
        }
        EXPECT_EQ(RAVIClose(), kOk);
    }
    PCMWAVEFORMAT format{};
    AviTiming range{};
    if (RAVIAudioOpen(&format, &range, path.c_str()) == kOk) {
        Bytes buffer(32764);
        // Damage can leave a block size of zero, which must not reach the division; the read is
        // then asked for 0 blocks.
        uint32_t count = format.nBlockAlign == 0 ? 0 : uint32_t(buffer.size() / format.nBlockAlign);
        EXPECT_TRUE(IsOneOf(RAVIAudioRead(buffer.data(), &count), {kOk, kMsgCannotRead}));
        EXPECT_EQ(RAVIAudioClose(), kOk);
    }
    // The conversion is tried even when the sound did not open above, so its list of codes also
    // holds those for missing or unsupported sound.
    const std::string pcm = path + ".pcm";
    uint32_t frames = 0;
    EXPECT_TRUE(IsOneOf(ConvertToPCM(path.c_str(), pcm.c_str(), &format, &frames),
                        {kOk, kMsgCannotOpen, kMsgBadStructure, kMsgNoAudio, kMsgNotSupported,
                         kMsgCannotReadVideoFormat, kMsgCannotRead, kMsgBadSampleSize,
                         kMsgBadChannelCount, kMsgBadSamplingRate}));
}

void ReadWavWhole(const std::string& path) {
    WaveReadInfo info{};
    const ResultCode opened = OpenWaveFile(path.c_str(), &info);
    EXPECT_TRUE(IsOneOf(
        opened, {kOk, kMsgNotWav, kMsgWavCorrupted, kMsgBadSamplingRate, kMsgNoCompressionScheme,
                 kMsgBadSampleSize, kMsgBadChannelCount, kMsgWavNotPcm}))
        << opened;
    // Nothing is open after a failure, so there is nothing to read or close.
    if (opened != kOk) return;
    Bytes buffer(8192);
    uint32_t read = 1;
    // Half a second of sound ends long before this.
    int reads = 0;
    for (; reads < 1000 && read != 0; ++reads) {
        const ResultCode result = ReadWave(buffer.data(), uint32_t(buffer.size()), &read);
        EXPECT_TRUE(IsOneOf(result, {kOk, kMsgWavCorrupted, kMsgNoCompressionScheme}));
        if (result != kOk) break;
    }
    // Tells a reader that never reports its end from one that stops: the good 16-bit file holds
    // about 4000 samples * 2 = 8000 bytes, less than one buffer.
    EXPECT_LT(reads, 1000);
    CloseWaveFile();
}

struct DamageCase {
    const char* name;
    const char* options;
    bool isWav;
};

class DamagedFile : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedFile, GivesACodeAndNoCrash) {
    const TempDir dir;
    const std::string good = dir / (GetParam().isWav ? "good.wav" : "good.avi");
    Ffmpeg(std::string("-f lavfi -i testsrc2=size=32x24:rate=10 -f lavfi -i "
                       "aevalsrc=sin(999*t):s=8000 -t 0.5 ") +
           GetParam().options + " " + good);
    const Bytes original = ReadBytes(good);
    // The fixed seed makes each run damage the files in the same way, so a failure can be
    // repeated. The generator lives outside the loop, so each round draws on from the last.
    std::mt19937 random(1234);
    const std::string bad = dir / (GetParam().isWav ? "bad.wav" : "bad.avi");
    for (int i = 0; i < kDamagesPerFile; ++i) {
        // Starts from the good bytes each time, so damage does not add up from round to round.
        WriteBytes(bad, Damage(original, random));
        GetParam().isWav ? ReadWavWhole(bad) : ReadAviEveryWay(bad);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFile,
    testing::Values(DamageCase{"RawAvi", "-c:v rawvideo -pix_fmt bgr24 -c:a pcm_u8", false},
                    DamageCase{"PaletteAvi", "-c:v rawvideo -pix_fmt pal8 -c:a adpcm_ms", false},
                    DamageCase{"CompressedAvi", "-c:v msvideo1 -c:a adpcm_ima_wav", false},
                    DamageCase{"PcmWav", "-vn -c:a pcm_s16le", true},
                    DamageCase{"AdpcmWav", "-vn -c:a adpcm_ms", true}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
