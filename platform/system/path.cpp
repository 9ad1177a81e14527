/*
 * Takes paths apart, joins and resolves them, and finds the home, settings and current
 * directories. The functions that split a path look at its text alone and rest on FileNameStart,
 * while GetFullPathName and IsOnePath also ask the file system. NamesInText relies on IsOnePath to
 * decide whether a text is split at all.
 */
#include "platform/system/path.h"

#include <fnmatch.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/system/text.h"

namespace fs = std::filesystem;

namespace {

// Without a slash the whole text is the name and the directory is empty; after a trailing slash
// the name is empty.
size_t FileNameStart(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

// An unset, empty or relative value comes back empty, which sends the callers to their defaults.
std::string AbsolutePathSetting(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value == '/' ? value : "";
}

// Below a link, ".." leads to the parent of the link's target.
fs::path ParentOf(const fs::path& directory) {
    std::error_code error;
    const fs::path target = fs::is_symlink(directory, error) ? fs::canonical(directory, error) : "";
    return (target.empty() ? directory : target).parent_path();
}

}  // namespace

std::string DirectoryOf(std::string_view path) {
    return std::string(path.substr(0, FileNameStart(path)));
}

std::string FileNameOf(std::string_view path) {
    return std::string(path.substr(FileNameStart(path)));
}

std::string StemOf(std::string_view path) {
    const std::string name = FileNameOf(path);
    // Without a dot rfind gives npos and the whole name is the stem. "a.tar.gz" has the stem
    // "a.tar", and ".rc" an empty one.
    return name.substr(0, name.rfind('.'));
}

std::string ExtensionOf(std::string_view path) {
    return FileNameOf(path).substr(StemOf(path).size());
}

std::string WithTrailingSlash(std::string_view directory) {
    std::string result(directory);
    // An empty directory becomes "/", so JoinPath has to deal with an empty one before it calls
    // this.
    if (!result.ends_with('/')) result += '/';
    return result;
}

std::string JoinPath(std::string_view directory, std::string_view name) {
    if (directory.empty() || name.starts_with('/')) return std::string(name);
    return WithTrailingSlash(directory).append(name);
}

std::string GetFullPathName(std::string_view path) {
    fs::path full = "/";
    // Steps are applied one by one, because ".." depends on whether the directory reached so far
    // is a link. "/a/b/../c" gives "/a/c" when b is a plain directory, but "/x/c" when b links to
    // "/x/y".
    for (const fs::path& step : fs::path(JoinPath(GetCurrentDirectory(), path)).relative_path()) {
        if (step == "..") {
            full = ParentOf(full);
        } else if (step != ".") {
            full /= step;
        }
    }
    return full;
}

bool IsOnePath(std::string_view text) {
    if (text.empty()) return false;
    const std::string path = GetFullPathName(text);
    std::error_code error;
    // An existing name counts even if it contains "*" or "?"; below, wildcards count only in the
    // last part of the path.
    if (fs::exists(path, error)) return true;
    const bool pattern = FileNameOf(path).find_first_of("*?") != std::string::npos;
    return pattern && fs::is_directory(DirectoryOf(path), error);
}

std::vector<std::string> NamesInText(std::string_view text) {
    const std::string_view whole = TrimBlanks(text);
    if (IsOnePath(whole)) return {std::string(whole)};
    return SplitNames(text);
}

bool MatchesPattern(std::string_view name, std::string_view pattern) {
    // As a plain pattern "*.*" would demand a dot and miss a name such as "README".
    if (pattern == "*.*") return true;
    std::string escaped;
    for (char c : pattern) {
        // Escaped, these two lose their special meaning to fnmatch: "a[1]*" becomes "a\[1]*" and
        // matches "A[1].txt".
        if (c == '[' || c == '\\') escaped += '\\';
        escaped += c;
    }
    return fnmatch(escaped.c_str(), std::string(name).c_str(), FNM_CASEFOLD) == 0;
}

std::string GetCurrentDirectory() {
    std::error_code error;
    const fs::path directory = fs::current_path(error);
    return error ? "/" : directory;
}

bool SetCurrentDirectory(const std::string& directory) {
    return chdir(directory.c_str()) == 0;
}

std::string GetHomeDirectory() {
    if (std::string home = AbsolutePathSetting("HOME"); !home.empty()) return home;
    const passwd* user = getpwuid(getuid());
    return user ? user->pw_dir : "/";
}

std::string GetWindowsDirectory() {
    std::string base = AbsolutePathSetting("XDG_CONFIG_HOME");
    if (base.empty()) base = JoinPath(GetHomeDirectory(), ".config");
    std::string directory = JoinPath(base, "moxan");
    std::error_code ignored;
    // A failure is not reported: the path is returned either way. A directory that already exists
    // is no error.
    fs::create_directories(directory, ignored);
    return directory;
}
