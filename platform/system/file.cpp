#include "platform/system/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <utility>

namespace {

constexpr mode_t kAnyoneReadsAndWrites = 0666;  // less the umask
constexpr mode_t kAllPermissions = 0777;
constexpr int64_t kNanosecondsPerSecond = 1'000'000'000;

std::optional<FileStatus> StatusIn(int directory, const char* name) {
    struct stat info {};
    if (fstatat(directory, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    const bool isLink = S_ISLNK(info.st_mode);
    if (isLink && fstatat(directory, name, &info, 0) != 0) return std::nullopt;
    // Wraps for a time more than 292 years from 1970, which a damaged file system may hold.
    const uint64_t modified =
        static_cast<uint64_t>(info.st_mtim.tv_sec) * kNanosecondsPerSecond + info.st_mtim.tv_nsec;
    return FileStatus{.size = info.st_size,
                      .modified = static_cast<int64_t>(modified),
                      .isDirectory = S_ISDIR(info.st_mode),
                      .isLink = isLink,
                      .isReadOnly = !(info.st_mode & S_IWUSR)};
}

}  // namespace

File::File(File&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), position_(other.position_) {}

File& File::operator=(File&& other) noexcept {
    std::swap(descriptor_, other.descriptor_);
    std::swap(position_, other.position_);
    return *this;
}

File::~File() {
    if (descriptor_ >= 0) close(descriptor_);
}

File File::OpenWithFlags(const std::string& path, int flags) {
    File file;
    // Without O_NONBLOCK, a pipe under a media file's name would hang the program.
    file.descriptor_ = open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, kAnyoneReadsAndWrites);
    struct stat info {};
    if (!file || fstat(file.descriptor_, &info) != 0 || !S_ISREG(info.st_mode)) return {};
    return file;
}

File File::Open(const std::string& path) {
    return OpenWithFlags(path, O_RDONLY);
}

File File::Create(const std::string& path) {
    return OpenWithFlags(path, O_RDWR | O_CREAT | O_TRUNC);
}

File File::CreateNew(const std::string& path) {
    return OpenWithFlags(path, O_RDWR | O_CREAT | O_EXCL);
}

int64_t File::Read(std::span<uint8_t> buffer) {
    const int64_t count = ReadAt(position_, buffer);
    if (count > 0) position_ += count;
    return count;
}

int64_t File::ReadAt(int64_t offset, std::span<uint8_t> buffer) const {
    int64_t total = 0;
    while (!buffer.empty()) {
        const ssize_t count = pread(descriptor_, buffer.data(), buffer.size(), offset + total);
        if (count == 0) break;
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return -1;
        total += count;
        buffer = buffer.subspan(count);
    }
    return total;
}

bool File::Write(std::span<const uint8_t> bytes) {
    if (!WriteAt(position_, bytes)) return false;
    position_ += std::ssize(bytes);
    return true;
}

bool File::WriteAt(int64_t offset, std::span<const uint8_t> bytes) const {
    while (!bytes.empty()) {
        const ssize_t count = pwrite(descriptor_, bytes.data(), bytes.size(), offset);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        offset += count;
        bytes = bytes.subspan(count);
    }
    return true;
}

int64_t File::Size() const {
    struct stat info {};
    return fstat(descriptor_, &info) == 0 ? info.st_size : 0;
}

bool File::Sync() const {
    // EINVAL: this file system has nothing to wait for.
    return fsync(descriptor_) == 0 || errno == EINVAL;
}

bool File::Close() {
    return descriptor_ >= 0 && close(std::exchange(descriptor_, -1)) == 0;
}

std::optional<FileStatus> GetFileStatus(const std::string& path) {
    return StatusIn(AT_FDCWD, path.c_str());
}

bool PathExists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

bool IsDirectory(const std::string& path) {
    const auto status = GetFileStatus(path);
    return status && status->isDirectory;
}

bool IsSameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::optional<std::vector<DirectoryEntry>> ListDirectory(const std::string& directory) {
    const std::unique_ptr<DIR, int (*)(DIR*)> stream(opendir(directory.c_str()), closedir);
    if (!stream) return std::nullopt;
    std::vector<DirectoryEntry> entries;
    while (const dirent* entry = readdir(stream.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (const auto status = StatusIn(dirfd(stream.get()), name.c_str())) {
            entries.push_back({name, *status});
        }
    }
    return entries;
}

bool CreateDirectory(const std::string& path) {
    return mkdir(path.c_str(), kAllPermissions) == 0 || IsDirectory(path);
}

bool DeleteFile(const std::string& path) {
    return unlink(path.c_str()) == 0;
}

bool MoveFile(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // Some network file systems do not know the flag.
    return errno == EINVAL && !PathExists(to) && std::rename(from.c_str(), to.c_str()) == 0;
}

bool ReplaceFile(const std::string& from, const std::string& to) {
    if (struct stat old{}; stat(to.c_str(), &old) == 0) {
        // A power cut must find the old content or the new, never a name with neither.
        const File replacement = File::Open(from);
        if (!replacement || !replacement.Sync()) return false;
        if (S_ISREG(old.st_mode)) chmod(from.c_str(), old.st_mode & kAllPermissions);
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool IsOutOfRoom(int error) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

std::optional<std::string> ReadWholeFile(const std::string& path, int64_t sizeLimit) {
    File file = File::Open(path);
    const int64_t size = file.Size();
    if (!file || size > sizeLimit) return std::nullopt;
    std::string content(size, '\0');
    if (file.Read({reinterpret_cast<uint8_t*>(content.data()), content.size()}) != size) {
        return std::nullopt;
    }
    return content;
}
