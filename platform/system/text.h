// UTF-8 text: formatting, comparing without regard to ASCII case, fixed fields, lists of names.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

// As printf, of any length.
[[gnu::format(printf, 1, 2)]] std::string Format(const char* format, ...);

std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);
std::string_view TrimBlanks(std::string_view text);
std::vector<std::string> SplitText(std::string_view text, char separator);

// Fills a fixed field with the text and zeros. False when the text had to be cut, which happens
// between characters.
bool CopyToField(std::span<char> field, std::string_view text);
// The text of a fixed field, terminated or not.
std::string_view FieldText(std::span<const char> field);

// Several names in one text are separated by blanks. A name that holds a blank or a double quote
// stands in double quotes, its own quotes doubled.
std::string JoinNames(std::span<const std::string> names);
std::vector<std::string> SplitNames(std::string_view text);
