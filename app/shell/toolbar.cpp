// The toolbar of the main dialog, F1 help, and the centring of dialogs.
#include "app/dialogs/tool_tip.h"
#include "app/shell/shell.h"
#include "platform/window/cursor.h"
#include "platform/window/shell.h"

namespace {

constexpr char kToolbarClass[] = "ToolBarControl";
// Looks a button can have. A look of 0, passed to DrawToolbarButton, stands for neither: it
// repaints the button as it was last drawn.
constexpr int kLookRaised = 1;
constexpr int kLookPressed = 2;

// Help contexts of F1 over the main dialog.
constexpr int kHelpAviPage = 651;
constexpr int kHelpMpegPage = 652;
constexpr int kHelpMp2Page = 653;
constexpr int kHelpWavPage = 654;
constexpr int kHelpMainDialog = 655;
constexpr int kHelpConvertButton = 660;
constexpr int kHelpHelpButton = 661;
constexpr int kHelpExitButton = 662;

// Shared by all the toolbar's windows. Both arrays are indexed by control id minus kToolConvert,
// so the four ids must stay consecutive, with the logo last.
struct ToolbarState {
    HWND buttons[4] = {};
    int looks[4] = {kLookRaised, kLookRaised, kLookRaised, kLookRaised};
    // One flag serves every button, since the mouse is captured by a single window at a time.
    bool pressed = false;
};

ToolbarState& Toolbar() {
    static ToolbarState state;
    return state;
}

// Maps a button to the frame's command. Whatever is not Convert or Help becomes Exit; the logo
// does not get here because ToolbarProc treats it as inert.
int Command(int id) {
    switch (id) {
        case kToolConvert: return kCmdConvert;
        case kToolHelp: return kCmdHelp;
        default: return kCmdExit;
    }
}

// Paints one button straight to the given device context. A nonzero look that is already on show
// returns at once, so repeated mouse moves during a press cause no flicker; 0 always paints.
void DrawToolbarButton(HWND window, HDC dc, int id, int look) {
    if (id < kToolConvert || id > kToolLogo) return;
    ToolbarState& state = Toolbar();
    int& remembered = state.looks[id - kToolConvert];
    if (look != 0) {
        if (look == remembered) return;
        remembered = look;
    }
    const RECT client = GetClientRect(window);
    const int w = client.Width(), h = client.Height();
    if (id == kToolLogo) {
        const Bitmap logo = LogoBitmap();
        const SIZE size = logo.Size();
        FillRect(dc, client, kButtonFace);
        DrawBitmap(dc, {(w - size.cx) / 2, (h - size.cy) / 2}, logo);
        return;
    }
    // The face and picture are composed off screen first, because the three states use the result
    // differently: copied as it is, shifted, or reduced to a mask.
    const Bitmap composed = Bitmap::Create({w, h});
    {
        MemoryDc memory(composed);
        FillRect(memory, client, kButtonFace);
        const Bitmap picture = ToolbarBitmap(id);
        const SIZE size = picture.Size();
        DrawBitmap(memory, {(w - size.cx) / 2, (h - size.cy) / 2}, picture);
    }
    // A button is off with the dialog that holds it, as during a batch.
    const bool enabled = IsWindowEnabled(window) && IsWindowEnabled(GetParent(window));
    // The inner blocks end the memory contexts early, since a bitmap can be selected into only one
    // device context at a time.
    if (!enabled) {
        // Embossed: the shape in the highlight colour one pixel down and right, then in shadow.
        const Bitmap mask = Bitmap::CreateMonochrome({w, h});
        {
            MemoryDc maskDc(mask);
            MemoryDc source(composed);
            // In a colour to monochrome copy, pixels of the source's background colour turn white
            // and all others black. The mask is therefore black exactly where the picture differs
            // from the button face.
            SetBkColor(source, kButtonFace);
            BitBlt(maskDc, client, source, {0, 0});
        }
        FillRect(dc, client, kButtonFace);
        MemoryDc maskDc(mask);
        SelectBrush(dc, kButtonHighlight);
        // This raster operation paints the brush where the mask is black and keeps the destination
        // where it is white. The shadow copy has to come second: it covers the highlight except
        // for the one-pixel rim at the lower right.
        BitBlt(dc, client.Moved(1, 1), maskDc, {0, 0}, PSDPxax);
        SelectBrush(dc, kButtonShadow);
        BitBlt(dc, client, maskDc, {0, 0}, PSDPxax);
        // A disabled button is drawn raised, so a press that was under way leaves no trace. The
        // branch below then adds only the edges and leaves the embossed picture alone.
        remembered = kLookRaised;
    }
    if (remembered == kLookRaised) {
        if (enabled) {
            MemoryDc source(composed);
            BitBlt(dc, client, source, {0, 0});
        }
        for (const POINT corner : {POINT{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}) {
            SetPixel(dc, corner, kButtonFace);
        }
        Polyline(dc, kButtonHighlight, {{1, h - 2}, {1, 1}, {w - 1, 1}});
        Polyline(dc, kButtonShadow, {{1, h - 2}, {w - 2, h - 2}, {w - 2, 0}});
        Polyline(dc, kButtonShadow, {{2, h - 3}, {w - 3, h - 3}, {w - 3, 1}});
        Polyline(dc, kBlack, {{1, h - 1}, {w - 1, h - 1}, {w - 1, 0}});
    } else {
        FillRect(dc, client, kButtonFace);
        MemoryDc source(composed);
        // Shifts the picture two pixels right and down so that it seems to sink; the size shrinks
        // by the same two pixels to stay inside the client area.
        BitBlt(dc, RECT::At(2, 2, w - 2, h - 2), source, {0, 0});
        FrameRect(dc, client, kBlack);
        Polyline(dc, kButtonShadow, {{1, h - 2}, {1, 1}, {w - 1, 1}});
    }
}

// Window procedure of all four toolbar windows, told apart by control id. The point is taken from
// lParam before the switch, so inside means something only for mouse messages.
LRESULT ToolbarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const int id = GetDlgCtrlID(window);
    ToolbarState& state = Toolbar();
    const bool inert = TheShell().app.busy || id == kToolLogo;
    const bool inside = GetClientRect(window).Contains(PointOf(lParam));
    switch (message) {
        case WM_PAINT: {
            WindowDc dc(window);
            DrawToolbarButton(window, dc, id, 0);
            return 0;
        }
        case WM_ENABLE: InvalidateWindow(window); return 0;
        case WM_MOUSEMOVE: {
            // The tooltip on show counts as the frame's own.
            const HWND active = GetActiveWindow();
            // A null active window is refused by itself; otherwise it would match a tooltip window
            // that is null as well.
            if (inert || (active != TheShell().frame && (!active || active != ToolTipWindow()))) {
                return 0;
            }
            if (!state.pressed) {
                if (TheShell().app.preferences.toolTip) UpdateToolTip(window, PointOf(lParam));
                return 0;
            }
            WindowDc dc(window);
            // While the button is held, it rises when the cursor leaves it and sinks again when
            // the cursor returns.
            DrawToolbarButton(window, dc, id, inside ? kLookPressed : kLookRaised);
            return 0;
        }
        case WM_LBUTTONDOWN: {
            if (inert) return 0;
            state.pressed = true;
            RemoveToolTip();
            // Capture brings the button-up message here even when the cursor has left the window;
            // without it the pressed flag could stay set.
            SetCapture(window);
            WindowDc dc(window);
            DrawToolbarButton(window, dc, id, kLookPressed);
            return 0;
        }
        case WM_LBUTTONUP: {
            if (inert) return 0;
            ReleaseCapture();
            state.pressed = false;
            RemoveToolTip();
            {
                WindowDc dc(window);
                DrawToolbarButton(window, dc, id, kLookRaised);
            }
            // Letting go outside the button cancels the click. The command is posted, not sent, so
            // it runs after this procedure has returned and the device context is released.
            if (inside) PostMessage(TheShell().frame, WM_COMMAND, Command(id), 0);
            return 0;
        }
        case WM_CANCELMODE: {
            state.pressed = false;
            RemoveToolTip();
            WindowDc dc(window);
            if (id != kToolLogo) DrawToolbarButton(window, dc, id, kLookRaised);
            return 0;
        }
        default: return DefWindowProc(window, message, wParam, lParam);
    }
}

}  // namespace

void CreateToolbar(HWND dialog) {
    // The static initialiser runs once, so a second call does not register the class again.
    static const bool registered = [] {
        RegisterClass({.name = kToolbarClass, .procedure = ToolbarProc, .background = kButtonFace});
        return true;
    }();
    (void)registered;
    // Sizes are in dialog units, turned into pixels by x * bx / 4 and y * by / 8. With base units
    // of 8 by 16 the gap is 10 and the height 42, so a group whose top is at 80 puts the buttons
    // at 80 - 20 - 42 = 18.
    constexpr int bx = kDialogBaseUnits.cx, by = kDialogBaseUnits.cy;
    const int gap = 5 * bx / 4;
    const int height = 21 * by / 8;
    const RECT group = GetWindowPlacement(GetDlgItem(dialog, kIdDestinationGroup));
    const int top = group.top - 2 * gap - height;
    const int convertWidth = 27 * bx / 4;
    const int otherWidth = 23 * bx / 4;
    const struct {
        int id;
        const char* text;
        RECT place;
    } buttons[] = {
        {kToolConvert, "Convert", RECT::At(group.left, top, convertWidth, height)},
        {kToolHelp, "Help", RECT::At(group.left + convertWidth + gap, top, otherWidth, height)},
        {kToolExit, "Exit",
         RECT::At(group.left + convertWidth + gap + otherWidth, top, otherWidth, height)},
        {kToolLogo, "", RECT::At(group.right - 69, top + (height - 35) / 2, 69, 35)},
    };
    ToolbarState& state = Toolbar();
    for (const auto& button : buttons) {
        state.buttons[button.id - kToolConvert] =
            CreateWindow(kToolbarClass, button.text, WS_CHILD | WS_VISIBLE, button.place, dialog,
                         button.id, TheShell().instance);
    }
}

// Context 0 opens the contents page. The ">d" suffix is WinHelp's way of naming the window of the
// help file in which the topic appears.
void OpenHelp(HWND owner, int context, bool secondary) {
    Shell& shell = TheShell();
    const std::string path = secondary ? shell.helpPath + ">d" : shell.helpPath;
    WinHelp(owner, path, context == 0 ? HelpCommand::kContents : HelpCommand::kContext, context);
    shell.app.helpUsed = true;
}

// Tries the toolbar button under the cursor first, then the visible page, and falls back to the
// general topic, as when the Converting tab is open. The indexes 0 to 2 are those of
// ToolbarState::buttons.
void ContextHelp() {
    Shell& shell = TheShell();
    const POINT cursor = GetCursorPos();
    const ToolbarState& state = Toolbar();
    const struct {
        int index, context;
        HelpCommand command;
    } tools[] = {{0, kHelpConvertButton, HelpCommand::kContextPopup},
                 {1, kHelpHelpButton, HelpCommand::kContext},
                 {2, kHelpExitButton, HelpCommand::kContextPopup}};
    for (const auto& tool : tools) {
        const HWND button = state.buttons[tool.index];
        if (IsWindowVisible(button) && GetWindowRect(button).Contains(cursor)) {
            WinHelp(shell.frame, shell.helpPath, tool.command, tool.context);
            shell.app.helpUsed = true;
            return;
        }
    }
    // A page is known by a control that only it has.
    const std::pair<int, int> pages[] = {{kIdAviVideoGroup, kHelpAviPage},
                                         {kIdWavAudioGroup, kHelpWavPage},
                                         {kIdMpegFrameRateLabel, kHelpMpegPage},
                                         {kIdMp2FormatLabel, kHelpMp2Page}};
    for (const auto& [control, context] : pages) {
        if (IsWindowVisible(GetDlgItem(shell.dialog, control))) {
            OpenHelp(shell.frame, context, true);
            return;
        }
    }
    OpenHelp(shell.frame, kHelpMainDialog, false);
}

void CenterWindow(HWND window) {
    CenterWindowOver(window, nullptr);
    RedrawWindow(window);
}
