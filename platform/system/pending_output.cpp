#include "platform/system/pending_output.h"

#include <filesystem>

#include "platform/system/file.h"
#include "platform/system/path.h"

namespace {

// Replacing a link would cut it; the file that it leads to is the one meant.
std::string FollowLinks(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error)) return path;
    const std::string target = std::filesystem::canonical(path, error);
    return error ? path : target;
}

}  // namespace

std::string BackupFileName(const std::string& target) {
    constexpr size_t kLongestExtension = sizeof ".avi" - 1;
    const size_t extension = ExtensionOf(target).size();
    const bool replacesExtension = extension <= kLongestExtension && !StemOf(target).empty();
    std::string base = target.substr(0, target.size() - (replacesExtension ? extension : 0));
    for (;; base += '_') {
        for (char mark = '#'; mark <= '~'; ++mark) {
            if (mark == '.' || mark == '/') continue;
            std::string name = base + ".@" + mark + '$';
            if (!PathExists(name)) return name;
        }
    }
}

// Always under the working name, so that a job killed on the way leaves no half file under the name
// of a finished one.
PendingOutput::PendingOutput(std::string target)
    : target_(std::move(target)), workingPath_(BackupFileName(target_)) {}

PendingOutput::~PendingOutput() {
    if (!committed_) DeleteFile(workingPath_);
}

bool PendingOutput::Commit() {
    committed_ = workingPath_ == target_ || ReplaceFile(workingPath_, target_);
    return committed_;
}

bool WriteWholeFile(const std::string& path, std::span<const uint8_t> content) {
    PendingOutput output(FollowLinks(path));
    File file = File::Create(output.WorkingPath());
    return file && file.Write(content) && file.Close() && output.Commit();
}
