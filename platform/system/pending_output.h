// Writing a file without risk to the one that it replaces.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// The target's name with the extension "@#$", or with the first free one of "@$$", "@%$" and so on.
std::string BackupFileName(const std::string& target);

// The file that a link leads to, or the path itself. Replacing a link would cut it: where the
// file is what matters, the one that it leads to is the one meant.
std::string FollowLinks(const std::string& path);

// An output in the making, written under a working name of its own until it is complete. Unless
// it is committed, what was written is deleted and the target stays as it was.
//
// The working name is the first of the target's backup names that this output could create
// afresh: a name that anyone else holds, a run at the same time or a user, is passed over, and no
// file that this output did not create is ever opened, emptied or deleted. The working file is
// marked as such from its creation until it stands under the target's name, so that one which a
// killed job left behind, at any step, is cleared away by the next output of the same name.
class PendingOutput {
  public:
    explicit PendingOutput(std::string target);
    PendingOutput(const PendingOutput&) = delete;
    PendingOutput& operator=(const PendingOutput&) = delete;
    ~PendingOutput();

    // Whether the working file was made. When it was not, WorkingPath() is empty and Error() says
    // why: a directory in the target's place, no right to write, no room, ...
    explicit operator bool() const { return !workingPath_.empty(); }
    // The name to write; the file exists, empty, from the start. Another output of this program
    // that is given this name writes into it directly, and leaves it to this one to commit.
    const std::string& WorkingPath() const { return workingPath_; }
    // Call when the working file is complete and closed.
    [[nodiscard]] bool Commit();
    // The system's error number of a creation or commit that failed, else 0.
    int Error() const { return error_; }

  private:
    std::string target_;
    std::string workingPath_;
    bool committed_ = false;
    bool insideAnother_ = false;  // the working file of a live output of this process
    int writer_ = -1;             // holds the working file's lock
    int error_ = 0;
};

// Afterwards the path holds all of the content, or what it held before.
[[nodiscard]] bool WriteWholeFile(const std::string& path, std::span<const uint8_t> content);
