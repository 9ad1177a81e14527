// What the help says a window holds: the names that a topic sets in bold, and whether a window's
// captions include them.
#pragma once

#include <span>
#include <string>
#include <vector>

// The bold names of the topic of the program's help file beside the test, in their order. A bold
// sentence head (ending in ".") is no name and is left out.
std::vector<std::string> HelpTerms(int topic);

// Each name that is neither a caption nor a caption's start before " (" (as "Bitrate" of
// "&Bitrate (32-448):"). Mnemonics, a closing ":" and "..." do not count.
std::vector<std::string> TermsWithoutCaption(std::span<const std::string> terms,
                                             std::span<const std::string> captions);
