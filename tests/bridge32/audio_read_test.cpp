// Reading the sound of AVI and WAV files that ffmpeg writes, through the bridge.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <tuple>

#include "bridge32/clipio32.h"
#include "platform/system/file.h"
#include "tests/bridge32/media_support.h"
#include "tests/support/command.h"

namespace {

// Makes 13 whole pictures at the 10 per second used below, and 57330 samples per channel at 44100
// Hz.
constexpr double kSeconds = 1.3;

// Gives the ffmpeg input options for a sine tone. The two channels differ in pitch and level, so
// swapped or mixed channels would show in a comparison. Any count other than 1 gives two channels.
std::string Tone(int rate, int channels) {
    const std::string left = "0.5*sin(440*2*PI*t)";
    const std::string wave = channels == 1 ? left : left + "|0.4*sin(660*2*PI*t)";
    return "-f lavfi -i aevalsrc=" + wave + ":s=" + std::to_string(rate) +
           ":d=" + std::to_string(kSeconds);
}

// Joins byte pairs with the low byte first, as PCM in RIFF files is stored: 0x00 0x80 becomes
// -32768. An odd byte at the end is dropped.
std::vector<int16_t> Samples16(const Bytes& bytes) {
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    }
    return samples;
}

struct AudioCase {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    const char* codec;
    int rate;
    int channels;
    // When set, the result must equal ffmpeg's decoding sample for sample; otherwise only the
    // format, the sample count and the duration are compared.
    bool exact;  // the data are PCM at an MPEG rate
};

class AviSound : public testing::TestWithParam<AudioCase> {
  protected:
    std::string MakeAvi() const {
        const AudioCase& c = GetParam();
        const std::string path = dir_ / "clip.avi";
        // Both sources are cut by -t, since testsrc2 would never end by itself.
        Ffmpeg("-f lavfi -i testsrc2=size=64x48:rate=10 " + Tone(c.rate, c.channels) + " -t " +
               std::to_string(kSeconds) + " -c:v rawvideo -pix_fmt bgr24 -c:a " + c.codec + " " +
               path);
        return path;
    }

    const TempDir dir_;
};

TEST_P(AviSound, ConvertsToPcmAsFfmpegDecodesIt) {
    const AudioCase& c = GetParam();
    const std::string avi = MakeAvi();
    const std::string pcm = dir_ / "sound.pcm";
    PCMWAVEFORMAT format{};
    uint32_t frames = 0;
    ASSERT_EQ(ConvertToPCM(avi.c_str(), pcm.c_str(), &format, &frames), kOk);

    EXPECT_EQ(format.wBitsPerSample, 16);
    EXPECT_EQ(format.nChannels, c.channels);
    EXPECT_EQ(format.nBlockAlign, 2 * c.channels);
    const std::vector<int16_t> ours = Samples16(ReadBytes(pcm));
    // A frame is one sample for each channel, so 57330 stereo frames are 114660 values.
    EXPECT_EQ(ours.size(), size_t{frames} * c.channels);

    const std::vector<int16_t> theirs = FfmpegSamples(avi);
    // The division by the source's own rate gives seconds, which stay comparable when our output
    // has another rate: 114660 / 2 / 44100 = 1.3.
    const double theirSeconds = double(theirs.size()) / c.channels / c.rate;
    // However the rate is raised, the sound lasts as long.
    EXPECT_NEAR(double(frames) / format.nSamplesPerSec, theirSeconds, 0.010);
    if (c.exact) {
        EXPECT_EQ(ours, theirs);
    }
}

TEST(AviSoundPcm, IsReadAsItIsStored) {
    for (const auto& [codec, rate, channels] :
         {std::tuple{"pcm_s16le", 44100, 2}, {"pcm_u8", 22050, 1}, {"pcm_s16le", 11025, 1}}) {
        SCOPED_TRACE(codec);
        const TempDir dir;
        const std::string avi = dir / "clip.avi";
        Ffmpeg("-f lavfi -i testsrc2=size=64x48:rate=10 " + Tone(rate, channels) + " -t " +
               std::to_string(kSeconds) + " -c:v rawvideo -pix_fmt bgr24 -c:a " + codec + " " +
               avi);
        PCMWAVEFORMAT format{};
        AviTiming range{};  // all of it
        ASSERT_EQ(RAVIAudioOpen(&format, &range, avi.c_str()), kOk);
        EXPECT_EQ(format.nSamplesPerSec, uint32_t(rate));
        Bytes stored;
        for (;;) {
            // Rounds the size down to whole blocks, so that no frame is split between two reads:
            // with 4 bytes a block this is 8191 frames.
            std::vector<uint8_t> buffer(32764 / format.nBlockAlign * format.nBlockAlign);
            // Counted in frames, not bytes. It goes in as the room in the buffer and comes back as
            // what was read, with 0 at the end of the sound.
            uint32_t wanted = uint32_t(buffer.size() / format.nBlockAlign);
            ASSERT_EQ(RAVIAudioRead(buffer.data(), &wanted), kOk);
            if (wanted == 0) break;
            // Only the part that was filled is kept, as the last read may be short.
            stored.insert(stored.end(), buffer.begin(),
                          buffer.begin() + wanted * format.nBlockAlign);
        }
        EXPECT_EQ(RAVIAudioClose(), kOk);
        // The range went in as zeros and came back from the open call with the length of the whole
        // sound in frames.
        EXPECT_EQ(range.length * format.nBlockAlign, stored.size());

        std::vector<int16_t> ours;
        if (format.wBitsPerSample == 16) {
            ours = Samples16(stored);
        } else {
            // 8-bit PCM is unsigned with silence at 128, so it is centred and scaled to 16 bits:
            // 128 gives 0, 0 gives -32768 and 255 gives 32512.
            for (const uint8_t sample : stored) ours.push_back(int16_t((sample - 128) << 8));
        }
        EXPECT_EQ(ours, FfmpegSamples(avi));
    }
}

TEST(AviSoundPcm, OpensTheShareOfAFrameRange) {
    const TempDir dir;
    const std::string avi = dir / "clip.avi";
    Ffmpeg("-f lavfi -i testsrc2=size=64x48:rate=10 " + Tone(44100, 1) +
           " -t 1 -c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le " + avi);
    PCMWAVEFORMAT format{};
    // Frames 25 to 74 of 100.
    AviTiming range = {.scale = 100, .start = 25, .length = 50};
    // The range goes in as pictures and comes back as samples. At a scale of 100 per second,
    // picture 25 is at 0.25 s, which is sample 11025, and 50 pictures last 0.5 s, or 22050
    // samples.
    ASSERT_EQ(RAVIAudioOpen(&format, &range, avi.c_str()), kOk);
    EXPECT_EQ(range.start, 11025u);
    EXPECT_EQ(range.length, 22050u);
    std::vector<uint8_t> buffer(2000);
    uint32_t wanted = 1000;
    ASSERT_EQ(RAVIAudioRead(buffer.data(), &wanted), kOk);
    EXPECT_EQ(wanted, 1000u);
    RAVIAudioClose();
    const std::vector<int16_t> all = FfmpegSamples(avi);
    // The 1000 mono samples read take 2000 bytes and must be those that start at sample 11025 of
    // the whole sound, which shows that reading begins at the range and not at the start of the
    // file.
    EXPECT_EQ(std::memcmp(buffer.data(), &all[11025], 2000), 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, AviSound,
                         testing::Values(AudioCase{"Pcm16", "pcm_s16le", 44100, 2, true},
                                         AudioCase{"Pcm8At22k", "pcm_u8", 22050, 1, false},
                                         AudioCase{"Pcm16At11k", "pcm_s16le", 11025, 2, false},
                                         AudioCase{"MsAdpcm", "adpcm_ms", 22050, 2, false},
                                         AudioCase{"ImaAdpcm", "adpcm_ima_wav", 32000, 1, true},
                                         AudioCase{"ALaw", "pcm_alaw", 8000, 1, false},
                                         AudioCase{"MuLaw", "pcm_mulaw", 48000, 1, true},
                                         AudioCase{"Gsm", "libgsm_ms", 8000, 1, false},
                                         AudioCase{"Mp3", "libmp3lame", 44100, 2, false},
                                         AudioCase{"Ac3", "ac3", 48000, 2, false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(ConvertToPcm, RefusesWhatItCannotConvertAndLeavesNoOutput) {
    const TempDir dir;
    const std::string pcm = dir / "sound.pcm";
    // Starts at a value other than 0, so that the check after the first failure proves the call
    // resets it.
    uint32_t frames = 99;
    const auto convert = [&](const std::string& avi) {
        return ConvertToPCM(avi.c_str(), pcm.c_str(), nullptr, &frames);
    };
    EXPECT_EQ(convert(dir / "missing.avi"), kMsgCannotOpen);
    EXPECT_EQ(frames, 0u);

    WriteText(dir / "text.avi", "not a RIFF file at all");
    EXPECT_EQ(convert(dir / "text.avi"), kMsgBadStructure);

    // A valid AVI with pictures only, which tells missing sound apart from a bad file.
    MakeClip(dir / "silent.avi", 32, 32, 3, "-c:v rawvideo");
    EXPECT_EQ(convert(dir / "silent.avi"), kMsgNoAudio);

    Ffmpeg(Tone(44100, 1) + " -c:a pcm_s24le " + dir / "deep.avi");
    EXPECT_EQ(convert(dir / "deep.avi"), kMsgBadSampleSize);
    // Three expressions make three channels; the sample size is an accepted one, so only the
    // channel count can be refused.
    Ffmpeg("-f lavfi -i aevalsrc=0|0|0:s=8000:d=0.2 -c:a pcm_s16le " + dir / "three.avi");
    EXPECT_EQ(convert(dir / "three.avi"), kMsgBadChannelCount);
    // One check at the end covers all the failures above, as they share this output path.
    EXPECT_FALSE(PathExists(pcm));
}

TEST(ConvertToPcm, WritesTheDataAsTheyComeWithoutAFormat) {
    const TempDir dir;
    Ffmpeg(Tone(22050, 1) + " -c:a pcm_u8 " + dir / "low.avi");
    uint32_t frames = 0;
    ASSERT_EQ(ConvertToPCM((dir / "low.avi").c_str(), (dir / "out.pcm").c_str(), nullptr, &frames),
              kOk);
    // With no format to fill in, the 8-bit mono data are not raised to 16 bits, so each frame is
    // one byte and the file size equals the frame count, about 1.3 * 22050 = 28665.
    EXPECT_EQ(ReadBytes(dir / "out.pcm").size(), frames);
    EXPECT_NEAR(frames, kSeconds * 22050, 1);
}

}  // namespace
