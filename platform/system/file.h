// Files and directories. Every byte that the program writes goes through File.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// An open regular file, unbuffered: read and write it in large pieces.
class File {
  public:
    File() = default;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    ~File();

    // Each gives a closed File on failure.
    static File Open(const std::string& path);       // for reading
    static File Create(const std::string& path);     // emptied, for writing and reading
    static File CreateNew(const std::string& path);  // as Create, but only under a free name

    explicit operator bool() const { return descriptor_ >= 0; }

    // The bytes read, fewer than asked only at the end of the file; -1 on an error.
    [[nodiscard]] int64_t Read(std::span<uint8_t> buffer);
    [[nodiscard]] int64_t ReadAt(int64_t offset, std::span<uint8_t> buffer) const;
    [[nodiscard]] bool Write(std::span<const uint8_t> bytes);
    [[nodiscard]] bool WriteAt(int64_t offset, std::span<const uint8_t> bytes) const;

    void Seek(int64_t offset) { position_ = offset; }
    int64_t Position() const { return position_; }
    int64_t Size() const;

    // Waits until the content is on the disk.
    [[nodiscard]] bool Sync() const;
    // A written file is complete only when this succeeds.
    [[nodiscard]] bool Close();

  private:
    static File OpenWithFlags(const std::string& path, int flags);

    int descriptor_ = -1;
    int64_t position_ = 0;
};

// A stored record as the bytes that File reads and writes.
template <typename Record>
std::span<const uint8_t> BytesOf(const Record& record) {
    static_assert(std::is_trivially_copyable_v<Record>);
    return {reinterpret_cast<const uint8_t*>(&record), sizeof record};
}

template <typename Record>
std::span<uint8_t> WritableBytesOf(Record& record) {
    static_assert(std::is_trivially_copyable_v<Record>);
    return {reinterpret_cast<uint8_t*>(&record), sizeof record};
}

inline std::span<const uint8_t> BytesOfText(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

struct FileStatus {
    int64_t size = 0;
    int64_t modified = 0;  // nanoseconds since 1970
    bool isDirectory = false;
    bool isLink = false;  // the other fields then describe its target
    bool isReadOnly = false;
};

struct DirectoryEntry {
    std::string name;
    FileStatus status;
};

std::optional<FileStatus> GetFileStatus(const std::string& path);
// Whether the name is taken by anything, a link that leads nowhere included.
bool PathExists(const std::string& path);
bool IsDirectory(const std::string& path);
// Whether both paths lead to one existing file, however they are spelled.
bool IsSameFile(const std::string& a, const std::string& b);

// In no order, without "." and "..". Nothing when the directory cannot be read.
std::optional<std::vector<DirectoryEntry>> ListDirectory(const std::string& directory);
// True also when it was there already.
bool CreateDirectory(const std::string& path);

bool DeleteFile(const std::string& path);
// Fails when the new name is taken.
[[nodiscard]] bool MoveFile(const std::string& from, const std::string& to);
// Puts `from` in the place of `to` in one step, on the disk and with the old file's permissions.
[[nodiscard]] bool ReplaceFile(const std::string& from, const std::string& to);

// Whether a create, write or rename failed for want of room: the disk or the user's share of it is
// full, or the file has grown as large as the file system (or the process) lets a file grow. The
// user is then told that the disk is full; any other failure is a file that cannot be created.
bool IsOutOfRoom(int error);

// Nothing when the file cannot be read or is longer than the limit.
std::optional<std::string> ReadWholeFile(const std::string& path, int64_t sizeLimit);
