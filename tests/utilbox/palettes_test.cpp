// The colours of the library's palettes and where it places windows.
#include "utilbox/palettes.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// Six levels a channel make 6 * 6 * 6 = 216 entries. Blue runs fastest, then green, then red, so
// entry 1 holds the second blue level, 255 / 5 = 51, and entry 6 the second green one.
TEST(Palettes, SpreadTheLevelsOfACube) {
    const auto cube = TypeEntries(1, nullptr);
    ASSERT_TRUE(cube);
    ASSERT_EQ(cube->size(), 216u);
    EXPECT_EQ(cube->front(), (PALETTEENTRY{0, 0, 0, 0}));
    EXPECT_EQ(cube->back(), (PALETTEENTRY{255, 255, 255, 0}));
    EXPECT_EQ((*cube)[1], (PALETTEENTRY{0, 0, 51, 0}));
    EXPECT_EQ((*cube)[6], (PALETTEENTRY{0, 51, 0, 0}));

    const auto full = CubeEntries(8, 8, 4, nullptr);
    ASSERT_TRUE(full);
    ASSERT_EQ(full->size(), 256u);
    // Seven steps of 36 make 252. The 3 left over are spread along the way, so the gaps alternate
    // between 36 and 37.
    const uint8_t eight[] = {0, 36, 73, 109, 146, 182, 219, 255};
    // One red level spans 8 * 4 = 32 entries.
    for (int level = 0; level < 8; ++level) EXPECT_EQ((*full)[level * 32].peRed, eight[level]);
    EXPECT_EQ((*full)[1].peBlue, 85);
    // 16 * 16 * 2 = 512 entries are more than a palette's 256.
    EXPECT_FALSE(CubeEntries(16, 16, 2, nullptr));
    EXPECT_FALSE(TypeEntries(9, nullptr));
}

TEST(Palettes, RampGraysOverTheChosenChannelsThroughTheTables) {
    const std::vector<PALETTEENTRY> all = GrayEntries(256, nullptr, 7);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(all[i], (PALETTEENTRY{uint8_t(i), uint8_t(i), uint8_t(i), 0}));
    }
    // Channel bit 4 is blue alone, and 16 entries lie 255 / 15 = 17 apart.
    const std::vector<PALETTEENTRY> blue = GrayEntries(16, nullptr, 4);
    EXPECT_EQ(blue[1], (PALETTEENTRY{0, 0, 17, 0}));
    EXPECT_EQ(blue[15], (PALETTEENTRY{0, 0, 255, 0}));

    // Tables that turn every value upside down, and add one to green.
    uint8_t tables[3 * 256];
    for (int v = 0; v < 256; ++v) {
        tables[v] = uint8_t(255 - v);
        tables[256 + v] = uint8_t(v + 1);
        tables[512 + v] = uint8_t(255 - v);
    }
    // Channel bit 1 ramps red alone, but the tables also act on the channels left at 0: green 0
    // becomes 1 and blue 0 becomes 255 in both entries.
    const std::vector<PALETTEENTRY> mapped = GrayEntries(2, tables, 1);
    EXPECT_EQ(mapped[0], (PALETTEENTRY{255, 1, 255, 0}));
    EXPECT_EQ(mapped[1], (PALETTEENTRY{0, 1, 255, 0}));
    EXPECT_EQ(VgaEntries(nullptr)[8], (PALETTEENTRY{192, 192, 192, 0}));
    EXPECT_EQ(TypeEntries(8, nullptr)->size(), 16u);
}

TEST(Placement, PutsTheWindowByTypeAndKeepsItOnTheScreen) {
    const SIZE screen = {1000, 800};
    const RECT window = RECT::At(5, 5, 200, 100);
    const RECT reference = RECT::At(100, 100, 400, 300);
    // Centred: (100 + 500) / 2 - 200 / 2 = 200 across and (100 + 400) / 2 - 100 / 2 = 200 down.
    EXPECT_EQ(PlaceWindow(window, reference, screen, 1), (POINT{200, 200}));
    EXPECT_EQ(PlaceWindow(window, reference, screen, 2), (POINT{100, 100}));
    EXPECT_EQ(PlaceWindow(window, reference, screen, 3), (POINT{100, 300}));
    EXPECT_EQ(PlaceWindow(window, reference, screen, 4), (POINT{300, 100}));
    EXPECT_EQ(PlaceWindow(window, reference, screen, 5), (POINT{300, 300}));
    // Near the corner of the screen it is pushed back on.
    EXPECT_EQ(PlaceWindow(window, RECT::At(900, 750, 100, 50), screen, 1), (POINT{800, 700}));
    // The top left corner would be -50, -50 and is raised to 0 on both axes.
    EXPECT_EQ(PlaceWindow(window, RECT::At(-50, -50, 10, 10), screen, 2), (POINT{0, 0}));
    // Larger than the screen: the corner ends above and left of it.
    EXPECT_EQ(PlaceWindow(RECT::At(0, 0, 1200, 900), reference, screen, 1), (POINT{-200, -100}));
}

}  // namespace
