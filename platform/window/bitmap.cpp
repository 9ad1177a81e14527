// Bitmaps, palettes, cursors and the 3-D look's users.
#include "platform/window/bitmap.h"

#include <QApplication>
#include <QCursor>
#include <QPixmap>

#include "platform/system/handle_table.h"
#include "platform/window/cursor.h"
#include "platform/window/host.h"
#include "platform/window/look3d.h"
#include "platform/window/palette.h"

namespace {

// Colours are in Qt's order, alpha first, with full opacity. No value means that the pixel stays
// as it was; unknown characters are treated like blanks.
std::optional<uint32_t> ArtColor(char code) {
    switch (code) {
        case ' ': return std::nullopt;
        case '#': return 0xFF00'0000u;
        case '+': return 0xFF80'8080u;
        case '.': return 0xFFC0'C0C0u;
        case 'o': return 0xFFFF'FFFFu;
        case 'R': return 0xFFFF'0000u;
        case 'r': return 0xFF80'0000u;
        case 'G': return 0xFF00'FF00u;
        case 'g': return 0xFF00'8000u;
        case 'B': return 0xFF00'00FFu;
        case 'b': return 0xFF00'0080u;
        case 'Y': return 0xFFFF'FF00u;
        case 'y': return 0xFF80'8000u;
        case 'C': return 0xFF00'FFFFu;
        case 'c': return 0xFF00'8080u;
        case 'M': return 0xFFFF'00FFu;
        case 'm': return 0xFF80'0080u;
        default: return std::nullopt;
    }
}

Bitmap MakeBitmap(SIZE size, double ratio, bool monochrome) {
    auto pixels = std::make_shared<Bitmap::Pixels>();
    // The size is in logical units and the image in device pixels, cut to whole numbers: 15 at a
    // ratio of 1.5 becomes 22. At least one pixel remains in each direction.
    const QSize device(std::max(1, static_cast<int>(size.cx * ratio)),
                       std::max(1, static_cast<int>(size.cy * ratio)));
    pixels->image = QImage(device, QImage::Format_ARGB32);
    pixels->image.setDevicePixelRatio(ratio);
    pixels->image.fill(monochrome ? Qt::white : Qt::transparent);
    pixels->monochrome = monochrome;
    return Bitmap(std::move(pixels));
}

}  // namespace

Bitmap Bitmap::FromArt(std::span<const std::string_view> rows) {
    int width = 0;
    // The longest row sets the width. Shorter rows keep the transparent fill on their right.
    for (const std::string_view row : rows) width = std::max(width, static_cast<int>(row.size()));
    if (width == 0) return {};
    // With a ratio of 1 a character's row and column are its pixel's coordinates.
    Bitmap bitmap = MakeBitmap({width, static_cast<int>(rows.size())}, 1, false);
    QImage& image = bitmap.pixels_->image;
    for (size_t y = 0; y < rows.size(); ++y) {
        for (size_t x = 0; x < rows[y].size(); ++x) {
            if (const auto color = ArtColor(rows[y][x])) {
                image.setPixel(static_cast<int>(x), static_cast<int>(y), *color);
            }
        }
    }
    return bitmap;
}

Bitmap Bitmap::Create(SIZE size) {
    if (size.cx <= 0 || size.cy <= 0) return {};
    // Before the application exists the ratio is 1, so a bitmap made that early gets one pixel per
    // unit.
    return MakeBitmap(size, ScreenPixelRatio(), false);
}

Bitmap Bitmap::CreateMonochrome(SIZE size) {
    if (size.cx <= 0 || size.cy <= 0) return {};
    return MakeBitmap(size, 1, true);
}

SIZE Bitmap::Size() const {
    if (!pixels_) return {};
    const QSizeF size = pixels_->image.deviceIndependentSize();
    // Rounding makes up for the pixels cut off in MakeBitmap: 22 pixels at a ratio of 1.5 are
    // 14.67 units, which gives 15 again.
    return {static_cast<int>(size.width() + 0.5), static_cast<int>(size.height() + 0.5)};
}

bool Bitmap::IsMonochrome() const {
    return pixels_ && pixels_->monochrome;
}

// --- Palettes ----------------------------------------------------------------------------------

namespace {

HandleTable<HPALETTE, std::vector<PALETTEENTRY>>& Palettes() {
    // Allocated once and not destroyed, so handles still resolve while other static objects are
    // torn down at exit.
    static auto& palettes = *new HandleTable<HPALETTE, std::vector<PALETTEENTRY>>;
    return palettes;
}

}  // namespace

HPALETTE CreatePalette(std::span<const PALETTEENTRY> entries) {
    if (entries.empty()) return nullptr;
    // The table owns a copy, so later changes to the caller's entries do not reach the palette.
    return Palettes().Add(
        std::make_shared<std::vector<PALETTEENTRY>>(entries.begin(), entries.end()));
}

std::vector<PALETTEENTRY> GetPaletteEntries(HPALETTE palette) {
    const auto entries = Palettes().Find(palette);
    // An unknown handle gives an empty list, which no existing palette has, since CreatePalette
    // refuses one without entries.
    return entries ? *entries : std::vector<PALETTEENTRY>{};
}

bool DeleteObject(HPALETTE palette) {
    return Palettes().Remove(palette);
}

// --- Cursors -----------------------------------------------------------------------------------

namespace {

Cursor& CurrentCursor() {
    static auto& cursor = *new Cursor;
    return cursor;
}

}  // namespace

Cursor SetCursor(const Cursor& cursor) {
    // The new cursor is recorded before anything can return, so the next call hands back the right
    // former one even if no application exists yet.
    Cursor former = std::exchange(CurrentCursor(), cursor);
    // Another cursor than the arrow needs the application, also before any window.
    if (!HasApplication()) {
        if (cursor.shape == Cursor::Shape::kArrow) return former;
        EnsureApplication();
    }
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    // Qt stacks override cursors, and the loop above has emptied the stack. An arrow, or a picture
    // cursor without a picture, adds none, so the widgets' own cursors show again.
    if (cursor.shape == Cursor::Shape::kWait) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (cursor.shape == Cursor::Shape::kPicture && cursor.picture) {
        const QPixmap picture = QPixmap::fromImage(cursor.picture.Shared()->image);
        QApplication::setOverrideCursor(QCursor(picture, cursor.hotSpot.x, cursor.hotSpot.y));
    }
    return former;
}

POINT GetCursorPos() {
    if (!HasApplication()) return {};
    const QPoint position = QCursor::pos();
    return {position.x(), position.y()};
}

// --- The 3-D look ------------------------------------------------------------------------------

namespace look3d {
namespace {

// Counts registrations for the whole process, whichever module makes them. The look counts as
// active while the number is above zero.
int& Users() {
    static int users = 0;
    return users;
}

}  // namespace

bool Ctl3dRegister(HINSTANCE) {
    ++Users();
    return true;
}

bool Ctl3dUnregister(HINSTANCE) {
    // A call without a matching registration fails and keeps the count from going negative.
    if (Users() <= 0) return false;
    --Users();
    return true;
}

bool Ctl3dAutoSubclass(HINSTANCE) {
    return Users() > 0;
}

bool Ctl3dSubclassDlg(HWND dialog) {
    return Users() > 0 && IsWindow(dialog);
}

bool Ctl3dColorChange() {
    return Users() > 0;
}

}  // namespace look3d
