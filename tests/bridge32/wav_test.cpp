// Reading and writing WAV files through the bridge, judged by ffmpeg.
#include <gtest/gtest.h>

#include <cstring>

#include "bridge32/clipio32.h"
#include "platform/system/file.h"
#include "tests/bridge32/media_support.h"
#include "tests/support/command.h"

namespace {

// Seconds of sound in each test file. Tone generates this length and the WavWrite cases measure
// against it; at 44100 Hz it is 74,970 frames.
constexpr double kSeconds = 1.7;

// Arguments that make ffmpeg generate a sine tone as its input. In aevalsrc a "|" separates the
// channels, and left and right get different pitches, so swapped or mixed channels do not pass as
// equal.
std::string Tone(int rate, int channels) {
    const std::string left = "0.5*sin(440*2*PI*t)";
    const std::string wave = channels == 1 ? left : left + "|0.4*sin(660*2*PI*t)";
    return "-f lavfi -i aevalsrc=" + wave + ":s=" + std::to_string(rate) +
           ":d=" + std::to_string(kSeconds);
}

struct WavCase {
    const char* name;
    const char* codec;
    uint16_t tag;
    int rate;
    int channels;
    bool exact;  // decoded as ffmpeg decodes it
};

// GoogleTest builds a new fixture for each case, so every case has its own folder and the fixed
// file name cannot clash.
class WavRead : public testing::TestWithParam<WavCase> {
  protected:
    const TempDir dir_;
};

TEST_P(WavRead, DeliversWhatFfmpegDecodes) {
    const WavCase& c = GetParam();
    const std::string path = dir_ / "sound.wav";
    Ffmpeg(Tone(c.rate, c.channels) + " -c:a " + c.codec + " " + path);

    WaveReadInfo info{};
    ASSERT_EQ(OpenWaveFile(path.c_str(), &info), kOk);
    EXPECT_EQ(info.fileFormat.wFormatTag, c.tag);
    EXPECT_EQ(info.deliveredFormat.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(info.deliveredFormat.nChannels, c.channels);
    EXPECT_EQ(info.deliveredFormat.nSamplesPerSec, uint32_t(c.rate));
    Bytes delivered;
    // The 1 only lets the loop start. The end of the sound is a read that succeeds and delivers 0
    // bytes.
    for (uint32_t read = 1; read != 0;) {
        uint8_t buffer[5000];  // not a multiple of any block
        // A failed read has to leave the loop, since read might then never become 0.
        ASSERT_EQ(ReadWave(buffer, sizeof buffer, &read), kOk);
        delivered.insert(delivered.end(), buffer, buffer + read);
    }
    EXPECT_EQ(CloseWaveFile(), kOk);

    const std::vector<int16_t> theirs = FfmpegSamples(path);
    const int frameBytes = info.deliveredFormat.nBlockAlign;
    // Both sides are counted in frames: bytes divided by the block size here, single samples
    // divided by channels there. The tolerance is 10 ms, which is 441 frames at 44100 Hz and 80 at
    // 8000 Hz.
    EXPECT_NEAR(double(delivered.size()) / frameBytes, double(theirs.size()) / c.channels,
                c.rate * 0.010);
    if (c.exact && info.deliveredFormat.wBitsPerSample == 16) {
        // The sizes must agree before the bytes are compared, or memcmp could read past the
        // shorter buffer. FfmpegSamples gives 16-bit samples, hence two bytes each.
        ASSERT_EQ(delivered.size(), theirs.size() * 2);
        EXPECT_EQ(std::memcmp(delivered.data(), theirs.data(), delivered.size()), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, WavRead,
    testing::Values(WavCase{"Pcm16", "pcm_s16le", WAVE_FORMAT_PCM, 44100, 2, true},
                    WavCase{"Pcm8", "pcm_u8", WAVE_FORMAT_PCM, 11025, 1, false},
                    WavCase{"MsAdpcm", "adpcm_ms", WAVE_FORMAT_ADPCM, 22050, 2, true},
                    WavCase{"ImaAdpcm", "adpcm_ima_wav", 0x11, 32000, 1, true},
                    WavCase{"ALaw", "pcm_alaw", 6, 8000, 1, true},
                    WavCase{"MuLaw", "pcm_mulaw", 7, 16000, 2, true},
                    WavCase{"Gsm", "libgsm_ms", 0x31, 8000, 1, true},
                    WavCase{"Mp3", "libmp3lame", 0x55, 44100, 2, false}),
    [](const auto& test) { return std::string(test.param.name); });

// Overstates the sample count in the header and expects the reader to deliver no more than the
// data holds.
TEST(WavRead, StopsAtTheEndOfTheDataWhateverFactSays) {
    const TempDir dir;
    const std::string path = dir / "sound.wav";
    Ffmpeg(Tone(8000, 1) + " -c:a adpcm_ima_wav " + path);
    const size_t samples = FfmpegSamples(path).size();
    Bytes file = ReadBytes(path);
    // The bound "fact" + 4 leaves the terminating zero out of the search. The count lies 8 bytes
    // after the start of the match, behind the four-letter name and the four-byte chunk size.
    const auto fact = std::search(file.begin(), file.end(), "fact", "fact" + 4);
    ASSERT_NE(fact, file.end());
    const uint32_t tooMany = 100'000'000;
    std::memcpy(&*fact + 8, &tooMany, 4);
    WriteBytes(path, file);

    WaveReadInfo info{};
    ASSERT_EQ(OpenWaveFile(path.c_str(), &info), kOk);
    size_t total = 0;
    for (uint32_t read = 1; read != 0;) {
        uint8_t buffer[4096];
        ASSERT_EQ(ReadWave(buffer, sizeof buffer, &read), kOk);
        total += read;
    }
    CloseWaveFile();
    // The sound is mono, so two delivered bytes make one sample.
    EXPECT_EQ(total / 2, samples);
}

struct OutputCase {
    const char* name;
    uint16_t tag;
    int rate;
    int channels;
    int bits;
    const char* codec;  // as ffprobe names it
};

class WavWrite : public testing::TestWithParam<OutputCase> {
  protected:
    const TempDir dir_;
};

TEST_P(WavWrite, WritesWhatFfmpegReadsForAsLong) {
    const OutputCase& c = GetParam();
    const std::string path = dir_ / "out.wav";
    // The output must replace a file that is already there.
    WriteText(path, "older");
    // The lambda creates the source file first and then gives its path to FfmpegSamples.
    const std::vector<int16_t> source = FfmpegSamples([&] {
        Ffmpeg(Tone(44100, 2) + " -c:a pcm_s16le " + dir_ / "source.wav");
        return dir_ / "source.wav";
    }());

    WAVEFORMATEX target{};
    target.wFormatTag = c.tag;
    target.nChannels = uint16_t(c.channels);
    target.nSamplesPerSec = uint32_t(c.rate);
    target.wBitsPerSample = uint16_t(c.bits);
    // The last three arguments describe the samples to come, 44100 Hz, 16 bits and stereo, and
    // must match the Tone call above.
    ASSERT_EQ(myWAVOutputBegin(path.c_str(), &target, 44100, 16, 2), kOk);
    // As the decoder hands them over: 1600 words at a time.
    for (size_t at = 0; at < source.size(); at += 1600) {
        // Counted in 16-bit words, not frames: 1600 words are 800 stereo frames. The 149,940 words
        // of the source make 93 full calls and a last one of 1140.
        const auto count = uint32_t(std::min<size_t>(1600, source.size() - at));
        ASSERT_EQ(myWAVOutput(&source[at], count), kOk);
    }
    ASSERT_EQ(myWAVOutputEnd(), kOk);

    // The whole folder is compared, so a temporary file left behind fails too.
    EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"out.wav", "source.wav"}));
    const ProbedStream probed = Probe(path, "a");
    EXPECT_EQ(probed.codec, c.codec);
    // The "fact" chunk tells the length; a codec fills its last block with silence.
    const Bytes file = ReadBytes(path);
    const auto fact = std::search(file.begin(), file.end(), "fact", "fact" + 4);
    ASSERT_NE(fact, file.end());
    uint32_t frames;
    std::memcpy(&frames, &*fact + 8, 4);
    EXPECT_NEAR(double(frames) / c.rate, kSeconds, 0.010);
    const std::vector<int16_t> written = FfmpegSamples(path);
    EXPECT_GE(written.size() / c.channels, frames);
    EXPECT_NEAR(double(written.size()) / c.channels / c.rate, kSeconds, 0.050);
    // Only the SameAsSource case needs no conversion, so only there must every sample come back
    // unchanged.
    if (c.tag == WAVE_FORMAT_PCM && c.rate == 44100 && c.channels == 2 && c.bits == 16) {
        EXPECT_EQ(written, source);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, WavWrite,
    testing::Values(OutputCase{"SameAsSource", WAVE_FORMAT_PCM, 44100, 2, 16, "pcm_s16le"},
                    OutputCase{"Pcm8Mono22k", WAVE_FORMAT_PCM, 22050, 1, 8, "pcm_u8"},
                    OutputCase{"Pcm16At8k", WAVE_FORMAT_PCM, 8000, 2, 16, "pcm_s16le"},
                    OutputCase{"MsAdpcm", WAVE_FORMAT_ADPCM, 22050, 2, 4, "adpcm_ms"},
                    OutputCase{"ImaAdpcm", 0x11, 11025, 1, 4, "adpcm_ima_wav"},
                    OutputCase{"ALaw", 6, 8000, 1, 8, "pcm_alaw"},
                    OutputCase{"MuLaw", 7, 44100, 2, 8, "pcm_mulaw"},
                    OutputCase{"Gsm", 0x31, 8000, 1, 0, "gsm_ms"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(WavWrite, RefusesTargetsThatCannotBeWritten) {
    const TempDir dir;
    const std::string path = dir / "out.wav";
    // One reason to refuse in each pair: three channels, a rate of zero, and a rate of 96000.
    for (const auto& [channels, rate] : {std::pair{3, 44100}, {1, 0}, {2, 96000}}) {
        WAVEFORMATEX target = MakePcmFormat(uint32_t(rate), 16, channels);
        EXPECT_EQ(myWAVOutputBegin(path.c_str(), &target, 44100, 16, 2), kMsgBadTargetFormat);
    }
    // The refusal comes before any file is created.
    EXPECT_TRUE(dir.Names().empty());
    char name[kCodecNameSize];
    ASSERT_EQ(myGetCodecName(WAVE_FORMAT_PCM, name), kOk);
    EXPECT_STREQ(name, "PCM");
    ASSERT_EQ(myGetCodecName(0x7777, name), kOk);
    EXPECT_STREQ(name, "");
}

}  // namespace
