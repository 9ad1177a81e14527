// Device contexts: a selected font, brush and colours over a picture, which is a window's own or a
// bitmap's. Lines and pixels are set one by one, so that they land exactly where they are asked.
#include "platform/window/drawing.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

#include "platform/system/handle_table.h"
#include "platform/window/host.h"

namespace {

// Turns drawing calls on an HDC into changes to the picture of a window or a bitmap. GetDC and
// CreateCompatibleDC put a DcRecord into one shared table, the Select and Set calls change that
// record, and ReleaseDC takes it out again. Drawing calls look the record up through Drawable,
// which also schedules the window's present. Coordinates are logical, while a picture may hold
// several device pixels for each, so solid fills, lines and BitBlt map them by hand and write
// 32-bit pixels, and the other shapes and text go through QPainter. Raster operations and DIB rows
// are worked out here as well, before their result reaches the target.
struct DcRecord {
    HWND window = nullptr;
    std::shared_ptr<Bitmap::Pixels> target;  // none: it only measures
    Font font;
    // Used by BitBlt as the pattern input of a raster operation; FillRect and FrameRect take their
    // own brush.
    Brush brush{kWhite};
    // Colours text, and in BitBlt stands in for the black pixels of a monochrome source.
    COLORREF text = kBlack;
    // Text ignores it. BitBlt paints a monochrome source's white pixels with it, and reads it from
    // the source context to decide which colours turn white in a monochrome target.
    COLORREF back = kWhite;
    // In logical pixels; none means the whole picture.
    std::optional<RECT> clip;
};

HandleTable<HDC, DcRecord>& Contexts() {
    // Allocated once and never destroyed, so contexts can still be looked up and released while
    // static objects are being torn down.
    static auto& contexts = *new HandleTable<HDC, DcRecord>;
    return contexts;
}

// A context that can draw, or null.
std::shared_ptr<DcRecord> Drawable(HDC dc) {
    // An unknown handle, a context that only measures and a null image all end here, so callers
    // test a single pointer. The present is scheduled before the caller draws, even if clipping
    // then leaves nothing to change.
    auto record = Contexts().Find(dc);
    if (!record || !record->target || record->target->image.isNull()) return nullptr;
    if (record->window) SchedulePresent(record->window);
    return record;
}

// The drawable area in logical pixels. It is cut to the picture even without a clip, because the
// pixel loops rely on it to stay inside the image.
QRect ClipOf(const DcRecord& dc) {
    const QImage& image = dc.target->image;
    const QRect all(QPoint(0, 0), image.deviceIndependentSize().toSize());
    return dc.clip ? all.intersected(ToQRect(*dc.clip)) : all;
}

// For the QPainter paths, which do not go through ClipOf. The painter works in logical units on an
// image with a pixel ratio, so the rectangle is passed unscaled.
void ApplyClip(QPainter& painter, const DcRecord& dc) {
    if (dc.clip) painter.setClipRect(ToQRect(*dc.clip));
}

// A COLORREF keeps red in its low byte, a QImage pixel keeps blue there, so the two swap:
// 0x00112233 becomes 0xFF332211. Alpha is set to opaque.
uint32_t Argb(COLORREF color) {
    return 0xFF00'0000u | (color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF);
}

COLORREF FromArgb(QRgb pixel) {
    return RGB(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

// The device pixels of one logical pixel.
QRect DevicePixels(const QImage& image, int x, int y) {
    // Both edges are rounded down from the same grid, so neighbours neither overlap nor leave a
    // gap. At a ratio of 1.5, x = 0 covers column 0 and x = 1 covers columns 1 and 2. floor rather
    // than a plain cast keeps this true for negative coordinates, and the final intersection keeps
    // scanLine in range.
    const double ratio = image.devicePixelRatio();
    const int left = static_cast<int>(std::floor(x * ratio));
    const int top = static_cast<int>(std::floor(y * ratio));
    const int right = static_cast<int>(std::floor((x + 1) * ratio));
    const int bottom = static_cast<int>(std::floor((y + 1) * ratio));
    return QRect(left, top, right - left, bottom - top).intersected(image.rect());
}

// The caller works out the clip once with ClipOf and passes it in, so that a long line does not
// repeat that for each pixel.
void Plot(DcRecord& dc, const QRect& clip, int x, int y, COLORREF color) {
    if (!clip.contains(x, y)) return;
    QImage& image = dc.target->image;
    const QRect pixels = DevicePixels(image, x, y);
    const uint32_t value = Argb(color);
    for (int row = pixels.top(); row <= pixels.bottom(); ++row) {
        auto* line = reinterpret_cast<uint32_t*>(image.scanLine(row));
        for (int column = pixels.left(); column <= pixels.right(); ++column) line[column] = value;
    }
}

// Calls `change` with a reference to each device pixel that the clipped rectangle covers, together
// with its device coordinates. The image must hold 32 bits a pixel.
template <typename Change>
void ForEachDevicePixel(DcRecord& dc, const RECT& rect, Change change) {
    QImage& image = dc.target->image;
    const QRect logical = ToQRect(rect).intersected(ClipOf(dc));
    if (logical.isEmpty()) return;
    const double ratio = image.devicePixelRatio();
    // QRect's right and bottom are inclusive, hence the + 1 before scaling and the - 1 after it.
    // Logical columns 1 to 2 at a ratio of 1.5 give device columns 1 to 3, the same ones that
    // DevicePixels gives for them. The casts round down because clipping has removed negative
    // values.
    const QRect device = QRect(QPoint(static_cast<int>(logical.left() * ratio),
                                      static_cast<int>(logical.top() * ratio)),
                               QPoint(static_cast<int>((logical.right() + 1) * ratio) - 1,
                                      static_cast<int>((logical.bottom() + 1) * ratio) - 1))
                             .intersected(image.rect());
    for (int y = device.top(); y <= device.bottom(); ++y) {
        auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = device.left(); x <= device.right(); ++x) change(line[x], x, y);
    }
}

QBrush ToQBrush(const Brush& brush) {
    if (brush.pattern) {
        QImage tile = brush.pattern.Shared()->image;
        return QBrush(tile);
    }
    return QBrush(ToQColor(brush.color));
}

int QtTextFlags(uint32_t format) {
    // DT_LEFT is zero and cannot be tested, so left is what remains. Centre wins if both centre
    // and right are set.
    int flags = format & DT_CENTER  ? Qt::AlignHCenter
                : format & DT_RIGHT ? Qt::AlignRight
                                    : Qt::AlignLeft;
    flags |= format & DT_VCENTER ? Qt::AlignVCenter : Qt::AlignTop;
    if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
    if (format & DT_SINGLELINE) flags |= Qt::TextSingleLine;
    if (format & DT_EXPANDTABS) flags |= Qt::TextExpandTabs;
    // The sense is reversed: Qt must be asked to treat "&" as a mnemonic, here it must be asked
    // not to. DT_PATH_ELLIPSIS has no flag in this mapping; DrawText handles it.
    if ((format & DT_NOPREFIX) == 0) flags |= Qt::TextShowMnemonic;
    return flags;
}

// The source part in the target's pixel density.
QImage SourcePart(const QImage& source, const QRect& logical, double ratio) {
    const double from = source.devicePixelRatio();
    const QRect device(static_cast<int>(logical.x() * from), static_cast<int>(logical.y() * from),
                       static_cast<int>(logical.width() * from),
                       static_cast<int>(logical.height() * from));
    // copy makes separate pixels, so BitBlt may recolour the part, or draw a picture onto itself,
    // without disturbing the source. ARGB32 gives its loops 32-bit pixels with an alpha to test.
    QImage part = source.copy(device).convertToFormat(QImage::Format_ARGB32);
    const QSize wanted(static_cast<int>(logical.width() * ratio),
                       static_cast<int>(logical.height() * ratio));
    // The default scaling picks the nearest pixel and mixes no colours, which matters to BitBlt's
    // exact comparison with the background colour. From ratio 1 to ratio 2, a part of 10 by 10
    // becomes 20 by 20.
    if (part.size() != wanted) part = part.scaled(wanted, Qt::IgnoreAspectRatio);
    part.setDevicePixelRatio(ratio);
    return part;
}

uint32_t ApplyRop(uint32_t rop, uint32_t pattern, uint32_t source, uint32_t destination) {
    // Bit n of the table is the result for one combination of inputs, where n is 4 for pattern
    // plus 2 for source plus 1 for destination. SRCCOPY's 0xCC sets bits 2, 3, 6 and 7, exactly
    // those with the source bit, so the result is the source.
    const uint8_t table = rop >> 16 & 0xFF;
    uint32_t result = 0;
    for (int index = 0; index < 8; ++index) {
        if ((table >> index & 1) == 0) continue;
        const uint32_t p = index & 4 ? pattern : ~pattern;
        const uint32_t s = index & 2 ? source : ~source;
        const uint32_t d = index & 1 ? destination : ~destination;
        // Each term selects the bit positions whose inputs match this combination. The terms never
        // overlap, so OR joins them, and 32 positions are settled at once.
        result |= p & s & d;
    }
    return result;
}

// Blue, green and red bytes, `kStep` bytes a pixel.
template <int kStep>
void BgrRowToRgb(const uint8_t* row, uint32_t* line, int width) {
    for (int x = 0; x < width; ++x, row += kStep) {
        // A fourth byte, where there is one, is skipped rather than taken as alpha.
        line[x] = 0xFF00'0000u | uint32_t{row[2]} << 16 | uint32_t{row[1]} << 8 | row[0];
    }
}

// One row of a bitmap as 0xFFRRGGBB. The depth is settled once a row: the preview takes hundreds of
// 24-bit frames a second while a job runs.
void DibRowToRgb(const uint8_t* row, uint32_t* line, int width, int bits,
                 std::span<const RGBQUAD> colors) {
    switch (bits) {
        case 24: BgrRowToRgb<3>(row, line, width); return;
        case 32: BgrRowToRgb<4>(row, line, width); return;
        case 16: {
            // Repeats the top bits at the bottom so that the range is filled: 31 gives 248 | 7 =
            // 255, where a shift alone would stop at 248.
            const auto expand = [](int five) { return five << 3 | five >> 2; };
            for (int x = 0; x < width; ++x) {
                // The two bytes are stored low byte first; red is in bits 10 to 14, green in 5 to
                // 9 and blue in 0 to 4.
                const int word = row[2 * x] | row[2 * x + 1] << 8;
                line[x] = qRgb(expand(word >> 10 & 31), expand(word >> 5 & 31), expand(word & 31));
            }
            return;
        }
        default: break;
    }
    // Only 1, 4 and 8 bits may get here, as StretchDIBits ensures; a depth above 8 would make this
    // zero.
    const int perByte = 8 / bits;
    for (int x = 0; x < width; ++x) {
        // The leftmost pixel sits in the highest bits. With 4 bits, x = 0 is shifted by 4 and x =
        // 1 by 0.
        const int shift = (perByte - 1 - x % perByte) * bits;
        const size_t index = (row[x / perByte] >> shift) & ((1 << bits) - 1);
        // An index past a short colour table takes its last entry. The table must not be empty, or
        // size() - 1 would wrap round; StretchDIBits checks that first.
        const RGBQUAD color = colors[std::min(index, colors.size() - 1)];
        line[x] = qRgb(color.rgbRed, color.rgbGreen, color.rgbBlue);
    }
}

}  // namespace

HDC GetDC(HWND window) {
    const auto record = FindWindowRecord(window);
    if (!record) return nullptr;
    auto dc = std::make_shared<DcRecord>();
    dc->window = window;
    if (record->picture) {
        // The picture is read after this call, so that the context gets what the resize left in
        // place. A window without a picture still yields a context, one without a target that
        // merely measures.
        ResizePicture(*record);
        dc->target = record->picture;
    }
    return Contexts().Add(std::move(dc));
}

HDC CreateCompatibleDC(const Bitmap& target) {
    auto dc = std::make_shared<DcRecord>();
    dc->target = target.Shared();
    return Contexts().Add(std::move(dc));
}

// False for a handle that is not in the table, so a second release does no harm. A window's
// context schedules one more present on the way out.
bool ReleaseDC(HDC dc) {
    const auto record = Contexts().Find(dc);
    if (!record) return false;
    if (record->window) SchedulePresent(record->window);
    return Contexts().Remove(dc);
}

// This and the setters below use Find rather than Drawable: they change no pixels, so they need no
// target and schedule no present. An unknown handle is ignored.
void SelectFont(HDC dc, const Font& font) {
    if (const auto record = Contexts().Find(dc)) record->font = font;
}

void SelectBrush(HDC dc, const Brush& brush) {
    if (const auto record = Contexts().Find(dc)) record->brush = brush;
}

void SetTextColor(HDC dc, COLORREF color) {
    if (const auto record = Contexts().Find(dc)) record->text = color;
}

void SetBkColor(HDC dc, COLORREF color) {
    if (const auto record = Contexts().Find(dc)) record->back = color;
}

// Replaces the former clip instead of narrowing it.
void SetClipRect(HDC dc, std::optional<RECT> clip) {
    if (const auto record = Contexts().Find(dc)) record->clip = clip;
}

void SetPixel(HDC dc, POINT point, COLORREF color) {
    if (const auto record = Drawable(dc)) Plot(*record, ClipOf(*record), point.x, point.y, color);
}

std::optional<COLORREF> GetPixel(HDC dc, POINT point) {
    const auto record = Contexts().Find(dc);
    if (!record || !record->target) return std::nullopt;
    // The const reference matters: reading through it does not make QImage detach a shared copy.
    // The clip is not consulted, since it limits drawing only.
    const QImage& image = record->target->image;
    const QRect pixels = DevicePixels(image, point.x, point.y);
    if (point.x < 0 || point.y < 0 || pixels.isEmpty()) return std::nullopt;
    // The top left device pixel speaks for the whole logical one.
    return FromArgb(image.pixel(pixels.topLeft()));
}

void Polyline(HDC dc, COLORREF color, std::initializer_list<POINT> points) {
    const auto record = Drawable(dc);
    if (!record || points.size() < 2) return;
    const QRect clip = ClipOf(*record);
    // Bresenham's algorithm on each segment. A segment leaves out its end, which the next one
    // draws as its start, so joints are plotted once and the very last point not at all.
    for (auto from = points.begin(); from + 1 != points.end(); ++from) {
        const POINT to = *(from + 1);
        int x = from->x, y = from->y;
        // dy is kept negative so that one error term serves both axes. From (0,0) to (3,1), dx is
        // 3, dy is -1 and the error starts at 2; the pixels set are (0,0), (1,0) and (2,1).
        const int dx = std::abs(to.x - x), dy = -std::abs(to.y - y);
        const int sx = x < to.x ? 1 : -1, sy = y < to.y ? 1 : -1;
        for (int error = dx + dy; x != to.x || y != to.y;) {
            Plot(*record, clip, x, y, color);
            // Both tests must see the value from before either step, as the first one already
            // changes the error.
            const int twice = 2 * error;
            if (twice >= dy) error += dy, x += sx;
            if (twice <= dx) error += dx, y += sy;
        }
    }
}

void FillRect(HDC dc, const RECT& rect, const Brush& brush) {
    const auto record = Drawable(dc);
    if (!record) return;
    if (!brush.pattern) {
        const uint32_t value = Argb(brush.color);
        // A solid colour is written straight into the pixels, which gives hard edges on the same
        // grid that Plot uses.
        ForEachDevicePixel(*record, rect, [value](uint32_t& pixel, int, int) { pixel = value; });
        return;
    }
    QPainter painter(&record->target->image);
    ApplyClip(painter, *record);
    // Tiles are counted from the picture's corner, not the rectangle's, so that patterned areas
    // side by side join without a seam.
    painter.setBrushOrigin(0, 0);
    painter.fillRect(ToQRect(rect), ToQBrush(brush));
}

void FrameRect(HDC dc, const RECT& rect, const Brush& brush) {
    // Without this check an empty rectangle would still get its one-pixel strips, some of them
    // outside it.
    if (rect.Width() <= 0 || rect.Height() <= 0) return;
    FillRect(dc, {rect.left, rect.top, rect.right, rect.top + 1}, brush);
    FillRect(dc, {rect.left, rect.bottom - 1, rect.right, rect.bottom}, brush);
    FillRect(dc, {rect.left, rect.top, rect.left + 1, rect.bottom}, brush);
    FillRect(dc, {rect.right - 1, rect.top, rect.right, rect.bottom}, brush);
}

void DrawBevel(HDC dc, const RECT& rect, COLORREF topLeft, COLORREF bottomRight) {
    if (rect.Width() <= 0 || rect.Height() <= 0) return;
    // The light strips stop one pixel short, and the dark ones run the full length. In a square of
    // 10, corners (9,0) and (0,9) therefore take the bottom right colour.
    FillRect(dc, {rect.left, rect.top, rect.right - 1, rect.top + 1}, topLeft);
    FillRect(dc, {rect.left, rect.top, rect.left + 1, rect.bottom - 1}, topLeft);
    FillRect(dc, {rect.left, rect.bottom - 1, rect.right, rect.bottom}, bottomRight);
    FillRect(dc, {rect.right - 1, rect.top, rect.right, rect.bottom}, bottomRight);
}

void DrawFocusRect(HDC dc, const RECT& rect) {
    const auto record = Drawable(dc);
    if (!record || rect.Width() <= 0 || rect.Height() <= 0) return;
    const QRect clip = ClipOf(*record);
    const auto invert = [&](int x, int y) {
        // Every second pixel, chosen by its position in the picture and not along the edge, so
        // that a repeated call hits the same ones.
        if (!clip.contains(x, y) || (x + y) % 2 != 0) return;
        QImage& image = record->target->image;
        const QRect pixels = DevicePixels(image, x, y);
        for (int row = pixels.top(); row <= pixels.bottom(); ++row) {
            auto* line = reinterpret_cast<uint32_t*>(image.scanLine(row));
            for (int column = pixels.left(); column <= pixels.right(); ++column) {
                // Flips the colour and keeps alpha. Drawing the same rectangle twice restores what
                // was there.
                line[column] ^= 0x00FF'FFFF;
            }
        }
    };
    for (int x = rect.left; x < rect.right; ++x) {
        invert(x, rect.top);
        // A pixel inverted twice would vanish, so a rectangle one pixel high draws its single row
        // once. The vertical loop likewise leaves out the corners, and checks for a width of one.
        if (rect.bottom - 1 != rect.top) invert(x, rect.bottom - 1);
    }
    for (int y = rect.top + 1; y < rect.bottom - 1; ++y) {
        invert(rect.left, y);
        if (rect.right - 1 != rect.left) invert(rect.right - 1, y);
    }
}

void Polygon(HDC dc, std::span<const POINT> points, Pen outline, std::optional<COLORREF> fill) {
    const auto record = Drawable(dc);
    if (!record || points.empty()) return;
    QPainter painter(&record->target->image);
    ApplyClip(painter, *record);
    QPolygon polygon;
    for (const POINT& point : points) polygon << QPoint(point.x, point.y);
    // A width of 0 is Qt's cosmetic pen, one device pixel wide whatever the ratio. The null cases
    // must set NoPen and NoBrush, as a painter's default pen would draw an outline.
    painter.setPen(outline ? QPen(ToQColor(*outline), 0) : QPen(Qt::NoPen));
    painter.setBrush(fill ? QBrush(ToQColor(*fill)) : QBrush(Qt::NoBrush));
    painter.drawPolygon(polygon);
}

void Ellipse(HDC dc, const RECT& bounds, Pen outline, std::optional<COLORREF> fill) {
    const auto record = Drawable(dc);
    if (!record) return;
    QPainter painter(&record->target->image);
    ApplyClip(painter, *record);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(outline ? QPen(ToQColor(*outline), 1) : QPen(Qt::NoPen));
    painter.setBrush(fill ? QBrush(ToQColor(*fill)) : QBrush(Qt::NoBrush));
    // The pen is centred on the curve, so the curve is inset by half a pixel. Bounds from 0 to 10
    // give a curve from 0.5 to 9.5, and its stroke just fills them.
    painter.drawEllipse(
        QRectF(bounds.left + 0.5, bounds.top + 0.5, bounds.Width() - 1.0, bounds.Height() - 1.0));
}

void DrawText(HDC dc, std::string_view text, const RECT& rect, uint32_t format) {
    const auto record = Drawable(dc);
    if (!record) return;
    EnsureApplication();  // for the fonts
    QPainter painter(&record->target->image);
    ApplyClip(painter, *record);
    const QFont font = ToQFont(record->font);
    painter.setFont(font);
    painter.setPen(ToQColor(record->text));
    QString shown = ToQString(text);
    if (format & DT_PATH_ELLIPSIS) {
        // Measured with the font that the painter uses, or the shortened text would not match the
        // width. DT_SINGLELINE is added for this call alone.
        shown = QFontMetrics(font).elidedText(shown, Qt::ElideMiddle, rect.Width(),
                                              QtTextFlags(format | DT_SINGLELINE));
    }
    painter.drawText(ToQRect(rect), QtTextFlags(format), shown);
}

void TabbedTextOut(HDC dc, std::string_view text, const RECT& rect, std::span<const int> stops) {
    constexpr int kDefaultStop = 32;
    int x = rect.left;
    size_t stop = 0;
    for (size_t start = 0; start <= text.size();) {
        // After the last tab find gives npos, and min turns it into the end of the text, which
        // ends the loop below. Empty text, or text after a final tab, draws one empty piece.
        const size_t tab = std::min(text.find('\t', start), text.size());
        const std::string_view piece = text.substr(start, tab - start);
        DrawText(dc, piece, {x, rect.top, rect.right, rect.bottom},
                 DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        if (tab == text.size()) break;
        // Given stops are used up first, then a grid of 32 from the left edge. With the edge at 10
        // and x at 50, the next one is 50 + 32 - 8 = 74, which is 10 + 64. Columns come from the
        // stops, not from the measured width of a piece.
        const int next = stop < stops.size() ? rect.left + stops[stop++]
                                             : x + kDefaultStop - (x - rect.left) % kDefaultStop;
        // Moves right by at least one pixel even if a stop lies at or before the current column.
        x = std::max(next, x + 1);
        start = tab + 1;
    }
}

SIZE GetTextExtent(const Font& font, std::string_view text, uint32_t format, int width) {
    constexpr int kUnbounded = 1 << 20;
    EnsureApplication();  // for the fonts
    const QFontMetrics metrics(ToQFont(font));
    const QRect bounds(0, 0, width > 0 ? width : kUnbounded, kUnbounded);
    const QRect used = metrics.boundingRect(bounds, QtTextFlags(format), ToQString(text));
    // Empty text still gets the height of one line.
    return {used.width(), std::max(used.height(), metrics.height())};
}

bool BitBlt(HDC dc, const RECT& target, HDC source, POINT origin, RasterOp op) {
    const auto record = Drawable(dc);
    const auto from = Contexts().Find(source);
    if (!record || !from || !from->target || target.Width() <= 0 || target.Height() <= 0) {
        return false;
    }
    QImage& image = record->target->image;
    QImage part =
        SourcePart(from->target->image, QRect(origin.x, origin.y, target.Width(), target.Height()),
                   image.devicePixelRatio());
    if (record->target->monochrome && !from->target->monochrome) {
        // Colour to monochrome: what equals the source context's background becomes white, the
        // rest black.
        const QRgb white = Argb(from->back);
        for (int y = 0; y < part.height(); ++y) {
            auto* line = reinterpret_cast<uint32_t*>(part.scanLine(y));
            for (int x = 0; x < part.width(); ++x) {
                line[x] = (line[x] | 0xFF00'0000u) == white ? 0xFFFF'FFFFu : 0xFF00'0000u;
            }
        }
    } else if (from->target->monochrome && !record->target->monochrome) {
        for (int y = 0; y < part.height(); ++y) {
            auto* line = reinterpret_cast<uint32_t*>(part.scanLine(y));
            for (int x = 0; x < part.width(); ++x) {
                // Monochrome to colour uses the colours of the target context, not of the source.
                line[x] = qGray(line[x]) < 128 ? Argb(record->text) : Argb(record->back);
            }
        }
    }
    const double ratio = image.devicePixelRatio();
    // Where the part's first pixel lands in device pixels. The loop may start further in because
    // of clipping, so positions are taken from here: with a left edge of -5 at ratio 1, column 0
    // reads source column 5.
    const QPoint at(static_cast<int>(target.left * ratio), static_cast<int>(target.top * ratio));
    const Brush brush = record->brush;
    const QImage tile = brush.pattern ? brush.pattern.Shared()->image : QImage();
    ForEachDevicePixel(*record, target, [&](uint32_t& pixel, int x, int y) {
        const QPoint inPart(x - at.x(), y - at.y());
        if (!part.rect().contains(inPart)) return;
        const uint32_t sourcePixel = part.pixel(inPart);
        if (qAlpha(sourcePixel) == 0) return;
        uint32_t pattern = Argb(brush.color);
        if (!tile.isNull()) {
            // Back to logical pixels before tiling: at ratio 2, device column 20 is logical 10,
            // which is column 2 of a tile 8 wide.
            const int tx = static_cast<int>(x / ratio) % tile.width();
            const int ty = static_cast<int>(y / ratio) % tile.height();
            pattern = tile.pixel(tx, ty);
        }
        // An operation such as SRCINVERT would also cancel the alpha bytes, so only the colour is
        // taken from it and the target stays opaque.
        pixel = 0xFF00'0000u | (ApplyRop(op, pattern, sourcePixel, pixel) & 0x00FF'FFFF);
    });
    return true;
}

bool StretchBlt(HDC dc, const RECT& target, HDC source, const RECT& part) {
    const auto record = Drawable(dc);
    const auto from = Contexts().Find(source);
    if (!record || !from || !from->target) return false;
    const QImage& image = from->target->image;
    const double ratio = image.devicePixelRatio();
    // drawImage counts the source rectangle in the image's own pixels, but the target in the
    // painter's logical ones, so only the source is scaled.
    const QRectF device(part.left * ratio, part.top * ratio, part.Width() * ratio,
                        part.Height() * ratio);
    QPainter painter(&record->target->image);
    ApplyClip(painter, *record);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(ToQRect(target)), image, device);
    return true;
}

bool DrawBitmap(HDC dc, POINT at, const Bitmap& bitmap, std::optional<RECT> part) {
    const auto record = Drawable(dc);
    if (!record || !bitmap) return false;
    const QImage& image = bitmap.Shared()->image;
    const double ratio = image.devicePixelRatio();
    const RECT whole = RECT::At({0, 0}, bitmap.Size());
    const RECT piece = part.value_or(whole);
    QPainter painter(&record->target->image);
    ApplyClip(painter, *record);
    // The target takes the piece's logical size, so a bitmap with a denser picture does not come
    // out larger.
    painter.drawImage(QRectF(at.x, at.y, piece.Width(), piece.Height()), image,
                      QRectF(piece.left * ratio, piece.top * ratio, piece.Width() * ratio,
                             piece.Height() * ratio));
    return true;
}

bool StretchDIBits(HDC dc, const RECT& target, const RECT& part, const BITMAPINFOHEADER& header,
                   std::span<const RGBQUAD> colors, std::span<const uint8_t> pixels) {
    const auto record = Drawable(dc);
    const int bits = header.biBitCount;
    const int width = header.biWidth;
    const int height = std::abs(header.biHeight);
    if (!record || header.biCompression != BI_RGB || width <= 0 || height <= 0) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        return false;
    }
    // 64-bit arithmetic, so that a large width and height from the header cannot wrap and pass the
    // size check below.
    const int64_t stride = DibStride(width, bits);
    if (static_cast<int64_t>(pixels.size()) < stride * height) return false;
    // DibRowToRgb needs at least one colour to clamp its index to.
    if (bits <= 8 && colors.empty()) return false;
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        // A positive height means that the bottom row is stored first: with 3 rows, y = 0 reads
        // stored row 2. Once this is undone, `part` can count from the top.
        const int stored = header.biHeight > 0 ? height - 1 - y : y;
        DibRowToRgb(pixels.data() + stored * stride, reinterpret_cast<uint32_t*>(image.scanLine(y)),
                    width, bits, colors);
    }
    QPainter painter(&record->target->image);
    ApplyClip(painter, *record);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(ToQRect(target)), image, QRectF(ToQRect(part)));
    return true;
}
