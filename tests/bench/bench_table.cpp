// Times each conversion as a whole process beside one-thread ffmpeg on the same generated input,
// and prints one table: time ratio, peak memory of both, and the quality of both outputs. Below it
// come the figures for long inputs.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "app/main_dialog_ids.h"
#include "mpeg/videodec/frame_count.h"
#include "mpeg/videodec/gop_index.h"
#include "platform/system/file.h"
#include "platform/system/text.h"
#include "tests/bench/long_inputs.h"
#include "tests/bench/measure.h"
#include "tests/support/command.h"
#include "tests/support/temp_dir.h"

namespace {

using Samples = std::vector<int16_t>;

constexpr int kRate = 44100;
constexpr int kSeconds = 300;
constexpr int kRuns = 5;
constexpr int kVideoWidth = 352;
constexpr int kVideoHeight = 288;
// The AVI to MPEG settings of bench_convert: KB/s of the whole stream, kbit/s of its sound.
constexpr int kAviDataRate = 150;
constexpr int kAviAudioBitRate = 192;

// Our streams end with a zero byte, which ffmpeg reports as a broken frame: only the exit status
// counts here.
Samples DecodeToSamples(const std::string& path) {
    const CommandResult result = RunCommand({"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-f",
                                             "s16le", "-ac", "2", "-ar", "44100", "-"});
    if (result.status != 0) {
        std::fprintf(stderr, "bench: ffmpeg cannot decode %s\n%s", path.c_str(),
                     result.errors.c_str());
        std::exit(1);
    }
    const std::string& pcm = result.output;
    Samples samples(pcm.size() / 2);
    std::copy_n(pcm.data(), samples.size() * 2, reinterpret_cast<char*>(samples.data()));
    return samples;
}

// The best SNR over the delays that a codec may add, in dB.
double SignalToNoise(const Samples& source, const Samples& decoded) {
    double best = -std::numeric_limits<double>::infinity();
    for (int delay = 0; delay <= 1200; ++delay) {
        const size_t offset = 2 * static_cast<size_t>(delay);
        if (decoded.size() <= offset) break;
        const size_t count = std::min(source.size(), decoded.size() - offset);
        double signal = 0;
        double noise = 0;
        for (size_t i = 0; i < count; i += 7) {
            const double s = source[i];
            const double d = decoded[i + offset] - s;
            signal += s * s;
            noise += d * d;
        }
        best = std::max(best, 10 * std::log10(signal / std::max(noise, 1.0)));
    }
    return best;
}

int LargestDifference(const Samples& a, const Samples& b) {
    if (a.size() != b.size()) return std::numeric_limits<int>::max();
    int largest = 0;
    for (size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::abs(a[i] - b[i]));
    return largest;
}

// The average luminance PSNR of a coded file against its source, as ffmpeg measures it.
double LumaPsnr(const std::string& coded, const std::string& source) {
    const CommandResult result =
        RunCommand({"ffmpeg", "-nostdin", "-v", "info", "-i", coded, "-i", source, "-lavfi",
                    "[0:v][1:v]psnr", "-f", "null", "-"});
    const size_t at = result.errors.find("PSNR y:");
    return at == std::string::npos ? 0 : std::stod(result.errors.substr(at + 7));
}

struct Row {
    std::string conversion;
    Measure ours;
    Measure ffmpeg;
    std::string quality;
    // The same conversion in the program's window, and without it once more beside it.
    Measure window;
    Measure headless;
};

void Print(const std::vector<Row>& rows) {
    std::printf("%-24s %9s %9s %7s %11s %11s %9s %10s %10s  %s\n", "conversion", "ours s",
                "ffmpeg s", "ratio", "ours cpu s", "ffmpeg cpu", "cpu ratio", "ours MB",
                "ffmpeg MB", "quality");
    for (const Row& row : rows) {
        std::printf("%-24s %9.3f %9.3f %7.2f %11.3f %11.3f %9.2f %10.1f %10.1f  %s\n",
                    row.conversion.c_str(), row.ours.seconds, row.ffmpeg.seconds,
                    row.ours.seconds / row.ffmpeg.seconds, row.ours.cpuSeconds,
                    row.ffmpeg.cpuSeconds, row.ours.cpuSeconds / row.ffmpeg.cpuSeconds,
                    row.ours.peakKilobytes / 1024.0, row.ffmpeg.peakKilobytes / 1024.0,
                    row.quality.c_str());
    }
}

// What the window adds to the work: the program as a user runs it, played by drive, beside the
// headless converter run in turn with it.
// The window may cost a tenth of the work and the program's start.
constexpr double kWindowShare = 0.1;
constexpr double kWindowStartSeconds = 0.1;

void PrintWindowTable(const std::vector<Row>& rows) {
    std::printf("\n%-24s %9s %10s %9s %15s %15s %12s %12s  %s\n", "in the window", "window s",
                "without s", "ffmpeg s", "window/without", "without/ffmpeg", "window cpu",
                "without cpu", "cpu within 10 % + 0.1 s");
    for (const Row& row : rows) {
        // Processor time, which a busy machine disturbs far less than the clock.
        const bool within = row.window.cpuSeconds <=
                            row.headless.cpuSeconds * (1 + kWindowShare) + kWindowStartSeconds;
        std::printf("%-24s %9.3f %10.3f %9.3f %15.2f %15.2f %12.3f %12.3f  %s\n",
                    row.conversion.c_str(), row.window.seconds, row.headless.seconds,
                    row.ffmpeg.seconds, row.window.seconds / row.headless.seconds,
                    row.headless.seconds / row.ffmpeg.seconds, row.window.cpuSeconds,
                    row.headless.cpuSeconds, within ? "yes" : "no");
    }
}

std::string Click(int id) {
    return "click:" + std::to_string(id);
}

std::string Type(int id, const std::string& text) {
    return "type:" + std::to_string(id) + "=" + text;
}

// The program offscreen with `source` in its list: the page's settings, the destination, Convert.
std::vector<std::string> InTheWindow(const std::string& settings, std::vector<std::string> steps,
                                     const std::string& outputs, const std::string& source) {
    std::vector<std::string> command = {"env", "XDG_CONFIG_HOME=" + settings,
                                        "QT_QPA_PLATFORM=offscreen",
                                        std::string(MOXAN_BUILD_DIR) + "/bin/drive"};
    steps.insert(steps.end(), {Click(kIdAnotherDirectory), Type(kIdDirectory, outputs),
                               Click(kToolConvert), "--", source});
    command.insert(command.end(), steps.begin(), steps.end());
    return command;
}

std::string Format(const char* format, double a, double b) {
    char text[128];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

}  // namespace

int main() {
    const TempDir dir;
    const std::string convert = std::string(MOXAN_BUILD_DIR) + "/bin/bench_convert";
    const std::string ffmpeg = "ffmpeg";
    // One thread for each part: before the input "-threads" sets only the decoder's, so it stands
    // again before the output for the encoder's, and the filters have their own.
    const std::vector<std::string> quiet = {"-nostdin",        "-y", "-v",       "error",
                                            "-filter_threads", "1",  "-threads", "1"};
    const auto withFfmpeg = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.end() - 1, {"-threads", "1"});
        arguments.insert(arguments.begin(), quiet.begin(), quiet.end());
        arguments.insert(arguments.begin(), ffmpeg);
        return arguments;
    };

    // Five minutes of chords with a little noise: something for the model to work on.
    const std::string wav = dir / "music.wav";
    Ffmpeg(
        "-f lavfi -i \"aevalsrc=0.3*sin(2*PI*220*t)*abs(sin(PI*t))+0.2*sin(2*PI*330*t+sin(t))"
        "+0.05*(random(0)-0.5)|0.3*sin(2*PI*277*t)*abs(cos(PI*t))+0.2*sin(2*PI*440*t)"
        "+0.05*(random(1)-0.5):s=44100:d=" +
        std::to_string(kSeconds) + "\" -c:a pcm_s16le " + wav);

    // A child starts with the parent's peak memory as its own, so every run is timed before this
    // process reads a whole file.
    const std::string ourMp2 = dir / "ours.mp2";
    const std::string theirMp2 = dir / "ffmpeg.mp2";
    const std::string ourWav = dir / "ours.wav";
    const std::string theirWav = dir / "ffmpeg.wav";
    // Twenty seconds of moving pictures with sound, as a broadcast encoder would make them.
    const std::string mpeg = dir / "clip.mpg";
    Ffmpeg(
        Format("-f lavfi -i testsrc2=s=%dx%d:r=25,trim=end_frame=500 -f lavfi -i sine=440 "
               "-shortest -ac 2 -c:v mpeg1video -b:v 1500k -g 12 -bf 2 -c:a mp2 -b:a 224k "
               "-f mpeg %s",
               kVideoWidth, kVideoHeight, mpeg.c_str()));
    const std::string ourAvi = dir / "ours.avi";
    const std::string theirAvi = dir / "ffmpeg.avi";

    // The same pictures and sound, uncompressed in an AVI.
    const std::string avi = dir / "clip.avi";
    Ffmpeg(
        Format("-f lavfi -i testsrc2=s=%dx%d:r=25,trim=end_frame=500 -f lavfi -i "
               "sine=f=440:r=44100:d=20 -ac 2 -c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le %s",
               kVideoWidth, kVideoHeight, avi.c_str()));
    const std::string ourMpeg = dir / "ours.mpg";
    const std::string theirMpeg = dir / "ffmpeg.mpg";

    std::vector<Row> rows{{"WAV to MP2, 128 kbit/s"},
                          {"MP2 to WAV"},
                          {"MPEG to AVI, raw RGB"},
                          {"AVI to MPEG, 150 KB/s"}};
    const auto timeRow = [](Row& row, const std::vector<std::string>& ours,
                            const std::vector<std::string>& theirs) {
        std::tie(row.ours, row.ffmpeg) = TimeInTurn(ours, theirs, kRuns);
    };
    const std::vector<std::vector<std::string>> headless = {
        {convert, "wav-to-mp2", wav, ourMp2, "2", "128"},
        {convert, "mp2-to-wav", theirMp2, ourWav},
        {convert, "mpeg-to-avi", mpeg, ourAvi, std::to_string(kVideoWidth),
         std::to_string(kVideoHeight)},
        {convert, "avi-to-mpeg", avi, ourMpeg, std::to_string(kVideoWidth),
         std::to_string(kVideoHeight)}};
    timeRow(rows[0], headless[0], withFfmpeg({"-i", wav, "-c:a", "mp2", "-b:a", "128k", theirMp2}));
    timeRow(rows[1], headless[1], withFfmpeg({"-i", theirMp2, "-c:a", "pcm_s16le", theirWav}));
    timeRow(rows[2], headless[2],
            withFfmpeg({"-i", mpeg, "-c:v", "rawvideo", "-pix_fmt", "bgr24", "-c:a", "pcm_s16le",
                        theirAvi}));
    timeRow(rows[3], headless[3],
            withFfmpeg({"-i", avi, "-c:v", "mpeg1video", "-b:v", "1036800", "-g", "12", "-bf", "2",
                        "-c:a", "mp2", "-b:a", "192k", "-f", "mpeg", theirMpeg}));

    // The pages set as bench_convert is (no data-rate limit on the AVI written); the list is not
    // kept, so each run converts its file alone.
    const std::string windowSettings = dir / "window-settings";
    const std::string windowOutputs = dir / "window";
    std::filesystem::create_directories(windowSettings + "/moxan");
    std::filesystem::create_directories(windowOutputs);
    WriteText(windowSettings + "/moxan/moxan.ini", "[Streamwright]\nSaveWhenExit=0\n");
    const std::vector<std::pair<std::vector<std::string>, std::string>> windowRuns = {
        {{Click(kIdWavStereo)}, wav},
        {{Click(kIdMp2Stereo), Click(kIdMp2Rate44)}, theirMp2},
        {{"pick:" + std::to_string(kIdMpegDrive) + "=Custom", Click(kIdMpegRateLimit)}, mpeg},
        {{Type(kIdAviDataRate, std::to_string(kAviDataRate)),
          Type(kIdAviBitRate, std::to_string(kAviAudioBitRate)), Click(kIdAviStereo)},
         avi}};
    for (size_t i = 0; i < rows.size(); ++i) {
        std::tie(rows[i].window, rows[i].headless) = TimeInTurn(
            InTheWindow(windowSettings, windowRuns[i].first, windowOutputs, windowRuns[i].second),
            headless[i], kRuns);
    }
    const LongInputReport longInputs = MeasureLongInputs(convert, dir.Path());

    const Samples source = DecodeToSamples(wav);
    rows[0].quality =
        Format("SNR %.1f dB, ffmpeg %.1f dB", SignalToNoise(source, DecodeToSamples(ourMp2)),
               SignalToNoise(source, DecodeToSamples(theirMp2)));
    rows[1].quality =
        "largest difference from ffmpeg " +
        std::to_string(LargestDifference(DecodeToSamples(ourWav), DecodeToSamples(theirWav))) +
        " LSB";
    rows[2].quality = Format("%.0f frames, ffmpeg %.0f",
                             std::stod(Ffprobe("-count_frames -select_streams v -show_entries "
                                               "stream=nb_read_frames -of csv=p=0 " +
                                               ourAvi)),
                             std::stod(Ffprobe("-count_frames -select_streams v -show_entries "
                                               "stream=nb_read_frames -of csv=p=0 " +
                                               theirAvi)));
    rows[3].quality =
        Format("Y PSNR %.2f dB, ffmpeg %.2f dB", LumaPsnr(ourMpeg, avi), LumaPsnr(theirMpeg, avi));
    Print(rows);
    PrintWindowTable(rows);

    const auto timed = [](auto&& work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    int32_t frames = 0;
    const double counting = timed([&] { frames = CountMpegFrames(mpeg); });
    GopIndex index;
    const double indexing =
        timed([&] { static_cast<void>(BuildGopIndex(mpeg, index, [](int) { return false; })); });
    std::printf("\nThe MPEG file, %d frames: counted in %.3f s, %zu groups indexed in %.3f s\n",
                frames, counting, index.entries.size(), indexing);

    // The program's window up with a file in its list, and closed again, offscreen.
    const std::string drive = std::string(MOXAN_BUILD_DIR) + "/bin/drive";
    const std::string settings = dir / "settings";
    std::filesystem::create_directories(settings);
    const Measure window =
        Time({"env", "XDG_CONFIG_HOME=" + settings, "QT_QPA_PLATFORM=offscreen", drive, "--", wav},
             kRuns);
    std::printf("The program: up with a file listed and closed again in %.3f s\n", window.seconds);
    return PrintLongInputs(longInputs) ? 0 : 1;
}
