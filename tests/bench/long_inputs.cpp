/*
 * Makes test clips with ffmpeg, runs the converter named by `convert` on them as child processes,
 * and judges the runs by peak memory and by what ffprobe reads back. MeasureLongInputs gathers the
 * figures: first the growth table at two lengths, then two whole conversions. PrintLongInputs
 * prints them and returns the verdict. Growth rows and command lines are matched by position, so
 * both lists must keep the same order. The clips have fixed names in one directory, so two
 * measurements must not share it at the same time.
 */
#include "tests/bench/long_inputs.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <string_view>

#include "platform/system/file.h"
#include "platform/system/text.h"
#include "tests/support/command.h"

namespace {

// Compared strictly, so a peak of exactly 150 fails. The limit holds for the growth rows and for
// the whole conversions alike.
constexpr double kPeakLimitMegabytes = 150;
constexpr double kGrowthLimit = 0.10;  // of the shorter input's peak
constexpr int kLengthFactor = 10;

// The shorter inputs of the growth table: long enough that a buffer sized by the length would
// show, short enough that the longer ones take a few seconds each.
constexpr int kShortSeconds = 20;
// Also the picture size that the large system stream is converted to, so a change here alters that
// check as well as the growth table.
constexpr int kGrowthWidth = 176;
constexpr int kGrowthHeight = 144;
// The frame counts below are divided by this in whole numbers to get the length of the sound, so
// they must be multiples of it: 70000 / 25 = 2800 s and 2500 / 25 = 100 s. A remainder would leave
// the sound shorter than the pictures.
constexpr int kFramesPerSecond = 25;

// An AVI of more frames than a 16-bit count holds, in pictures small enough to make it quickly.
constexpr int kLongAviFrames = 70000;
// A picture takes 32 * 32 * 3 = 3072 bytes as raw bgr24, so 70000 of them come to about 205 MB.
constexpr int kLongAviSize = 32;

// A system stream past 256 MB: noise coded at a fine quantiser gets there in a hundred seconds.
constexpr int kLargeMpegFrames = 2500;
constexpr int kLargeMpegWidth = 352;
constexpr int kLargeMpegHeight = 288;
constexpr int64_t kLargeMpegBytes = int64_t{256} << 20;

constexpr int64_t kMegabyte = 1 << 20;

std::string Size(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

// The key=value lines of ffprobe's default writer.
std::map<std::string, std::string> ProbeFields(const std::string& arguments) {
    std::map<std::string, std::string> fields;
    for (const std::string& line : SplitText(Ffprobe("-of default=nw=1 " + arguments), '\n')) {
        const size_t equals = line.find('=');
        // A key that occurs twice keeps its last value, so callers select a single kind of stream
        // with -select_streams.
        if (equals != std::string::npos) fields[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return fields;
}

// ffprobe writes rates as fractions: "25/1" gives 25 and "30000/1001" about 29.97. A plain number
// is taken as it is.
double ParseRate(const std::string& rate) {
    const size_t slash = rate.find('/');
    if (slash == std::string::npos) return std::stod(rate);
    return std::stod(rate.substr(0, slash)) / std::stod(rate.substr(slash + 1));
}

// -count_frames makes ffprobe decode the whole stream and count, instead of relying on a number in
// the headers. Without a video stream the key is missing and at() throws.
int64_t CountFrames(const std::string& path) {
    return std::stoll(
        ProbeFields("-count_frames -select_streams v -show_entries stream=nb_read_frames " + path)
            .at("nb_read_frames"));
}

// Counts the pictures and the decoded samples that ffprobe finds in a converted file.
void ProbeOutput(const std::string& path, StepCheck& check) {
    auto video = ProbeFields(
        "-count_frames -select_streams v "
        "-show_entries stream=nb_read_frames,r_frame_rate,start_time " +
        path);
    const auto audio =
        ProbeFields("-select_streams a -show_entries stream=sample_rate,start_time " + path);
    // Each decoded audio frame gives one line with its sample count, and the sum is the length of
    // the sound that can really be played.
    int64_t samples = 0;
    for (const std::string& line :
         SplitText(Ffprobe("-select_streams a -show_entries frame=nb_samples -of csv=p=0 " + path),
                   '\n')) {
        // std::stoll throws on text without digits, so the empty piece after the last line break
        // must be skipped.
        if (!TrimBlanks(line).empty()) samples += std::stoll(line);
    }
    check.frames = std::stoll(video.at("nb_read_frames"));
    // The time one picture lasts, 0.04 s at "25/1". StepCheck::Passes uses it as the tolerance for
    // the sound.
    check.frameSeconds = 1 / ParseRate(video.at("r_frame_rate"));
    check.pictureSeconds = static_cast<double>(check.frames) * check.frameSeconds;
    // nb_samples counts per channel, so the channel count does not enter here.
    check.soundSeconds = static_cast<double>(samples) / std::stod(audio.at("sample_rate"));
    // Only the distance matters: a stream need not start at zero, and either the sound or the
    // pictures may come first.
    check.startGap =
        std::abs(std::stod(audio.at("start_time")) - std::stod(video.at("start_time")));
}

// A file without a status counts as empty, which fails a check that asks for a smallest input.
int64_t FileBytes(const std::string& path) {
    const auto status = GetFileStatus(path);
    return status ? status->size : 0;
}

// One set of the four inputs, `seconds` long, converted and deleted again.
void MeasureLength(const std::string& convert, const std::string& dir, int seconds,
                   Measure GrowthRow::*member, std::vector<GrowthRow>& rows) {
    const std::string duration = std::to_string(seconds);
    const std::string frames = std::to_string(seconds * kFramesPerSecond);
    const std::string width = std::to_string(kGrowthWidth);
    const std::string height = std::to_string(kGrowthHeight);
    // testsrc2 runs without end, so trim sets the length by frame count: 20 s at 25 pictures per
    // second stop after 500 frames.
    const std::string pictures = "-f lavfi -i testsrc2=s=" + Size(kGrowthWidth, kGrowthHeight) +
                                 ":r=" + std::to_string(kFramesPerSecond) +
                                 ",trim=end_frame=" + frames;
    const std::string tone = "-f lavfi -i sine=f=440:r=44100:d=" + duration + " -ac 2";
    const std::string wav = dir + "/growth.wav";
    const std::string mp2 = dir + "/growth.mp2";
    const std::string mpeg = dir + "/growth.mpg";
    const std::string avi = dir + "/growth.avi";
    const std::string output = dir + "/growth.out";
    Ffmpeg(tone + " -c:a pcm_s16le " + wav);
    Ffmpeg("-i " + wav + " -c:a mp2 -b:a 128k " + mp2);
    Ffmpeg(pictures + " " + tone +
           " -c:v mpeg1video -b:v 1000k -g 12 -bf 2 -c:a mp2 -b:a 224k -f mpeg " + mpeg);
    Ffmpeg(pictures + " " + tone + " -c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le " + avi);

    // The order must be that of the rows in MeasureLongInputs, because run i is stored in row i;
    // `rows` needs at least as many entries as there are runs.
    const std::vector<std::vector<std::string>> runs{
        {convert, "wav-to-mp2", wav, output, "2", "128"},
        {convert, "mp2-to-wav", mp2, output},
        {convert, "mpeg-to-avi", mpeg, output, width, height},
        {convert, "avi-to-mpeg", avi, output, width, height},
    };
    for (size_t i = 0; i < runs.size(); ++i) {
        // The member pointer picks the column, `shorter` or `longer`, so the same code fills both
        // halves of the table.
        rows[i].*member = Time(runs[i], 1);
        // The four runs write to the same name, so the output goes before the next run starts.
        DeleteFile(output);
    }
    for (const std::string& path : {wav, mp2, mpeg, avi}) DeleteFile(path);
}

StepCheck ConvertLongAvi(const std::string& convert, const std::string& dir) {
    const std::string avi = dir + "/long.avi";
    const std::string mpeg = dir + "/long.mpg";
    const std::string size = std::to_string(kLongAviSize);
    const int seconds = kLongAviFrames / kFramesPerSecond;
    // Mono 8-bit sound at a low rate keeps the file small; the job brings it to MPEG's rates.
    Ffmpeg("-f lavfi -i testsrc=s=" + Size(kLongAviSize, kLongAviSize) + ":r=" +
           std::to_string(kFramesPerSecond) + ",trim=end_frame=" + std::to_string(kLongAviFrames) +
           " -f lavfi -i sine=f=440:r=22050:d=" + std::to_string(seconds) +
           " -ac 1 -c:v rawvideo -pix_fmt bgr24 -c:a pcm_u8 " + avi);
    // The frame count is the one asked of ffmpeg, not a recount. `smallestInput` stays 0, so the
    // size of this input is reported but cannot fail the check.
    StepCheck check{.conversion = Format("AVI of %d frames, %s, to MPEG", kLongAviFrames,
                                         Size(kLongAviSize, kLongAviSize).c_str()),
                    .inputBytes = FileBytes(avi),
                    .sourceFrames = kLongAviFrames};
    check.run = Time({convert, "avi-to-mpeg", avi, mpeg, size, size}, 1);
    // The size was taken above, so the source can go before the output is probed.
    DeleteFile(avi);
    ProbeOutput(mpeg, check);
    DeleteFile(mpeg);
    return check;
}

StepCheck ConvertLargeMpeg(const std::string& convert, const std::string& dir) {
    const std::string mpeg = dir + "/large.mpg";
    const std::string avi = dir + "/large.avi";
    const int seconds = kLargeMpegFrames / kFramesPerSecond;
    Ffmpeg("-f lavfi -i testsrc2=s=" + Size(kLargeMpegWidth, kLargeMpegHeight) +
           ":r=" + std::to_string(kFramesPerSecond) +
           ",trim=end_frame=" + std::to_string(kLargeMpegFrames) +
           ",noise=alls=30:allf=t -f lavfi -i sine=f=440:r=44100:d=" + std::to_string(seconds) +
           " -ac 2 -c:v mpeg1video -q:v 2 -g 12 -bf 2 -c:a mp2 -b:a 224k -f mpeg " + mpeg);
    // The size must be past 256 MB, and Passes compares with >=, hence the + 1: a stream of
    // exactly 268435456 bytes fails. The source pictures are counted by decoding, and this has to
    // happen before the file is deleted.
    StepCheck check{.conversion = Format("System stream, %s, to AVI at %s",
                                         Size(kLargeMpegWidth, kLargeMpegHeight).c_str(),
                                         Size(kGrowthWidth, kGrowthHeight).c_str()),
                    .inputBytes = FileBytes(mpeg),
                    .smallestInput = kLargeMpegBytes + 1,
                    .sourceFrames = CountFrames(mpeg)};
    // 176x144 has a quarter of the source's 352x288 pixels, which keeps the uncompressed AVI to a
    // quarter of the full size.
    check.run = Time({convert, "mpeg-to-avi", mpeg, avi, std::to_string(kGrowthWidth),
                      std::to_string(kGrowthHeight)},
                     1);
    DeleteFile(mpeg);
    ProbeOutput(avi, check);
    DeleteFile(avi);
    return check;
}

const char* Verdict(bool passes) {
    return passes ? "yes" : "NO";
}

}  // namespace

// Growth is limited in one direction only: with 40 MB for the shorter input the longer may take up
// to 44 MB, and a smaller peak passes too.
bool GrowthRow::Passes() const {
    return shorter.PeakMegabytes() < kPeakLimitMegabytes &&
           longer.PeakMegabytes() < kPeakLimitMegabytes &&
           longer.PeakMegabytes() <= shorter.PeakMegabytes() * (1 + kGrowthLimit);
}

// The frame count must match exactly, while the sound may differ by one picture. At 25 per second,
// 2800 s of pictures allow 2799.96 to 2800.04 s of sound, and the two may start up to 0.04 s
// apart.
bool StepCheck::Passes() const {
    return inputBytes >= smallestInput && frames == sourceFrames &&
           std::abs(soundSeconds - pictureSeconds) <= frameSeconds && startGap <= frameSeconds &&
           run.PeakMegabytes() < kPeakLimitMegabytes;
}

LongInputReport MeasureLongInputs(const std::string& convert, const std::string& dir) {
    LongInputReport report;
    // Only the titles are set here; the measures stay zero until the two calls below fill them by
    // position.
    report.growth = {{"WAV to MP2, 128 kbit/s"},
                     {"MP2 to WAV"},
                     {"MPEG to AVI, raw RGB"},
                     {"AVI to MPEG, 150 KB/s"}};
    MeasureLength(convert, dir, kShortSeconds, &GrowthRow::shorter, report.growth);
    MeasureLength(convert, dir, kShortSeconds * kLengthFactor, &GrowthRow::longer, report.growth);
    // A braced list is evaluated from left to right, so the long AVI is converted and deleted
    // before the large stream is made.
    report.steps = {ConvertLongAvi(convert, dir), ConvertLargeMpeg(convert, dir)};
    return report;
}

bool PrintLongInputs(const LongInputReport& report) {
    bool passes = true;
    std::printf("\nPeak memory against the length of the input (pictures %s at %d/s)\n",
                Size(kGrowthWidth, kGrowthHeight).c_str(), kFramesPerSecond);
    std::printf(
        "%-24s %9s %9s %8s  %s\n", "conversion", Format("%d s MB", kShortSeconds).c_str(),
        Format("%d s MB", kShortSeconds * kLengthFactor).c_str(), "growth",
        Format("under %.0f MB, within %.0f %%", kPeakLimitMegabytes, kGrowthLimit * 100).c_str());
    for (const GrowthRow& row : report.growth) {
        // Growth is the ratio less one: from 40 to 42 MB prints 5.0%, and a smaller peak for the
        // longer input prints a negative figure.
        std::printf("%-24s %9.1f %9.1f %7.1f%%  %s\n", row.conversion.c_str(),
                    row.shorter.PeakMegabytes(), row.longer.PeakMegabytes(),
                    (row.longer.PeakMegabytes() / row.shorter.PeakMegabytes() - 1) * 100,
                    Verdict(row.Passes()));
        // The result is gathered rather than returned at the first failure, so the remaining rows
        // and checks are still printed.
        passes = passes && row.Passes();
    }

    std::printf("\nWhole and in step\n");
    for (const StepCheck& check : report.steps) {
        // int64_t is a different type from platform to platform, so the counts are cast to match
        // %lld.
        std::printf(
            "%s: %.0f MB in %.1f s, peak %.1f MB; %lld of %lld frames, sound %.3f s for %.3f s of "
            "pictures, starting %.3f s apart: %s\n",
            check.conversion.c_str(), static_cast<double>(check.inputBytes) / kMegabyte,
            check.run.seconds, check.run.PeakMegabytes(), static_cast<long long>(check.frames),
            static_cast<long long>(check.sourceFrames), check.soundSeconds, check.pictureSeconds,
            check.startGap, Verdict(check.Passes()));
        passes = passes && check.Passes();
    }
    return passes;
}
