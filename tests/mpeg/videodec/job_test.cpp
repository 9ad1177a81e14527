// MPEG to AVI as the program runs it, judged by ffmpeg: every frame there, close to ffmpeg's own
// decode of the source, and the sound as long as the source's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "mpeg/videodec/colour.h"
#include "mpeg/videodec/frame_count.h"
#include "mpeg/videodec/mpeg_to_avi.h"
#include "tests/mpeg/videodec/clips.h"

namespace {

constexpr ProgressAnswer kGoOn = ProgressAnswer::kGoOn;
constexpr ProgressAnswer kStop = ProgressAnswer::kStop;

ProgressAnswer GoOn(const ProgressRecord&, ProgressKind, int) {
    return kGoOn;
}

MpegToAviOptions UncompressedOptions(int width, int height) {
    MpegToAviOptions options{};
    options.width = width;
    options.height = height;
    options.dataType = 24;
    options.quality = 10000;
    options.keyFrameEvery = 1;
    options.interleave = 1;
    options.packEvery = 1;
    options.dataRate = UINT16_MAX;  // KB/s: no warning
    options.audio.format = MakePcmFormat<WAVEFORMATEX>(44100, 16, 2);
    return options;
}

// ffmpeg's pictures, turned into bitmaps by our colour formula, top row first.
// A cut file is decoded as far as ffmpeg goes without complaint.
std::vector<Bytes> FfmpegBitmaps(const std::string& path, int width, int height, bool isCut) {
    const int chromaWidth = (width + 1) / 2;
    const int chromaHeight = (height + 1) / 2;
    const size_t lumaSize = static_cast<size_t>(width) * height;
    const size_t frameSize = lumaSize + 2 * static_cast<size_t>(chromaWidth) * chromaHeight;
    std::vector<Bytes> bitmaps;
    const std::vector<Bytes> decoded =
        isCut ? SplitFrames(
                    RunCommand({"ffmpeg", "-nostdin", "-v", "quiet", "-i", path, "-an", "-vf",
                                "setpts=N/TB", "-fps_mode", "passthrough", "-f", "rawvideo", "-"})
                        .output,
                    frameSize)
              : DecodeWithFfmpeg(path, frameSize);
    for (const Bytes& planes : decoded) {
        const uint8_t* cb = &planes[lumaSize];
        const uint8_t* cr = cb + static_cast<size_t>(chromaWidth) * chromaHeight;
        Bytes& bitmap = bitmaps.emplace_back(lumaSize * 3);
        for (int row = 0; row < height; ++row) {
            videodec::ConvertRow(&planes[static_cast<size_t>(row) * width],
                                 cb + static_cast<size_t>(row / 2) * chromaWidth,
                                 cr + static_cast<size_t>(row / 2) * chromaWidth,
                                 &bitmap[static_cast<size_t>(row) * width * 3], width);
        }
    }
    return bitmaps;
}

std::vector<Bytes> AviBitmaps(const std::string& path, int width, int height) {
    return SplitFrames(Ffmpeg("-i " + path +
                              " -map 0:v -fps_mode passthrough -f rawvideo "
                              "-pix_fmt bgr24 -"),
                       static_cast<size_t>(width) * height * 3);
}

// In seconds; 0 without a sound stream.
double SoundLength(const std::string& path) {
    if (Ffprobe("-v error -select_streams a -show_entries stream=index -of csv=p=0 " + path)
            .empty()) {
        return 0;
    }
    const std::string samples =
        Ffmpeg("-i " + path + " -map 0:a? -ac 1 -ar 44100 -f s16le -acodec pcm_s16le -");
    return static_cast<double>(samples.size()) / 2 / 44100;
}

struct JobCase {
    Clip clip;
    int cutPercent = 100;  // of the file that is left
};

class JobTest : public testing::Test {
  protected:
    ~JobTest() override { CloseMPEGDecode(); }

    ResultCode Convert(const std::string& source, const std::string& destination,
                       DecodeRequest request = {}, const ProgressCallback& callback = GoOn) {
        job_.inputs.outputDirectory = directory_.Path();
        job_.inputs.mpegOptions = UncompressedOptions(width_, height_);
        request.source = source;
        request.destination = destination;
        return ConvertMPEGtoAVI(job_, request, callback);
    }

    void UseClip(const Clip& clip) {
        width_ = clip.width;
        height_ = clip.height;
    }

    TempDir directory_;
    Job job_;
    int width_ = 96;
    int height_ = 80;
};

void PrintTo(const JobCase& job, std::ostream* out) {
    *out << job.clip.name;
}

class MpegToAvi : public JobTest, public testing::WithParamInterface<JobCase> {};

TEST_P(MpegToAvi, WritesEveryFrameCloseToFfmpegWithAllTheSound) {
    const JobCase& job = GetParam();
    UseClip(job.clip);
    std::string source = MakeClip(directory_, job.clip);
    if (job.cutPercent < 100) {
        Bytes bytes = ReadBytes(source);
        bytes.resize(bytes.size() * job.cutPercent / 100);
        source = directory_ / "cut.mpg";
        WriteBytes(source, bytes);
    }
    const std::string avi = directory_ / "out.avi";
    ASSERT_EQ(Convert(source, avi), kOk);
    std::vector<std::string> files{job.clip.name + std::string(".mpg"), "out.avi"};
    if (job.cutPercent < 100) files.emplace_back("cut.mpg");
    std::ranges::sort(files);
    EXPECT_EQ(directory_.Names(), files);

    const bool isCut = job.cutPercent < 100;
    const std::vector<Bytes> theirs = FfmpegBitmaps(source, width_, height_, isCut);
    const std::vector<Bytes> ours = AviBitmaps(avi, width_, height_);
    EXPECT_EQ(CountMpegFrames(source), std::ssize(ours));
    // The last picture of a cut file is partly made up, by each decoder in its own way, and so are
    // the two B pictures shown before it.
    const size_t compared = isCut ? std::min(ours.size(), theirs.size()) - 3 : theirs.size();
    if (!isCut) {
        ASSERT_EQ(std::ssize(theirs), job.clip.frames);
        ASSERT_EQ(ours.size(), theirs.size());
    }
    ASSERT_GE(ours.size(), compared);
    double lowest = 99;
    for (size_t n = 0; n < compared; ++n) lowest = std::min(lowest, Psnr(ours[n], theirs[n]));
    EXPECT_GE(lowest, 30);
    RecordProperty("lowest_psnr", std::to_string(lowest));

    const double rate = job.clip.rate == std::string("25")           ? 25
                        : job.clip.rate == std::string("30000/1001") ? 30000.0 / 1001
                                                                     : 24000.0 / 1001;
    const double sound = SoundLength(avi);
    if (job.clip.hasSound) {
        // As long as the pictures, unless the sound of the source ends first.
        const double pictures = static_cast<double>(ours.size()) / rate;
        EXPECT_NEAR(sound, std::min(pictures, SoundLength(source)), 0.010);
    } else {
        EXPECT_EQ(sound, 0);
    }
    EXPECT_EQ(job_.inputs.mpegInfo.width, width_);
    EXPECT_EQ(job_.inputs.mpegInfo.audio.sampleRate, job.clip.hasSound ? 44100 : 0);
}

const JobCase kJobs[] = {
    {{"OpenGroups2997", "-g 12 -bf 2 -f mpeg", 40, 96, 80, "30000/1001", true}},
    {{"Vcd23976", "-g 15 -bf 0 -f vcd", 30, 96, 80, "24000/1001", true}},
    {{"ClosedGroups", "-g 9 -bf 2 -flags +cgop -sc_threshold 1000000000 -f mpeg1video", 30}},
    {{"SystemWithoutSound", "-g 6 -bf 2 -f mpeg", 20}},
    {{"IntraOnlyLate", "-g 1 -timecode 01:00:00:00 -f mpeg", 12, 96, 80, "25", true}},
    {{"OnePicture", "-f mpeg", 1, 16, 16}},
    {{"OddSize", "-g 6 -bf 1 -f mpeg1video", 20, 101, 67}},
    {{"CutOff", "-g 6 -bf 2 -f mpeg", 30, 96, 80, "25", true}, 40},
};
INSTANTIATE_TEST_SUITE_P(, MpegToAvi, testing::ValuesIn(kJobs),
                         [](const auto& entry) { return entry.param.clip.name; });

}  // namespace
