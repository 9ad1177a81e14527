// A conversion killed in the middle of its job, as a whole process: the earlier output of the
// same name stays byte for byte, and the next run replaces it and clears away what the killed
// ones left.
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <thread>

#include "platform/system/file.h"
#include "platform/system/pending_output.h"
#include "platform/system/text.h"
#include "tests/support/command.h"
#include "tests/support/temp_dir.h"

namespace {

// Written by the job before it is killed: well into it, well before its end.
constexpr int64_t kKillAfterBytes = 256 << 10;
constexpr auto kPatience = std::chrono::seconds(120);

struct KilledJob {
    const char* name;
    const char* source;
    const char* output;
    const char* ffmpeg;                  // makes the source, less its path
    std::vector<std::string> arguments;  // of bench_convert after the two paths
};

const KilledJob kJobs[] = {
    {"WavToMp2",
     "music.wav",
     "music.mp2",
     "-f lavfi -i sine=frequency=440:duration=120 -ar 44100 -ac 2 -c:a pcm_s16le",
     {"2", "192"}},
    {"Mp2ToWav",
     "music.mp2",
     "music.wav",
     "-f lavfi -i sine=frequency=440:duration=120 -ar 44100 -ac 2 -c:a mp2 -b:a 192k -f mp2",
     {}},
    {"MpegToAvi",
     "clip.mpg",
     "clip.avi",
     "-f lavfi -i testsrc=size=160x120:rate=25:duration=20 -f lavfi -i sine=frequency=440 "
     "-shortest -c:v mpeg1video -c:a mp2 -f mpeg",
     {"160", "120"}},
    {"AviToMpeg",
     "film.avi",
     "film.mpg",
     "-f lavfi -i testsrc=size=160x120:rate=25:duration=20 -f lavfi -i sine=frequency=440 "
     "-shortest -c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le",
     {"160", "120"}},
    // Sound that first becomes plain PCM in the temporary file.
    {"AviToMpeg11000Hz",
     "film.avi",
     "film.mpg",
     "-f lavfi -i testsrc=size=160x120:rate=25:duration=20 -f lavfi -i sine=frequency=440 "
     "-shortest -ar 11000 -c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le",
     {"160", "120"}},
    {"AviToMpegAdpcm",
     "film.avi",
     "film.mpg",
     "-f lavfi -i testsrc=size=160x120:rate=25:duration=20 -f lavfi -i sine=frequency=440 "
     "-shortest -c:v rawvideo -pix_fmt bgr24 -c:a adpcm_ms",
     {"160", "120"}},
};

// A user's file of the name that the jobs give their temporary sound.
constexpr char kUsersTempFile[] = "~audio.tmp";

const char* Kind(const KilledJob& job) {
    if (std::string_view(job.name) == "WavToMp2") return "wav-to-mp2";
    if (std::string_view(job.name) == "Mp2ToWav") return "mp2-to-wav";
    if (std::string_view(job.name).starts_with("AviToMpeg")) return "avi-to-mpeg";
    return "mpeg-to-avi";
}

// What the directory holds besides the named file and the user's temporary file.
int64_t BytesBesides(const std::string& directory, const std::string& name) {
    int64_t bytes = 0;
    for (const DirectoryEntry& entry :
         ListDirectory(directory).value_or(std::vector<DirectoryEntry>())) {
        if (entry.name != name && entry.name != kUsersTempFile) bytes += entry.status.size;
    }
    return bytes;
}

// Starts the job and kills it once it has written so much; false when it ended before that.
bool RunAndKill(std::vector<std::string> arguments, const TempDir& dir, const KilledJob& job) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        execv(argv[0], argv.data());
        _exit(127);
    }

    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    int status = 0;
    while (BytesBesides(dir.Path(), job.source) < kKillAfterBytes &&
           std::chrono::steady_clock::now() < deadline) {
        if (waitpid(child, &status, WNOHANG) == child) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    kill(child, SIGKILL);
    return waitpid(child, &status, 0) == child && WIFSIGNALED(status) &&
           WTERMSIG(status) == SIGKILL;
}

// Whether the file system keeps the attribute that marks a working file.
bool KeepsAttributes(const TempDir& dir) {
    const std::string probe = dir / "probe";
    WriteBytes(probe, {});
    const bool keeps = setxattr(probe.c_str(), "user.probe", "", 0, 0) == 0;
    DeleteFile(probe);
    return keeps;
}

class Killed : public testing::TestWithParam<KilledJob> {};

TEST_P(Killed, ConversionLeavesTheEarlierOutputOrNone) {
    const KilledJob& job = GetParam();
    const TempDir dir;
    const std::string source = dir / job.source;
    const std::string output = dir / job.output;
    Ffmpeg(std::string(job.ffmpeg) + " " + source);
    std::vector<std::string> arguments = {std::string(MOXAN_BUILD_DIR) + "/bin/bench_convert",
                                          Kind(job), source, output};
    arguments.insert(arguments.end(), job.arguments.begin(), job.arguments.end());
    const std::string usersTempFile = dir / kUsersTempFile;
    WriteText(usersTempFile, kUsersTempFile);

    // A half output never stands under the name of a finished one.
    ASSERT_TRUE(RunAndKill(arguments, dir, job)) << "the job ended before it was killed";
    EXPECT_FALSE(PathExists(output));
    EXPECT_EQ(ReadText(usersTempFile), kUsersTempFile);

    const Bytes earlier = {'k', 'e', 'e', 'p', '\n'};
    WriteBytes(output, earlier);
    ASSERT_TRUE(RunAndKill(arguments, dir, job)) << "the job ended before it was killed";
    EXPECT_TRUE(ReadBytes(output) == earlier);
    EXPECT_EQ(ReadText(usersTempFile), kUsersTempFile);

    // What the killed jobs left does not stand in the next one's way, and goes with it.
    const CommandResult again = RunCommand(arguments);
    ASSERT_EQ(again.status, 0) << again.errors;
    EXPECT_GT(ReadBytes(output).size(), earlier.size());
    EXPECT_EQ(ReadText(usersTempFile), kUsersTempFile);
    if (KeepsAttributes(dir)) {
        std::vector<std::string> names = {job.source, job.output, kUsersTempFile};
        std::ranges::sort(names);
        EXPECT_EQ(dir.Names(), names);
    }
}

// Starts the command, which the system kills as soon as it makes one of the calls, and tells
// whether it died so.
bool RunKilledAtCall(std::vector<std::string> arguments, const std::vector<long>& calls) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<sock_filter> filter = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
    for (const long call : calls) {
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(call), 0, 1));
        filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));
    }
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
            prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0) {
            execv(argv[0], argv.data());
        }
        _exit(127);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGSYS;
}

bool IsMarked(const std::string& path) {
    return getxattr(path.c_str(), "user.moxan.working", nullptr, 0) >= 0;
}

// A step of putting the finished output in place.
struct CommitStep {
    const char* name;
    std::vector<long> calls;  // the job is killed as it makes the first of them
    bool replaces;            // an earlier output is there
};

const CommitStep kCommitSteps[] = {
    {"Flush", {SYS_fsync, SYS_fdatasync}, true},
    {"Rename",
     {
#ifdef SYS_rename
         SYS_rename,
#endif
         SYS_renameat, SYS_renameat2},
     false},
    {"Unmark", {SYS_fremovexattr}, true},
};

class KilledInTheCommit : public testing::TestWithParam<CommitStep> {};

TEST_P(KilledInTheCommit, LeavesNothingThatTheNextRunDoesNotClear) {
    const CommitStep& step = GetParam();
    const TempDir dir;
    if (!KeepsAttributes(dir)) GTEST_SKIP() << "no user attributes to mark working files with";
    const std::string source = dir / "film.avi";
    const std::string output = dir / "film.mpg";
    Ffmpeg(
        "-f lavfi -i testsrc=size=64x64:rate=25:duration=2 -f lavfi -i sine=frequency=440 "
        "-shortest -ar 11000 -ac 1 -c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le " +
        source);
    const std::vector<std::string> arguments = {std::string(MOXAN_BUILD_DIR) + "/bin/bench_convert",
                                                "avi-to-mpeg",
                                                source,
                                                output,
                                                "64",
                                                "64"};
    ASSERT_EQ(RunCommand(arguments).status, 0);
    const Bytes complete = ReadBytes(output);
    const Bytes earlier = {'k', 'e', 'e', 'p', '\n'};
    if (step.replaces) {
        WriteBytes(output, earlier);
    } else {
        DeleteFile(output);
    }

    ASSERT_TRUE(RunKilledAtCall(arguments, step.calls)) << "the job was not killed";
    const std::vector<std::string> left = dir.Names();
    if (std::string_view(step.name) == "Unmark") {
        // In place and whole, with the mark still on it.
        EXPECT_TRUE(ReadBytes(output) == complete);
        EXPECT_EQ(std::ranges::count(left, "film.@#$"), 0) << JoinNames(left);
    } else {
        // The complete working file is left, marked, and the old output as it was; the streams'
        // working files too.
        EXPECT_TRUE(step.replaces ? ReadBytes(output) == earlier : !PathExists(output));
        ASSERT_TRUE(std::ranges::count(left, "film.@#$") == 1) << JoinNames(left);
        EXPECT_TRUE(ReadBytes(dir / "film.@#$") == complete);
        EXPECT_TRUE(IsMarked(dir / "film.@#$"));
    }

    const CommandResult again = RunCommand(arguments);
    ASSERT_EQ(again.status, 0) << again.errors;
    EXPECT_TRUE(ReadBytes(output) == complete);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"film.avi", "film.mpg"}));
    EXPECT_FALSE(IsMarked(output));
}

INSTANTIATE_TEST_SUITE_P(Steps, KilledInTheCommit, testing::ValuesIn(kCommitSteps),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(WorkingFile, OfALiveOutputOrOfSomeoneElseIsNeverTaken) {
    const TempDir dir;
    const std::string target = dir / "clip.avi";
    WriteBytes(dir / "clip.@#$", Bytes{'m', 'i', 'n', 'e'});
    {
        const PendingOutput first(target);
        const PendingOutput second(target);
        EXPECT_EQ(first.WorkingPath(), dir / "clip.@$$");
        EXPECT_EQ(second.WorkingPath(), dir / "clip.@%$");
        EXPECT_EQ(dir.Names(), (std::vector<std::string>{"clip.@#$", "clip.@$$", "clip.@%$"}));
    }
    EXPECT_TRUE(ReadBytes(dir / "clip.@#$") == (Bytes{'m', 'i', 'n', 'e'}));
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"clip.@#$"});
}

// The jobs keep their streams and sound in files of fixed temporary names beside the output; the
// user's own files of those names must come through every conversion as they were.
TEST_P(Killed, FilesOfTheTemporaryNamesAreNeverTouched) {
    const KilledJob& job = GetParam();
    const TempDir dir;
    const std::string source = dir / job.source;
    Ffmpeg(std::string(job.ffmpeg) + " " + source);
    const char* const kTemporaryNames[] = {"~~temp.mpg", "~~temp.mp2", "~audio.tmp"};
    for (const char* name : kTemporaryNames) WriteText(dir / name, name);
    std::vector<std::string> arguments = {std::string(MOXAN_BUILD_DIR) + "/bin/bench_convert",
                                          Kind(job), source, dir / job.output};
    arguments.insert(arguments.end(), job.arguments.begin(), job.arguments.end());

    const CommandResult run = RunCommand(arguments);
    ASSERT_EQ(run.status, 0) << run.errors;
    for (const char* name : kTemporaryNames) EXPECT_EQ(ReadText(dir / name), name);
    std::vector<std::string> names = {job.source, job.output};
    names.insert(names.end(), std::begin(kTemporaryNames), std::end(kTemporaryNames));
    std::ranges::sort(names);
    EXPECT_EQ(dir.Names(), names);
}

INSTANTIATE_TEST_SUITE_P(Jobs, Killed, testing::ValuesIn(kJobs),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
