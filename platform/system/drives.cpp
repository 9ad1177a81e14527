#include "platform/system/drives.h"

#include <mntent.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <string_view>

#include "platform/system/file.h"
#include "platform/system/path.h"

namespace {

// A volume that holds a user's files, as opposed to the system's own mounts.
bool IsVolume(const mntent& mount) {
    const std::string directory = WithTrailingSlash(mount.mnt_dir);
    const auto below = [&](const char* parent) { return directory.starts_with(parent); };
    if (below("/media/") || below("/run/media/") || below("/mnt/")) return true;
    if (below("/boot/") || below("/snap/") || below("/var/") || below("/etc/")) return false;
    return std::string_view(mount.mnt_fsname).starts_with("/dev/");
}

}  // namespace

std::vector<Drive> ListDrives() {
    std::vector<Drive> drives = {{'C', "/"}, {'D', GetHomeDirectory()}};
    const std::unique_ptr<FILE, int (*)(FILE*)> mounts(setmntent("/proc/self/mounts", "r"),
                                                       endmntent);
    while (const mntent* mount = mounts ? getmntent(mounts.get()) : nullptr) {
        const bool listed = std::ranges::count(drives, mount->mnt_dir, &Drive::root) > 0;
        if (!listed && drives.back().letter < 'Z' && IsVolume(*mount) &&
            IsDirectory(mount->mnt_dir)) {
            drives.push_back({static_cast<char>(drives.back().letter + 1), mount->mnt_dir});
        }
    }
    return drives;
}

std::optional<Drive> FindDrive(char letter) {
    for (const Drive& drive : ListDrives()) {
        if (drive.letter == std::toupper(static_cast<unsigned char>(letter))) return drive;
    }
    return std::nullopt;
}

Drive DriveOfPath(const std::string& path) {
    const std::string directory = WithTrailingSlash(GetFullPathName(path));
    const std::vector<Drive> drives = ListDrives();
    return std::ranges::max(drives, {}, [&](const Drive& drive) {
        return directory.starts_with(WithTrailingSlash(drive.root)) ? drive.root.size() : 0;
    });
}

std::optional<uint64_t> GetDiskFreeSpace(const std::string& path) {
    struct statvfs info {};
    if (statvfs(path.c_str(), &info) != 0) return std::nullopt;
    return static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
}
