// The suite's about box for a product: its name and version, its years, its components and a
// notice, beside the calling program's icon.
#include <string>

#include "platform/window/dialog.h"
#include "platform/window/drawing.h"
#include "platform/window/resources.h"
#include "prodcfg/product_table.h"

namespace {

// The credit lines take the ids from kIdFirstCredit up to, but not including, kIdNotice: 100 to
// 103 here. The font loop in the dialog procedure relies on that range, so a fifth credit line
// needs a higher kIdNotice.
enum : int {
    kIdProduct = 10,
    kIdIcon = 14,
    kIdYears = 99,
    kIdOneYear = 999,
    kIdFirstCredit = 100,
    kIdNotice = 104,
};
// Tested both where the template is picked and where the credit fonts are set. The two tests must
// agree, since the short template has no credit lines.
constexpr ProductId kShortTemplateProduct = 1001;

constexpr char kNotice[] =
    "This program is protected by copyright law. Copying it without leave is not allowed.";

// The label texts double as format strings that the dialog procedure reads back and fills in. The
// kIdOneYear label sits at y 300, below the dialog's height of 121, so it is never seen and only
// stores the wording for a single year.
constexpr DialogItem kFullItems[] = {
    item::Label(kIdProduct, "Moxan Vexamo, %s, Version %s", {34, 8, 176, 8}, SS_NOPREFIX),
    item::Label(kIdYears, "Copyright %d-%d Moxan.", {34, 18, 176, 8}, SS_NOPREFIX),
    item::Label(kIdOneYear, "Copyright %d Moxan.", {34, 300, 176, 8}, SS_NOPREFIX),
    item::Label(kNoId, "All rights reserved.", {34, 28, 176, 8}),
    item::Label(kIdIcon, "", {8, 8, 16, 16}),
    item::Label(kIdFirstCredit, "Video: our own MPEG-1 encoder and decoder.", {34, 44, 176, 8}),
    item::Label(kIdFirstCredit + 1, "Sound: our own MPEG audio layer I and II codec.",
                {34, 54, 176, 8}),
    item::Label(kIdFirstCredit + 2, "Files: AVI, WAV, MPEG-1 and MP2.", {34, 64, 176, 8}),
    item::Label(kIdFirstCredit + 3, "Controls and dialogs of the Vexamo suite.", {34, 74, 176, 8}),
    item::Control(kGroupFrameClass, kNoId, "", {8, 94, 202, 1}),
    item::Label(kIdNotice, kNotice, {8, 100, 137, 16}),
    item::Button(IDOK, "OK", {153, 101, 57, 14}, BS_DEFPUSHBUTTON),
};
// Keeps the ids of the full list, so one procedure serves both. Without the credits, everything
// from the group frame down sits 52 units higher (94 becomes 42), and the dialog is 52 units
// shorter, 69 against 121.
constexpr DialogItem kShortItems[] = {
    item::Label(kIdProduct, "Moxan Vexamo %s, Release %s", {34, 8, 176, 8}, SS_NOPREFIX),
    item::Label(kIdYears, "Copyright %d-%d Moxan.", {34, 18, 176, 8}, SS_NOPREFIX),
    item::Label(kIdOneYear, "Copyright %d Moxan.", {34, 300, 176, 8}, SS_NOPREFIX),
    item::Label(kNoId, "All rights reserved.", {34, 28, 176, 8}),
    item::Label(kIdIcon, "", {8, 8, 16, 16}),
    item::Control(kGroupFrameClass, kNoId, "", {8, 42, 202, 1}),
    item::Label(kIdNotice, kNotice, {8, 48, 137, 16}),
    item::Button(IDOK, "OK", {153, 49, 57, 14}, BS_DEFPUSHBUTTON),
};

// Shared by QVCABOUTMATES and the dialog procedure. There is a single copy, so only one about box
// can be open at a time.
struct AboutState {
    bool showing = false;
    Bitmap icon;
    POINT iconAt;
    ProductId product = 0;
} about;

// "%s" by "%s", in order.
std::string Format(std::string format, std::initializer_list<std::string> values) {
    for (const std::string& value : values) {
        const size_t at = format.find("%s");
        if (at == std::string::npos) break;
        format.replace(at, 2, value);
    }
    return format;
}

// "%d" by the years, in order.
std::string FormatYears(std::string format, int first, int last) {
    for (const int year : {first, last}) {
        const size_t at = format.find("%d");
        if (at == std::string::npos) break;
        format.replace(at, 2, std::to_string(year));
    }
    return format;
}

// The calling program's icon: its main window's class icon, or the suite's.
Bitmap ProgramIcon(HWND owner) {
    if (const HWND top = GetTopLevelWindow(owner)) {
        // The class may be gone or may have been registered without an icon function; both cases
        // fall through to the built-in art.
        if (const auto info = GetClassInfo(GetClassName(top)); info && info->icon)
            return info->icon();
    }
    static constexpr std::string_view kArt[] = {
        "   bbbbbbbbbb   ", "  bBBBBBBBBBBb  ", " bBBooBBBBooBBb ", "bBBBoooBBoooBBBb",
        "bBBBooooooooBBBb", "bBBBooBooBooBBBb", "bBBBooBBBBooBBBb", "bBBBooBBBBooBBBb",
        "bBBBooBBBBooBBBb", "bBBBooBBBBooBBBb", "bBBBBBBBBBBBBBBb", "bBBYYYYYYYYYYBBb",
        " bBBBBBBBBBBBBb ", "  bBBBBBBBBBBb  ", "   bbbbbbbbbb   ", "                ",
    };
    return Bitmap::FromArt(kArt);
}

// WM_SETFONT is sent the addresses of these elements, so adding a font while the dialog is up
// could move the ones its labels were given.
std::vector<Font>& Fonts() {
    static std::vector<Font> fonts;
    return fonts;
}

}  // namespace

namespace {

// The version as the about box shows it: hundredths only when they are not 0.
std::string VersionText(int major, int minor, char suffix) {
    // `minor` counts hundredths. With major 4, 50 gives "4.5", 12 gives "4.12" and 5 gives "4.05".
    std::string text = std::to_string(major) + "." + std::to_string(minor / 10);
    if (minor % 10 != 0) text += std::to_string(minor % 10);
    return text + suffix;
}

}  // namespace

MOXAN_EXPORT intptr_t QVCABOUTDLGPROC(HWND dialog, uint32_t message, uintptr_t /*wParam*/,
                                      intptr_t lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            const auto product = static_cast<ProductId>(lParam);
            about.product = product;
            CenterWindowOver(dialog, GetParent(dialog));
            Fonts() = {CreateConfigFont(nullptr, 8, false, nullptr),
                       CreateConfigFont(nullptr, 6, false, nullptr),
                       CreateConfigFont(nullptr, 8, true, nullptr)};
            if (product != kShortTemplateProduct) {
                for (int id = kIdFirstCredit; id < kIdNotice; ++id) {
                    SendDlgItemMessage(dialog, id, WM_SETFONT, 0, ParamOf(&Fonts()[0]));
                }
            }
            SendDlgItemMessage(dialog, kIdNotice, WM_SETFONT, 0, ParamOf(&Fonts()[1]));
            // Zeroed first, so it reads as an empty string if nothing is written to it.
            char name[128] = {};
            QVCGETSTRING(product, kShortName, name, sizeof name);
            SetWindowText(dialog, Format("About %s", {name}));
            int16_t major = 0;
            int16_t minor = 0;
            QVCGETVERSION(product, &major, &minor, nullptr, nullptr, nullptr);
            const auto row = FindProduct(product);
            const std::string version = VersionText(major, minor, row ? row->suffix : ' ');
            // The wording comes from whichever template is loaded, "Version" in the full one and
            // "Release" in the short one.
            SetDlgItemText(dialog, kIdProduct,
                           Format(GetDlgItemText(dialog, kIdProduct), {name, version}));
            const HWND place = GetDlgItem(dialog, kIdIcon);
            // The icon label only marks a place. Its position must be read before it is destroyed,
            // and WM_PAINT then draws the bitmap there.
            about.iconAt = GetWindowPlacement(place).Origin();
            DestroyWindow(place);
            const int first = row ? row->firstYear : 0;
            const int last = row ? row->lastYear : 0;
            // A last year of 0 selects the single-year wording, yet the result always goes into
            // the visible kIdYears label.
            const std::string format = GetDlgItemText(dialog, last ? kIdYears : kIdOneYear);
            SetDlgItemText(dialog, kIdYears, FormatYears(format, first, last));
            return 1;
        }
        case WM_PAINT: {
            WindowDc dc(dialog);
            if (about.icon) DrawBitmap(dc, about.iconAt, about.icon);
            return 1;
        }
        // The command's id is not looked at, so any command closes the box.
        case WM_COMMAND:
            Fonts().clear();
            EndDialog(dialog, 1);
            return 1;
        default: return 0;
    }
}

MOXAN_EXPORT void QVCABOUTMATES(ProductId product, HINSTANCE caller, HWND owner) {
    if (about.showing) {
        ShowConfigMessage(kMsgAboutShowing, false);
        return;
    }
    about.showing = true;
    about.icon = ProgramIcon(owner);
    // Both templates hold a control of this class, so it has to be registered before DialogBox
    // creates them.
    RegisterGroupFrameClass();
    const bool brief = product == kShortTemplateProduct;
    const DialogTemplate layout = brief ? DialogTemplate{"About %s", 218, 69, kShortItems}
                                        : DialogTemplate{"About %s", 218, 121, kFullItems};
    // The product travels as the dialog's parameter and reaches WM_INITDIALOG in lParam. The icon
    // and the flag are reset only once the dialog has ended, because painting needs the icon until
    // then.
    DialogBox(layout, owner, QVCABOUTDLGPROC, product, caller);
    about.icon = {};
    about.showing = false;
}
