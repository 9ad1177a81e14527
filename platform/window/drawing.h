// Drawing on windows and bitmaps. A window keeps its picture, so it may be drawn on, and read,
// at any time. Pens, brushes and fonts are plain values. A stale device context draws nothing.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/system/media_formats.h"
#include "platform/system/types.h"
#include "platform/window/bitmap.h"

// One pixel wide; none draws nothing.
using Pen = std::optional<COLORREF>;

// A colour, or a pattern that is tiled from the origin.
struct Brush {
    Brush(COLORREF solid) : color(solid) {}
    explicit Brush(Bitmap tile) : pattern(std::move(tile)) {}

    COLORREF color = kBlack;
    Bitmap pattern;
};

constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr int kPixelsPerInch = 108;

// A default one is the dialog font. A face that is not installed gives the usual sans-serif.
struct Font {
    std::string face = "Helv";
    int height = -12;  // negative: of the characters; positive: of their cell
    int weight = FW_NORMAL;
};

constexpr int FontHeightOfPoints(int points) {
    return -(points * kPixelsPerInch / 72);
}

// A standard control's device context measures text but has no picture.
HDC GetDC(HWND window);
HDC CreateCompatibleDC(const Bitmap& target);
bool ReleaseDC(HDC dc);

class ScopedDc {
  public:
    ScopedDc(const ScopedDc&) = delete;
    ScopedDc& operator=(const ScopedDc&) = delete;
    ~ScopedDc() { ReleaseDC(dc_); }
    operator HDC() const { return dc_; }

  protected:
    explicit ScopedDc(HDC dc) : dc_(dc) {}

  private:
    HDC dc_;
};

// Also for WM_PAINT, which arrives with the background already erased.
struct WindowDc : ScopedDc {
    explicit WindowDc(HWND window) : ScopedDc(GetDC(window)) {}
};

struct MemoryDc : ScopedDc {
    explicit MemoryDc(const Bitmap& target) : ScopedDc(CreateCompatibleDC(target)) {}
};

// A new device context has the dialog font, black text, a white background colour and brush.
void SelectFont(HDC dc, const Font& font);
void SelectBrush(HDC dc, const Brush& brush);
void SetTextColor(HDC dc, COLORREF color);
void SetBkColor(HDC dc, COLORREF color);
// None draws everywhere again.
void SetClipRect(HDC dc, std::optional<RECT> clip);

void SetPixel(HDC dc, POINT point, COLORREF color);
std::optional<COLORREF> GetPixel(HDC dc, POINT point);
// From point to point, without the last one.
void Polyline(HDC dc, COLORREF color, std::initializer_list<POINT> points);
void FillRect(HDC dc, const RECT& rect, const Brush& brush);
void FrameRect(HDC dc, const RECT& rect, const Brush& brush);
// The outermost pixels of the rectangle: raised with light before dark, sunken the other way round.
void DrawBevel(HDC dc, const RECT& rect, COLORREF topLeft, COLORREF bottomRight);
void DrawFocusRect(HDC dc, const RECT& rect);
void Polygon(HDC dc, std::span<const POINT> points, Pen outline, std::optional<COLORREF> fill);
void Ellipse(HDC dc, const RECT& bounds, Pen outline, std::optional<COLORREF> fill);

enum : uint32_t {
    DT_LEFT = 0,
    DT_CENTER = 0x01,
    DT_RIGHT = 0x02,
    DT_VCENTER = 0x04,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_EXPANDTABS = 0x40,
    DT_NOPREFIX = 0x800,  // "&" is an ordinary character
    // One line that is too wide loses its middle, so that its start and its end show.
    DT_PATH_ELLIPSIS = 0x4000,
};

// Text is drawn without a background.
void DrawText(HDC dc, std::string_view text, const RECT& rect, uint32_t format);
// One line; the stops count from the rectangle's left edge.
void TabbedTextOut(HDC dc, std::string_view text, const RECT& rect, std::span<const int> stops);
// The room that DrawText needs; the width matters with DT_WORDBREAK.
SIZE GetTextExtent(const Font& font, std::string_view text, uint32_t format = DT_NOPREFIX,
                   int width = 0);

// The third byte is the truth table over brush, source and destination.
enum RasterOp : uint32_t {
    SRCCOPY = 0xCC0020,
    SRCINVERT = 0x660046,
    PSDPxax = 0xB8074A,  // the brush where the source is black
    DSPDxax = 0xE20746,  // the brush where the source is white
};

// Transparent pixels of the source leave the destination as it is.
bool BitBlt(HDC dc, const RECT& target, HDC source, POINT origin, RasterOp op = SRCCOPY);
bool StretchBlt(HDC dc, const RECT& target, HDC source, const RECT& part);
bool DrawBitmap(HDC dc, POINT at, const Bitmap& bitmap, std::optional<RECT> part = {});

// An uncompressed bitmap of 1, 4, 8, 16 (5-5-5), 24 or 32 bits, bottom-up or top-down, smoothly
// scaled. `part` counts from its top left corner.
bool StretchDIBits(HDC dc, const RECT& target, const RECT& part, const BITMAPINFOHEADER& header,
                   std::span<const RGBQUAD> colors, std::span<const uint8_t> pixels);
