/*
 * Reads and changes INI files, by default in the Windows directory, going back to the file on
 * every call. The text is split into lines; FindSection narrows them to one section and FindKey to
 * one line of it. A write edits those lines in memory, so the others keep their order, and then
 * replaces the whole file through WriteWholeFile. Sections and keys are matched without regard to
 * case, and the first match counts.
 */
#include "platform/system/profile.h"

#include <algorithm>
#include <charconv>

#include "platform/system/file.h"
#include "platform/system/path.h"
#include "platform/system/pending_output.h"
#include "platform/system/text.h"

namespace {

constexpr int64_t kLargestProfile = 16 << 20;

using Lines = std::vector<std::string>;

// The lines of one section, from its heading on. Empty, at the end, when there is no such section.
struct IniSection {
    // Both point into the caller's Lines, so inserting or erasing a line makes them unusable; find
    // the section again after a change.
    Lines::iterator heading;
    Lines::iterator end;
};

std::string ProfilePath(std::string_view file) {
    return JoinPath(GetWindowsDirectory(), file);
}

Lines ReadLines(std::string_view file) {
    // A file that cannot be read counts as an empty one here, so the getters answer with their
    // fallback. WritePrivateProfileString has to tell the two apart and reads the file itself.
    return SplitText(ReadWholeFile(ProfilePath(file), kLargestProfile).value_or(""), '\n');
}

bool IsHeading(std::string_view line) {
    return TrimBlanks(line).starts_with('[');
}

// Empty for a heading, a comment or a blank line.
std::string_view KeyOf(std::string_view line) {
    line = TrimBlanks(line);
    // Only ';' begins a comment: a key may begin with '#'.
    if (IsHeading(line) || line.starts_with(';')) return {};
    // A line without "=" is a key as a whole, and ValueOf gives it an empty value.
    return TrimBlanks(line.substr(0, line.find('=')));
}

std::string_view ValueOf(std::string_view line) {
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return {};
    const std::string_view value = TrimBlanks(line.substr(equals + 1));
    // The size test keeps a lone quote, which is both front and back, from being taken for a pair.
    const bool quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
    return quoted ? value.substr(1, value.size() - 2) : value;
}

std::string MakeLine(std::string_view key, std::string_view value) {
    // Quotes protect what ValueOf would strip: blanks at the ends, or quotes that belong to the
    // value. "x" with its own quotes is stored as ""x"" and read back as "x".
    const char* quote = TrimBlanks(value) != value || value.starts_with('"') ? "\"" : "";
    return std::string(key).append("=").append(quote).append(value).append(quote);
}

IniSection FindSection(Lines& lines, std::string_view name) {
    const auto heading = std::ranges::find_if(lines, [&](std::string_view line) {
        if (!IsHeading(line)) return false;
        // "[ Main ] note" yields "Main"; when the closing bracket is missing, the rest of the line
        // is the name.
        line = TrimBlanks(line).substr(1);
        return EqualsNoCase(TrimBlanks(line.substr(0, line.find(']'))), name);
    });
    // Returned early, as heading + 1 must not be formed from the end iterator.
    if (heading == lines.end()) return {heading, heading};
    return {heading, std::find_if(heading + 1, lines.end(), IsHeading)};
}

Lines::iterator FindKey(const IniSection& section, std::string_view key) {
    return std::find_if(section.heading, section.end,
                        [&](std::string_view line) { return EqualsNoCase(KeyOf(line), key); });
}

void SetKey(Lines& lines, std::string_view name, std::string_view key, std::string_view value) {
    const IniSection section = FindSection(lines, name);
    if (section.heading == lines.end()) {
        lines.push_back(std::string("[").append(name).append("]"));
        lines.push_back(MakeLine(key, value));
    } else if (const auto line = FindKey(section, key); line != section.end) {
        *line = MakeLine(key, value);
    } else {
        // Comments after the last key usually introduce the next section.
        auto place = section.end;
        while (place - 1 != section.heading && KeyOf(place[-1]).empty()) --place;
        // With the lines "[A]", "x=1", a blank, "; about B" and "[B]", a new key of A goes right
        // below "x=1". In a section without keys it goes right below the heading.
        lines.insert(place, MakeLine(key, value));
    }
}

}  // namespace

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view fallback, std::string_view file) {
    Lines lines = ReadLines(file);
    const IniSection found = FindSection(lines, section);
    const auto line = FindKey(found, key);
    return std::string(line == found.end ? fallback : ValueOf(*line));
}

int GetPrivateProfileInt(std::string_view section, std::string_view key, int fallback,
                         std::string_view file) {
    const std::string text = GetPrivateProfileString(section, key, "", file);
    // A key with an empty value gives the fallback, just like a missing one. Other text is read as
    // far as it is a number: "12abc" gives 12, while "abc" or a number too large for an int gives
    // 0.
    if (text.empty()) return fallback;
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::vector<std::string> GetPrivateProfileKeys(std::string_view section, std::string_view file) {
    Lines lines = ReadLines(file);
    const IniSection found = FindSection(lines, section);
    std::vector<std::string> keys;
    for (auto line = found.heading; line != found.end; ++line) {
        // Copied into strings, because KeyOf returns a view into `lines`, which ends with this
        // call. A repeated key is listed each time.
        if (!KeyOf(*line).empty()) keys.emplace_back(KeyOf(*line));
    }
    return keys;
}

bool WritePrivateProfileString(std::string_view section, std::optional<std::string_view> key,
                               std::optional<std::string_view> value, std::string_view file) {
    // A line break in a value would begin a key of its own.
    if (value && value->find('\n') != std::string_view::npos) return false;
    const std::string path = ProfilePath(file);
    const auto old = ReadWholeFile(path, kLargestProfile);
    // A missing file is started afresh, but one that exists and cannot be read stops the write;
    // going on would replace its content with this one change.
    if (!old && PathExists(path)) return false;

    Lines lines = SplitText(old.value_or(""), '\n');
    const IniSection found = FindSection(lines, section);
    if (!key) {
        // No key means the whole section goes, heading included, whatever the value is. For a
        // section that is not there the range is empty and nothing is erased.
        lines.erase(found.heading, found.end);
    } else if (value) {
        SetKey(lines, section, *key, *value);
    } else if (const auto line = FindKey(found, *key); line != found.end) {
        // A key without a value deletes its first line only, so a later duplicate would then be
        // the one found.
        lines.erase(line);
    }

    std::string content;
    for (const std::string& line : lines) content.append(line).append("\n");
    // The file is written even if there was nothing to delete, so the result tells whether the
    // write succeeded, not whether anything changed.
    return WriteWholeFile(path, BytesOfText(content));
}
