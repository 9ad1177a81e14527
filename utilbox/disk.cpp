// Drives, the current directory and file lengths.
#include <algorithm>
#include <map>
#include <string>

#include "platform/system/drives.h"
#include "platform/system/path.h"
#include "platform/system/text.h"
#include "utilbox/error_record.h"
#include "utilbox/utilbox.h"

namespace {

// The second number is the function number in the last-error record. The step given to
// RecordFailure then tells which check in that function failed.
constexpr Operation kFreeSpace = {ErrorCategory::kDisk, 1};
constexpr Operation kChangeDirectory = {ErrorCategory::kDisk, 2};
constexpr Operation kCurrentPath = {ErrorCategory::kDisk, 3};
constexpr Operation kFileLength = {ErrorCategory::kDisk, 5};

constexpr int kNoSuchDirectory = -1;
constexpr int kNoSuchDrive = -2;

// A drive is entered where it was last left.
std::map<char, std::string> leftDirectories;

// 1 is A and 26 is Z. The callers deal with 0 and refuse negative numbers beforehand, as those
// have no letter.
std::optional<Drive> DriveOfNumber(int drive) {
    constexpr int kLastDrive = 'Z' - 'A' + 1;
    if (drive > kLastDrive) return std::nullopt;
    return FindDrive(static_cast<char>('A' + drive - 1));
}

std::optional<uint64_t> DosGetDiskFree(int drive) {
    if (drive == 0) return GetDiskFreeSpace(".");
    const std::optional<Drive> found = DriveOfNumber(drive);
    return found ? GetDiskFreeSpace(found->root) : std::nullopt;
}

char DosGetDrive() {
    return DriveOfPath(GetCurrentDirectory()).letter;
}

// The old directory has to be noted before the change, under the letter of the drive it is on. If
// the change fails, the note just names where the process still stands.
bool DosChangeDir(const std::string& directory) {
    leftDirectories[DosGetDrive()] = GetCurrentDirectory();
    return SetCurrentDirectory(directory);
}

// Tries the directory last left on the drive, then its root, which also serves when the remembered
// directory is gone. DosChangeDir gets a reference into the map that it writes to: std::map keeps
// references valid on insertion, and the entry written is the current drive's, not this one.
bool DosSelectDrive(const Drive& drive) {
    return DosGetDrive() == drive.letter || DosChangeDir(leftDirectories[drive.letter]) ||
           DosChangeDir(drive.root);
}

}  // namespace

uint32_t QKMISCDOSFREESPACE(int drive) {
    if (drive < 0) {
        RecordFailure(kFreeSpace, 1, ErrorCode::kBadArgument);
        return kNoFreeSpaceFigure;
    }
    const std::optional<uint64_t> bytes = DosGetDiskFree(drive);
    if (!bytes) {
        RecordFailure(kFreeSpace, 2, ErrorCode::kNoDrive);
        return kNoFreeSpaceFigure;
    }
    // Stops one below the failure value, so that a large disk is not mistaken for a failure.
    return static_cast<uint32_t>(std::min<uint64_t>(*bytes, kNoFreeSpaceFigure - 1));
}

int QKMISCDOSCHANGEDRVDIR(int drive, const char* directory) {
    if (drive < 0 || (drive == 0 && !directory)) {
        RecordFailure(kChangeDirectory, drive < 0 ? 1 : 2, ErrorCode::kBadArgument);
        return 0;
    }
    // The drive comes first, so that a relative directory starts from where that drive was left.
    // If the directory then fails, the new drive stays selected.
    if (drive != 0) {
        const std::optional<Drive> found = DriveOfNumber(drive);
        if (!found || !DosSelectDrive(*found)) {
            RecordFailure(kChangeDirectory, 4, ErrorCode::kNoDrive);
            return kNoSuchDrive;
        }
    }
    if (!directory) return 1;
    while (*directory == ' ') ++directory;
    if (DosChangeDir(directory)) return 1;
    RecordFailure(kChangeDirectory, 3, ErrorCode::kNoDirectory);
    return kNoSuchDirectory;
}

int QKMISCDOSGETCURPATH(char* buffer, size_t size) {
    if (!buffer || size == 0) {
        RecordFailure(kCurrentPath, 1, ErrorCode::kBadArgument);
        return 0;
    }
    if (CopyToField({buffer, size}, GetCurrentDirectory())) return 1;
    // A cut path would name another directory.
    buffer[0] = '\0';
    RecordFailure(kCurrentPath, 2, ErrorCode::kBadArgument);
    return 0;
}

int64_t QKMISCDOSFILELENGTH(const char* name, const File* file) {
    if (name) {
        // A name takes precedence over a handle, and the file opened for it closes on return.
        if (const File opened = File::Open(name)) return opened.Size();
        RecordFailure(kFileLength, 1, ErrorCode::kCannotOpen);
        return -1;
    }
    if (file && *file) return file->Size();
    RecordFailure(kFileLength, 2, ErrorCode::kCannotSeek);
    return -1;
}
