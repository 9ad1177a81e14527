#include "platform/system/pending_output.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>

#include "platform/system/file.h"
#include "platform/system/path.h"

namespace {

// Set on a working file from its creation, under the writer's lock, and taken off once it stands
// under its target's name. So a file that carries it and that no writer holds is what a killed
// job left: no one else's file carries it. Where the file system keeps no such attributes, nothing
// is marked and nothing is ever taken for left over.
constexpr char kWorkingMark[] = "user.moxan.working";
constexpr mode_t kAnyoneReadsAndWrites = 0666;
constexpr mode_t kAllPermissions = 0777;

// The working files of the outputs that this process has in hand.
std::set<std::string>& LiveWorkingFiles() {
    static std::set<std::string> live;
    return live;
}

// Offers the backup names in turn until `take` answers true.
template <typename Take>
std::string FirstNameTaken(const std::string& target, Take take) {
    constexpr size_t kLongestExtension = sizeof ".avi" - 1;
    const size_t extension = ExtensionOf(target).size();
    const bool replacesExtension = extension <= kLongestExtension && !StemOf(target).empty();
    std::string base = target.substr(0, target.size() - (replacesExtension ? extension : 0));
    for (;; base += '_') {
        for (char mark = '#'; mark <= '~'; ++mark) {
            if (mark == '.' || mark == '/') continue;
            std::string name = base + ".@" + mark + '$';
            if (take(name)) return name;
        }
    }
}

bool IsNamed(int descriptor, const std::string& path) {
    struct stat opened {};
    struct stat named {};
    return fstat(descriptor, &opened) == 0 && lstat(path.c_str(), &named) == 0 &&
           named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

// Opens the file of that name when it is a working file that no writer holds, and holds it.
int HoldAbandoned(const std::string& path) {
    // Without the mark it is no one's working file, and not to be opened at all.
    if (lgetxattr(path.c_str(), kWorkingMark, nullptr, 0) < 0) return -1;
    const int descriptor = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return -1;
    struct stat opened {};
    if (fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode) &&
        fgetxattr(descriptor, kWorkingMark, nullptr, 0) >= 0 &&
        flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
        return descriptor;
    }
    close(descriptor);
    return -1;
}

// Removes the file when a killed job left it, holding its lock meanwhile so that no other run
// takes it at the same time.
bool RemoveLeftOver(const std::string& path) {
    const int descriptor = HoldAbandoned(path);
    if (descriptor < 0) return false;
    const bool removed = IsNamed(descriptor, path) && unlink(path.c_str()) == 0;
    close(descriptor);
    return removed;
}

// A job killed between putting its output in place and taking the mark off leaves a complete
// output that is still marked.
void ClearMarkOfFinished(const std::string& target) {
    const int descriptor = HoldAbandoned(target);
    if (descriptor < 0) return;
    fremovexattr(descriptor, kWorkingMark);
    close(descriptor);
}

}  // namespace

std::string FollowLinks(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error)) return path;
    const std::string target = std::filesystem::canonical(path, error);
    return error ? path : target;
}

std::string BackupFileName(const std::string& target) {
    return FirstNameTaken(target, [](const std::string& name) { return !PathExists(name); });
}

// Always under the working name, so that a job killed on the way leaves no half file under the name
// of a finished one; and what it leaves makes way for the next run's working file.
PendingOutput::PendingOutput(std::string target) : target_(std::move(target)) {
    // The working path of an output that could not be made, handed on.
    if (target_.empty()) {
        error_ = ENOENT;
        return;
    }
    // One output written by two layers of the program: the inner one writes into the outer's file.
    if (LiveWorkingFiles().contains(target_)) {
        workingPath_ = target_;
        insideAnother_ = true;
        return;
    }
    ClearMarkOfFinished(target_);
    const std::string name = FirstNameTaken(target_, [this](const std::string& candidate) {
        for (bool cleared = false;; cleared = true) {
            writer_ = open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC,
                           kAnyoneReadsAndWrites);
            if (writer_ >= 0) return true;
            if (errno != EEXIST) {
                error_ = errno;
                return true;
            }
            // Someone else's: another run's, a user's, or what a killed job left.
            if (cleared || !RemoveLeftOver(candidate)) return false;
        }
    });
    if (writer_ < 0) return;
    // Locked before it is marked: a marked file without a lock is never one being written.
    if (flock(writer_, LOCK_EX) == 0) fsetxattr(writer_, kWorkingMark, "", 0, 0);
    workingPath_ = name;
    LiveWorkingFiles().insert(workingPath_);
}

PendingOutput::~PendingOutput() {
    if (insideAnother_ || writer_ < 0) return;
    LiveWorkingFiles().erase(workingPath_);
    // Whoever wrote into it may have deleted it already, and another run may have made a file of
    // the same name since.
    if (!committed_ && IsNamed(writer_, workingPath_)) unlink(workingPath_.c_str());
    close(writer_);
}

bool PendingOutput::Commit() {
    if (insideAnother_ || committed_) return committed_ = true;
    if (writer_ < 0) return false;
    struct stat old {};
    if (stat(target_.c_str(), &old) == 0) {
        if (S_ISDIR(old.st_mode)) {
            error_ = EISDIR;
            return false;
        }
        // A power cut must find the old content or the new, never a name with neither. EINVAL:
        // this file system has nothing to wait for.
        if (fsync(writer_) != 0 && errno != EINVAL) {
            error_ = errno;
            return false;
        }
        if (S_ISREG(old.st_mode)) fchmod(writer_, old.st_mode & kAllPermissions);
    }
    // Still marked until it stands under the target's name: whatever a kill leaves on the way is
    // the next run's to clear.
    if (rename(workingPath_.c_str(), target_.c_str()) != 0) {
        error_ = errno;
        return false;
    }
    fremovexattr(writer_, kWorkingMark);
    LiveWorkingFiles().erase(workingPath_);
    committed_ = true;
    return true;
}

bool WriteWholeFile(const std::string& path, std::span<const uint8_t> content) {
    PendingOutput output(FollowLinks(path));
    if (!output) return false;
    File file = File::Create(output.WorkingPath());
    return file && file.Write(content) && file.Close() && output.Commit();
}
