#include "platform/system/pending_output.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>

#include "platform/system/file.h"
#include "platform/system/path.h"

namespace {

// Set on a working file while it is written, under the writer's lock, and taken off when it is
// committed. So a file that carries it and that no writer holds is what a killed job left: no
// one else's file carries it. Where the file system keeps no such attributes, nothing is marked
// and nothing is ever taken for left over.
constexpr char kWorkingMark[] = "user.moxan.working";
constexpr mode_t kAnyoneReadsAndWrites = 0666;

// Replacing a link would cut it; the file that it leads to is the one meant.
std::string FollowLinks(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error)) return path;
    const std::string target = std::filesystem::canonical(path, error);
    return error ? path : target;
}

template <typename IsFree>
std::string FirstFreeName(const std::string& target, IsFree isFree) {
    constexpr size_t kLongestExtension = sizeof ".avi" - 1;
    const size_t extension = ExtensionOf(target).size();
    const bool replacesExtension = extension <= kLongestExtension && !StemOf(target).empty();
    std::string base = target.substr(0, target.size() - (replacesExtension ? extension : 0));
    for (;; base += '_') {
        for (char mark = '#'; mark <= '~'; ++mark) {
            if (mark == '.' || mark == '/') continue;
            std::string name = base + ".@" + mark + '$';
            if (isFree(name)) return name;
        }
    }
}

// Removes the file when a killed job left it, holding its lock meanwhile so that no other run
// takes it at the same time.
bool RemoveLeftOver(const std::string& path) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return false;
    struct stat opened {};
    struct stat named {};
    const bool removed = fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode) &&
                         fgetxattr(descriptor, kWorkingMark, nullptr, 0) >= 0 &&
                         flock(descriptor, LOCK_EX | LOCK_NB) == 0 &&
                         lstat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
                         named.st_ino == opened.st_ino && unlink(path.c_str()) == 0;
    close(descriptor);
    return removed;
}

bool IsWorkingFile(const std::string& path) {
    return lgetxattr(path.c_str(), kWorkingMark, nullptr, 0) >= 0;
}

}  // namespace

std::string BackupFileName(const std::string& target) {
    return FirstFreeName(target, [](const std::string& name) { return !PathExists(name); });
}

// Always under the working name, so that a job killed on the way leaves no half file under the name
// of a finished one; and what it leaves makes way for the next run's working file.
PendingOutput::PendingOutput(std::string target) : target_(std::move(target)) {
    // An output that a job writes into another one's working file goes straight there.
    if (IsWorkingFile(target_)) {
        workingPath_ = target_;
        return;
    }
    workingPath_ = FirstFreeName(
        target_, [](const std::string& name) { return !PathExists(name) || RemoveLeftOver(name); });
    writer_ = open(workingPath_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC,
                   kAnyoneReadsAndWrites);
    if (writer_ < 0) return;
    // Locked before it is marked: a marked file without a lock is never one being written.
    if (flock(writer_, LOCK_EX) == 0) fsetxattr(writer_, kWorkingMark, "", 0, 0);
}

PendingOutput::~PendingOutput() {
    if (!committed_) DeleteFile(workingPath_);
    if (writer_ >= 0) close(writer_);
}

bool PendingOutput::Commit() {
    // A finished output is no working file.
    if (writer_ >= 0) fremovexattr(writer_, kWorkingMark);
    committed_ = workingPath_ == target_ || ReplaceFile(workingPath_, target_);
    return committed_;
}

bool WriteWholeFile(const std::string& path, std::span<const uint8_t> content) {
    PendingOutput output(FollowLinks(path));
    File file = File::Create(output.WorkingPath());
    return file && file.Write(content) && file.Close() && output.Commit();
}
