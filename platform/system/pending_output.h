// Writing a file without risk to the one that it replaces.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// The target's name with the extension "@#$", or with the first free one of "@$$", "@%$" and so on.
std::string BackupFileName(const std::string& target);

// An output in the making, written under the backup name until it is complete. Unless it is
// committed, what was written is deleted and the target stays as it was. The working file exists
// from the start, marked as such while it lives, so that one which a killed job left behind is
// cleared away by the next output of the same name.
class PendingOutput {
  public:
    explicit PendingOutput(std::string target);
    PendingOutput(const PendingOutput&) = delete;
    PendingOutput& operator=(const PendingOutput&) = delete;
    ~PendingOutput();

    // The name to create and write.
    const std::string& WorkingPath() const { return workingPath_; }
    // Call when the working file is complete and closed.
    [[nodiscard]] bool Commit();

  private:
    std::string target_;
    std::string workingPath_;
    bool committed_ = false;
    int writer_ = -1;  // holds the working file's lock
};

// Afterwards the path holds all of the content, or what it held before.
[[nodiscard]] bool WriteWholeFile(const std::string& path, std::span<const uint8_t> content);
