// Ini files. A file name without a directory lies in the Windows directory. Sections and keys
// match in any case.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view fallback, std::string_view file);
// A value that does not begin with a number counts as 0.
int GetPrivateProfileInt(std::string_view section, std::string_view key, int fallback,
                         std::string_view file);
std::vector<std::string> GetPrivateProfileKeys(std::string_view section, std::string_view file);

// Without a value the key is removed, without a key the section. Every other line survives, and
// the file is replaced in one step.
bool WritePrivateProfileString(std::string_view section, std::optional<std::string_view> key,
                               std::optional<std::string_view> value, std::string_view file);
