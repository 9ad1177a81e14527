/*
 * Starts programs without waiting for them, or hands each start to a replacement when one is set,
 * and reads a steady clock.
 */
#include "platform/system/process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <vector>

namespace {

std::function<bool(std::span<const std::string>)> redirectedStart;
std::vector<pid_t> children;

void ForgetEndedChildren() {
    // waitpid gives 0 for a child that still runs, which stays listed. Any other answer drops it;
    // an ended child is reaped by the call, so zombies last at most until the next real start.
    std::erase_if(children, [](pid_t child) { return waitpid(child, nullptr, WNOHANG) != 0; });
}

}  // namespace

bool StartProgram(std::span<const std::string> arguments) {
    if (arguments.empty()) return false;
    if (redirectedStart) return redirectedStart(arguments);
    ForgetEndedChildren();

    std::vector<char*> vector;
    for (const std::string& argument : arguments) {
        vector.push_back(const_cast<char*>(argument.c_str()));
    }
    // The array must end in a null pointer. Its other entries borrow the strings of `arguments`.
    vector.push_back(nullptr);
    pid_t child = 0;
    if (const int error = posix_spawnp(&child, vector[0], nullptr, nullptr, vector.data(), environ);
        error != 0) {
        // posix_spawnp returns its error number, while callers look for it in errno.
        errno = error;
        return false;
    }
    children.push_back(child);
    return true;
}

void RedirectProgramStarts(std::function<bool(std::span<const std::string>)> starter) {
    redirectedStart = std::move(starter);
}

int64_t GetTickCount() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}
