// Whole AVI files and sections made by ffmpeg, converted through the real bridge, and judged by
// ffprobe and ffmpeg.
#include "app/avi_job/avi_to_mpeg.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/convert_entry.h"
#include "bridge32/clipio32.h"
#include "platform/system/file.h"
#include "platform/system/text.h"
#include "tests/mpeg/videoenc/system_target_decoder.h"
#include "tests/support/command.h"
#include "tests/support/temp_dir.h"

namespace {

std::string Trim(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

class AviToMpeg : public testing::Test {
  protected:
    // `audio`: an ffmpeg audio codec, or empty for none.
    std::string MakeAvi(const std::string& video, const std::string& audio, int frames,
                        const char* rate = "25", const char* size = "96x64") {
        const std::string path = dir_ / "in.avi";
        Ffmpeg(Format("-f lavfi -i testsrc2=s=%s:r=%s,trim=end_frame=%d %s -c:v %s %s %s", size,
                      rate, frames,
                      audio.empty() ? "" : "-f lavfi -i sine=f=440:r=44100 -ac 2 -shortest",
                      video.c_str(), audio.empty() ? "" : ("-c:a " + audio).c_str(), path.c_str()));
        return path;
    }

    ResultCode Convert(const std::string& source, int rateIndex = 2, int width = 64,
                       int height = 48) {
        JobInputs& inputs = job_.inputs;
        if (RAVIGetInfo(source.c_str(), &inputs.aviInfo) != kOk) return kMsgCannotOpen;
        inputs.outputDirectory = out_.Path();
        inputs.aviOptions = options_;
        inputs.aviOptions.frameRateIndex = rateIndex;
        inputs.aviOptions.width = width;
        inputs.aviOptions.height = height;
        // As the per-file job does for audio that is not plain PCM at an MPEG rate.
        if (inputs.aviInfo.audioTag != 0 && inputs.aviInfo.audioTag != 1) {
            inputs.szTempPcm = out_ / kTempPcmFile;
            const ResultCode converted =
                ConvertToPCM(source.c_str(), inputs.szTempPcm.c_str(), &inputs.tempPcmFormat,
                             &inputs.dwTempPcmFrames);
            if (converted == kMsgNoFunction) {
                // Until the media library converts compressed sound, ffmpeg makes the same file.
                Ffmpeg("-i " + source + " -map 0:a -f s16le -ar 44100 -ac 2 " + inputs.szTempPcm);
                inputs.tempPcmFormat = MakePcmFormat<PCMWAVEFORMAT>(44100, 16, 2);
                inputs.dwTempPcmFrames =
                    static_cast<uint32_t>(ReadBytes(inputs.szTempPcm).size() / 4);
            } else if (converted != kOk) {
                return converted;
            }
            inputs.bTempPcm = true;
        }
        uint32_t bitRate = videoBitRate_;
        AudioEncodeParams audio{options_.layer, 0, options_.bitRate, 0};
        reports_.clear();
        const auto record = [this](const ProgressRecord&, ProgressKind kind, int permille) {
            reports_.push_back({kind, permille});
            return ProgressAnswer::kGoOn;
        };
        const ResultCode result = ConvertAVItoMPEG(job_, source, output_, bitRate, audio, record);
        if (inputs.bTempPcm) (void)DeleteFile(inputs.szTempPcm);
        return result;
    }

    int VideoFrames() const {
        return std::stoi(
            Trim(Ffprobe("-count_frames -select_streams v:0 -show_entries "
                         "stream=nb_read_frames -of csv=p=0 " +
                         output_)));
    }
    std::string Streams() const {
        return Trim(Ffprobe("-show_entries stream=codec_name,width,height -of csv=p=0 " + output_));
    }
    void ExpectDecodesCleanly() const {
        Ffmpeg("-xerror -err_detect explode -i " + output_ + " -f null -");
    }

    struct Report {
        ProgressKind kind;
        int permille;
    };
    std::vector<Report> reports_;
    AviToMpegOptions options_{0, 150, 2, 0, 128, 2, 64, 48};
    uint32_t videoBitRate_ = 1'000'000;
    const TempDir dir_;
    const TempDir out_;
    const std::string output_ = out_ / "out.mpg";
    Job job_;
};

struct AviCase {
    const char* name;
    const char* video;
    const char* audio;
    const char* rate;
    int frames;
    int rateIndex;
    int expectedPictures;
    int width = 64;
    int height = 48;
};

class AviToMpegCases : public AviToMpeg, public testing::WithParamInterface<AviCase> {};

TEST_P(AviToMpegCases, ConvertsTheWholeFileIntoAStreamThatFfmpegDecodes) {
    const AviCase& c = GetParam();
    ASSERT_EQ(Convert(MakeAvi(c.video, c.audio, c.frames, c.rate), c.rateIndex, c.width, c.height),
              kOk);
    ExpectDecodesCleanly();
    EXPECT_EQ(VideoFrames(), c.expectedPictures);
    const std::string streams = Streams();
    EXPECT_NE(streams.find(Format("mpeg1video,%d,%d", c.width, c.height)), std::string::npos)
        << streams;
    EXPECT_EQ(streams.find("mp2") != std::string::npos, *c.audio != 0) << streams;
    // The stream ends with its end code, the system's or the video's.
    const Bytes output = ReadBytes(output_);
    ASSERT_GE(output.size(), 4u);
    EXPECT_EQ((Bytes{output.end() - 4, output.end()}),
              (Bytes{0, 0, 1, static_cast<uint8_t>(*c.audio != 0 ? 0xB9 : 0xB7)}));
    // Only the output is left behind.
    EXPECT_EQ(out_.Names(), std::vector<std::string>{"out.mpg"});
}

INSTANTIATE_TEST_SUITE_P(
    Table, AviToMpegCases,
    testing::Values(
        AviCase{"RawWithPcm", "rawvideo -pix_fmt bgr24", "pcm_s16le", "25", 30, 2, 30},
        AviCase{"RawWithAdpcm", "rawvideo -pix_fmt bgr24", "adpcm_ms", "25", 11, 2, 11},
        AviCase{"MjpegWithoutSound", "mjpeg", "", "25", 10, 2, 10},
        AviCase{"OneFrameWithPcm", "rawvideo -pix_fmt bgr24", "pcm_s16le", "25", 1, 2, 1},
        AviCase{"FifteenTo30", "rawvideo -pix_fmt bgr24", "pcm_s16le", "15", 15, 0, 30},
        AviCase{"ThirtyTo23976", "rawvideo -pix_fmt bgr24", "", "30", 30, 4, 23},
        AviCase{"OddSizeAt2997", "rawvideo -pix_fmt bgr24", "pcm_s16le", "30000/1001", 12, 1, 12,
                350, 238},
        AviCase{"LargeAt24", "rawvideo -pix_fmt bgr24", "pcm_u8", "24", 13, 3, 13, 480, 480}),
    [](const testing::TestParamInfo<AviCase>& param) { return std::string(param.param.name); });

TEST_F(AviToMpeg, ConvertsASectionWithItsSound) {
    const std::string avi = MakeAvi("rawvideo -pix_fmt bgr24", "pcm_s16le", 40);
    job_.inputs.section = Section{5, 24};
    ASSERT_EQ(Convert(avi), kOk);
    ExpectDecodesCleanly();
    EXPECT_EQ(VideoFrames(), 20);
    // The sound lasts as long as the pictures, to within an audio frame.
    const size_t bytes = Ffmpeg("-i " + output_ + " -map 0:a -f s16le -").size();
    EXPECT_NEAR(static_cast<double>(bytes) / 4 / 44100, 20 / 25.0, 1152.0 / 44100);
    // The phases follow each other, each rising to its end.
    std::vector<ProgressKind> phases;
    int last = 0;
    for (const Report& report : reports_) {
        if (phases.empty() || phases.back() != report.kind) {
            phases.push_back(report.kind);
            last = 0;
        }
        EXPECT_GE(report.permille, last);
        EXPECT_LE(report.permille, kPermilleDone);
        last = report.permille;
    }
    EXPECT_EQ(phases, (std::vector<ProgressKind>{ProgressKind::kVideo, ProgressKind::kAudio,
                                                 ProgressKind::kInterleaving}));
    EXPECT_EQ(reports_.back().permille, kPermilleDone);
    // One report per picture when interleaving.
    EXPECT_EQ(std::count_if(reports_.begin(), reports_.end(),
                            [](const Report& r) { return r.kind == ProgressKind::kInterleaving; }),
              20);
}

// At 60 KB/s with layer I at 448 kbit/s the pictures get 32 kbit/s, which 480 x 480 pictures
// cannot keep to even with nothing but their DC coefficients and their motion: the file is
// written, and said to be over its rate. At 150 KB/s it is not.
TEST_F(AviToMpeg, AFileOverItsDataRateIsWrittenAndSaidToBe) {
    const std::string avi = MakeAvi("rawvideo -pix_fmt bgr24", "pcm_s16le", 50, "25", "176x144");
    options_ = {0, 60, 1, 0, 448, 2, 480, 480};
    videoBitRate_ = (60 - 448 / 8) * 8192;
    EXPECT_EQ(Convert(avi, 2, 480, 480), kMsgDataRateExceeded);
    ExpectDecodesCleanly();
    EXPECT_GT(static_cast<double>(ReadBytes(output_).size()), 60 * 1024 * 2 * 1.05);
    options_ = {0, 150, 2, 0, 128, 2, 176, 144};
    videoBitRate_ = (150 - 128 / 8) * 8192;
    EXPECT_EQ(Convert(avi, 2, 176, 144), kOk);
    EXPECT_EQ(out_.Names(), std::vector<std::string>{"out.mpg"});
}

// 32 kbit/s asked for stereo sound is encoded at 64; the pictures get what is left, and the file
// keeps to its 60 KB/s.
TEST_F(AviToMpeg, TheVideoGetsTheDataRateLessTheSoundAsEncoded) {
    const std::string avi = MakeAvi("rawvideo -pix_fmt bgr24", "pcm_s16le", 100, "25", "176x144");
    for (const int dataRate : {60, 70, 80}) {
        options_ = {0, dataRate, 2, 0, 32, 2, 176, 144};
        videoBitRate_ = VideoBitRate(options_, 2);
        EXPECT_EQ(Convert(avi, 2, 176, 144), kOk) << dataRate;
        EXPECT_LE(static_cast<double>(ReadBytes(output_).size()), dataRate * 1024 * 4 * 1.01)
            << dataRate;
    }
}

// Twenty seconds at the program's defaults for 352 x 288 (150 KB/s, layer II at 128 kbit/s), as
// the system target decoder takes them in: no picture or audio frame late, no buffer overflowing.
TEST_F(AviToMpeg, TheDefaultsKeepWhatTheSystemHeaderPromises) {
    const std::string avi = MakeAvi("rawvideo -pix_fmt bgr24", "pcm_s16le", 500, "25", "352x288");
    options_ = {1, 150, 2, 1, 128, 2, 352, 288};
    videoBitRate_ = (150 - 128 / 8) * 8192;
    ASSERT_EQ(Convert(avi, 2, 352, 288), kOk);
    const TargetDecoderReport report = RunTargetDecoder(ReadBytes(output_));
    EXPECT_EQ(TargetDecoderFaults(report), "");
    EXPECT_EQ(report.video.units, 500);
    EXPECT_TRUE(report.constrained);
}

TEST_F(AviToMpeg, WithoutSoundWritesTheVideoStreamStraightToTheOutput) {
    ASSERT_EQ(Convert(MakeAvi("rawvideo -pix_fmt bgr24", "", 12)), kOk);
    EXPECT_EQ(Trim(Ffprobe("-show_entries format=format_name -of csv=p=0 " + output_)),
              "mpegvideo");
    EXPECT_EQ(VideoFrames(), 12);
}

TEST_F(AviToMpeg, ASectionBeyondTheEndIsAnErrorAndLeavesNothing) {
    const std::string avi = MakeAvi("rawvideo -pix_fmt bgr24", "pcm_s16le", 10);
    job_.inputs.section = Section{5, 10};
    EXPECT_EQ(Convert(avi), kMsgCannotRead);
    EXPECT_TRUE(out_.Names().empty());
    // The file is closed again: the next job can open it.
    job_.inputs.section = Section{5, 9};
    EXPECT_EQ(Convert(avi), kOk);
}

TEST_F(AviToMpeg, AStopEndsTheJobWithoutTemporaryFiles) {
    const std::string avi = MakeAvi("rawvideo -pix_fmt bgr24", "pcm_s16le", 20);
    JobInputs& inputs = job_.inputs;
    ASSERT_EQ(RAVIGetInfo(avi.c_str(), &inputs.aviInfo), kOk);
    inputs.outputDirectory = out_.Path();
    inputs.aviOptions = {0, 150, 2, 0, 128, 2, 64, 48};
    uint32_t bitRate = 1'000'000;
    AudioEncodeParams audio{2, 0, 128, 0};
    const auto stop = [](const ProgressRecord&, ProgressKind, int permille) {
        return permille >= 500 ? ProgressAnswer::kStop : ProgressAnswer::kGoOn;
    };
    EXPECT_EQ(ConvertAVItoMPEG(job_, avi, output_, bitRate, audio, stop), kStopped);
    for (const std::string& name : out_.Names()) EXPECT_EQ(name.find("~~temp"), std::string::npos);
}

}  // namespace
