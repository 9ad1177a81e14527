// The audio conversions through the real bridge and media library.
#include <gtest/gtest.h>

#include "mpeg/audio/audio_jobs.h"
#include "platform/system/file.h"
#include "tests/mpeg/audio/audio_support.h"
#include "tests/support/command.h"

namespace {

constexpr AudioEncodeParams kParams{2, 0, 192};
constexpr AudioDecodeFormat kFullFormat{1, 16};

ProgressAnswer StopHalfWay(const ProgressRecord&, ProgressKind, int permille) {
    return permille >= 500 ? ProgressAnswer::kStop : ProgressAnswer::kGoOn;
}

// Sources and results live in separate directories, so a listing of outputDir_ shows whatever a
// job leaves behind. outputDir_ must be declared before output_, which is built from it.
class AudioJobs : public testing::Test {
  protected:
    AudioJobs() {
        WriteBytes(dir_ / "music.raw", ToBytes(music_));
        job_.inputs.mp2Options.format = MakePcmFormat(44100, 16, 2);
    }

    // The music, put into a file by ffmpeg.
    std::string MakeSource(const std::string& name, const std::string& options = "") {
        // The options stand after the first input, so they can set the output's format or add a
        // second input, as the AVI test does with its picture.
        Ffmpeg("-f s16le -ar 44100 -ac 2 -i " + dir_ / "music.raw" + " " + options + " " +
               dir_ / name);
        return dir_ / name;
    }

    static Samples SamplesOf(const std::string& path) {
        // Reads the file back through ffmpeg as 16-bit samples, independently of the code under
        // test.
        return ToSamples(BytesOfText(Ffmpeg("-i " + path + " -f s16le -")));
    }

    ResultCode EncodeWav(const std::string& source, const ProgressCallback& progress = GoOn) {
        // A copy for each run, since the job takes params by reference.
        AudioEncodeParams params = kParams;
        return wav_to_mpa_encode(job_, source, output_, params, progress);
    }

    ResultCode EncodeAvi(const std::string& source) {
        AudioEncodeParams params = kParams;
        return mpa_encode_run(job_, source, output_, params, AudioSourceKind::kAvi, GoOn);
    }

    ResultCode DecodeFile(const std::string& source, const ProgressCallback& progress = GoOn) {
        return mpa_decode_file(job_, source, output_, kFullFormat, progress);
    }

    const Samples music_ = Music(44100, 2, 44100);
    const TempDir dir_;
    const TempDir outputDir_;
    const std::string output_ = outputDir_ / "out";
    Job job_;
};

TEST_F(AudioJobs, EncodesAllOfAPcmWav) {
    ASSERT_EQ(EncodeWav(MakeSource("a.wav")), kOk);
    // The WAV path must give the same bytes as encoding the samples directly.
    EXPECT_TRUE(ReadBytes(output_) == Encode(music_, 44100, 2, kParams));
    // The file ends with its last frame: nothing follows that a reader could take for a frame.
    EXPECT_EQ(Join(SplitFrames(ReadBytes(output_))).size(), ReadBytes(output_).size());
    // -xerror makes ffmpeg stop at an error instead of carrying on past it.
    Ffmpeg("-xerror -f mp3 -i " + output_ + " -f null -");

    const std::string small = MakeSource("b.wav", "-ar 11025 -ac 1 -c:a pcm_u8");
    ASSERT_EQ(EncodeWav(small), kOk);
    // ffmpeg widens the 8-bit samples to 16 bits for comparison, so equal bytes mean that the job
    // widened them in the same way.
    EXPECT_TRUE(ReadBytes(output_) == Encode(SamplesOf(small), 11025, 1, kParams));
}

TEST_F(AudioJobs, EncodesACompressedWavAtTwiceItsRate) {
    ASSERT_EQ(EncodeWav(MakeSource("a.wav", "-ar 22050 -c:a adpcm_ima_wav")), kOk);
    const Samples decoded = DecodeWithFfmpeg(ReadBytes(output_), 2);
    // Allows 0 to 3000 extra samples per channel, as ADPCM blocks and the last MPEG frame are both
    // filled up.
    EXPECT_NEAR(decoded.size() / 2, 44100 + 1500, 1500);
    // The offset counts both channels; the extra 1 is the delay from doubling the rate.
    EXPECT_GE(SignalToNoise(music_, decoded, 2 * (kCodecDelay + 1)), 15);
}

TEST_F(AudioJobs, EncodesTheSameSectionFromAnAviAndFromTheTemporaryFile) {
    const std::string avi =
        MakeSource("a.avi",
                   "-f lavfi -i color=s=16x16:r=20:d=1 -c:v rawvideo -pix_fmt bgr24 "
                   "-c:a pcm_s16le");
    const Bytes whole = Encode(music_, 44100, 2, kParams);
    // At 20 pictures a second each spans 2205 samples, so section 5 to 14, with its last picture
    // included, runs from 5 * 2205 = 11025 to 15 * 2205 = 33075. The factor 2 is for the channels.
    const Bytes section = Encode({&music_[2 * 11025], &music_[2 * 33075]}, 44100, 2, kParams);
    job_.inputs.nAviFrames = 20;
    job_.inputs.szTempPcm = dir_ / "music.raw";
    job_.inputs.dwTempPcmFrames = 44100;
    for (const bool temporary : {false, true}) {
        job_.inputs.bTempPcm = temporary;
        // Cleared first, or the section from the previous round would cut the whole encoding.
        job_.inputs.section.reset();
        ASSERT_EQ(EncodeAvi(avi), kOk);
        EXPECT_TRUE(ReadBytes(output_) == whole) << temporary;
        job_.inputs.section = Section{5, 14};
        ASSERT_EQ(EncodeAvi(avi), kOk);
        EXPECT_TRUE(ReadBytes(output_) == section) << temporary;
    }
    // bTempPcm is still true from the last round, so a missing temporary file is an error even
    // though the AVI has sound.
    job_.inputs.szTempPcm = dir_ / "none";
    EXPECT_EQ(EncodeAvi(avi), kMsgNoAudio);
}

TEST_F(AudioJobs, DecodesIntoTheChosenWavFormat) {
    const std::string source = MakeSource("a.mp2");
    const Samples expected = DecodeWithFfmpeg(ReadBytes(source), 2);
    ASSERT_EQ(DecodeFile(source), kOk);
    EXPECT_LE(LargestDifference(SamplesOf(output_), expected), 2);

    // Only the job's format changes here while kFullFormat is passed as before, so the WAV follows
    // the job.
    job_.inputs.mp2Options.format = MakePcmFormat(22050, 8, 1);
    ASSERT_EQ(DecodeFile(source), kOk);
    EXPECT_EQ(Ffprobe("-show_entries stream=codec_name,sample_rate,channels -of csv " + output_),
              "stream,pcm_u8,22050,1\n");
    // Half the rate and half the channels leave a quarter of the samples.
    EXPECT_EQ(SamplesOf(output_).size(), expected.size() / 4);
    EXPECT_EQ(outputDir_.Names(), std::vector<std::string>{"out"});
}

TEST_F(AudioJobs, AProbeDescribesTheFirstFrameInOneCall) {
    // The library should report this stream as joint stereo, as encoded.
    WriteBytes(dir_ / "a.mp2", Encode(music_, 44100, 2, {2, 1, 64}));
    int calls = 0;
    const auto check = [&](const ProgressRecord& record, ProgressKind, int permille) {
        const MpegAudioInfo audio{44100, 16, 2, 2, 4, ChannelMode::kJointStereo};
        EXPECT_TRUE(std::ranges::equal(BytesOf(record.audio), BytesOf(audio)));
        EXPECT_EQ(permille, 0);
        ++calls;
        return ProgressAnswer::kGoOn;
    };
    // Without an output path nothing is decoded to disk, and the callback runs once, at 0.
    EXPECT_EQ(mpa_decode_file(job_, dir_ / "a.mp2", std::nullopt, {2, 8}, check), kOk);
    EXPECT_EQ(calls, 1);
}

TEST_F(AudioJobs, AFailureOrAStopKeepsTheEarlierOutputAndFreesTheLibrary) {
    const std::string wav = MakeSource("a.wav");
    const std::string mp2 = MakeSource("a.mp2");
    WriteText(dir_ / "empty", "");
    WriteText(output_, "earlier");

    EXPECT_EQ(EncodeWav(dir_ / "none"), kMsgCannotOpen);
    EXPECT_EQ(EncodeWav(mp2), kMsgNotWav);
    EXPECT_EQ(EncodeWav(MakeSource("b.wav", "-ar 37800")), kMsgBadSamplingRate);
    EXPECT_EQ(EncodeWav(wav, StopHalfWay), kStopped);
    EXPECT_EQ(DecodeFile(dir_ / "none"), kMsgCannotOpen);
    EXPECT_EQ(DecodeFile(dir_ / "empty"), kMsgEmptySource);
    // The output file itself serves as the source here: its text holds no audio, and it must
    // survive being named as both.
    EXPECT_EQ(DecodeFile(output_), kMsgBadAudioData);
    EXPECT_EQ(DecodeFile(mp2, StopHalfWay), kStopped);
    // None of these failures came from writing.
    EXPECT_FALSE(job_.flags.bWriteFailed);
    // Room for 10 bytes, for part of the sound, and for exactly 39 frames of 16-bit stereo, which
    // leaves none for the WAV header.
    for (const int room : {10, 100000, 39 * 1152 * 4}) {
        const FileSizeLimit limit(room);
        job_.flags = {};
        EXPECT_EQ(DecodeFile(mp2), kMsgCannotWriteWav);
        EXPECT_TRUE(job_.flags.bWriteFailed);
    }
    EXPECT_EQ(outputDir_.Names(), std::vector<std::string>{"out"});
    EXPECT_EQ(ReadText(output_), "earlier");

    // Succeeds only if the failed and stopped jobs above released what they held. The size limit
    // has ended with its loop.
    EXPECT_EQ(DecodeFile(mp2), kOk);
    EXPECT_EQ(EncodeWav(wav), kOk);
}

}  // namespace
