// Every write of a small job made to fail in turn, by a file size limit stepped through the job's
// write boundaries: each conversion as the batch runs it, the saving of a list file, and the
// media library's two copies of an AVI file. Each time the user is told, an earlier output of the
// same name stays byte for byte, and no working or temporary file is left behind.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <utility>

#include "app/batch.h"
#include "app/converters.h"
#include "app/list_file.h"
#include "app/source_probe.h"
#include "bridge32/clipio32.h"
#include "mpeg/audio/audio_jobs.h"
#include "mpeg/videodec/frame_count.h"
#include "mpeg/videodec/mpeg_to_avi.h"
#include "platform/system/file.h"
#include "platform/system/process.h"
#include "platform/system/text.h"
#include "tests/support/command.h"
#include "tests/support/temp_dir.h"

namespace {

using Lines = std::vector<std::string>;

// While it lives, a write that would make any file longer than this fails (short, then EFBIG).
class FileSizeLimit {
  public:
    explicit FileSizeLimit(int64_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &before_);
        rlimit limit = before_;
        limit.rlim_cur = static_cast<rlim_t>(bytes);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &before_); }

  private:
    rlimit before_{};
};

// The write calls that this process has made so far. The sanitizers' own probes of memory are
// writes too, so with them the count wavers a little and the sweep below runs more limits.
int64_t WriteCalls() {
    std::ifstream io("/proc/self/io");
    std::string key;
    int64_t value = 0;
    while (io >> key >> value) {
        if (key == "syscw:") return value;
    }
    throw std::runtime_error("no write count in /proc/self/io");
}

Bytes BytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

// Keeps every status line, also those that the window clears at the end of a batch.
class BatchView : public AppView {
  public:
    void AddStatusLine(std::string_view line) override { status.emplace_back(line); }
    void ShowMessage(std::string_view text, MessageIcon) override { boxes.emplace_back(text); }
    bool AskYesNo(std::string_view) override { return true; }
    void Beep(BeepSound) override {}
    void SetCaption(std::string_view) override {}
    void ClearStatusPanels() override {}
    void SetPanelText(StatusPanel, std::string_view) override {}
    void SetProgress(int) override {}
    void DrawFrame(const ProgressRecord&) override {}
    void RefreshViewFrame() override {}
    bool PumpMessages() override { return false; }
    void ShowConvertingPage(bool) override {}
    void ShowConvertingItem(int) override {}
    void EnableMainDialog(bool) override {}
    void FocusDestination() override {}
    void ShowTextFile(const std::string&) override {}

    Lines status;
    Lines boxes;
};

// A conversion of the batch with a small source, whose output still takes several of the
// writers' buffers.
struct Conversion {
    const char* name;
    const char* source;
    const char* output;
    // The ffmpeg arguments that make the source, less its path.
    const char* ffmpeg;
    // Changes the options that the source got when it was added.
    void (*adjust)(SourceEntry&) = nullptr;
};

void HighestBitRate(SourceEntry& entry) {
    std::get<WavSource>(entry.blocks).options.bitRate = 448;
}

const Conversion kConversions[] = {
    {"WavToMp2", "tone.wav", "tone.mp2",
     "-f lavfi -i sine=frequency=440:duration=3 -ar 44100 -ac 2 -c:a pcm_s16le", HighestBitRate},
    {"Mp2ToWav", "voice.mp2", "voice.wav",
     "-f lavfi -i sine=frequency=660:duration=3 -ar 32000 -ac 1 -c:a mp2 -f mp2"},
    {"MpegToAvi", "clip.mpg", "clip.avi",
     "-f lavfi -i testsrc=size=32x32:rate=25:duration=1 -f lavfi -i sine=frequency=440 "
     "-shortest -ar 32000 -ac 1 -c:v mpeg1video -bf 1 -g 6 -c:a mp2 -b:a 64k -f mpeg"},
    {"AviToMpeg", "film.avi", "film.mpg",
     "-f lavfi -i testsrc=size=64x64:rate=25:duration=1 -f lavfi -i sine=frequency=440 "
     "-shortest -ar 22050 -ac 1 -c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le"},
    // Sound that first becomes plain PCM in the temporary file.
    {"AviToMpeg11000Hz", "film.avi", "film.mpg",
     "-f lavfi -i testsrc=size=64x64:rate=25:duration=1 -f lavfi -i sine=frequency=440 "
     "-shortest -ar 11000 -ac 1 -c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le"},
    {"AviToMpegAdpcm", "film.avi", "film.mpg",
     "-f lavfi -i testsrc=size=64x64:rate=25:duration=1 -f lavfi -i sine=frequency=440 "
     "-shortest -ar 22050 -ac 1 -c:v rawvideo -pix_fmt bgr24 -c:a adpcm_ms"},
};

// A user's file of the name that the jobs give their temporary sound.
constexpr char kUsersTempFile[] = "~audio.tmp";
const Bytes kUsersTempBytes = {'m', 'i', 'n', 'e', '\n'};

class WriteFailure : public testing::TestWithParam<Conversion> {
  protected:
    WriteFailure() {
        app_.view = &view_;
        app_.converters = BindConverters();
        app_.preferences.logFileName = logs_ / "clipconv.log";
        app_.destination = {DestinationKind::kAnotherDirectory, outputs_.Path()};
        RedirectProgramStarts([](std::span<const std::string>) { return true; });
    }
    ~WriteFailure() override { RedirectProgramStarts(nullptr); }

    // The batch's write calls.
    int64_t Run() {
        view_ = BatchView();
        const int64_t before = WriteCalls();
        BeginConversion(app_);
        ConvertList(app_);
        EndConversion(app_);
        return WriteCalls() - before;
    }

    int64_t RunFailing(int64_t limit) {
        int64_t writes = 0;
        {
            const FileSizeLimit fileSizeLimit(limit);
            writes = Run();
        }
        const std::string context = Format("with files limited to %lld bytes", (long long)limit);
        EXPECT_EQ(std::ranges::count(view_.status, "Failure to write " + Output()), 1) << context;
        EXPECT_EQ(std::ranges::count(view_.status, "Conversion finished."), 0) << context;
        EXPECT_EQ(std::ranges::count(view_.boxes, "Conversion complete."), 0) << context;
        if (earlier_) {
            if (!PathExists(Output())) {
                ADD_FAILURE() << context << ": the earlier output is gone; "
                              << JoinNames(outputs_.Names()) << "\n"
                              << JoinNames(view_.status);
                return writes;
            }
            EXPECT_TRUE(ReadBytes(Output()) == *earlier_) << context;
            EXPECT_EQ(outputs_.Names(), OutputNames(GetParam().output)) << context;
        } else {
            EXPECT_EQ(outputs_.Names(), OutputNames()) << context;
        }
        EXPECT_TRUE(ReadBytes(outputs_ / kUsersTempFile) == kUsersTempBytes) << context;
        EXPECT_EQ(sources_.Names(), Lines{GetParam().source}) << context;
        EXPECT_EQ(logs_.Names(), Lines{"clipconv.log"}) << context;
        return writes;
    }

    // Runs every limit where the count of write calls changes, assuming that it grows with the
    // limit: between two limits with the same count every write went the same way.
    void Sweep(int64_t low, int64_t lowWrites, int64_t high, int64_t highWrites) {
        if (lowWrites == highWrites || high - low <= 1 || HasFailure()) return;
        const int64_t middle = low + (high - low) / 2;
        const int64_t middleWrites = RunFailing(middle);
        if (counts_.insert(middleWrites).second) limits_.push_back(middle);
        Sweep(low, lowWrites, middle, middleWrites);
        Sweep(middle, middleWrites, high, highWrites);
    }

    std::string Output() const { return outputs_ / GetParam().output; }
    // The user's temporary file and `output`, in the order of a listing.
    static Lines OutputNames(const char* output = nullptr) {
        Lines names{kUsersTempFile};
        if (output) names.emplace_back(output);
        std::ranges::sort(names);
        return names;
    }

    const TempDir sources_;
    const TempDir outputs_;
    const TempDir logs_;
    BatchView view_;
    AppState app_;
    // Of the same name as the output, when there is one.
    std::optional<Bytes> earlier_;
    std::set<int64_t> counts_;
    // One for each count of writes.
    std::vector<int64_t> limits_ = {0};
};

TEST_P(WriteFailure, OfAnyWriteIsReportedAndLeavesTheEarlierOutputOrNone) {
    const Conversion& conversion = GetParam();
    const std::string source = sources_ / conversion.source;
    Ffmpeg(std::string(conversion.ffmpeg) + " \"" + source + "\"");
    ASSERT_TRUE(AddFileNames(app_, Lines{source}, true));
    ASSERT_EQ(app_.list.size(), 1u);
    if (conversion.adjust) conversion.adjust(app_.list[0]);
    WriteBytes(outputs_ / kUsersTempFile, kUsersTempBytes);

    const int64_t writes = Run();
    ASSERT_EQ(std::ranges::count(view_.status, "Conversion finished."), 1);
    ASSERT_EQ(view_.boxes, Lines{"Conversion complete."});
    const Bytes complete = ReadBytes(Output());
    const auto size = static_cast<int64_t>(complete.size());

    // Something that the job would never write.
    earlier_ = BytesOf("an earlier output, kept\n");
    WriteBytes(Output(), *earlier_);
    const int64_t noneWritten = RunFailing(0);
    counts_.insert(noneWritten);
    Sweep(0, noneWritten, size, writes);
    std::printf("%s: %lld bytes in %lld write calls; %zu ways of failing\n", conversion.name,
                static_cast<long long>(size), static_cast<long long>(writes), counts_.size());

    // Once the limit is gone the job replaces the earlier output, as it did the first time.
    Run();
    EXPECT_EQ(std::ranges::count(view_.status, "Conversion finished."), 1);
    EXPECT_TRUE(ReadBytes(Output()) == complete);
    EXPECT_EQ(outputs_.Names(), OutputNames(conversion.output));
    EXPECT_TRUE(ReadBytes(outputs_ / kUsersTempFile) == kUsersTempBytes);

    // Without an earlier output each way of failing leaves no output at all.
    earlier_.reset();
    for (const int64_t limit : limits_) {
        DeleteFile(Output());
        RunFailing(limit);
    }
}

constexpr char kDiskFull[] = "Free space in the destination disk is not enough.";

// Whether a message of a full disk, of either text, is among the lines.
bool TellsOfFullDisk(const Lines& lines) {
    return std::ranges::any_of(lines, [](const std::string& line) {
        return line.find("Free space in the destination disk") != std::string::npos;
    });
}

TEST_P(WriteFailure, OfAFolderInTheOutputsPlaceIsAFileThatCannotBeCreated) {
    const Conversion& conversion = GetParam();
    const std::string first = sources_ / conversion.source;
    const std::string second = sources_ / (std::string("2") + conversion.source);
    Ffmpeg(std::string(conversion.ffmpeg) + " \"" + first + "\"");
    Ffmpeg(std::string(conversion.ffmpeg) + " \"" + second + "\"");
    ASSERT_TRUE(AddFileNames(app_, Lines{first, second}, true));
    ASSERT_TRUE(CreateDirectory(Output()));

    Run();
    EXPECT_EQ(std::ranges::count(view_.status, "Unable to create file. " + Output()), 1)
        << JoinNames(view_.status);
    EXPECT_FALSE(TellsOfFullDisk(view_.status) || TellsOfFullDisk(view_.boxes));
    // The batch goes on with the next file.
    EXPECT_EQ(std::ranges::count(view_.status, "Write " + outputs_ / "2" + conversion.output), 1);
    EXPECT_TRUE(IsDirectory(Output()));
    EXPECT_EQ(outputs_.Names(), (Lines{std::string("2") + conversion.output, conversion.output}));
}

INSTANTIATE_TEST_SUITE_P(Conversions, WriteFailure, testing::ValuesIn(kConversions),
                         [](const auto& row) { return std::string(row.param.name); });

// A full disk while the sound is made plain PCM ends the batch as any full disk does.
class PcmWriteFailure : public WriteFailure {};

TEST_P(PcmWriteFailure, EndsTheBatchWithAFullDisk) {
    const Conversion& conversion = GetParam();
    Lines sources;
    for (const char* prefix : {"1", "2", "3"}) {
        sources.push_back(sources_ / (prefix + std::string(conversion.source)));
        Ffmpeg(std::string(conversion.ffmpeg) + " \"" + sources.back() + "\"");
    }
    ASSERT_TRUE(AddFileNames(app_, sources, true));
    {
        // The plain PCM of a second of sound takes 64000 bytes.
        const FileSizeLimit fileSizeLimit(16 << 10);
        Run();
    }
    EXPECT_EQ(std::ranges::count(view_.status, kDiskFull), 1) << JoinNames(view_.status);
    EXPECT_EQ(view_.boxes, Lines{kDiskFull});
    EXPECT_EQ(std::ranges::count_if(
                  view_.status, [](const std::string& line) { return line.starts_with("Read"); }),
              1);
    EXPECT_EQ(outputs_.Names(), Lines{});
}

INSTANTIATE_TEST_SUITE_P(Conversions, PcmWriteFailure,
                         testing::Values(kConversions[4], kConversions[5]),
                         [](const auto& row) { return std::string(row.param.name); });

// The log is written like every other file: a full disk there ends the batch too.
TEST(LogWriteFailure, OfAFullDiskEndsTheBatch) {
    const TempDir logs;
    BatchView view;
    AppState app;
    app.view = &view;
    app.preferences.logFileName = logs / "clipconv.log";
    WavSource wav{};
    wav.options = DefaultWavOptions();
    const TempDir sources;
    for (const char* name : {"a.wav", "b.wav"}) {
        WriteText(sources / name, "");
        app.list.push_back({.path = sources / name, .type = SourceType::kWav, .blocks = wav});
    }
    app.destination = {DestinationKind::kAnotherDirectory, sources.Path()};
    int converted = 0;
    app.converters.wavToMp2 = [&](Job&, const std::string&, const std::string&, AudioEncodeParams&,
                                  const ProgressCallback&) {
        ++converted;
        return kOk;
    };
    {
        // Room for the starting line, and little more.
        const FileSizeLimit fileSizeLimit(60);
        BeginConversion(app);
        ConvertList(app);
        EndConversion(app);
    }
    EXPECT_EQ(converted, 1);
    EXPECT_EQ(view.boxes, Lines{kDiskFull});
    EXPECT_TRUE(ReadText(logs / "clipconv.log").starts_with("The starting time is "));
    EXPECT_EQ(logs.Names(), Lines{"clipconv.log"});
}

TEST(ListFileWriteFailure, AtAnyByteKeepsTheEarlierListAndLeavesNothingElse) {
    const TempDir dir;
    AppState app;
    WavSource wav{};
    wav.options = DefaultWavOptions();
    for (const char* name : {"/v/a.wav", "/v/b.wav", "/v/c.wav"}) {
        app.list.push_back({.path = name, .type = SourceType::kWav, .blocks = wav});
    }
    app.destination = {DestinationKind::kAnotherDirectory, "/v/out"};
    const std::string path = dir / "videos.lst";
    ASSERT_EQ(SaveListFile(app, path), kOk);
    const int64_t size = static_cast<int64_t>(ReadBytes(path).size());

    const Bytes earlier = BytesOf("an earlier list");
    for (int64_t limit = 0; limit < size; ++limit) {
        WriteBytes(path, earlier);
        ResultCode result = kOk;
        {
            const FileSizeLimit fileSizeLimit(limit);
            result = SaveListFile(app, path);
        }
        ASSERT_EQ(result, kMsgCannotCreate) << limit;
        ASSERT_TRUE(ReadBytes(path) == earlier) << limit;
        ASSERT_EQ(dir.Names(), Lines{"videos.lst"}) << limit;
    }
    AppState loaded;
    ASSERT_EQ(LoadListFile(loaded, path), kMsgListCorrupted);
    EXPECT_EQ(loaded.list.size(), 0u);
}

// A copy of an AVI file that the media library writes through its AVI file library.
struct AviCopy {
    const char* name;
    ResultCode (*run)(const std::string& source, const std::string& output);
};

const AviCopy kAviCopies[] = {
    {"ChopFile",
     [](const std::string& source, const std::string& output) {
         return CLIPIOChopFile(source.c_str(), output.c_str(), 5, 44, nullptr);
     }},
    // Into the sound format of the file described last.
    {"ConvertToNonPcm",
     [](const std::string& source, const std::string& output) {
         return ConvertToNonPCM(source.c_str(), output.c_str());
     }},
};

class AviCopyWriteFailure : public testing::TestWithParam<AviCopy> {};

TEST_P(AviCopyWriteFailure, OfAnyWriteIsReportedAndLeavesTheEarlierFileOrNone) {
    const AviCopy& copy = GetParam();
    const TempDir dir;
    const std::string source = dir / "source.avi";
    const std::string adpcm = dir / "adpcm.avi";
    const std::string output = dir / "copy.avi";
    constexpr char kClip[] =
        "-f lavfi -i testsrc=size=160x120:rate=25:duration=2 -f lavfi -i sine=frequency=440 "
        "-shortest -ar 22050 -ac 1 -c:v rawvideo -pix_fmt bgr24 -c:a ";
    Ffmpeg(std::string(kClip) + "pcm_s16le " + source);
    Ffmpeg(std::string(kClip) + "adpcm_ima_wav " + adpcm);
    AviFileInfo info{};
    ASSERT_EQ(RAVIGetInfo(adpcm.c_str(), &info), kOk);

    ASSERT_EQ(copy.run(source, output), kOk);
    const Bytes complete = ReadBytes(output);
    // Each step falls within one write of the file's buffer, so every write fails in turn.
    constexpr int64_t kStep = 16 << 10;
    const auto size = static_cast<int64_t>(complete.size());
    ASSERT_GT(size, 8 * kStep);

    const Bytes earlier = BytesOf("an earlier output, kept\n");
    for (const bool hasEarlier : {true, false}) {
        const Lines names = hasEarlier ? Lines{"adpcm.avi", "copy.avi", "source.avi"}
                                       : Lines{"adpcm.avi", "source.avi"};
        for (int64_t limit = 0; limit < size; limit += kStep) {
            if (hasEarlier) {
                WriteBytes(output, earlier);
            } else {
                DeleteFile(output);
            }
            ResultCode result = kOk;
            {
                const FileSizeLimit fileSizeLimit(limit);
                result = copy.run(source, output);
            }
            EXPECT_TRUE(IsFailure(result)) << limit << ": " << result;
            EXPECT_EQ(dir.Names(), names) << limit;
            if (hasEarlier) {
                EXPECT_TRUE(ReadBytes(output) == earlier) << limit;
            }
        }
    }
    ASSERT_EQ(copy.run(source, output), kOk);
    EXPECT_TRUE(ReadBytes(output) == complete);
}

INSTANTIATE_TEST_SUITE_P(Copies, AviCopyWriteFailure, testing::ValuesIn(kAviCopies),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
