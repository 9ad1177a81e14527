// Loading the library registers its classes and makes the shared drawing objects; the users of
// those objects are counted by QV3DREGISTER and QV3DUNREGISTER.
#include "ctlkit/library.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ctlkit/controls/controls.h"
#include "ctlkit/controls/shared.h"
#include "ctlkit/ctlkit.h"
#include "include/spin_button.h"

namespace ctlkit {
namespace {

enum class Arrow { kUp, kDown, kLeft, kRight };

// One arrow on a raised face, or on a pressed one with the arrow moved by a pixel.
std::vector<std::string> ArrowArt(SIZE size, Arrow arrow, bool pressed) {
    // Both sides must be at least 2, as the raised edge writes the last two rows and columns.
    const int w = size.cx, h = size.cy;
    std::vector<std::string> rows(h, std::string(w, '.'));
    for (int x = 0; x < w; ++x) {
        rows[0][x] = pressed ? '+' : 'o';
        if (!pressed) rows[h - 1][x] = '#', rows[h - 2][x] = x > 0 ? '+' : 'o';
    }
    for (int y = 0; y < h; ++y) {
        rows[y][0] = pressed ? '+' : 'o';
        if (!pressed) {
            rows[y][w - 1] = '#';
            if (y > 0 && y < h - 1) rows[y][w - 2] = '+';
        }
    }
    if (!pressed) rows[h - 1][w - 1] = '#';
    const int shift = pressed ? 1 : 0;
    // A 13 by 11 face has its centre at 6,5, or at 7,6 when pressed.
    const int centreX = (w - 1) / 2 + shift, centreY = (h - 1) / 2 + shift;
    constexpr int kDepth = 4;
    for (int step = 0; step < kDepth; ++step) {
        // Each step adds a line two pixels longer: 1, 3, 5 and 7. On a 13 by 11 face the up arrow
        // runs from its tip in row 3 to its base in row 6; the down arrow fills the same rows from
        // the other end.
        for (int across = -step; across <= step; ++across) {
            int x = centreX + across, y = centreY + across;
            switch (arrow) {
                case Arrow::kUp: y = centreY - 2 + step; break;
                case Arrow::kDown: y = centreY + 1 - step; break;
                case Arrow::kLeft: x = centreX - 2 + step; break;
                case Arrow::kRight: x = centreX + 1 - step; break;
            }
            // Keeps the arrow off the border and the indexes inside the rows.
            if (x > 0 && x < w - 1 && y > 0 && y < h - 1) rows[y][x] = '#';
        }
    }
    return rows;
}

Bitmap SpinBitmap(SIZE half, Arrow arrow) {
    const std::vector<std::string> normal = ArrowArt(half, arrow, false);
    const std::vector<std::string> pressed = ArrowArt(half, arrow, true);
    std::vector<std::string> rows;
    for (size_t y = 0; y < normal.size(); ++y) rows.push_back(normal[y] + pressed[y]);
    // The views point into rows, which must therefore live until the bitmap is made.
    const std::vector<std::string_view> views(rows.begin(), rows.end());
    return Bitmap::FromArt(views);
}

struct Library {
    std::optional<SharedObjects> shared;
    int registrations = 0;
};

Library& State() {
    // Never deleted, so it still exists when exit code such as Unload runs, and making it at first
    // use lets Load reach it at start-up.
    static auto& library = *new Library;
    return library;
}

// Stores the set only when all four bitmaps were made, so Shared() never gives a partial one.
bool LoadSharedObjects() {
    constexpr SIZE kVertical{13, 11};
    constexpr SIZE kHorizontal{11, 13};
    SharedObjects objects{
        .spinUp = SpinBitmap(kVertical, Arrow::kUp),
        .spinDown = SpinBitmap(kVertical, Arrow::kDown),
        .spinLeft = SpinBitmap(kHorizontal, Arrow::kLeft),
        .spinRight = SpinBitmap(kHorizontal, Arrow::kRight),
    };
    if (!objects.spinUp || !objects.spinDown || !objects.spinLeft || !objects.spinRight) {
        return false;
    }
    State().shared = std::move(objects);
    return true;
}

// Library start-up: nothing here needs a display.
[[gnu::constructor]] void Load() {
    RegisterClass({.name = kSpinButtonClass, .procedure = SPINBUTTONWNDPROC});
    RegisterControlClasses();
    // The result is not needed here: QV3DREGISTER tries again while the objects are absent. This
    // load does not count as a registration.
    LoadSharedObjects();
}

[[gnu::destructor]] void Unload() {
    WEP(kExitLibraryFreed);
}

}  // namespace

// The pointer is good only until the objects are released, so get it anew for each use, as the
// spin button's painting does.
const SharedObjects* Shared() {
    const auto& shared = State().shared;
    return shared ? &*shared : nullptr;
}

}  // namespace ctlkit

int WEP(int exitCode) {
    // Leaves the shared drawing objects alone; only the registration count releases those.
    if (exitCode == kExitLibraryFreed || exitCode == kExitSystem) {
        UnregisterControlClasses();
        UnregisterClass(kSpinButtonClass);
        controls::ReleaseMoverBitmaps();
    }
    return 1;
}

int QV3DREGISTER(HINSTANCE) {
    auto& library = ctlkit::State();
    // A failed load returns 0 and leaves the count as it was, so the caller has nothing to pair
    // up.
    if (!library.shared && !ctlkit::LoadSharedObjects()) return 0;
    ++library.registrations;
    return 1;
}

void QV3DUNREGISTER(HINSTANCE) {
    auto& library = ctlkit::State();
    // A surplus call does nothing, so it cannot release the objects made at start-up.
    if (library.registrations <= 0) return;
    // The last user releases the objects, including those from start-up. Spin buttons then paint
    // nothing until the next QV3DREGISTER.
    if (--library.registrations == 0) library.shared.reset();
}
