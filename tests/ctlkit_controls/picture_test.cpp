// One picture of every control in its normal, pressed and disabled looks, with the message box,
// the product library's about box and its logo.
// Each pressed look must differ from the normal one, and each disabled look too; the picture
// shows all three check lists, and the tick slider's thumb leaves no trace where it was. With
// MOXAN_CONTROLS_PICTURE set, the picture is saved there as a PNG.
#include <gmock/gmock.h>

#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <cstdlib>
#include <cstring>

#include "platform/system/module.h"
#include "platform/window/resources.h"
#include "prodcfg/prodcfg.h"
#include "tests/ctlkit_controls/controls_fixture.h"

namespace {

enum : int { kColumns = 3, kColumnWidth = 150 };

// One control of the showcase, repeated in each column. Its id is 100 * (column + 1) + row, so the
// knob in row 6 is 106 normal, 206 pressed and 306 disabled.
struct Row {
    const char* className;
    const char* text;
    uint32_t style;
    DialogUnits place;  // in the first column
    POINT press;        // where the pressed look is made, in pixels
    POINT drag;         // and where the pointer then goes
};

constexpr uint32_t kListStyle = LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | kCheckOnPress;

// The order matters: Showcase sets up rows 2 to 7 by number, and the check list is found as the
// last row. A row inserted in between shifts these numbers. Where press and drag are equal, the
// pointer isn't moved after the press; the knob's zeros are replaced in the test, because its
// button's place depends on the font.
const Row kRows[] = {
    {kIconButtonClass, "Apply", kIconText, {10, 16, 40, 14}, {20, 14}, {20, 14}},
    {kIconButtonClass,
     "700,0,0,16,16; 700,0,0,16,16",
     kIconCheck,
     {56, 16, 16, 14},
     {10, 10},
     {10, 10}},
    {kIconButtonClass,
     "700,0,0,16,16; 700,0,0,16,16",
     kIconCheck,
     {78, 16, 16, 14},
     {10, 10},
     {10, 10}},
    {kSliderClass,
     "",
     SliderHandles(2) | SliderTicks(5) | kSliderMovesItself,
     {10, 36, 130, 14},
     {60, 8},
     {100, 8}},
    {kTickSliderClass, "0,10,11", 0, {10, 56, 130, 10}, {79, 14}, {150, 14}},
    {kIndexSliderClass, "701;0,2,4,10,80,150,220", 0, {10, 72, 120, 10}, {80, 4}, {125, 4}},
    {kKnobClass, "", 0, {10, 88, 32, 50}, {0, 0}, {0, 0}},
    {kNavigatorClass, "", 0, {50, 100, 96, 10}, {184, 10}, {184, 10}},
    {kListBoxClass, "", kListStyle, {10, 144, 90, 40}, {20, 8}, {20, 8}},
};
constexpr int kRowCount = std::size(kRows);

std::vector<DialogItem> Items() {
    std::vector<DialogItem> items;
    static const char* kTitles[] = {"Normal", "Pressed", "Disabled"};
    for (int column = 0; column < kColumns; ++column) {
        items.push_back(
            item::Label(900 + column, kTitles[column], {10 + column * kColumnWidth, 4, 60, 9}));
        for (int row = 0; row < kRowCount; ++row) {
            const Row& r = kRows[row];
            DialogUnits place = r.place;
            // In dialog units: the knob at x = 10 lands at 160 in the second column and at 310 in
            // the third.
            place.x += column * kColumnWidth;
            items.push_back(
                item::Control(r.className, 100 * (column + 1) + row, r.text, place, r.style));
        }
    }
    return items;
}

// Every message passes through the check list procedure first, and its answer is returned for all
// but WM_INITDIALOG. The setup gives all three columns the same contents, so that a difference
// between them comes from pressing or disabling alone.
LRESULT Showcase(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT hooked = QV3DCHKLSTSUBCLASSPROC(dialog, message, wParam, lParam);
    if (message == WM_INITDIALOG) {
        for (int column = 0; column < kColumns; ++column) {
            const HWND list = GetDlgItem(dialog, 100 * (column + 1) + kRowCount - 1);
            for (const char* text : {"Video track", "Sound track", "Subtitles", "Chapters"}) {
                SendMessage(list, LB_ADDSTRING, 0, ParamOf(text));
            }
            SendMessage(list, kSetCheck, 0, 1);
            SendMessage(list, kSetCheck, 2, 1);
            // The third button starts down, to show the latched face.
            SendMessage(GetDlgItem(dialog, 100 * (column + 1) + 2), BM_SETCHECK, 1);
            SendMessage(GetDlgItem(dialog, 100 * (column + 1) + 6), kKnobSetValue, 45);
            SendMessage(GetDlgItem(dialog, 100 * (column + 1) + 7), kNavigatorSetPosition, 1, 40);
            SETSLIDERPOS(GetDlgItem(dialog, 100 * (column + 1) + 3), 1, 70, 0);
            SendMessage(GetDlgItem(dialog, 100 * (column + 1) + 4), kStepSetValue, 3);
            SendMessage(GetDlgItem(dialog, 100 * (column + 1) + 5), kStepSetValue, 1);
        }
        return 1;
    }
    return hooked;
}

// Registers the module and its bitmaps on the first call and hands out the same instance
// afterwards. The resource numbers 700 and 701 are those named in the texts of kRows.
HINSTANCE ShowcaseModule() {
    static constexpr StringResource kNone[] = {{1, "showcase"}};
    static const HINSTANCE module = [] {
        const HINSTANCE instance = RegisterModule(kNone);
        // 16 rows of 16 characters, the size that the button texts ask for with 16,16.
        static constexpr std::string_view kGlyph[] = {
            "                ", "   ##########   ", "  #oooooooooo#  ", "  #o########o#  ",
            "  #o#BBBBBB#o#  ", "  #o#BBBBBB#o#  ", "  #o########o#  ", "  #oooooooooo#  ",
            "   ##########   ", "      ####      ", "    ########    ", "                ",
            "                ", "                ", "                ", "                ",
        };
        RegisterBitmapResource(instance, 700, Bitmap::FromArt(kGlyph));
        // A scale of four speeds for the index slider.
        Bitmap scale = Bitmap::Create({240, 20});
        {
            MemoryDc dc(scale);
            FillRect(dc, RECT::At(0, 0, 240, 20), kWhite);
            SetTextColor(dc, kBlack);
            const char* names[] = {"1x", "2x", "4x", "8x"};
            // The labels' left edges are 10, 80, 150 and 220, the same numbers that end the index
            // slider's text in kRows. Change both together. The last label ends at 240, the width
            // of the bitmap.
            for (int i = 0; i < 4; ++i) {
                DrawText(dc, names[i], RECT::At(20 + i * 70 - 10, 9, 20, 11),
                         DT_CENTER | DT_SINGLELINE);
            }
        }
        RegisterBitmapResource(instance, 701, scale);
        return instance;
    }();
    return module;
}

// Brings every picture to one pixel format without alpha, so comparing two of them compares the
// visible colours.
QImage Grab(HWND window) {
    return WidgetOf(window)->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Window placements are in logical pixels and a grabbed image is in device pixels. At a ratio of
// 2, a 50 x 20 rectangle at 10, 4 becomes 100 x 40 at 20, 8.
QRect ToQRectOf(const RECT& rect, qreal scale) {
    return {QPoint(rect.left, rect.top) * scale, QSize(rect.Width(), rect.Height()) * scale};
}

// The tick slider's well keeps one row of white above its thumb, but for the thumb's point.
int MarksAboveTheThumb(const QImage& look) {
    constexpr int kPointRow = 8;  // the track's top row
    const qreal scale = look.devicePixelRatio();
    const int width = static_cast<int>(look.width() / scale);
    int marks = 0;
    // Walks logical columns and samples one device pixel for each, so the count is the same at any
    // ratio. The outermost columns are left out. A result of 1 means only the thumb's point;
    // leftovers from an earlier position would add to it.
    for (int x = 3; x < width - 5; ++x) {
        if (look.pixelColor(QPoint(x, kPointRow) * scale) != QColor(Qt::white)) ++marks;
    }
    return marks;
}

// A window's picture under a title strip with its caption, as the desktop would frame it.
QImage Framed(HWND window) {
    const QImage client = Grab(window);
    // Two pixels of border on the left, right and bottom, and a title strip of 22 above: 2 + 2 = 4
    // wider and 22 + 2 = 24 higher.
    QImage framed(client.width() + 4, client.height() + 24, QImage::Format_RGB32);
    framed.fill(QColor(0, 0, 128));
    QPainter painter(&framed);
    painter.setPen(Qt::white);
    painter.drawText(QRect(6, 0, framed.width() - 12, 22), Qt::AlignVCenter,
                     QString::fromStdString(GetWindowText(window)));
    painter.drawImage(2, 22, client);
    return framed;
}

MessageBoxParams BoxParams() {
    MessageBoxParams params{};
    params.icon = 48;
    // Set 3 has a Cancel button, which lets Escape close the box with IDCANCEL.
    params.buttons = 3;
    std::strcpy(params.caption, "Moxan Streamwright");
    std::strcpy(params.text, "The destination file already exists. Do you want to replace it?");
    params.detailId = 0;
    std::strcpy(params.detail,
                "A new file is written beside the old one, and takes its place "
                "only when it is complete.");
    return params;
}

TEST(Picture, ShowsEveryControlNormalPressedAndDisabledWithTheMessageBox) {
    ControlTest test;
    const std::vector<DialogItem> items = Items();
    DialogTemplate layout{"Controls", kColumns * kColumnWidth, 190, items,
                          WS_POPUP | WS_CAPTION | WS_VISIBLE};
    const HWND dialog = CreateDialog(layout, nullptr, Showcase, 0, ShowcaseModule());
    ASSERT_NE(dialog, nullptr);
    // The third column is disabled before the first grab, so the picture already holds its
    // disabled looks.
    for (int row = 0; row < kRowCount; ++row) EnableWindow(GetDlgItem(dialog, 300 + row), false);
    test.pump.Run();
    FlushPainting();
    // Taken before anything is pressed. The pressed looks are painted over it one by one, because
    // each control is released again before the next one is pressed.
    QImage picture = Grab(dialog);
    // Each column shows its check list as the list itself looks.
    for (int column = 0; column < kColumns; ++column) {
        const HWND list = GetDlgItem(dialog, 100 * (column + 1) + kRowCount - 1);
        const RECT place = GetWindowPlacement(list);
        const QImage shown = picture.copy(ToQRectOf(place, picture.devicePixelRatio()));
        EXPECT_EQ(shown, Grab(list)) << "check list " << column;
    }

    for (int row = 0; row < kRowCount; ++row) {
        const HWND normal = GetDlgItem(dialog, 100 + row);
        const HWND pressed = GetDlgItem(dialog, 200 + row);
        const HWND disabled = GetDlgItem(dialog, 300 + row);
        QWidget* target = WidgetOf(pressed);
        // A Qt list handles its mouse events on the viewport, so a press sent to the list widget
        // itself wouldn't reach a line.
        if (auto* list = qobject_cast<QListWidget*>(target)) target = list->viewport();
        QPoint at(kRows[row].press.x, kRows[row].press.y);
        QPoint to(kRows[row].drag.x, kRows[row].drag.y);
        if (std::strcmp(kRows[row].className, kKnobClass) == 0) {
            // Its plus button, below the value box and the disc.
            const RECT client = GetClientRect(pressed);
            const int top = GetTextExtent(Font{"Helv", 10, FW_NORMAL}, "+0000").cy + 1 + 5;
            // The disc is the client width less 3, then come a gap of 3 and 7 more to the button's
            // middle. For a width of 60 that is 57 + 3 + 7 = 67 below the disc's top.
            at = to = QPoint(client.right - 8, top + client.Width() - 3 + 3 + 7);
        }
        QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, at);
        test.pump.Run();
        if (to != at) {
            QTest::mouseMove(target, to);
            test.pump.Run();
        }
        FlushPainting();
        // Grabbed with the mouse button still down; after the release the pressed look would be
        // gone.
        const QImage look = Grab(pressed);
        const RECT place = GetWindowPlacement(pressed);
        QPainter(&picture).drawImage(place.left, place.top, look);
        EXPECT_NE(look, Grab(normal)) << kRows[row].className << " pressed";
        if (std::strcmp(kRows[row].className, kTickSliderClass) == 0) {
            // Moved twice, it leaves nothing of its point behind.
            EXPECT_EQ(MarksAboveTheThumb(look), 1);
            EXPECT_EQ(MarksAboveTheThumb(Grab(normal)), 1);
        }
        EXPECT_NE(Grab(disabled), Grab(normal)) << kRows[row].className << " disabled";
        // Released far outside the control, so that a button lets go without taking it as a click.
        QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, QPoint(-50, -50));
        test.pump.Run();
    }

    QImage box;
    // The box blocks its caller, so its picture is taken from an idle function that then sends
    // Escape to end the call.
    RunWhenIdle({[&] {
        for (const HWND top : GetChildWindows(nullptr)) {
            if (IsWindowVisible(top) && GetDlgItem(top, 9991)) box = Framed(top);
        }
        QTest::keyClick(WidgetOf(GetFocus()), Qt::Key_Escape);
    }});
    MessageBoxParams params = BoxParams();
    EXPECT_EQ(QV_SHOWMESSAGE(0, dialog, &params), IDCANCEL);
    SetIdleHook(nullptr);
    // The image stays null if no box was found while the call ran.
    ASSERT_FALSE(box.isNull());

    QImage about;
    RunWhenIdle({[&] {
        for (const HWND top : GetChildWindows(nullptr)) {
            // The about box is recognised by the start of its caption, and Return closes it.
            if (IsWindowVisible(top) && GetWindowText(top).starts_with("About "))
                about = Framed(top);
        }
        QTest::keyClick(WidgetOf(GetFocus()), Qt::Key_Return);
    }});
    QVCABOUTMATES(kStreamwright, nullptr, dialog);
    SetIdleHook(nullptr);
    ASSERT_FALSE(about.isNull());

    // Unlike the two boxes, this call returns while its window is still open, so the window can be
    // grabbed directly and is then destroyed here.
    const HWND logoWindow = QVCDISPLOGO(0, nullptr, dialog, 0);
    ASSERT_NE(logoWindow, nullptr);
    test.pump.Run();
    FlushPainting();
    const QImage logo = Grab(logoWindow);
    DestroyWindow(logoWindow);

    const QImage controls = Framed(dialog);
    // Three strips with gaps of 10: the controls, then the message box beside the about box, then
    // the logo. With controls 300 high and boxes of 200 and 250, the second strip starts at 310
    // and the third at 310 + 250 + 10 = 570.
    const int second = controls.height() + 10;
    const int third = second + std::max(box.height(), about.height()) + 10;
    QImage all(std::max({controls.width(), box.width() + 10 + about.width(), logo.width()}),
               third + logo.height(), QImage::Format_RGB32);
    all.fill(QColor(0, 128, 128));
    {
        QPainter painter(&all);
        painter.drawImage(0, 0, controls);
        // Covers the freshly grabbed client area with the picture that holds the pressed looks; 2,
        // 22 is where Framed puts the client.
        painter.drawImage(2, 22, picture);
        painter.drawImage(0, second, box);
        painter.drawImage(box.width() + 10, second, about);
        painter.drawImage(0, third, logo);
    }
    // Without the variable nothing is written. With it, a path that can't be saved to fails the
    // test.
    if (const char* path = std::getenv("MOXAN_CONTROLS_PICTURE")) {
        EXPECT_TRUE(all.save(path));
    }
    DestroyWindow(dialog);
}

}  // namespace
