// MPEG to AVI as the program runs it, judged by ffmpeg: every frame there, close to ffmpeg's own
// decode of the source, and the sound as long as the source's.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <sstream>
#include <tuple>

#include "mpeg/videodec/colour.h"
#include "mpeg/videodec/frame_count.h"
#include "mpeg/videodec/gop_cache.h"
#include "mpeg/videodec/gop_index.h"
#include "mpeg/videodec/mpeg_to_avi.h"
#include "tests/mpeg/videodec/clips.h"

namespace {

constexpr ProgressAnswer kGoOn = ProgressAnswer::kGoOn;
constexpr ProgressAnswer kStop = ProgressAnswer::kStop;

// The default callback of JobTest::Convert, for tests that let a job run to its end.
ProgressAnswer GoOn(const ProgressRecord&, ProgressKind, int) {
    return kGoOn;
}

// The settings that JobTest::Convert puts into the job before each call. Size and data rate are
// parameters because tests change them: a width of 0 provokes a refusal, and a data rate of 1 is
// slower than the pictures need.
MpegToAviOptions UncompressedOptions(int width, int height, uint16_t dataRate) {
    MpegToAviOptions options{};
    options.width = width;
    options.height = height;
    options.dataType = 24;
    options.quality = 10000;
    options.keyFrameEvery = 1;
    options.interleave = 1;
    options.packEvery = 1;
    options.dataRate = dataRate;  // KB/s
    options.audio.format = MakePcmFormat<WAVEFORMATEX>(44100, 16, 2);
    return options;
}

// ffmpeg's pictures, turned into bitmaps by our colour formula, top row first.
// A cut file is decoded as far as ffmpeg goes without complaint.
std::vector<Bytes> FfmpegBitmaps(const std::string& path, int width, int height, bool isCut) {
    // Chroma planes have half the size of the luma plane, rounded up. At 101 x 67 they are 51 x
    // 34, so a frame takes 6767 + 2 * 1734 = 10235 bytes. Rounding down would shift each frame
    // after the first.
    const int chromaWidth = (width + 1) / 2;
    const int chromaHeight = (height + 1) / 2;
    const size_t lumaSize = static_cast<size_t>(width) * height;
    const size_t frameSize = lumaSize + 2 * static_cast<size_t>(chromaWidth) * chromaHeight;
    std::vector<Bytes> bitmaps;
    // For a cut file just the output of the command is used and its exit status is ignored, since
    // ffmpeg may report an error at the torn end. Numbering the frames anew with setpts and
    // passing them through keeps ffmpeg from repeating or dropping any.
    const std::vector<Bytes> decoded =
        isCut ? SplitFrames(
                    RunCommand({"ffmpeg", "-nostdin", "-v", "quiet", "-i", path, "-an", "-vf",
                                "setpts=N/TB", "-fps_mode", "passthrough", "-f", "rawvideo", "-"})
                        .output,
                    frameSize)
              : DecodeWithFfmpeg(path, frameSize);
    for (const Bytes& planes : decoded) {
        // The planes follow each other without padding: luma, then Cb, then Cr.
        const uint8_t* cb = &planes[lumaSize];
        const uint8_t* cr = cb + static_cast<size_t>(chromaWidth) * chromaHeight;
        Bytes& bitmap = bitmaps.emplace_back(lumaSize * 3);
        for (int row = 0; row < height; ++row) {
            // Two luma rows share one chroma row, hence row / 2. With 67 rows the last one, row
            // 66, takes chroma row 33, the last of 34.
            videodec::ConvertRow(&planes[static_cast<size_t>(row) * width],
                                 cb + static_cast<size_t>(row / 2) * chromaWidth,
                                 cr + static_cast<size_t>(row / 2) * chromaWidth,
                                 &bitmap[static_cast<size_t>(row) * width * 3], width);
        }
    }
    return bitmaps;
}

// Gives the same layout as FfmpegBitmaps, three bytes a pixel with the top row first and no
// padding, so that the two can be compared byte by byte. Passthrough matters: a repeated or
// dropped frame would falsify the counts that the tests check.
std::vector<Bytes> AviBitmaps(const std::string& path, int width, int height) {
    return SplitFrames(Ffmpeg("-i " + path +
                              " -map 0:v -fps_mode passthrough -f rawvideo "
                              "-pix_fmt bgr24 -"),
                       static_cast<size_t>(width) * height * 3);
}

// Mono at 44100 Hz, of the first sound stream; none without one.
std::vector<int16_t> SoundOf(const std::string& path) {
    // Asked first, because mapping 0:a:0 makes ffmpeg fail on a file that has no sound stream.
    if (Ffprobe("-v error -select_streams a -show_entries stream=index -of csv=p=0 " + path)
            .empty()) {
        return {};
    }
    // The samples come out as little-endian 16-bit values and are copied as they are, which relies
    // on a little-endian machine.
    const std::string bytes = Ffmpeg("-i " + path + " -map 0:a:0 -ac 1 -ar 44100 -f s16le -");
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// The sound of a source as it is heard from its first picture on, where the time stamps say.
std::vector<int16_t> SoundFromFirstPicture(const std::string& path) {
    std::vector<int16_t> samples = SoundOf(path);
    const auto startOf = [&](const char* stream) {
        return std::stod(
            Ffprobe(Format("-v error -select_streams %s -show_entries "
                           "stream=start_time -of csv=p=0 %s",
                           stream, path.c_str())));
    };
    // The lead is how much sound comes before the first picture, in samples. With pictures
    // starting at 0.540 s and sound at 0.500 s it is 0.040 * 44100 = 1764 samples, which are cut
    // off. A negative lead means a late sound and becomes that many zeros in front.
    const auto lead = std::lround((startOf("v:0") - startOf("a:0")) * 44100);
    if (lead >= 0) {
        // The lead is capped at the length of the sound, since erasing past the end is undefined.
        // Sound that ends before the first picture leaves an empty result.
        samples.erase(samples.begin(), samples.begin() + std::min<size_t>(lead, samples.size()));
    } else {
        samples.insert(samples.begin(), -lead, 0);
    }
    return samples;
}

// In seconds.
double SoundLength(const std::string& path) {
    return static_cast<double>(SoundOf(path).size()) / 44100;
}

// Over the first samples of the first.
double SoundSnr(const std::vector<int16_t>& a, const std::vector<int16_t>& b, size_t count) {
    // Samples that b lacks count as 0, so a sound that breaks off early shows up as noise instead
    // of being passed over. Samples that a lacks are not compared, so the caller has to check the
    // length separately.
    double signal = 0;
    double noise = 0;
    for (size_t i = 0; i < std::min(count, a.size()); ++i) {
        const double other = i < b.size() ? b[i] : 0;
        signal += static_cast<double>(a[i]) * a[i];
        noise += (a[i] - other) * (a[i] - other);
    }
    // The limits keep the logarithm finite. Two silent sounds give 10 * log10(1 / 1e-9) = 90 dB,
    // and identical ones at least that.
    return 10 * std::log10(std::max(signal, 1.0) / std::max(noise, 1e-9));
}

// One row of the conversion test: the clip to make, and how much of the file is kept before it is
// converted.
struct JobCase {
    Clip clip;
    int cutPercent = 100;  // of the file that is left
};

// The shared base of the tests. It holds a job and a temporary directory, and the size and data
// rate from which Convert builds the options anew on each call. What a test sets elsewhere in
// job_, such as sectionStart, stays for the next call until it is reset.
class JobTest : public testing::Test {
  protected:
    // Runs before the members are destroyed, so decoding is closed while the directory and the job
    // still exist.
    ~JobTest() override { CloseMPEGDecode(); }

    // Source and destination in the request are overwritten here, so callers fill in just the
    // other fields. An empty destination shows the frames instead of writing a file. Changes to
    // the options must go through width_, height_ and dataRate_, as mpegOptions is replaced here.
    ResultCode Convert(const std::string& source, const std::string& destination,
                       DecodeRequest request = {}, const ProgressCallback& callback = GoOn) {
        job_.inputs.outputDirectory = directory_.Path();
        job_.inputs.mpegOptions = UncompressedOptions(width_, height_, dataRate_);
        request.source = source;
        request.destination = destination;
        return ConvertMPEGtoAVI(job_, request, callback);
    }

    // To be called before Convert when a clip is not 96 x 80, since the size goes both into the
    // options and into the splitting of decoded frames.
    void UseClip(const Clip& clip) {
        width_ = clip.width;
        height_ = clip.height;
    }

    std::vector<Bytes> Frames(const std::string& avi) const {
        return AviBitmaps(avi, width_, height_);
    }

    // The bitmaps that a call without a destination shows, bottom row first, and the progress
    // reported with each.
    std::vector<Bytes> Show(const std::string& source, int first, int last,
                            std::vector<int>* permilles = nullptr, bool scratchPadOpen = false) {
        // The pixels are copied during the callback, because the record is lent for that call.
        // Reports of other kinds, and those without a picture, are passed over, so shown and
        // permilles grow together. A last of -1 plays to the end.
        std::vector<Bytes> shown;
        const auto callback = [&](const ProgressRecord& record, ProgressKind kind, int permille) {
            if (kind == ProgressKind::kVideo && record.framePixels != nullptr) {
                shown.emplace_back(record.framePixels,
                                   record.framePixels + record.frameHeader->biSizeImage);
                if (permilles != nullptr) permilles->push_back(permille);
            }
            return kGoOn;
        };
        const DecodeRequest request{.first = first, .last = last, .scratchPadOpen = scratchPadOpen};
        const ResultCode result = Convert(source, "", request, callback);
        // With the scratch pad open the result must be exactly kOk. Without it, a run may also end
        // with kFinished, which is not a failure here.
        if (scratchPadOpen) {
            EXPECT_EQ(result, kOk);
        } else {
            EXPECT_TRUE(result == kOk || result == kFinished) << result;
        }
        return shown;
    }

    TempDir directory_;
    Job job_;
    int width_ = 96;
    int height_ = 80;
    uint16_t dataRate_ = UINT16_MAX;  // no warning
};

// GoogleTest finds this by its name and prints the clip's name in messages instead of the raw
// bytes of the struct.
void PrintTo(const JobCase& job, std::ostream* out) {
    *out << job.clip.name;
}

class MpegToAvi : public JobTest, public testing::WithParamInterface<JobCase> {};

// Converts one clip, then compares the AVI with ffmpeg's decode of the same source: the files left
// behind, the number of frames, the likeness of each, and the length and content of the sound.
// Last comes the source description that the job leaves in mpegInfo.
TEST_P(MpegToAvi, WritesEveryFrameCloseToFfmpegWithAllTheSound) {
    const JobCase& job = GetParam();
    UseClip(job.clip);
    std::string source = MakeClip(directory_, job.clip);
    if (job.cutPercent < 100) {
        Bytes bytes = ReadBytes(source);
        // Integer arithmetic that rounds down: 40 percent of 100001 bytes keeps 40000.
        bytes.resize(bytes.size() * job.cutPercent / 100);
        source = directory_ / "cut.mpg";
        WriteBytes(source, bytes);
    }
    const std::string avi = directory_ / "out.avi";
    job_.inputs.mpegInfo.audio = {8000, 8, 1, 1, 1, ChannelMode::kMono};  // of an earlier source
    ASSERT_EQ(Convert(source, avi), kOk);
    std::vector<std::string> files{job.clip.name + std::string(".mpg"), "out.avi"};
    if (job.cutPercent < 100) files.emplace_back("cut.mpg");
    // Comparing the whole directory also proves that the job left no temporary file behind. The
    // list is sorted to match the order of Names().
    std::ranges::sort(files);
    EXPECT_EQ(directory_.Names(), files);

    const bool isCut = job.cutPercent < 100;
    const std::vector<Bytes> theirs = FfmpegBitmaps(source, width_, height_, isCut);
    const std::vector<Bytes> ours = AviBitmaps(avi, width_, height_);
    EXPECT_EQ(CountMpegFrames(source), std::ssize(ours));
    // The last picture of a cut file is partly made up, by each decoder in its own way, and so are
    // the two B pictures shown before it.
    const size_t compared = isCut ? std::min(ours.size(), theirs.size()) - 3 : theirs.size();
    // These are assertions that end the test, since the loop below indexes both lists up to
    // compared and must not run past the shorter one.
    if (!isCut) {
        ASSERT_EQ(std::ssize(theirs), job.clip.frames);
        ASSERT_EQ(ours.size(), theirs.size());
    }
    ASSERT_GE(ours.size(), compared);
    // Starts at 99 as a ceiling, so identical pictures are recorded as 99 and not as infinity. A
    // single poor frame pulls the result down, where an average would hide it.
    double lowest = 99;
    for (size_t n = 0; n < compared; ++n) lowest = std::min(lowest, Psnr(ours[n], theirs[n]));
    EXPECT_GE(lowest, 30);
    RecordProperty("lowest_psnr", std::to_string(lowest));

    // The rate is text, so it is compared through std::string. Comparing the pointers would depend
    // on how literals are stored. What is neither 25 nor 30000/1001 is taken as 24000/1001, so a
    // clip with a new rate needs a branch here.
    const double rate = job.clip.rate == std::string("25")           ? 25
                        : job.clip.rate == std::string("30000/1001") ? 30000.0 / 1001
                                                                     : 24000.0 / 1001;
    const std::vector<int16_t> samples = SoundOf(avi);
    const double sound = static_cast<double>(samples.size()) / 44100;
    if (job.clip.hasSound) {
        // As long as the pictures, unless the sound of the source ends first.
        const double pictures = static_cast<double>(ours.size()) / rate;
        const std::vector<int16_t> original = SoundFromFirstPicture(source);
        EXPECT_NEAR(sound, std::min(pictures, static_cast<double>(original.size()) / 44100), 0.010);
        // Where a cut leaves part of an audio frame, ffmpeg makes noise of it, and we silence.
        constexpr size_t kAudioFrame = 1152;
        // For a cut file the last 1152 samples are left out of the comparison. The length check
        // above still covers them.
        const size_t heard = samples.size() - (isCut ? std::min(samples.size(), kAudioFrame) : 0);
        EXPECT_GE(SoundSnr(samples, original, heard), 40);
    } else {
        EXPECT_EQ(sound, 0);
    }
    EXPECT_EQ(job_.inputs.mpegInfo.width, width_);
    // The job was given false audio values before the run. A clip without sound must reset them to
    // 0, not merely leave them alone.
    const MpegAudioInfo& audio = job_.inputs.mpegInfo.audio;
    EXPECT_EQ(std::tuple(audio.sampleRate, audio.channels),
              job.clip.hasSound ? std::tuple(44100, 2) : std::tuple(0, 0));
}

// The names serve as file names and as test names, so they must be unique and made of letters,
// digits or underscores. The trailing 40 of the last row is cutPercent, and the other rows keep
// the whole file.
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

namespace {

// Turns a top-down bitmap of ffmpeg's into the bottom-up one of a DIB.
Bytes BottomUp(const Bytes& bitmap, int width, int height) {
    // Rows are copied without padding. That fits a DIB, whose rows are padded to four bytes, while
    // width * 3 is a multiple of 4, as with 96 * 3 = 288.
    Bytes flipped;
    const size_t row = static_cast<size_t>(width) * 3;
    for (int y = height - 1; y >= 0; --y) {
        flipped.insert(flipped.end(), &bitmap[y * row], &bitmap[y * row] + row);
    }
    return flipped;
}

// Lasts 30 / 25 = 1.2 s in groups of 6 pictures, so that sections can start inside a group as well
// as at its head.
const Clip kSounding{"sounding", "-g 6 -bf 2 -f mpeg", 30, 96, 80, "25", true};

// The whole conversion is the reference. Frames of a section and of a frame step must equal its
// frames byte for byte, because the same decoder makes both and where it starts must not show.
TEST_F(JobTest, ASectionAndAFrameStepWriteTheFramesOfTheWholeFile) {
    const std::string source = MakeClip(directory_, kSounding);
    const std::string whole = directory_ / "whole.avi";
    ASSERT_EQ(Convert(source, whole), kOk);
    const std::vector<Bytes> all = Frames(whole);
    ASSERT_EQ(all.size(), 30u);

    GopIndex fresh;
    // The callback answers false throughout and the index is expected to be complete. The same
    // index then goes through the cache file, so that the loop can use both.
    ASSERT_EQ(BuildGopIndex(source, fresh, [](int) { return false; }), kOk);
    SaveGopIndexCache(directory_.Path(), source, fresh);
    const GopIndex cached = LoadGopIndexCache(directory_.Path(), source).value();
    // The last section runs past the end of the file.
    for (const auto& [first, last] : {std::pair(10, 19), {0, 0}, {13, 13}, {25, 45}}) {
        // Even starts (10 and 0) take their entry from the fresh index, odd ones (13 and 25) from
        // the one read back, so an entry damaged by saving or loading would show as a wrong frame.
        job_.inputs.sectionStart = FindGopEntry(first % 2 == 0 ? fresh : cached, first);
        const std::string section = directory_ / "section.avi";
        ASSERT_EQ(Convert(source, section, {.first = first, .last = last}), kOk);
        const std::vector<Bytes> frames = Frames(section);
        // Frame 29 is the last of the clip. The section from 25 to 45 therefore yields 29 - 25 + 1
        // = 5 frames.
        const int count = std::min(last, 29) - first + 1;
        ASSERT_EQ(std::ssize(frames), count) << first;
        for (int n = 0; n < count; ++n) EXPECT_TRUE(frames[n] == all[first + n]) << first + n;
        EXPECT_NEAR(SoundLength(section), count / 25.0, 0.010) << first;
    }
    // The entry belongs to the last section and would otherwise go along into the next conversion,
    // which starts at the beginning of the file.
    job_.inputs.sectionStart.reset();

    const std::string halved = directory_ / "halved.avi";
    ASSERT_EQ(Convert(source, halved, {.output = {1, 6500, 1, 2}}), kOk);
    const std::vector<Bytes> frames = Frames(halved);
    ASSERT_EQ(frames.size(), 15u);
    // Frame n of the result is frame 2n of the source. With 15 frames at 12.5 per second the
    // pictures still last 1.2 s, so the sound must keep its full length.
    for (size_t n = 0; n < frames.size(); ++n) EXPECT_TRUE(frames[n] == all[2 * n]) << n;
    EXPECT_NEAR(SoundLength(halved), 30 / 25.0, 0.010);
    EXPECT_EQ(Ffprobe("-v error -select_streams v -show_entries stream=r_frame_rate -of csv=p=0 " +
                      halved),
              "25/2\n");
}

// An existing file must survive a stop during the pictures, a stop during the sound and a refusal
// of the options. Without an older file, a stop keeps what was written.
TEST_F(JobTest, AStopOrAFailureLeavesTheOlderFileAsItWas) {
    const std::string source = MakeClip(directory_, kSounding);
    const std::string avi = directory_ / "out.avi";
    WriteText(avi, "older");
    const auto stopAt = [](ProgressKind stopKind, int stopFrame) {
        // Captures by value, because the returned callback is called after the parameters of
        // stopAt are gone. For sound the frame number is ignored and the first report stops the
        // job.
        return [=](const ProgressRecord& record, ProgressKind kind, int) {
            return kind == stopKind &&
                           (kind == ProgressKind::kAudio || record.frameNumber == stopFrame)
                       ? kStop
                       : kGoOn;
        };
    };
    EXPECT_EQ(Convert(source, avi, {}, stopAt(ProgressKind::kVideo, 5)), kStopped);
    EXPECT_EQ(Convert(source, avi, {}, stopAt(ProgressKind::kAudio, 0)), kStopped);
    job_.inputs.mpegOptions.width = 0;
    width_ = 0;
    EXPECT_EQ(Convert(source, avi), kMsgCannotCompress);
    EXPECT_EQ(ReadText(avi), "older");
    // No half-written file may remain beside the older one either.
    EXPECT_EQ(directory_.Names(), (std::vector<std::string>{"out.avi", "sounding.mpg"}));

    // Where there was no file, the frames before the stop are kept.
    UseClip(kSounding);
    const std::string fresh = directory_ / "fresh.avi";
    EXPECT_EQ(Convert(source, fresh, {}, stopAt(ProgressKind::kVideo, 5)), kStopped);
    // The stop comes with the report for frame 5, so frames 0 to 4 are in the file.
    EXPECT_EQ(Frames(fresh).size(), 5u);
    // Also when they came faster than the data rate asked for.
    dataRate_ = 1;
    const std::string fast = directory_ / "fast.avi";
    EXPECT_EQ(Convert(source, fast, {}, stopAt(ProgressKind::kVideo, 5)), kStopped);
    EXPECT_EQ(Frames(fast).size(), 5u);
    EXPECT_EQ(Convert(source, directory_ / "none/x.avi"), kMsgCannotCreate);
}

// Uses a limit on file size to make a write fail in mid-job. The clip is made beforehand, since
// child processes inherit the limit.
TEST_F(JobTest, TheFirstFailedWriteEndsTheJob) {
    const std::string source = MakeClip(directory_, {"long", "-f mpeg1video", 40});
    const std::string avi = directory_ / "out.avi";
    // Files of this process can grow no further than this, as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    // The signal is ignored above because exceeding the limit would otherwise kill the process
    // instead of letting the write return an error.
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit kept = limit;
    // 200 KB are 204800 bytes, and a picture takes 96 * 80 * 3 = 23040. Eight pictures fit and the
    // ninth does not, so a job that stops at the first failed write reports far fewer than 40
    // frames. The hard limit stays as it was, or the soft one could not be raised again.
    limit.rlim_cur = 200 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    int calls = 0;
    const ResultCode result =
        Convert(source, avi, {}, [&](const ProgressRecord&, ProgressKind, int) {
            ++calls;
            return kGoOn;
        });
    // Restored before the results are checked, so that a failed check cannot leave the limit in
    // force for the tests that follow.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &kept), 0);
    EXPECT_EQ(result, kMsgCannotWriteAvi);
    EXPECT_TRUE(job_.flags.bWriteFailed);
    EXPECT_LT(calls, 12);
    EXPECT_FALSE(PathExists(avi));
}

// Each kind of unusable source has a message of its own. The calls share one destination, so the
// check at the end shows that none of them left a file there.
TEST_F(JobTest, ASilentOrBrokenSourceIsToldApart) {
    const std::string avi = directory_ / "out.avi";
    EXPECT_EQ(Convert(directory_ / "missing.mpg", avi), kMsgCannotOpen);
    WriteText(directory_ / "empty.mpg", "");
    EXPECT_EQ(Convert(directory_ / "empty.mpg", avi), kMsgEmptySource);
    WriteBytes(directory_ / "text.mpg", Bytes(5000, 'x'));
    EXPECT_EQ(Convert(directory_ / "text.mpg", avi), kMsgNotMpegVideo);
    WriteBytes(directory_ / "pack.mpg",
               Bytes{0, 0, 1, 0xBA, 0x21, 0, 1, 0, 1, 0x80, 0, 1, 0, 0, 1, 0xE0});
    EXPECT_EQ(Convert(directory_ / "pack.mpg", avi), kMsgBadVideoData);
    const Clip mpeg2{"mpeg2", "-c:v mpeg2video -f mpeg", 2};
    EXPECT_EQ(Convert(MakeClip(directory_, mpeg2), avi), kMsgNotMpegVideo);
    EXPECT_FALSE(PathExists(avi));
}

// Cuts and overwrites a good file in 24 ways. The outcome is either a failure with no AVI, or an
// AVI with as many frames as CountMpegFrames finds in the same damaged source.
TEST_F(JobTest, ADamagedSourceEndsWithAMessageOrWithEveryCountedFrame) {
    const Clip clip{"damaged", "-g 6 -bf 2 -f mpeg", 16, 48, 48, "25", true};
    UseClip(clip);
    const Bytes sound = ReadBytes(MakeClip(directory_, clip));
    const std::string source = directory_ / "source.mpg";
    const std::string avi = directory_ / "out.avi";
    // The generator keeps its default seed, so the damage is the same on each run and a failing
    // round can be repeated.
    std::minstd_rand random;
    int written = 0;
    for (int round = 0; round < 24; ++round) {
        Bytes bytes = sound;
        // Even rounds are cut to at least 100 bytes, and round % 7 gives the number of bytes
        // overwritten beyond the first 50. Round 9 changes two bytes of the full length, round 14
        // is just cut, and rounds 7 and 21 stay undamaged.
        if (round % 2 == 0) bytes.resize(100 + random() % (bytes.size() - 100));
        for (int n = round % 7; n > 0; --n) {
            bytes[50 + random() % (bytes.size() - 50)] = static_cast<uint8_t>(random());
        }
        WriteBytes(source, bytes);
        // A failing job leaves an older file in place, so the AVI of the round before would be
        // mistaken for output of this one.
        DeleteFile(avi);
        const ResultCode result = Convert(source, avi);
        if (result != kOk) {
            EXPECT_TRUE(IsFailure(result)) << round;
            EXPECT_FALSE(PathExists(avi)) << round;
            continue;
        }
        EXPECT_EQ(std::ssize(Frames(avi)), CountMpegFrames(source)) << round;
        ++written;
    }
    EXPECT_FALSE(PathExists(directory_ / kTempPcmFile));
    // Guards against a test that passes because nearly each round fails: a third of them must
    // yield an AVI.
    EXPECT_GE(written, 8);
}

// The second clip is the negative of the same pattern, so a frame from the wrong file falls far
// below the likeness asked for. It also has a different length and is a bare video stream.
TEST_F(JobTest, ShowsFramesOfTheFileAskedForEvenWhenItChanges) {
    const std::string a = MakeClip(directory_, {"a", "-g 6 -bf 2 -f mpeg", 20});
    const std::string b = MakeClip(directory_, {"b", "-g 6 -bf 2 -vf negate -f mpeg1video", 40});
    const std::vector<Bytes> ffmpegA = FfmpegBitmaps(a, width_, height_, false);
    const std::vector<Bytes> ffmpegB = FfmpegBitmaps(b, width_, height_, false);
    // Shown bitmaps have the bottom row first, so ffmpeg's are flipped before the comparison.
    const auto near = [&](const Bytes& shown, const Bytes& theirs) {
        return Psnr(shown, BottomUp(theirs, width_, height_)) >= 30;
    };

    // Forward in place, back through a fresh start, and to another file.
    for (const auto& [path, frame, ffmpeg] : {std::tuple(a, 5, &ffmpegA),
                                              {a, 7, &ffmpegA},
                                              {a, 2, &ffmpegA},
                                              {b, 7, &ffmpegB},
                                              {a, 8, &ffmpegA}}) {
        const std::vector<Bytes> shown = Show(path, frame, frame);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(near(shown[0], (*ffmpeg)[frame])) << path << frame;
    }

    // The same name for other content.
    const std::vector<Bytes> played = Show(a, 0, -1);
    ASSERT_EQ(played.size(), 20u);
    std::filesystem::copy_file(b, a, std::filesystem::copy_options::overwrite_existing);
    // The length learned from the old content does not measure the progress through the new.
    std::vector<int> permilles;
    const std::vector<Bytes> replayed = Show(a, 0, -1, &permilles);
    ASSERT_EQ(replayed.size(), 40u);
    EXPECT_TRUE(near(replayed[30], ffmpegB[30]));
    // Measured against the old length of 20 frames, frame 20 would be at the very end. Against the
    // new 40 it is about halfway.
    EXPECT_LT(permilles[20], 900);
    EXPECT_EQ(permilles.back(), 1000);
}

// Plays the clip once, then asks for single frames: the last, one far back, its successor and one
// further on. Equality is exact, since both sides come from the same decoder.
TEST_F(JobTest, TheScratchPadPlaysToTheEndAndOnFromAnyFrame) {
    const std::string a = MakeClip(directory_, {"a", "-g 6 -bf 2 -f mpeg", 20});
    const std::vector<Bytes> played = Show(a, 0, -1, nullptr, true);
    ASSERT_EQ(played.size(), 20u);
    for (const int frame : {19, 3, 4, 12}) {
        const std::vector<Bytes> shown = Show(a, frame, frame, nullptr, true);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(shown[0] == played[frame]) << frame;
    }
    // The parentheses make a vector of the frames between the two iterators. With braces it would
    // hold the two iterators themselves.
    EXPECT_TRUE(Show(a, 15, -1, nullptr, true) == std::vector(played.begin() + 15, played.end()));
}

// Closes the decoder, and shows a frame of another file, from inside the callback of a run. Both
// the outer run and the nested one must give the frames that each gives alone.
TEST_F(JobTest, ACloseOrAnotherCallInTheCourseOfARunWaitsForIt) {
    const std::string a = MakeClip(directory_, {"a", "-g 6 -bf 2 -f mpeg", 20});
    const std::string b = MakeClip(directory_, {"b", "-g 6 -bf 2 -vf negate -f mpeg", 10});
    const std::vector<Bytes> alone = Show(a, 0, -1);
    const std::vector<Bytes> otherAlone = Show(b, 3, 3);
    // Closed so that the run below starts anew and does not continue from the calls that made the
    // references.
    CloseMPEGDecode();

    std::vector<Bytes> shown;
    std::vector<Bytes> nested;
    const ResultCode result =
        Convert(a, "", {}, [&](const ProgressRecord& record, ProgressKind kind, int) {
            if (kind != ProgressKind::kVideo || record.framePixels == nullptr) return kGoOn;
            shown.emplace_back(record.framePixels,
                               record.framePixels + record.frameHeader->biSizeImage);
            // At the fourth picture the nested call uses the same job_ as the run around it. At
            // the eighth there is a close alone, with no call after it.
            if (shown.size() == 4) {
                CloseMPEGDecode();
                nested = Show(b, 3, 3);
            }
            if (shown.size() == 8) CloseMPEGDecode();
            return kGoOn;
        });
    EXPECT_EQ(result, kFinished);
    EXPECT_TRUE(shown == alone);
    EXPECT_TRUE(nested == otherAlone);
    // The closes asked for during the run must not keep the decoder from starting again.
    EXPECT_TRUE(Show(b, 4, 4).size() == 1);
}

TEST_F(JobTest, AProbeDescribesTheSourceFromItsFirstFrame) {
    const std::string source =
        MakeClip(directory_, {"probe", "-g 6 -bf 2 -f mpeg", 20, 96, 80, "30000/1001", true});
    // The order matters: the first pass fills in the audio description, so the zeros expected of
    // the preview show that it is reset and not simply never set.
    for (const bool preview : {false, true}) {
        std::vector<PictureType> types;
        // Stops at the second picture. Two are enough to tell the order of display (I, B) from the
        // order of the file (I, P).
        const auto twoFrames = [&](const ProgressRecord& record, ProgressKind kind, int) {
            if (kind != ProgressKind::kVideo) return kGoOn;
            types.push_back(record.pictureType);
            EXPECT_NE(record.framePixels, nullptr);
            return types.size() == 2 ? kStop : kGoOn;
        };
        CloseMPEGDecode();
        const DecodeRequest request{.first = 0, .last = -1, .preview = preview};
        EXPECT_EQ(Convert(source, "", request, twoFrames), kStopped);
        // In the order of the file the P picture comes before the B pictures that it completes.
        EXPECT_EQ(types, (std::vector{PictureType::kIntra, preview ? PictureType::kPredicted
                                                                   : PictureType::kBidirectional}));
        const MpegFileInfo& info = job_.inputs.mpegInfo;
        EXPECT_EQ(std::tuple(info.rate, info.scale, info.width, info.height),
                  std::tuple(30000, 1001, 96, 80));
        EXPECT_EQ(std::tuple(info.audio.sampleRate, info.audio.channels, info.audio.layer),
                  preview ? std::tuple(0, 0, 0) : std::tuple(44100, 2, 2));
    }
}

}  // namespace

namespace {

// Builds a file with two video and two sound streams. Mixing in pictures of the second would
// disturb the count of 30 and the likeness, and its 1000 Hz tone would ruin the comparison with
// the 440 Hz one.
TEST_F(JobTest, TakesTheFirstStreamOfEachKindAndLeavesTheOthers) {
    // Told apart by their sizes, and by their tones at different rates.
    const std::string source = directory_ / "streams.mpg";
    Ffmpeg(
        "-f lavfi -i testsrc2=s=96x80:r=25,trim=end_frame=30 "
        "-f lavfi -i testsrc=s=64x48:r=25,trim=end_frame=30 -f lavfi -i sine=440:d=1.2 "
        "-f lavfi -i sine=1000:r=32000:d=1.2 -map 0 -map 1 -map 2 -map 3 -threads 1 "
        "-c:v mpeg1video -q:v 4 -g 6 -bf 2 -f mpeg " +
        source);
    const std::string avi = directory_ / "out.avi";
    ASSERT_EQ(Convert(source, avi), kOk);
    EXPECT_EQ(CountMpegFrames(source), 30);
    // ffmpeg shows the larger pictures, and hears the sound stream it numbers first.
    const std::vector<Bytes> theirs = FfmpegBitmaps(source, width_, height_, false);
    const std::vector<Bytes> ours = Frames(avi);
    ASSERT_EQ(theirs.size(), 30u);
    ASSERT_EQ(ours.size(), 30u);
    for (size_t n = 0; n < ours.size(); ++n) EXPECT_GE(Psnr(ours[n], theirs[n]), 30) << n;
    const std::vector<int16_t> sound = SoundOf(avi);
    EXPECT_NEAR(static_cast<double>(sound.size()) / 44100, 1.2, 0.010);
    EXPECT_GE(SoundSnr(sound, SoundFromFirstPicture(source), sound.size()), 40);

    GopIndex index;
    ASSERT_EQ(BuildGopIndex(source, index, [](int) { return false; }), kOk);
    // Pictures of the second video stream must not be counted, or this would be 60.
    EXPECT_EQ(index.pictureCount, 30);
    job_.inputs.sectionStart = FindGopEntry(index, 20);
    const std::string section = directory_ / "section.avi";
    ASSERT_EQ(Convert(source, section, {.first = 20, .last = 29}), kOk);
    // Frames 20 to 29 decoded through the index must equal the tail of the whole conversion, which
    // shows that the section keeps to the same stream.
    EXPECT_TRUE(Frames(section) == std::vector(ours.begin() + 20, ours.end()));
    job_.inputs.sectionStart.reset();
}

// A flash and a click made together, where each stream starts when its source is told to, and
// the sound outlasts the pictures.
struct OutOfStep {
    const char* name;
    int videoStart;  // ms, of whole pictures: ffmpeg rounds it so
    int soundStart;  // ms
    // Passed to ffmpeg as text, and compared as text to get the number. A rate other than 25 is
    // taken as 30000/1001.
    const char* rate = "25";
    int sampleRate = 44100;
    int first = 0;  // the section converted
    int last = -1;
};

class SoundInStep : public JobTest, public testing::WithParamInterface<OutOfStep> {};

// Makes a white frame and a short tone at the same moment, though the streams may start apart, and
// measures the distance between them in the AVI. Converted sections must keep them together just
// as the whole file does.
TEST_P(SoundInStep, AClickIsHeardWithTheFlashMadeWithIt) {
    const OutOfStep& file = GetParam();
    constexpr int kFlashFrame = 50;  // of the pictures
    const double frameRate = file.rate == std::string("25") ? 25 : 30000.0 / 1001;
    // An offset moves a stream as a whole, so the click has to be placed in the sound's own time.
    // With pictures from 40 ms and sound from 16 ms, the flash is at 0.040 + 50 / 25 = 2.040 s and
    // the click at 2.040 - 0.016 = 2.024 s.
    const double flashAt = file.videoStart / 1000.0 + kFlashFrame / frameRate;
    const double clickAt = flashAt - file.soundStart / 1000.0;  // in the sound's own time
    const std::string source = directory_ / "source.mpg";
    // Luma is 235 in the flash frame and 16 elsewhere. The tone of about 1000 Hz lasts 10 ms.
    // Commas inside the expressions are escaped, since ffmpeg would otherwise read them as the
    // start of the next filter.
    Ffmpeg(
        Format("-itsoffset %.3f -f lavfi -i color=black:s=96x80:r=%s:d=4,format=yuv420p,"
               "geq=lum='if(eq(N\\,%d)\\,235\\,16)':cb=128:cr=128 "
               "-itsoffset %.3f -f lavfi -i "
               "aevalsrc='0.8*between(t\\,%.6f\\,%.6f)*sin(6283*t)':s=%d:d=6 "
               "-fps_mode passthrough -threads 1 -c:v mpeg1video -q:v 4 -g 12 -bf 2 -f mpeg %s",
               file.videoStart / 1000.0, file.rate, kFlashFrame, file.soundStart / 1000.0, clickAt,
               clickAt + 0.01, file.sampleRate, source.c_str()));
    if (file.first > 0) {
        GopIndex index;
        ASSERT_EQ(BuildGopIndex(source, index, [](int) { return false; }), kOk);
        job_.inputs.sectionStart = FindGopEntry(index, file.first);
    }
    const std::string avi = directory_ / "out.avi";
    ASSERT_EQ(Convert(source, avi, {.first = file.first, .last = file.last}), kOk);

    const std::vector<Bytes> frames = Frames(avi);
    // One byte of the first pixel is enough, because the whole picture is either black or white.
    // If no flash is found, the iterator is at the end and its position does not match the frame
    // expected.
    const auto flash = std::ranges::find_if(frames, [](const Bytes& f) { return f[0] > 128; });
    ASSERT_EQ(flash - frames.begin(), kFlashFrame - file.first);
    const std::vector<int16_t> sound = SoundOf(avi);
    // The tone peaks near 0.8 * 32767 = 26214, so a threshold of 8000 is reached within its first
    // period but not by the faint noise of the coding.
    const auto click = std::ranges::find_if(sound, [](int16_t s) { return std::abs(s) > 8000; });
    ASSERT_NE(click, sound.end());
    const double flashTime = static_cast<double>(flash - frames.begin()) / frameRate;
    const double clickTime = static_cast<double>(click - sound.begin()) / 44100;
    // One millisecond is about 44 samples, far less than the 40 ms that a picture lasts at 25 per
    // second.
    EXPECT_NEAR(clickTime, flashTime, 0.001);
    RecordProperty("click_after_flash_ms", Format("%.2f", (clickTime - flashTime) * 1000));
    // Silence before a late sound and the cut of an early one leave it as long as the pictures.
    EXPECT_NEAR(static_cast<double>(sound.size()) / 44100,
                static_cast<double>(frames.size()) / frameRate, 0.001);
}

// The sections from 47 to 67 hold 21 frames with the flash as the fourth, at index 50 - 47 = 3.
// The one from 25 to 99 begins at 1.000 s, just where its late sound starts.
const OutOfStep kOutOfStep[] = {
    {"InStep", 0, 0},
    {"InStepInASection", 0, 0, "25", 44100, 47, 67},
    {"SoundLeadsBy24ms", 40, 16},
    {"SoundLeadsBy24msInASection", 40, 16, "25", 44100, 47, 67},
    {"At2997With32kHz", 0, 0, "30000/1001", 32000},
    {"At2997With32kHzInASection", 0, 0, "30000/1001", 32000, 47, 67},
    {"SoundLate", 0, 1000},
    {"SoundEarly", 1000, 0},
    {"SoundLateInASection", 0, 1000, "25", 44100, 25, 99},
};
INSTANTIATE_TEST_SUITE_P(, SoundInStep, testing::ValuesIn(kOutOfStep),
                         [](const auto& entry) { return entry.param.name; });

// Checks each progress value of the sound against the place in the source where ffmpeg finds that
// audio frame. The value must lie between the start of its packet and the end of the next one.
TEST_F(JobTest, TheProgressOfTheSoundFollowsTheBytesDecoded) {
    const std::string source =
        MakeClip(directory_, {"long", "-g 12 -bf 2 -b:a 128k -f mpeg", 250, 96, 80, "25", true});
    std::vector<int> permilles;
    const auto callback = [&](const ProgressRecord&, ProgressKind kind, int permille) {
        if (kind == ProgressKind::kAudio) permilles.push_back(permille);
        return kGoOn;
    };
    ASSERT_EQ(Convert(source, directory_ / "out.avi", {}, callback), kOk);

    // Where ffmpeg finds the packet that each audio frame begins in. It names the packet only at
    // the first frame that begins there.
    std::vector<int64_t> packets;
    std::istringstream lines(
        Ffprobe("-v error -select_streams a -show_entries packet=pos -of csv=p=0 " + source));
    for (std::string line; std::getline(lines, line);) {
        // A missing position repeats the one before. If the very first were missing, the index
        // would wrap and at() would throw instead of reading outside the vector.
        packets.push_back(line == "N/A" ? packets.at(packets.size() - 1) : std::stoll(line));
    }
    const auto size = static_cast<double>(ReadBytes(source).size());
    // One report for each audio frame is what lets the two lists be compared by index. Ten seconds
    // hold about 44100 * 10 / 1152 = 383 frames, so more than 300 are expected.
    ASSERT_EQ(permilles.size(), packets.size());
    ASSERT_GT(packets.size(), 300u);
    // A frame ends in its packet, or in the next one of its stream, which holds at most this.
    constexpr int64_t kLongestPacket = 2048;
    for (size_t n = 0; n < packets.size(); ++n) {
        // The search needs ascending positions, and skips the frames that share a packet. For
        // positions 2048, 2048 and 6144 the first frame has 6144 as its next packet, so it must
        // end by 6144 + 2048 = 8192. The last packet has no successor and stands in for it.
        const auto next = std::ranges::upper_bound(packets, packets[n]);
        const int64_t end = (next == packets.end() ? packets.back() : *next) + kLongestPacket;
        // Rounding outwards leaves room for either way of rounding the permille. In a file of
        // 200000 bytes, a packet at 6144 gives 30.72 and so at least 30, and an end at 8192 gives
        // 40.96 and so at most 41.
        EXPECT_GE(permilles[n], std::floor(static_cast<double>(packets[n]) * 1000 / size)) << n;
        EXPECT_LE(permilles[n], std::ceil(static_cast<double>(end) * 1000 / size)) << n;
    }
}

}  // namespace
