// Drive letters for the places that need them: C is "/", D the home directory, and the letters
// after them are the mounted volumes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Drive {
    char letter;  // upper case
    std::string root;
};

std::vector<Drive> ListDrives();
std::optional<Drive> FindDrive(char letter);
// The drive with the longest root above the path.
Drive DriveOfPath(const std::string& path);

// The bytes that the user may still write on the path's file system.
std::optional<uint64_t> GetDiskFreeSpace(const std::string& path);
