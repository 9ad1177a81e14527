// The compressors' configuration dialog and about box.
#include <array>

#include "platform/media/codecs/compressor_instance.h"
#include "platform/media/compressor.h"
#include "platform/window/dialog.h"

namespace {

// CheckRadioButton clears every id from its first to its last argument, so the two radio ids must
// stay adjacent, with this one the lower.
constexpr int kIdFinerColor = 101;
constexpr int kIdCoarserColor = 102;

constexpr std::array kSettingsItems = {
    item::Group(kNoId, "Colour detail", {7, 7, 150, 42}),
    item::FirstRadio(kIdCoarserColor, "&Half in each direction (4:2:0)", {14, 19, 138, 10}),
    item::Radio(kIdFinerColor, "Half &across only (4:2:2)", {14, 33, 138, 10}),
    item::Button(IDOK, "OK", {164, 7, 50, 14}, BS_DEFPUSHBUTTON),
    item::Button(IDCANCEL, "Cancel", {164, 25, 50, 14}),
};

// Edits the settings it is given and touches nothing else. They change on OK alone; the caller
// decides whether to keep them. The result is 1 for a message dealt with here and 0 for the rest.
LRESULT SettingsProc(CompressorSettings& settings, HWND dialog, UINT message, WPARAM wParam,
                     LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            const bool isFiner = settings.colorDetail == ColorDetail::k422;
            CheckRadioButton(dialog, kIdFinerColor, kIdCoarserColor,
                             isFiner ? kIdFinerColor : kIdCoarserColor);
            return 1;
        }
        case WM_COMMAND: {
            const Command command = CommandOf(wParam, lParam);
            if (command.id == IDOK) {
                settings.colorDetail = IsDlgButtonChecked(dialog, kIdFinerColor)
                                           ? ColorDetail::k422
                                           : ColorDetail::k420;
            }
            // The button's id becomes the result of DialogBox, which ICConfigure compares with
            // IDOK.
            if (command.id == IDOK || command.id == IDCANCEL) EndDialog(dialog, command.id);
            return command.id == IDOK || command.id == IDCANCEL;
        }
        default: return 0;
    }
}

}  // namespace

void ICConfigure(const HIC& compressor, HWND owner) {
    if (!compressor->driver->hasSettings) return;
    // The dialog works on a copy, so Cancel or a dialog that fails to open leaves the compressor
    // as it was.
    CompressorSettings chosen = compressor->settings;
    const DialogTemplate layout = {compressor->driver->description, 221, 56, kSettingsItems};
    const auto procedure = [&chosen](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        return SettingsProc(chosen, dialog, message, wParam, lParam);
    };
    if (DialogBox(layout, owner, procedure) != IDOK) return;
    compressor->settings = chosen;
    // The choice is also stored as the driver's default settings, beside those of this one
    // instance.
    DefaultSettings(*compressor->driver) = chosen;
}

void ICAbout(const HIC& compressor, HWND owner) {
    const VideoDriver& driver = *compressor->driver;
    // A driver without an about text shows no box at all.
    if (!driver.about) return;
    MessageBox(owner, driver.about, driver.description, MB_OK | MB_ICONINFORMATION);
}
