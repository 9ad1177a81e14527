// The host's paths: "/" separates, and case is never changed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// "/a/b.avi" has the directory "/a/", the file name "b.avi", the stem "b" and the extension ".avi".
std::string DirectoryOf(std::string_view path);
std::string FileNameOf(std::string_view path);
std::string StemOf(std::string_view path);
std::string ExtensionOf(std::string_view path);

std::string WithTrailingSlash(std::string_view directory);
// An absolute name stands for itself.
std::string JoinPath(std::string_view directory, std::string_view name);
// Absolute against the current directory, without "." and "..". Links keep their names.
std::string GetFullPathName(std::string_view path);

// True when the whole text, blanks and all, is one path: an existing file or directory, or a
// pattern in an existing directory. A text that lists several names is never taken for one.
bool IsOnePath(std::string_view text);
// The names in a dialog's text. A text that is one path whole (IsOnePath) is that one name, blanks
// and all; any other is read as a list of names, in which a name with a blank stands in quotes.
std::vector<std::string> NamesInText(std::string_view text);

// "*" and "?" in any case; "*.*" matches every name.
bool MatchesPattern(std::string_view name, std::string_view pattern);

std::string GetCurrentDirectory();
bool SetCurrentDirectory(const std::string& directory);
std::string GetHomeDirectory();
// Where settings live: $XDG_CONFIG_HOME/moxan, created when missing. No trailing slash.
std::string GetWindowsDirectory();
