/*
 * Treats UTF-8 as plain bytes and folds only the ASCII letters, so multi-byte characters pass
 * through the case functions unchanged. Fixed fields are written with zero padding and read back
 * up to the first zero. Lists of names are joined and split by two functions that must agree on
 * the quoting rules. Nothing here keeps state between calls.
 */
#include "platform/system/text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace {

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsContinuationByte(char c) {
    return (c & 0xC0) == 0x80;
}

// Both take one name off the front of the text.
std::string TakeQuotedName(std::string_view& text) {
    std::string name;
    // The loop header drops the opening quote first, then each byte taken. At an inner quote one
    // is dropped, and a second one behind it is kept as part of the name, so "a""b" in quotes
    // yields a"b. A missing closing quote lets the name run to the end.
    for (text.remove_prefix(1); !text.empty(); text.remove_prefix(1)) {
        if (text.front() == '"') {
            text.remove_prefix(1);
            if (!text.starts_with('"')) break;
        }
        name += text.front();
    }
    return name;
}

std::string TakeBareName(std::string_view& text) {
    std::string name(text.substr(0, text.find(' ')));
    text.remove_prefix(name.size());
    return name;
}

}  // namespace

std::string Format(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);

    std::string text(std::max(length, 0), '\0');
    // The first pass used the arguments up, so they are started afresh.
    va_start(arguments, format);
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    va_end(arguments);
    return text;
}

std::string ToLower(std::string_view text) {
    std::string result(text);
    std::ranges::transform(result, result.begin(), LowerAscii);
    return result;
}

std::string ToUpper(std::string_view text) {
    std::string result(text);
    std::ranges::transform(result, result.begin(), UpperAscii);
    return result;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, {}, LowerAscii, LowerAscii);
}

std::string_view TrimBlanks(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r";
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::vector<std::string> SplitText(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    while (!text.empty()) {
        pieces.emplace_back(text.substr(0, text.find(separator)));
        // A separator at the very end adds no empty piece: "a,,b" gives three pieces, "a," gives
        // one.
        text.remove_prefix(std::min(pieces.back().size() + 1, text.size()));
    }
    return pieces;
}

bool CopyToField(std::span<char> field, std::string_view text) {
    if (field.empty()) return false;
    // One byte is kept for the closing zero. A cut inside a character then moves back to its
    // start: "aé" has three bytes, and a field of three keeps "a".
    size_t length = std::min(text.size(), field.size() - 1);
    while (length > 0 && length < text.size() && IsContinuationByte(text[length])) --length;
    std::fill(std::copy_n(text.begin(), length, field.begin()), field.end(), '\0');
    return length == text.size();
}

std::string_view FieldText(std::span<const char> field) {
    return {field.begin(), std::ranges::find(field, '\0')};
}

std::string JoinNames(std::span<const std::string> names) {
    std::string text;
    for (const std::string& name : names) {
        if (!text.empty()) text += ' ';
        if (name.find_first_of(" \"") == std::string::npos) {
            text += name;
            continue;
        }
        text += '"';
        for (char c : name) text.append(c == '"' ? 2 : 1, c);
        text += '"';
    }
    return text;
}

std::vector<std::string> SplitNames(std::string_view text) {
    std::vector<std::string> names;
    while (!text.empty()) {
        if (text.front() == ' ') {
            text.remove_prefix(1);
            continue;
        }
        std::string name = text.front() == '"' ? TakeQuotedName(text) : TakeBareName(text);
        if (!name.empty()) names.push_back(std::move(name));
    }
    return names;
}
