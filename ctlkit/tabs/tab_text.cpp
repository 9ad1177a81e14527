// Reading the tab template's texts, and the rule that hides and shows a text's mnemonic.
#include <algorithm>
#include <string>

#include "ctlkit/tabs/tab_engine.h"
#include "platform/window/dialog.h"

namespace {

constexpr int kMaxLabelBytes = 31;

POINT DialogUnitsToPixels(int x, int y) {
    const RECT mapped = MapDialogRect({x, y, 0, 0});
    return {mapped.left, mapped.top};
}

// The part of `text` from `at` up to `stop` (or the end), and `at` moved behind it.
std::string_view TakeUntil(std::string_view text, size_t& at, char stop) {
    if (at >= text.size()) return {};
    const size_t end = std::min(text.find(stop, at), text.size());
    const std::string_view part = text.substr(at, end - at);
    at = end < text.size() ? end + 1 : end;
    return part;
}

}  // namespace

namespace tab_text {

int Number(std::string_view text) {
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    long value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = std::min(value * 10 + (text[at] - '0'), 1'000'000L);
    }
    return static_cast<int>(negative ? -value : value);
}

void ParsePanel(std::string_view text, int& active, int& visible) {
    size_t at = 1;  // behind the first "@"
    active = std::max(0, Number(TakeUntil(text, at, '@')));
    visible = at < text.size() || text.find('@', 1) != std::string_view::npos
                  ? std::max(0, Number(TakeUntil(text, at, '@')))
                  : active;
}

TabEntry ParseTab(std::string_view text, uint16_t buttonId) {
    TabEntry entry{};
    entry.buttonId = buttonId;
    size_t at = text.starts_with('@') ? 1 : 0;
    std::string_view label = TakeUntil(text, at, '@');
    if (label.size() > kMaxLabelBytes) {
        size_t cut = kMaxLabelBytes;
        while (cut > 0 && (static_cast<unsigned char>(label[cut]) & 0xC0) == 0x80) --cut;
        label = label.substr(0, cut);
    }
    std::copy(label.begin(), label.end(), entry.label.begin());
    entry.first = static_cast<uint16_t>(Number(TakeUntil(text, at, ',')));
    entry.last = static_cast<uint16_t>(Number(TakeUntil(text, at, '@')));
    const int x = Number(TakeUntil(text, at, ','));
    const int y = Number(TakeUntil(text, at, '@'));
    const POINT origin = DialogUnitsToPixels(x, y);
    entry.x = static_cast<int16_t>(origin.x);
    entry.y = static_cast<int16_t>(origin.y);
    return entry;
}

std::string DisableMnemonic(std::string_view text) {
    std::string result(text);
    for (size_t i = 0; i + 1 < result.size(); ++i) {
        if (result[i] != '&') continue;
        if (result[i + 1] == '&') {
            ++i;
            continue;
        }
        result[i] = '^';
        break;
    }
    return result;
}

std::string EnableMnemonic(std::string_view text) {
    std::string result(text);
    if (const size_t at = result.find('^'); at != std::string::npos) result[at] = '&';
    return result;
}

}  // namespace tab_text
