/*
 * Lays out a dialog whose pages share one area, and runs it through a procedure that gives the tab
 * hook first refusal of each message. Messages the hook leaves go on to fill the controls, paint
 * owner-drawn items, follow the scroll bar and end the dialog. On OK or Cancel the controls are
 * written out as text and kept in a static string, which stays readable after the window is gone.
 */
#include "tests/ctlkit/test_dialog.h"

#include "ctlkit/ctlkit.h"
#include "include/spin_button.h"
#include "platform/system/text.h"
#include "platform/window/drawing.h"

namespace test_dialog {
namespace {

constexpr uint32_t kTab = BS_OWNERDRAW;
constexpr uint32_t kSpinStyle = WS_CHILD | WS_VISIBLE | kSpinBesideEdit;

// Each tab's caption carries the first and last control id of its page: "101,107" spans
// kIdNameLabel to kIdHint. A control added to a page needs an id inside that range, or the caption
// must change with it. OK and Cancel lie outside all the ranges.
constexpr DialogItem kItems[] = {
    item::Group(9999, "@6@6", {6, 6, 228, 138}),
    item::Button(9900, "@&General@101,107@14,26", {0, 0, 10, 10}, kTab),
    item::Button(9901, "@&Audio@201,205@14,24", {0, 0, 10, 10}, kTab),
    item::Button(9902, "@&Video@301,304@14,26", {0, 0, 10, 10}, kTab),
    item::Button(9903, "@&Scroll@401,403@14,26", {0, 0, 10, 10}, kTab),
    item::Button(9904, "@O&wner@501,502@14,24", {0, 0, 10, 10}, kTab),
    item::Button(9905, "@No&tes@601,602@14,24", {0, 0, 10, 10}, kTab),

    item::Label(kIdNameLabel, "&Name:", {14, 26, 36, 11}),
    item::Edit(kIdName, {54, 26, 120, 11}),
    item::Label(kIdCountLabel, "&Count:", {14, 44, 36, 11}),
    item::Edit(kIdCount, {54, 44, 36, 11}),
    {kSpinButtonClass, kIdSpin, "", {90, 44, 9, 11}, kSpinStyle},
    item::Check(kIdBeep, "&Beep when done", {14, 62, 100, 10}),
    item::Label(kIdHint, "Click the arrows or type a number between 0 and 20.", {14, 80, 210, 11}),

    item::Group(kIdLayerGroup, "Layer", {14, 24, 100, 54}),
    item::FirstRadio(kIdLayer1, "Layer &1", {22, 36, 70, 10}),
    item::Radio(kIdLayer2, "Layer &2", {22, 48, 70, 10}),
    item::Radio(kIdLayer3, "Layer &3", {22, 60, 70, 10}),
    item::Check(kIdJoint, "&Joint stereo", {124, 36, 90, 10}),

    item::Label(kIdCodecLabel, "&Codec:", {14, 26, 40, 11}),
    item::Combo(kIdCodec, {56, 26, 110, 60}),
    item::Label(kIdFramesLabel, "Fra&mes:", {14, 44, 40, 11}),
    item::List(kIdFrames, {56, 44, 110, 50}, LBS_USETABSTOPS),

    item::Label(kIdPositionLabel, "&Position:", {14, 26, 50, 11}),
    item::Control(kScrollBarClass, kIdPosition, "", {66, 26, 140, 10}),
    item::Label(kIdPositionText, "0", {14, 44, 100, 11}),

    item::Button(kIdPaint, "&Paint", {14, 24, 60, 16}, BS_OWNERDRAW),
    item::List(kIdSwatches, {84, 24, 120, 60}, LBS_OWNERDRAWFIXED),

    item::Label(kIdNotesLabel, "N&otes:", {14, 24, 40, 11}),
    item::Edit(kIdNotes, {14, 36, 200, 60}, ES_MULTILINE),

    item::Button(IDOK, "OK", {130, 150, 50, 14}, BS_DEFPUSHBUTTON),
    item::Button(IDCANCEL, "Cancel", {184, 150, 50, 14}),
};

constexpr DialogTemplate kLayout{"Tab Test", 240, 170, kItems};

constexpr COLORREF kSwatches[] = {RGB(200, 0, 0), RGB(0, 150, 0), RGB(0, 0, 200)};

// Empty until a dialog first ends through OK or Cancel; each later end replaces the whole text.
std::string& Last() {
    static std::string state;
    return state;
}

void Fill(HWND dialog) {
    // Ties the spin button to the kIdCount edit, with the range 0 to 20 and a start of 5.
    SETSPINBUTTONATTR(GetDlgItem(dialog, kIdSpin), kMinCount, kMaxCount, kIdCount, kFirstCount);
    ItemList codecs(GetDlgItem(dialog, kIdCodec));
    for (const char* name : {"Uncompressed", "Video 1", "Cinepak", "Motion JPEG"}) {
        codecs.Add(name);
    }
    codecs.SetCurrent(0);
    ItemList frames(GetDlgItem(dialog, kIdFrames));
    for (const char* row : {"0\tI", "1\tB", "2\tB", "3\tP"}) frames.Add(row);
    const int stops[] = {24};
    // The stop is in dialog units, and works because the list has LBS_USETABSTOPS: in "1\tB" the B
    // starts 24 units in.
    SendDlgItemMessage(dialog, kIdFrames, LB_SETTABSTOPS, 1, ParamOf(stops));
    for (size_t i = 0; i < std::size(kSwatches); ++i) {
        // This list has no LBS_HASSTRINGS, so the number itself becomes the item data, which
        // DrawItem uses as an index. With that style it would be taken for a string pointer.
        SendDlgItemMessage(dialog, kIdSwatches, LB_ADDSTRING, 0, static_cast<LPARAM>(i));
    }
    SetScrollRange(GetDlgItem(dialog, kIdPosition), 0, 100);
    // Relies on the three layer ids being consecutive; the other two buttons in the range are
    // cleared.
    CheckRadioButton(dialog, kIdLayer1, kIdLayer3, kIdLayer2);
}

// Any control but kIdPaint is painted as a swatch row, so the owner-drawn tab buttons depend on
// the hook answering their WM_DRAWITEM before this is reached.
void DrawItem(const DRAWITEMSTRUCT& item) {
    const bool selected = item.itemState & ODS_SELECTED;
    if (item.CtlID == kIdPaint) {
        FillRect(item.hDC, item.rcItem, kButtonFace);
        const RECT edge = item.rcItem;
        DrawBevel(item.hDC, edge, selected ? kBlack : kWhite, selected ? kWhite : kBlack);
        SetTextColor(item.hDC, selected ? kWhite : kBlack);
        // Shrunk by one pixel to spare the bevel, and filled before the text, which it would
        // otherwise cover.
        if (selected) FillRect(item.hDC, edge.Inflated(-1, -1), kGray);
        DrawText(item.hDC, "&Paint", item.rcItem, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (item.itemState & ODS_FOCUS) DrawFocusRect(item.hDC, edge.Inflated(-3, -3));
        return;
    }
    FillRect(item.hDC, item.rcItem, selected ? kHighlight : kWindowColor);
    // With the row's left at 0, the swatch spans 3 to 27 and the name starts at 33.
    const RECT swatch =
        RECT::At(item.rcItem.left + 3, item.rcItem.top + 2, 24, item.rcItem.Height() - 4);
    FillRect(item.hDC, swatch, kSwatches[item.itemData % std::size(kSwatches)]);
    SetTextColor(item.hDC, selected ? kHighlightText : kWindowText);
    // Runs parallel to kSwatches: a new colour needs a name here and a larger divisor below.
    const char* names[] = {"Red", "Green", "Blue"};
    DrawText(item.hDC, names[item.itemData % 3],
             {swatch.right + 6, item.rcItem.top, item.rcItem.right, item.rcItem.bottom},
             DT_VCENTER | DT_SINGLELINE);
}

}  // namespace

const DialogTemplate& Layout() {
    return kLayout;
}

LRESULT Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (const int handled = QV3DTABSUBCLASSPROC(dialog, message, wParam, lParam)) {
        return handled;
    }
    switch (message) {
        case WM_INITDIALOG: Fill(dialog); return 1;
        case WM_DRAWITEM: DrawItem(RecordOf<const DRAWITEMSTRUCT>(lParam)); return 1;
        case WM_HSCROLL: {
            // The bar's handle and the position are packed into the two words of lParam, as in
            // 16-bit Windows; the scroll code in wParam is not consulted.
            const HWND bar = HandleFromWord<HWND>(HIWORD(lParam));
            const int position = LOWORD(lParam);
            SetScrollPos(bar, position);
            SetDlgItemInt(dialog, kIdPositionText, position);
            return 1;
        }
        case WM_COMMAND: {
            const Command command = CommandOf(wParam, lParam);
            if (command.id == IDOK || command.id == IDCANCEL) {
                // Taken before EndDialog, while the controls and the focus can still be read.
                // Cancel records its state too, ending in "Result=2".
                Last() = Describe(dialog) + Format("Result=%d\n", command.id);
                EndDialog(dialog, command.id);
                return 1;
            }
            return 0;
        }
        default: return 0;
    }
}

std::string Describe(HWND dialog) {
    std::string text;
    text += "Name=" + GetDlgItemText(dialog, kIdName) + "\n";
    text += "Count=" + GetDlgItemText(dialog, kIdCount) + "\n";
    text += Format("Beep=%d\n", IsDlgButtonChecked(dialog, kIdBeep));
    // Gives the number of the first checked button, or 0 if none is; a freshly filled dialog gives
    // "Layer=2".
    text += Format("Layer=%d\n", IsDlgButtonChecked(dialog, kIdLayer1)   ? 1
                                 : IsDlgButtonChecked(dialog, kIdLayer2) ? 2
                                 : IsDlgButtonChecked(dialog, kIdLayer3) ? 3
                                                                         : 0);
    text += "Codec=" + GetWindowText(GetDlgItem(dialog, kIdCodec)) + "\n";
    text += "Notes=" + GetDlgItemText(dialog, kIdNotes) + "\n";
    text += Format("Tab=%d\n", QV3DGETTABFOCUS(dialog));
    text += Format("Focus=%d\n", GetDlgCtrlID(GetFocus()));
    return text;
}

// The reference is to the shared string, so a caller comparing two runs must copy the first result
// before the second dialog ends.
const std::string& LastState() {
    return Last();
}

}  // namespace test_dialog
