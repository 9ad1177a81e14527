// Conversions started together into one folder, as whole processes: each writes what a lone run
// writes, none takes another's working files, and the user's files of the working names come
// through as they were.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/system/file.h"
#include "platform/system/text.h"
#include "tests/support/command.h"
#include "tests/support/temp_dir.h"

namespace {

using Lines = std::vector<std::string>;

constexpr int kRuns = 10;
// Rounds of runs started together: a collision needs two runs at the same step at once.
constexpr int kRounds = 20;

struct SharedFolderJob {
    const char* name;
    const char* kind;  // of bench_convert
    const char* source;
    const char* extension;
    const char* ffmpeg;  // makes the source, less its path
};

const SharedFolderJob kJobs[] = {
    // Sound that first becomes plain PCM in the temporary file, so every temporary name is used.
    {"AviToMpeg11000Hz", "avi-to-mpeg", "film.avi", ".mpg",
     "-f lavfi -i testsrc=size=64x64:rate=25:duration=2 -f lavfi -i sine=frequency=440 "
     "-shortest -ar 11000 -ac 1 -c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le"},
    {"MpegToAvi", "mpeg-to-avi", "clip.mpg", ".avi",
     "-f lavfi -i testsrc=size=64x64:rate=25:duration=2 -f lavfi -i sine=frequency=440 "
     "-shortest -ar 32000 -ac 1 -c:v mpeg1video -bf 1 -g 6 -c:a mp2 -b:a 64k -f mpeg"},
};

// A user's files that bear the names that the jobs' working files would take first.
const Lines kUsersFiles = {"out0.@#$", "~audio.@#$", "~~temp.@#$", "~~temp.mp2"};

std::vector<std::string> Arguments(const SharedFolderJob& job, const std::string& source,
                                   const std::string& output) {
    return {
        std::string(MOXAN_BUILD_DIR) + "/bin/bench_convert", job.kind, source, output, "64", "64"};
}

// Starts every command at the same moment and gives their exit statuses.
std::vector<int> RunTogether(const std::vector<std::vector<std::string>>& commands) {
    int gate[2];
    if (pipe(gate) != 0) return {};
    std::vector<pid_t> children;
    for (const std::vector<std::string>& command : commands) {
        std::vector<std::string> arguments = command;
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            close(gate[1]);
            char none = 0;
            // Returns once the parent closes its end.
            (void)!read(gate[0], &none, 1);
            execv(argv[0], argv.data());
            _exit(127);
        }
        children.push_back(child);
    }
    close(gate[0]);
    close(gate[1]);
    std::vector<int> statuses;
    for (const pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        statuses.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }
    return statuses;
}

class SharedFolder : public testing::TestWithParam<SharedFolderJob> {};

TEST_P(SharedFolder, TenConversionsAtOnceEachWriteWhatALoneOneWrites) {
    const SharedFolderJob& job = GetParam();
    const TempDir sources;
    const std::string source = sources / job.source;
    Ffmpeg(std::string(job.ffmpeg) + " " + source);
    const TempDir alone;
    const CommandResult lone =
        RunCommand(Arguments(job, source, alone / (std::string("out") + job.extension)));
    ASSERT_EQ(lone.status, 0) << lone.errors;
    const Bytes expected = ReadBytes(alone / (std::string("out") + job.extension));

    for (int round = 0; round < kRounds; ++round) {
        const TempDir shared;
        for (const std::string& name : kUsersFiles) WriteText(shared / name, name);
        std::vector<std::vector<std::string>> commands;
        Lines names = kUsersFiles;
        for (int i = 0; i < kRuns; ++i) {
            const std::string output = Format("out%d%s", i, job.extension);
            commands.push_back(Arguments(job, source, shared / output));
            names.push_back(output);
        }
        std::ranges::sort(names);

        const std::vector<int> statuses = RunTogether(commands);
        ASSERT_EQ(statuses.size(), static_cast<size_t>(kRuns));
        for (int i = 0; i < kRuns; ++i) {
            EXPECT_EQ(statuses[i], 0) << "run " << i << " of round " << round;
            const std::string& output = commands[i][3];
            EXPECT_TRUE(PathExists(output) && ReadBytes(output) == expected)
                << "run " << i << " of round " << round;
        }
        for (const std::string& name : kUsersFiles) {
            EXPECT_TRUE(PathExists(shared / name) && ReadText(shared / name) == name) << name;
        }
        EXPECT_EQ(shared.Names(), names);
        if (HasFailure()) break;
    }
}

INSTANTIATE_TEST_SUITE_P(Jobs, SharedFolder, testing::ValuesIn(kJobs),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
