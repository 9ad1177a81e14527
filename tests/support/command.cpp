/*
 * Starts a program without a shell, waits for it to end and gathers its status, output and
 * resource use. RunCommand leaves a nonzero status to its caller, while Ffmpeg and Ffprobe go
 * through RunTool, which turns it into an exception. Output goes to files, not pipes, so a child
 * that writes a lot cannot block on a full pipe while the parent waits.
 */
#include "tests/support/command.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

#include "platform/system/text.h"
#include "tests/support/temp_dir.h"

namespace {

std::string RunTool(const std::string& commandLine) {
    CommandResult result = RunCommand(SplitNames(commandLine));
    // Any error text counts as failure even with status 0; "-v error" keeps the tools' ordinary
    // messages out of it.
    if (result.status != 0 || !result.errors.empty()) {
        throw std::runtime_error(commandLine + "\n" + result.errors);
    }
    // A member is not moved implicitly on return, so without the move the whole output would be
    // copied.
    return std::move(result.output);
}

double Seconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

}  // namespace

CommandResult RunCommand(const std::vector<std::string>& arguments) {
    const TempDir streams;
    const std::string output = streams / "output";
    const std::string errors = streams / "errors";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT,
                                     0600);

    std::vector<char*> vector;
    for (const std::string& argument : arguments) {
        vector.push_back(const_cast<char*>(argument.c_str()));
    }
    vector.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    // Searches PATH for a name without a slash, and returns the error number instead of setting
    // errno.
    const int error = posix_spawnp(&child, vector[0], &actions, nullptr, vector.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) throw std::runtime_error("cannot start " + arguments[0]);
    int status = 0;
    rusage usage{};
    // Gives the usage of this child alone, not a sum over earlier ones.
    wait4(child, &status, 0, &usage);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

    // A child killed by signal 9 gives 137.
    return {.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
            .output = ReadText(output),
            .errors = ReadText(errors),
            .seconds = elapsed.count(),
            .cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime),
            .peakKilobytes = usage.ru_maxrss};
}

std::string Ffmpeg(std::string_view arguments) {
    return RunTool(std::string("ffmpeg -nostdin -y -v error -threads 1 ").append(arguments));
}

std::string Ffprobe(std::string_view arguments) {
    return RunTool(std::string("ffprobe -v error ").append(arguments));
}
