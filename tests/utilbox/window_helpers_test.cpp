// The palette and placement exports on real palettes and real windows.
#include <gmock/gmock.h>

#include "platform/window/window.h"
#include "tests/platform/window/window_fixture.h"
#include "utilbox/utilbox.h"

namespace {

using testing::ElementsAre;

// Gives the numbers in the order of the ElementsAre lists. The record is shared, so it has to be
// read before another call fails.
std::vector<int> LastError() {
    ErrorInfo info;
    QKERRGETERRINFO(&info);
    return {info.category, info.function, info.step, info.code};
}

TEST(PaletteExports, BuildPalettesOfEachKindAndCopyThem) {
    const HPALETTE cube = QKMISCPALCREATE(1, nullptr);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(QKMISCPALSIZE(cube), 216);
    const std::vector<PALETTEENTRY> entries = GetPaletteEntries(cube);
    EXPECT_EQ(entries[1], (PALETTEENTRY{0, 0, 51, 0}));
    EXPECT_EQ(entries[215], (PALETTEENTRY{255, 255, 255, 0}));

    // The duplicate is a palette of its own with equal entries, so both handles have to be deleted
    // at the end.
    const HPALETTE copy = QKMISCPALDUPLICATE(cube);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, cube);
    EXPECT_EQ(GetPaletteEntries(copy), entries);

    const HPALETTE vga = QKMISCPALCREATE(3, nullptr);
    ASSERT_EQ(QKMISCPALSIZE(vga), 16);
    EXPECT_EQ(GetPaletteEntries(vga)[8], (PALETTEENTRY{192, 192, 192, 0}));
    // Indexed by type - 1: the loop over types 4 to 8 reads 256, 128, 64, 32 and 16.
    const int grays[] = {2, 0, 0, 256, 128, 64, 32, 16};
    for (int type = 4; type <= 8; ++type) {
        const HPALETTE ramp = QKMISCPALCREATE(type, nullptr);
        ASSERT_EQ(QKMISCPALSIZE(ramp), grays[type - 1]) << type;
        // The last entry has i = count - 1, which comes to 255 whatever the length of the ramp.
        EXPECT_EQ(GetPaletteEntries(ramp).back(), (PALETTEENTRY{255, 255, 255, 0})) << type;
        DeleteObject(ramp);
    }
    EXPECT_EQ(QKMISCPALSIZE(QKMISCPALCREATE(2, nullptr)), 2);

    // Remap tables turn every value upside down.
    uint8_t tables[3 * 256];
    // The remainder starts the count again for each channel's table, so all three map v to 255 -
    // v.
    for (int i = 0; i < 3 * 256; ++i) tables[i] = static_cast<uint8_t>(255 - i % 256);
    const HPALETTE blue = CREATEGRAYPALETTE(16, tables, 4);
    // Before the tables, entry 1 of a blue ramp of 16 is 0, 0, 17. Turned upside down it is 255,
    // 255, 238, as the unused channels are mapped too.
    EXPECT_EQ(GetPaletteEntries(blue)[1], (PALETTEENTRY{255, 255, 238, 0}));
    const HPALETTE full = QKMISCPALRGBCREATE(8, 8, 4, nullptr);
    EXPECT_EQ(QKMISCPALSIZE(full), 256);
    for (const HPALETTE each : {cube, copy, vga, blue, full}) EXPECT_TRUE(DeleteObject(each));
}

TEST(PaletteExports, RecordWhyTheyRefuse) {
    // 16 * 16 * 2 = 512 entries are over the limit, so no palette is made.
    EXPECT_EQ(QKMISCPALRGBCREATE(16, 16, 2, nullptr), nullptr);
    EXPECT_THAT(LastError(), ElementsAre(103, 5, 3, 1));
    EXPECT_EQ(QKMISCPALCREATE(9, nullptr), nullptr);
    EXPECT_THAT(LastError(), ElementsAre(103, 2, 1, 1));
    // The handle is deleted first to show how the calls answer one that no longer names a palette:
    // the size is -1 and the duplicate is null.
    const HPALETTE gone = QKMISCPALCREATE(3, nullptr);
    DeleteObject(gone);
    EXPECT_EQ(QKMISCPALSIZE(gone), -1);
    EXPECT_THAT(LastError(), ElementsAre(103, 3, 1, 1));
    EXPECT_EQ(QKMISCPALDUPLICATE(gone), nullptr);
    EXPECT_THAT(LastError(), ElementsAre(103, 1, 1, 1));
}

// Returns where the window really stands after the call, so that the cases test the move itself
// and not just the computed corner.
RECT Moved(HWND window, HWND reference, int type) {
    QKMISCOMOVEDLG2(window, reference, type);
    return GetWindowRect(window);
}

TEST(Placement, MovesRealWindowsOverTheirReferenceAndKeepsThemOnTheScreen) {
    Pump pump;
    const SIZE screen = GetScreenSize();
    const HWND reference = pump.CreateRecorder("Reference", RECT::At(200, 150, 300, 200));
    const HWND window = pump.CreateRecorder("Placed", RECT::At(0, 0, 100, 60));
    // The expected corners are worked out from the rectangles the windows really have, not from
    // the ones asked for above.
    const RECT around = GetWindowRect(reference);
    const RECT own = GetWindowRect(window);
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    struct Case {
        int type;
        POINT corner;
    };
    // The sum of the edges and the size are halved separately, as PlaceWindow does. Halving the
    // difference once could be off by one: 4 / 2 - 3 / 2 is 1, but (4 - 3) / 2 is 0.
    const Case cases[] = {
        {1,
         {(around.left + around.right) / 2 - width / 2,
          (around.top + around.bottom) / 2 - height / 2}},
        {2, {around.left, around.top}},
        {3, {around.left, around.bottom - height}},
        {4, {around.right - width, around.top}},
        {5, {around.right - width, around.bottom - height}},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(Moved(window, reference, test.type),
                  RECT::At(test.corner.x, test.corner.y, width, height))
            << test.type;
    }
    // Off the screen's edges it is held on the screen.
    MoveWindow(reference, RECT::At(-150, screen.cy - 60, 200, 100));
    // Bottom left of this reference would put the left edge at -150 and the bottom edge 40 below
    // the screen, so both axes have to be corrected.
    const RECT clamped = Moved(window, reference, 3);
    EXPECT_EQ(clamped.left, 0);
    EXPECT_EQ(clamped.bottom, screen.cy);
    // An invisible reference, or none, is the screen.
    ShowWindow(reference, false);
    // The screen's rectangle starts at 0, 0, so its centre is simply half its size.
    const RECT centred =
        RECT::At((screen.cx) / 2 - width / 2, screen.cy / 2 - height / 2, width, height);
    EXPECT_EQ(Moved(window, reference, 1), centred);
    // With a null reference, type 5 goes to the bottom right corner of the screen.
    EXPECT_EQ(Moved(window, nullptr, 5),
              RECT::At(screen.cx - width, screen.cy - height, width, height));
}

TEST(Placement, AChildIsPlacedOverItsParent) {
    Pump pump;
    const HWND parent = pump.CreateRecorder("Parent", RECT::At(100, 100, 300, 200));
    const HWND child =
        CreateWindow(kRecorderClass, "", WS_CHILD | WS_VISIBLE, RECT::At(0, 0, 40, 20), parent);
    // This call takes no reference, so the child's parent serves as one. GetWindowRect gives both
    // rectangles in the same coordinates, which lets the child's place be worked out from the
    // parent's edges.
    QKMISCOMOVEDLG(child, 4);
    const RECT around = GetWindowRect(parent);
    EXPECT_EQ(GetWindowRect(child), RECT::At(around.right - 40, around.top, 40, 20));
    QKMISCOMOVEDLG(child, 1);
    // 20 and 10 are half the child's width and height.
    EXPECT_EQ(GetWindowRect(child), RECT::At((around.left + around.right) / 2 - 20,
                                             (around.top + around.bottom) / 2 - 10, 40, 20));
}

}  // namespace
