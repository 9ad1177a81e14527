// The lists that the bridge fills into real combo boxes, the controls and the 3-D look, and frames
// drawn into a window whose pixels are read back.
#include <gtest/gtest.h>

#include <QComboBox>
#include <array>

#include "bridge32/audio_controls.h"
#include "bridge32/clipio32.h"
#include "include/spin_button.h"
#include "platform/system/global_memory.h"
#include "platform/window/dialog.h"
#include "platform/window/drawing.h"
#include "tests/bridge32/window_support.h"

namespace {

// Ids that only this test hands to the bridge. The radio buttons and the other-depth list use ids
// declared elsewhere, because CheckAudioDataType gets just the dialog and has to find them by id.
enum : int {
    kIdCodecs = 301,
    kIdDepths = 302,
    kIdNumber = 303,
    kIdSpin = 304,
    kIdTags = 403,
};

// Each FirstRadio opens a new group: rate, channels, depth. The test checks buttons over a range
// such as kId8Bits to kIdOtherDepth, so the buttons of one group must have ids that run on without
// strangers between them.
constexpr DialogItem kItems[] = {
    item::Combo(kIdCodecs, {4, 4, 120, 80}),
    item::Combo(kIdDepths, {130, 4, 90, 60}),
    item::Edit(kIdNumber, {4, 20, 30, 11}),
    item::Control(kSpinButtonClass, kIdSpin, "", {36, 20, 8, 11}, kSpinBesideEdit),
    item::Combo(kIdTags, {60, 20, 120, 80}),
    item::FirstRadio(kId11kHz, "11", {4, 36, 30, 10}),
    item::Radio(kId22kHz, "22", {36, 36, 30, 10}),
    item::Radio(kId44kHz, "44", {68, 36, 30, 10}),
    item::Radio(kIdOtherRate, "User", {100, 36, 30, 10}),
    item::Edit(kIdOtherRateText, {132, 36, 40, 11}),
    item::FirstRadio(kIdMono, "Mono", {4, 50, 40, 10}),
    item::Radio(kIdStereo, "Stereo", {46, 50, 40, 10}),
    item::FirstRadio(kId8Bits, "8", {4, 64, 30, 10}),
    item::Radio(kId16Bits, "16", {36, 64, 30, 10}),
    item::Radio(kIdOtherDepth, "", {68, 64, 12, 10}),
    item::Combo(kIdOtherDepthList, {82, 64, 50, 40}),
};

// The dialog must be visible from the start, as the tests send it real key presses and clicks.
constexpr DialogTemplate kLayout{"Lists", 230, 80, kItems, WS_POPUP | WS_CAPTION | WS_VISIBLE};

// A live dialog that records its WM_COMMAND messages. The window procedure holds `this`, so the
// object must stay where it was built until the window is destroyed.
struct ListDialog {
    std::vector<Command> commands;
    HWND dialog = nullptr;

    ListDialog() {
        dialog = CreateDialog(kLayout, nullptr,
                              [this](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
                                  // By the Win32 rule, a true answer to WM_INITDIALOG leaves the
                                  // choice of the first focus to the dialog code.
                                  if (message == WM_INITDIALOG) return 1;
                                  // Zero means not handled, so other messages get their default
                                  // treatment.
                                  if (message != WM_COMMAND) return 0;
                                  commands.push_back(CommandOf(wParam, lParam));
                                  return 1;
                              });
    }
    // The window goes while `commands` still exists, so a command sent during destruction still
    // has somewhere to land.
    ~ListDialog() { DestroyWindow(dialog); }

    // Reads the lines back from the control itself, so a test compares what the combo box holds
    // and not what the bridge reported.
    std::vector<std::string> Lines(int id) const {
        const ItemList list(GetDlgItem(dialog, id));
        std::vector<std::string> lines;
        for (int i = 0; i < list.Count(); ++i) lines.push_back(list.Text(i));
        return lines;
    }
    // The cast is unchecked: the id must be that of a combo box.
    QComboBox* Combo(int id) const { return static_cast<QComboBox*>(Item(dialog, id)); }
};

TEST(Lists, TheCompressorsAndTheirDepthsFillRealCombosAndFollowAPick) {
    ReadyPump pump;
    ListDialog shown;
    ASSERT_NE(shown.dialog, nullptr);
    const HINSTANCE caller = CallerInstance();
    // The code is asked for in capitals and comes back in small letters, so the match ignores case
    // and the answer is the list's own spelling.
    EXPECT_EQ(aviListCodec(caller, shown.dialog, kIdCodecs, FourCC("CVID")), FourCC("cvid"));
    EXPECT_EQ(shown.Lines(kIdCodecs),
              (std::vector<std::string>{"No Compression", "Run-Length Encoding (RLE)", "Video 1",
                                        "Cinepak", "Motion JPEG"}));
    EXPECT_EQ(shown.Combo(kIdCodecs)->currentText(), "Cinepak");
    // Filled again, the list does not grow.
    EXPECT_EQ(aviListCodec(caller, shown.dialog, kIdCodecs, FourCC("xxxx")), 0u);
    EXPECT_EQ(shown.Combo(kIdCodecs)->count(), 5);
    EXPECT_EQ(shown.Combo(kIdCodecs)->currentIndex(), 0);

    // Format 0 stands for uncompressed pictures. The result is the depth that was selected, here
    // the 16 that was wanted, on the second of three lines.
    EXPECT_EQ(aviListOutputFormat(caller, shown.dialog, kIdDepths, 0, 16), 16);
    EXPECT_EQ(shown.Lines(kIdDepths),
              (std::vector<std::string>{"8 Bits RGB", "16 Bits RGB", "24 Bits RGB"}));
    EXPECT_EQ(shown.Combo(kIdDepths)->currentText(), "16 Bits RGB");

    // The user picks Video 1 by the keyboard; its depth list is then what it writes.
    pump.Run();
    SetFocus(GetDlgItem(shown.dialog, kIdCodecs));
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    pump.Run();
    const int line = static_cast<int>(SendDlgItemMessage(shown.dialog, kIdCodecs, CB_GETCURSEL));
    EXPECT_EQ(line, 2);
    // The pick must also reach the dialog as a command, since that is how a program learns that
    // the depth list has to be filled again.
    EXPECT_TRUE(std::ranges::any_of(shown.commands, [](const Command& c) {
        return c.id == kIdCodecs && c.code == CBN_SELCHANGE;
    }));
    const FOURCC picked = aviCodecGetID(line);
    EXPECT_EQ(picked, FourCC("msvc"));
    // 8 bits are asked for but this compressor offers only 16, so the result is 16, and the three
    // earlier lines are replaced, not added to.
    EXPECT_EQ(aviListOutputFormat(caller, shown.dialog, kIdDepths, picked, 8), 16);
    EXPECT_EQ(shown.Lines(kIdDepths), (std::vector<std::string>{"16 Bits Compressed RGB"}));
}

TEST(Lists, TheSoundTagsFillTheComboAndTheirCapabilitiesSetTheButtons) {
    ReadyPump pump;
    ListDialog shown;
    const HINSTANCE caller = CallerInstance();
    // A null pointer on entry makes the first call allocate the table; the test then owns it and
    // frees it at the end.
    uint16_t* tags = nullptr;
    uint16_t count = 0;
    ASSERT_EQ(myGetAcmFormat1(caller, shown.dialog, kIdTags, &tags, &count), 1);
    ASSERT_NE(tags, nullptr);
    const std::vector<std::string> lines = shown.Lines(kIdTags);
    // Only a lower bound is checked, as the test names just PCM and IMA ADPCM among the lines.
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines.front(), "PCM");
    EXPECT_EQ(tags[0], 1);
    // One tag per line after PCM, and zeros after them.
    ASSERT_GT(count, lines.size());
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_NE(tags[i], 0) << lines[i];
    for (size_t i = lines.size(); i < count; ++i) EXPECT_EQ(tags[i], 0);
    const auto ima = std::ranges::find(lines, "IMA ADPCM");
    // Must stop the test here: without a match the next line would index the table past the last
    // filled entry.
    ASSERT_NE(ima, lines.end());
    // Line number and table index are the same, which is how a picked line is turned into its tag.
    const uint16_t imaTag = tags[ima - lines.begin()];
    EXPECT_EQ(imaTag, 0x11);
    // A second call finds the list filled and keeps it.
    uint16_t* again = tags;
    EXPECT_EQ(myGetAcmFormat1(caller, shown.dialog, kIdTags, &again, &count), 1);
    EXPECT_EQ(again, tags);
    EXPECT_EQ(shown.Lines(kIdTags).size(), lines.size());

    // 16 bits is checked; IMA ADPCM has only 4, so the check moves to the other depth.
    CheckRadioButton(shown.dialog, kId8Bits, kIdOtherDepth, kId16Bits);
    // Stereo and 22 kHz are set so that the later checks can show that a change of depth leaves
    // the other two groups alone.
    CheckRadioButton(shown.dialog, kIdMono, kIdStereo, kIdStereo);
    CheckRadioButton(shown.dialog, kId11kHz, kIdOtherRate, kId22kHz);
    uint16_t otherBits = 0;
    // The call reports the depth outside 8 and 16 through `otherBits`, fills the list of other
    // depths and enables only the buttons that the format allows.
    CheckAudioDataType(caller, shown.dialog, imaTag, &otherBits);
    pump.Run();
    EXPECT_EQ(otherBits, 4);
    EXPECT_EQ(shown.Lines(kIdOtherDepthList), (std::vector<std::string>{"4-bit"}));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(shown.dialog, kId8Bits)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(shown.dialog, kId16Bits)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(shown.dialog, kIdOtherDepth)));
    EXPECT_TRUE(IsDlgButtonChecked(shown.dialog, kIdOtherDepth));
    EXPECT_TRUE(IsDlgButtonChecked(shown.dialog, kIdStereo));
    EXPECT_TRUE(IsDlgButtonChecked(shown.dialog, kId22kHz));
    // The moved check is announced as a command too, just as if the user had clicked the button.
    EXPECT_TRUE(std::ranges::any_of(shown.commands,
                                    [](const Command& c) { return c.id == kIdOtherDepth; }));

    // PCM gives everything back but the other depth.
    CheckAudioDataType(caller, shown.dialog, 1, &otherBits);
    pump.Run();
    // PCM has no other depth, and the variable keeps the 4 from the call before; it is not reset
    // to 0.
    EXPECT_EQ(otherBits, 4);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(shown.dialog, kId16Bits)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(shown.dialog, kIdOtherDepth)));
    // The caller holds only the pointer, so the handle is looked up from it before the memory is
    // freed.
    GlobalFree(GlobalHandle(tags));
}

TEST(Controls, TheSpinButtonTakesItsRangeAndStepsItsBuddyUnderAClick) {
    ReadyPump pump;
    ListDialog shown;
    EXPECT_EQ(Qv3dRegister(nullptr), 1);
    // Ties the button to the edit field kIdNumber with a range of 0 to 5.
    EXPECT_EQ(SetSpinButtonAttr(GetDlgItem(shown.dialog, kIdSpin), 0, 5, kIdNumber, 4), 1);
    SetDlgItemText(shown.dialog, kIdNumber, "4");
    QWidget* spin = Item(shown.dialog, kIdSpin);
    // Three presses from 4: the first gives 5, and the other two must leave it at the upper limit
    // without wrapping round to 0.
    for (int press = 0; press < 3; ++press) {
        // Two pixels below the top edge is the upper half, which counts up.
        Click(spin, {spin->width() / 2, 2});
        pump.Run();
    }
    EXPECT_EQ(GetDlgItemText(shown.dialog, kIdNumber), "5");
    // Near the bottom edge is the half that counts down. One press gives 4 at once, so the presses
    // made at the limit were not stored up.
    Click(spin, {spin->width() / 2, spin->height() - 3});
    pump.Run();
    EXPECT_EQ(GetDlgItemText(shown.dialog, kIdNumber), "4");
    EXPECT_EQ(Qv3dUnregister(nullptr), 1);
}

TEST(Controls, TheThreeDimensionalLookCountsItsUsers) {
    ReadyPump pump;
    ListDialog shown;
    // Before any user has registered, the calls refuse with 0.
    EXPECT_EQ(Ctl3dColorChange(), 0);
    EXPECT_EQ(Ctl3dSubclassDlg(shown.dialog, 0xFFFF), 0);
    EXPECT_EQ(Ctl3dRegister(nullptr), 1);
    EXPECT_EQ(Ctl3dAutoSubclass(nullptr), 1);
    EXPECT_EQ(Ctl3dSubclassDlg(shown.dialog, 0xFFFF), 1);
    EXPECT_EQ(Ctl3dColorChange(), 1);
    // One Ctl3dUnregister balances the one Ctl3dRegister, so the subclassing calls between them
    // add no user. The next one finds none left and returns 0.
    EXPECT_EQ(Ctl3dUnregister(nullptr), 1);
    EXPECT_EQ(Ctl3dUnregister(nullptr), 0);
    EXPECT_EQ(Ctl3dAutoSubclass(nullptr), 0);
}

// --- Drawing ---------------------------------------------------------------------------------

struct Frame {
    // The colours must follow the header directly: the drawing call gets only a pointer to the
    // header, and an 8-bit picture's colour table is looked for right behind it.
    BITMAPINFOHEADER header;
    std::array<RGBQUAD, 256> colors;
};

// Four columns of colours, in the bottom half only, so that the picture's way up shows.
Frame MakeFrame(int bits, int width, int height, std::vector<uint8_t>& pixels) {
    // Value initialisation makes every colour black, including entry 0, which the untouched pixels
    // use.
    Frame frame{};
    // A positive height means that the rows are stored from the bottom up. Only the 8-bit form
    // states a colour count.
    frame.header = {
        sizeof(BITMAPINFOHEADER), width, height, 1, static_cast<uint16_t>(bits), BI_RGB, 0, 0, 0,
        bits == 8 ? 256u : 0u,    0};
    // Rows are padded to a multiple of 4 bytes: 10 pixels of 24 bits take 30 bytes and get a
    // stride of 32, while 64 pixels take 192 and need no filler.
    const int stride = (width * bits / 8 + 3) & ~3;
    frame.header.biSizeImage = static_cast<uint32_t>(stride * height);
    // Zero bytes are black at all three depths, so the top half needs no drawing.
    pixels.assign(frame.header.biSizeImage, 0);
    constexpr std::array<std::array<uint8_t, 3>, 4> kColumns = {
        {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}}};  // blue, green, red, white
    for (int i = 0; i < 4; ++i) {
        // Shifted by one to keep entry 0 black. Both sides hold blue first, then green and red.
        frame.colors[i + 1] = {kColumns[i][0], kColumns[i][1], kColumns[i][2], 0};
    }
    for (int y = 0; y < height / 2; ++y) {  // bottom-up: the first rows are the bottom
        for (int x = 0; x < width; ++x) {
            // Splits the width into quarters: at a width of 64, x = 15 gives 0, x = 16 gives 1 and
            // x = 63 gives 3.
            const int column = x * 4 / width;
            uint8_t* at = &pixels[y * stride + x * bits / 8];
            const auto& c = kColumns[column];
            if (bits == 8) *at = static_cast<uint8_t>(column + 1);
            if (bits == 24) std::copy(c.begin(), c.end(), at);
            if (bits == 16) {
                // Packs 5 bits a colour with red on top: pure red is 31 << 10 = 0x7C00, stored
                // below as the bytes 00 and 7C.
                const int value = (c[2] >> 3) << 10 | (c[1] >> 3) << 5 | c[0] >> 3;
                at[0] = static_cast<uint8_t>(value);
                at[1] = static_cast<uint8_t>(value >> 8);
            }
        }
    }
    // The frame does not hold the pixels; the caller's vector must live as long as the frame is
    // drawn from.
    return frame;
}

TEST(Drawing, AFrameOfEachDepthLandsStretchedAndTheRightWayUp) {
    ReadyPump pump;
    const HWND window = pump.CreateRecorder("Frame", RECT::At(30, 30, 220, 160));
    pump.Run();  // its first paint, which would wipe what is drawn
    {
        std::vector<uint8_t> pixels;
        const Frame frame = MakeFrame(24, 64, 40, pixels);
        const WindowDc dc(window);
        EXPECT_EQ(myDrawDibDraw(dc, 0, 0, 64, 40, &frame.header, pixels.data(), 0, 0, 64, 40, 0),
                  0u);
        // This spot would be blue if the frame had been drawn; white is the window's own
        // background.
        EXPECT_EQ(GetPixel(dc, {2, 38}), RGB(255, 255, 255)) << "drawn before the context opened";
    }
    ASSERT_NE(myDrawDibOpen(), 0u);
    for (const int bits : {8, 16, 24}) {
        std::vector<uint8_t> pixels;
        const Frame frame = MakeFrame(bits, 64, 40, pixels);
        const WindowDc dc(window);
        // Clears the picture of the depth before, which would otherwise pass for this one, and
        // gives the checks outside the destination a known colour.
        FillRect(dc, RECT::At(0, 0, 200, 120), Brush(kBlack));
        // The whole frame, twice its size.
        EXPECT_EQ(myDrawDibDraw(dc, 10, 10, 128, 80, &frame.header, pixels.data(), 0, 0, 64, 40, 0),
                  1u)
            << bits;
        const std::array<COLORREF, 4> expected = {RGB(0, 0, 255), RGB(0, 255, 0), RGB(255, 0, 0),
                                                  RGB(255, 255, 255)};
        for (int column = 0; column < 4; ++column) {
            // Each 16-pixel column becomes 32 wide, so the middles lie at x = 26, 58, 90 and 122.
            const int x = 10 + column * 32 + 16;
            // Row 80 comes from source row (80 - 10) / 2 = 35, in the coloured half; row 20 below
            // comes from row 5, in the black half. A picture upside down would swap them.
            EXPECT_EQ(GetPixel(dc, {x, 80}), expected[column])
                << bits << " bits, column " << column;
            EXPECT_EQ(GetPixel(dc, {x, 20}), RGB(0, 0, 0)) << bits << " bits, column " << column;
        }
        EXPECT_EQ(GetPixel(dc, {5, 80}), RGB(0, 0, 0)) << "outside the destination";
        // The destination spans x = 10 to 137, so 5 and 150 lie on either side of it.
        EXPECT_EQ(GetPixel(dc, {150, 80}), RGB(0, 0, 0)) << "outside the destination";
    }
    // A part of the frame: its third column alone fills the destination.
    std::vector<uint8_t> pixels;
    const Frame frame = MakeFrame(24, 64, 40, pixels);
    const WindowDc dc(window);
    // Source x runs from 34 to 45, inside the third column's 32 to 47. Source y counts from the
    // top of the picture: 20 to 39 is the coloured half, though its rows come first in memory.
    EXPECT_EQ(myDrawDibDraw(dc, 0, 0, 50, 50, &frame.header, pixels.data(), 34, 20, 12, 20, 0), 1u);
    EXPECT_EQ(GetPixel(dc, {2, 2}), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, {47, 47}), RGB(255, 0, 0));
    // A source part outside the frame, or no device context, draws nothing.
    EXPECT_EQ(myDrawDibDraw(dc, 0, 0, 50, 50, &frame.header, pixels.data(), 60, 0, 12, 20, 0), 0u);
    // A missing device context is answered with a message number, unlike the plain 0 of the other
    // refusals.
    EXPECT_EQ(myDrawDibDraw(nullptr, 0, 0, 50, 50, &frame.header, pixels.data(), 0, 0, 12, 20, 0),
              static_cast<uint32_t>(kMsgNoMemory));
    EXPECT_EQ(myDrawDibClose(), 1);
    // After closing, drawing is refused again just as it was before opening.
    EXPECT_EQ(myDrawDibDraw(dc, 0, 0, 50, 50, &frame.header, pixels.data(), 0, 0, 12, 20, 0), 0u);
    Screenshot(window, "drawn_frame");
}

}  // namespace
