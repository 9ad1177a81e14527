// The texts of the selection details.
#include "filepick/text_formats.h"

#include <ctime>

#include "platform/system/profile.h"
#include "platform/system/text.h"

namespace {

// Turns sizes and times into text under the settings that ReadIntlSettings collects from the
// profile. The formatters keep no state and take the settings as an argument, so one set read
// beforehand serves any number of calls. FormatModified splits a time stamp into local calendar
// fields and joins the results of FormatDate and FormatTime.
constexpr char kIntlSection[] = "intl";
constexpr char kIntlFile[] = "win.ini";
constexpr int64_t kMostInBytes = 99'999;

// A separator goes in wherever a multiple of three digits is left: 1234567 gets one before the 2
// and the 5. The value must not be negative, as a sign would count as a digit.
std::string WithThousands(int64_t value, const std::string& separator) {
    const std::string digits = std::to_string(value);
    std::string text;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) text += separator;
        text += digits[i];
    }
    return text;
}

// Near the end of the pattern the comparison sees fewer characters and so fails, which makes a run
// cut short no match.
bool RunOf(const std::string& pattern, size_t at, char letter, size_t length) {
    return pattern.compare(at, length, std::string(length, letter)) == 0;
}

}  // namespace

IntlSettings ReadIntlSettings() {
    const IntlSettings defaults;
    const auto read = [](const char* key, const std::string& fallback) {
        return GetPrivateProfileString(kIntlSection, key, fallback, kIntlFile);
    };
    return {
        .shortDate = ToUpper(read("sShortDate", defaults.shortDate)),
        .timeSeparator = read("sTime", defaults.timeSeparator),
        .morning = read("s1159", defaults.morning),
        .afternoon = read("s2359", defaults.afternoon),
        .thousands = read("sThousand", defaults.thousands),
        .timeFormat = GetPrivateProfileInt(kIntlSection, "iTime", 0, kIntlFile),
        .leadingZero = GetPrivateProfileInt(kIntlSection, "iTLzero", 0, kIntlFile),
    };
}

std::string FormatFileSize(int64_t size, const IntlSettings& intl) {
    if (size > kMostInBytes) {
        // Adding 512 before the shift rounds to the nearest kilobyte: 100,000 becomes 99,840, then
        // 100,352, then 98. Clearing the low byte can't alter the result, since 512 and 1024 are
        // both multiples of 256.
        const int64_t kilobytes = ((size & ~int64_t{0xFF}) + 512) >> 10;
        return WithThousands(kilobytes, intl.thousands) + " KB";
    }
    return WithThousands(size, intl.thousands) + " Bytes";
}

std::string FormatDate(int year, int month, int day, const IntlSettings& intl) {
    const std::string& pattern = intl.shortDate;
    std::string text;
    for (size_t i = 0; i < pattern.size();) {
        // The longer run is tested before the shorter, or "DD" would print the day twice. For 7
        // March 2024, "MM/DD/YY" gives "03/07/24".
        if (RunOf(pattern, i, 'D', 2)) {
            text += Format("%02d", day), i += 2;
        } else if (pattern[i] == 'D') {
            text += Format("%d", day), i += 1;
        } else if (RunOf(pattern, i, 'M', 2)) {
            text += Format("%02d", month), i += 2;
        } else if (pattern[i] == 'M') {
            text += Format("%d", month), i += 1;
        } else if (RunOf(pattern, i, 'Y', 4)) {
            text += Format("%04d", year), i += 4;
        } else if (RunOf(pattern, i, 'Y', 2)) {
            text += Format("%02d", year % 100), i += 2;
        } else {
            // Everything else is copied as it stands, separators and a single 'Y' included.
            text += pattern[i++];
        }
    }
    return text;
}

std::string FormatTime(int hours, int minutes, int seconds, const IntlSettings& intl) {
    std::string suffix;
    if (intl.timeFormat == 0) {
        // Chosen before the hour is reduced, since 13 becomes 1 and would then look like morning.
        // Noon stays 12 and takes the afternoon text.
        suffix = hours >= 12 ? intl.afternoon : intl.morning;
        if (hours > 12) hours -= 12;
    }
    const char* shape = intl.leadingZero ? "%02d%s%02d%s%02d" : "%d%s%02d%s%02d";
    const char* separator = intl.timeSeparator.c_str();
    std::string text = Format(shape, hours, separator, minutes, separator, seconds);
    if (!suffix.empty()) text += " " + suffix;
    return text;
}

std::string FormatModified(int64_t nanosecondsSince1970, const IntlSettings& intl) {
    const time_t seconds = static_cast<time_t>(nanosecondsSince1970 / 1'000'000'000);
    tm local{};
    localtime_r(&seconds, &local);
    // The tm fields count years from 1900 and months from 0.
    return FormatDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, intl) + "  " +
           FormatTime(local.tm_hour, local.tm_min, local.tm_sec, intl);
}
