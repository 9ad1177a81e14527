// How the browse dialog writes sizes, dates and times: by the user's [intl] settings.
#pragma once

#include <cstdint>
#include <string>

struct IntlSettings {
    std::string shortDate = "MM/DD/YY";  // upper case
    std::string timeSeparator = ":";
    std::string morning = "AM";
    std::string afternoon = "PM";
    std::string thousands = ",";
    int timeFormat = 0;   // 0: twelve hours with a suffix, 1: twenty-four
    int leadingZero = 0;  // of the hours
};

// From the [intl] section of WIN.INI, with the defaults above for what is not there.
IntlSettings ReadIntlSettings();

// Up to 99,999 in bytes, above in kilobytes, rounded.
std::string FormatFileSize(int64_t size, const IntlSettings& intl);
std::string FormatDate(int year, int month, int day, const IntlSettings& intl);
std::string FormatTime(int hours, int minutes, int seconds, const IntlSettings& intl);
// In local time: the date, two blanks, the time.
std::string FormatModified(int64_t nanosecondsSince1970, const IntlSettings& intl);
