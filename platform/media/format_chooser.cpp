// The audio format chooser: a format tag, and one of its formats.
#include <array>
#include <cstdio>

#include "platform/media/acm.h"
#include "platform/window/dialog.h"
#include "platform/window/help_key.h"

namespace {

constexpr int kIdTags = 101;
constexpr int kIdFormats = 102;
constexpr int kIdHelp = 103;

constexpr std::array kChooserItems = {
    item::Label(kNoId, "&Format:", {7, 9, 40, 8}),
    item::Combo(kIdTags, {50, 7, 140, 11}),
    item::Label(kNoId, "&Attributes:", {7, 25, 40, 8}),
    item::List(kIdFormats, {50, 23, 140, 74}),  // nine whole lines
    item::Button(IDOK, "OK", {198, 7, 50, 14}, BS_DEFPUSHBUTTON),
    item::Button(IDCANCEL, "Cancel", {198, 25, 50, 14}),
    item::Button(kIdHelp, "&Help", {198, 43, 50, 14}),
};

// "22,050 Hz, 4 Bit, Stereo  11 KB/s"
std::string Describe(const WaveFormat& format) {
    char text[96];
    const uint32_t rate = format.nSamplesPerSec;
    // Adding 1000 and dropping the first digit keeps leading zeros: 22050 gives "22" and 1050,
    // hence "22,050". Without it the text would be "22,50".
    const std::string rateText = rate >= 1000 ? std::to_string(rate / 1000) + "," +
                                                    std::to_string(rate % 1000 + 1000).substr(1)
                                              : std::to_string(rate);
    const char* channels = format.nChannels == 1 ? "Mono" : "Stereo";
    // Formats that state no sample size leave the bit count out rather than show "0 Bit".
    if (format.wBitsPerSample != 0) {
        std::snprintf(text, sizeof text, "%s Hz, %u Bit, %s  %u KB/s", rateText.c_str(),
                      unsigned{format.wBitsPerSample}, channels,
                      unsigned{(format.nAvgBytesPerSec + 512) / 1024});
    } else {
        std::snprintf(text, sizeof text, "%s Hz, %s  %u KB/s", rateText.c_str(), channels,
                      unsigned{(format.nAvgBytesPerSec + 512) / 1024});
    }
    return text;
}

// Runs the dialog on the caller's structure, whose format is replaced on OK alone. An index in the
// tag combo is an index into tags_, and one in the list is an index into formats_, so controls and
// vectors must be filled in the same order.
class Chooser {
  public:
    explicit Chooser(ACMFORMATCHOOSE& choose) : choose_(choose) {
        for (const ACMFORMATTAGDETAILS& details : acmFormatTagEnum()) {
            // A tag that can be decoded but not encoded is not offered.
            if (details.fdwSupport == kAcmSupportDecodeOnly) continue;
            tags_.push_back(details);
        }
    }

    LRESULT Handle(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_INITDIALOG) {
            // The controls are filled before the hook runs, so the hook finds them complete when
            // it sees WM_INITDIALOG.
            Fill(dialog);
            HelpOnF1(dialog, kIdHelp);
        }
        // A nonzero answer from the hook ends the handling here, even for OK and Cancel.
        if (choose_.pfnHook && choose_.pfnHook(dialog, message)) return 1;
        if (message == WM_INITDIALOG) return 1;
        if (message != WM_COMMAND) return 0;
        const Command command = CommandOf(wParam, lParam);
        switch (command.id) {
            case kIdTags:
                // A newly picked tag has no wanted format, so its first one is selected. Other
                // notifications of the combo need no work.
                if (command.code == CBN_SELCHANGE) ShowFormats(dialog, {});
                return 1;
            case kIdHelp: PostHelp(); return 1;
            case IDOK: return Choose(dialog);
            case IDCANCEL: EndDialog(dialog, IDCANCEL); return 1;
            default: return 0;
        }
    }

  private:
    void Fill(HWND dialog) {
        const ItemList tagList(GetDlgItem(dialog, kIdTags));
        // Stays at the first tag when the caller's format has a tag that is not in the list.
        int current = 0;
        for (size_t i = 0; i < tags_.size(); ++i) {
            tagList.Add(tags_[i].szFormatTag);
            if (tags_[i].dwFormatTag == choose_.format.wFormatTag) current = static_cast<int>(i);
        }
        tagList.SetCurrent(current);
        // Needs the current tag set just before, because ShowFormats reads it back from the combo.
        ShowFormats(dialog, choose_.format);
    }

    void ShowFormats(HWND dialog, const std::optional<WaveFormat>& wanted) {
        const int tag = ItemList(GetDlgItem(dialog, kIdTags)).Current();
        const ItemList formatList(GetDlgItem(dialog, kIdFormats));
        formatList.Clear();
        // With no tag selected the index is negative; the list then stays empty and OK is disabled
        // below.
        formats_ = tag < 0 ? std::vector<WaveFormat>{} : acmFormatEnum(tags_[tag].dwFormatTag);
        int current = 0;
        for (size_t i = 0; i < formats_.size(); ++i) {
            formatList.Add(Describe(formats_[i]));
            const WaveFormat& format = formats_[i];
            // Rate, channels and sample size decide the match; block size and byte rate are not
            // compared. If several formats match, the last is selected.
            if (wanted && format.nSamplesPerSec == wanted->nSamplesPerSec &&
                format.nChannels == wanted->nChannels &&
                format.wBitsPerSample == wanted->wBitsPerSample) {
                current = static_cast<int>(i);
            }
        }
        formatList.SetCurrent(current);
        EnableDlgItem(dialog, IDOK, !formats_.empty());
    }

    void PostHelp() const {
        // Help is the owner's job: it gets a registered message. Without an owner the button does
        // nothing.
        if (choose_.hwndOwner) {
            PostMessage(choose_.hwndOwner, RegisterWindowMessage(ACMHELPMSGSTRING));
        }
    }

    LRESULT Choose(HWND dialog) {
        const int current = ItemList(GetDlgItem(dialog, kIdFormats)).Current();
        // Without a valid selection the message counts as handled, but the dialog stays open.
        if (current < 0 || current >= std::ssize(formats_)) return 1;
        choose_.format = formats_[current];
        EndDialog(dialog, IDOK);
        return 1;
    }

    ACMFORMATCHOOSE& choose_;
    std::vector<ACMFORMATTAGDETAILS> tags_;
    std::vector<WaveFormat> formats_;
};

}  // namespace

int acmFormatChoose(ACMFORMATCHOOSE& choose) {
    Chooser chooser(choose);
    const std::string title = choose.pszTitle.empty() ? "Sound Selection" : choose.pszTitle;
    const DialogTemplate layout = {title.c_str(), 255, 104, kChooserItems};
    // The chooser is captured by reference, which holds because it lives until DialogBox has
    // returned.
    const auto procedure = [&chooser](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        return chooser.Handle(dialog, message, wParam, lParam);
    };
    switch (DialogBox(layout, choose.hwndOwner, procedure)) {
        case IDOK: return 0;
        case IDCANCEL: return ACMERR_CANCELED;
        // Any result other than the two buttons, such as that of a dialog which could not be
        // created, ends here.
        default: return ACMERR_NOTPOSSIBLE;
    }
}
