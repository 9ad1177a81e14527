/*
 * Checks a window's captions against the bold names in the help text. HelpTerms cuts one topic out
 * of the help file and collects its bold runs; TermsWithoutCaption takes such a list and returns
 * the names that no caption matches. Names and captions both go through Plain before they are
 * compared.
 */
#include "tests/support/help_terms.h"

#include <algorithm>
#include <regex>

#include "platform/system/module.h"
#include "platform/system/path.h"
#include "tests/support/temp_dir.h"

namespace {

std::string Plain(std::string text) {
    std::erase(text, '&');
    // The order counts: "Name:..." loses both endings, while "Name...:" loses just the colon.
    for (const std::string end : {"...", ":"}) {
        if (text.ends_with(end)) text.resize(text.size() - end.size());
    }
    return text;
}

}  // namespace

std::vector<std::string> HelpTerms(int topic) {
    const std::string help = ReadText(JoinPath(GetProgramDirectory(), "clipconv.hlp"));
    const size_t start = help.find("{#" + std::to_string(topic) + "}");
    // An unknown topic gives an empty list, for which TermsWithoutCaption reports nothing missing.
    if (start == std::string::npos) return {};
    const size_t end = help.find("\n# ", start);
    const std::string text = help.substr(start, end == std::string::npos ? end : end - start);
    std::vector<std::string> terms;
    const std::regex bold(R"(\*\*([^*]+)\*\*)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), bold);
         it != std::sregex_iterator(); ++it) {
        // A name broken over two lines is one name.
        const std::string term = std::regex_replace((*it)[1].str(), std::regex(R"(\s+)"), " ");
        // "Open..." also ends in a full stop, so the ellipsis needs its own test to stay in.
        if (!term.ends_with('.') || term.ends_with("...")) terms.push_back(term);
    }
    return terms;
}

std::vector<std::string> TermsWithoutCaption(std::span<const std::string> terms,
                                             std::span<const std::string> captions) {
    std::vector<std::string> missing;
    for (const std::string& term : terms) {
        const std::string wanted = Plain(term);
        const bool found = std::ranges::any_of(captions, [&](const std::string& caption) {
            const std::string plain = Plain(caption);
            // The added " (" keeps "Bit" from matching "Bitrate (32-448)".
            return plain == wanted || plain.starts_with(wanted + " (");
        });
        if (!found) missing.push_back(term);
    }
    return missing;
}
