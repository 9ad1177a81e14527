/*
 * Gives the controls their common services: texts, an error box, the navigator's pictures,
 * messages to the parent window and the registration of the window classes. The string table is
 * registered as a module the first time a text or the module is asked for, and later lookups reuse
 * that handle. The navigator's bitmaps are also made on demand, but they can be released and made
 * again. RegisterControlClasses ties the window procedures to their class names and has to succeed
 * before such windows are created.
 */
#include "ctlkit/controls/shared.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "ctlkit/controls/controls.h"
#include "platform/system/module.h"
#include "platform/window/dialog.h"
#include "platform/window/drawing.h"
#include "platform/window/resources.h"

namespace controls {

namespace {

// The string table of the whole control library.
constexpr StringResource kStrings[] = {
    {4, "Fail on allocating memory for recording checking state in check listbox!"},
    {5, "Too many list boxes!"},
    {6, "Too many tab dialog box!"},
    {7, "Fail on allocating memory for record tabs!"},
    {8, "20"},
    {9, "28"},
    {10, "Ms Sans Serif"},
    {11, "8"},
    {500, "Helv"},
    {501, "8"},
    {502, "0"},
    {7001, "&Abort"},
    {7002, "&Retry"},
    {7003, "&Ignore"},
    {7004, "OK"},
    {7005, "Cancel"},
    {7006, "&Yes"},
    {7007, "&No"},
};

// First, Back, Forward, Last, each 12 x 8; the disabled ones, gray with a white shadow, below.
Bitmap Glyphs() {
    // Four cells of 12 pixels across and two rows of 8 down.
    Bitmap sheet = Bitmap::Create({48, 16});
    MemoryDc dc(sheet);
    // For index 0 the columns x = 4 to 7 hold 2, 4, 6 and 8 pixels, so the tip is on the left, and
    // the bar stands at x = 2. For index 3 the order is mirrored within its cell, which starts at
    // 36: the tip is at x = 43 and the bar at 45.
    const auto glyph = [&](int index, int top, COLORREF color, int shift) {
        const int left = index * 12 + shift;
        const bool pointsLeft = index < 2;
        // A triangle four columns wide, and a bar for First and Last.
        for (int column = 0; column < 4; ++column) {
            const int x = left + (pointsLeft ? 4 + column : 4 + 3 - column);
            for (int y = 3 - column; y <= 4 + column; ++y)
                SetPixel(dc, {x, top + y + shift}, color);
        }
        if (index == 0 || index == 3) {
            const int x = left + (index == 0 ? 2 : 9);
            for (int y = 0; y < 8; ++y) SetPixel(dc, {x, top + y + shift}, color);
        }
    };
    // The white copy is drawn before the gray one, which must end up on top for the white to look
    // like a shadow.
    for (int index = 0; index < 4; ++index) {
        glyph(index, 0, kBlack, 0);
        glyph(index, 8, kWhite, 1);
        glyph(index, 8, kGray, 0);
    }
    return sheet;
}

}  // namespace

HINSTANCE ControlModule() {
    static const HINSTANCE module = RegisterModule(kStrings);
    return module;
}

std::string ControlString(int id) {
    return LoadString(ControlModule(), id);
}

// The text is cut to 255 characters before the numbers are added, so a long text cannot push them
// out.
void ReportCtlError(int textId, int module, int function, int site) {
    std::string text = ControlString(textId);
    if (text.size() > 255) text.resize(255);
    text += "(" + std::to_string(module) + "," + std::to_string(function) + "," +
            std::to_string(site) + ")";
    MessageBox(nullptr, text, "Chklist Error", MB_OK | MB_ICONSTOP);
}

namespace {

// Made when a navigator first needs them; the library's exit deletes them.
struct MoverBitmaps {
    std::optional<Bitmap> glyphs;
    std::optional<Bitmap> thumb;
};

// The struct is allocated and not deleted, so no destructor runs for it at exit;
// ReleaseMoverBitmaps frees the pictures inside it.
MoverBitmaps& Movers() {
    static auto& movers = *new MoverBitmaps;
    return movers;
}

}  // namespace

const Bitmap& MoverGlyphs() {
    auto& glyphs = Movers().glyphs;
    if (!glyphs) glyphs = Glyphs();
    return *glyphs;
}

const Bitmap& MoverThumb() {
    static constexpr std::string_view rows[] = {
        "oooooooo#", "o.......#", "o.......#", "o..+.+..#", "o..+.+..#", "o..+.+..#", "o..+.+..#",
        "o..+.+..#", "o..+.+..#", "o..+.+..#", "o..+.+..#", "o.......#", "o++++++##", "#########",
    };
    auto& thumb = Movers().thumb;
    if (!thumb) thumb = Bitmap::FromArt(rows);
    return *thumb;
}

// Emptying both optionals frees the bitmaps, so references handed out earlier must no longer be
// used. The next request makes a new picture.
void ReleaseMoverBitmaps() {
    Movers() = {};
}

// The search starts with the control itself and climbs, so when several modules have the id, the
// nearest window's bitmap wins.
Bitmap FindBitmap(HWND control, int id) {
    for (HWND holder = control; holder; holder = GetParent(holder)) {
        if (Bitmap bitmap = LoadBitmap(GetWindowInstance(holder), id)) return bitmap;
    }
    return {};
}

// Posted, so the control goes on before the parent has handled it.
void PostToParent(HWND control, LPARAM value) {
    PostMessage(GetParent(control), WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(control)), value);
}

// Sent, not posted, so the parent has dealt with the report before the control acts on the mouse
// message itself.
void ReportMouse(HWND control, UINT message) {
    SendMessage(GetParent(control), WM_COMMAND, kMouseReportId,
                MAKELONG(GetDlgCtrlID(control), static_cast<int>(message)));
}

}  // namespace controls

// Stops at the first class that fails; those registered before it stay until
// UnregisterControlClasses.
bool RegisterControlClasses() {
    struct Entry {
        const char* name;
        WNDPROC procedure;
        bool doubleClicks;
        bool lightGray;
    };
    const Entry entries[] = {
        {kIconButtonClass, ICONBUTTONWNDPROC, false, false},
        {kSliderClass, SLIDERWNDPROC, true, false},
        {kIndexSliderClass, SLIDER1PROC, false, true},
        {kTickSliderClass, SLIDER2PROC, false, true},
        {kNavigatorClass, MOVERPROC, false, true},
        {kKnobClass, KNOBPROC, false, true},
    };
    for (const Entry& entry : entries) {
        WNDCLASS windowClass{
            .name = entry.name, .procedure = entry.procedure, .doubleClicks = entry.doubleClicks};
        if (entry.lightGray) windowClass.background = kLightGray;
        if (!RegisterClass(windowClass)) return false;
    }
    // Called for its effect: it registers the string table now instead of at the first lookup.
    controls::ControlModule();
    return InitMessageBox();
}

void UnregisterControlClasses() {
    for (const char* name : {kIconButtonClass, kSliderClass, kIndexSliderClass, kTickSliderClass,
                             kNavigatorClass, kKnobClass, kCheckListClass}) {
        UnregisterClass(name);
    }
}
