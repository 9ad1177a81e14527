// The logo window: a splash picture over a parent window, kept as BMP file images of 16 and 256
// colours, with two lines of text.
#include <cmath>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#include "platform/window/drawing.h"
#include "platform/window/palette.h"
#include "platform/window/window.h"
#include "prodcfg/product_table.h"

namespace {

constexpr char kLogoClass[] = "QVLogo";
constexpr int kWidth = 520;
constexpr int kHeight = 315;
// A BMP file begins with "BM", its size at byte 2 and the offset of its pixels at byte 10.
constexpr size_t kFileHeader = 14;
constexpr size_t kFileSizeAt = 2;
constexpr size_t kPixelOffsetAt = 10;

// The artwork: a pale sky with three bands that rise to the right, like strips of film, and a
// light frame; the texts are black. Each pixel is a shade from 0 (dark) to 15 (light) of one of
// three hues.
struct Shade {
    int hue;    // 0 field, 1 band, 2 frame
    int level;  // 0 to 15
};

Shade ArtAt(int x, int y) {
    if (x < 6 || y < 6 || x >= kWidth - 6 || y >= kHeight - 6) return {2, 15};
    for (int band = 0; band < 3; ++band) {
        const double centre = 230 - band * 55 - x * 0.25;
        const double distance = std::abs(y - centre);
        if (distance < 18) {
            // Holes along the band's edges, as a film has.
            const bool edge = distance > 12;
            if (edge && (x / 10) % 2 == 0) return {0, 15};
            return {1, 15 - static_cast<int>(distance * 10 / 18)};
        }
    }
    return {0, std::clamp(6 + y * 9 / kHeight, 0, 15)};
}

RGBQUAD ColourOf(Shade shade) {
    const int l = shade.level * 17;
    switch (shade.hue) {
        case 1:
            return {static_cast<uint8_t>(l / 3), static_cast<uint8_t>(l * 3 / 4),
                    static_cast<uint8_t>(l), 0};
        case 2: return {230, 230, 230, 0};
        default:
            return {255, static_cast<uint8_t>(150 + l * 2 / 5), static_cast<uint8_t>(110 + l / 2),
                    0};
    }
}

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

// A BMP file image of the artwork: 4 bits a pixel with the 16 standard colours, or 8 bits with
// a palette of its own.
std::vector<uint8_t> BuildImage(int bits) {
    const int colours = 1 << bits;
    const auto stride = static_cast<size_t>(DibStride(kWidth, bits));
    const size_t offset =
        kFileHeader + sizeof(BITMAPINFOHEADER) + static_cast<size_t>(colours) * sizeof(RGBQUAD);
    std::vector<uint8_t> bytes(offset + stride * kHeight, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put32(bytes, kFileSizeAt, static_cast<uint32_t>(bytes.size()));
    Put32(bytes, kPixelOffsetAt, static_cast<uint32_t>(offset));
    const BITMAPINFOHEADER header = MakeDibHeader(kWidth, kHeight, bits);
    std::memcpy(bytes.data() + kFileHeader, &header, sizeof header);
    auto* table = reinterpret_cast<RGBQUAD*>(bytes.data() + kFileHeader + sizeof header);
    if (bits == 8) {
        for (int hue = 0; hue < 3; ++hue) {
            for (int level = 0; level < 16; ++level) {
                table[hue * 16 + level] = ColourOf({hue, level});
            }
        }
    } else {
        static constexpr RGBQUAD kStandard[16] = {
            {0, 0, 0, 0},       {0, 0, 128, 0},   {0, 128, 0, 0},   {0, 128, 128, 0},
            {128, 0, 0, 0},     {128, 0, 128, 0}, {128, 128, 0, 0}, {192, 192, 192, 0},
            {128, 128, 128, 0}, {0, 0, 255, 0},   {0, 255, 0, 0},   {0, 255, 255, 0},
            {255, 0, 0, 0},     {255, 0, 255, 0}, {255, 255, 0, 0}, {255, 255, 255, 0},
        };
        std::memcpy(table, kStandard, sizeof kStandard);
    }
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* row = bytes.data() + offset + stride * static_cast<size_t>(kHeight - 1 - y);
        for (int x = 0; x < kWidth; ++x) {
            const Shade shade = ArtAt(x, y);
            if (bits == 8) {
                row[x] = static_cast<uint8_t>(shade.hue * 16 + shade.level);
            } else {
                // Cyan and white for the sky, yellow and brown for the bands, light gray for
                // the frame.
                int index = shade.level > 10 ? 15 : 14;
                if (shade.hue == 1) index = shade.level > 11 ? 11 : 3;
                if (shade.hue == 2) index = 7;
                row[x / 2] |= static_cast<uint8_t>(x % 2 ? index : index << 4);
            }
        }
    }
    return bytes;
}

// The library's "FILE" resources 1 and 2.
const std::vector<uint8_t>& Image(int resource) {
    static const std::vector<uint8_t> sixteen = BuildImage(4);
    static const std::vector<uint8_t> many = BuildImage(8);
    return resource == 1 ? sixteen : many;
}

struct Logo {
    const std::vector<uint8_t>* image = nullptr;
    BITMAPINFOHEADER header{};
    HPALETTE palette = nullptr;
    Font font;
};

std::shared_ptr<Logo> StateOf(HWND window) {
    return WindowExtra<Logo>(window);
}

// The logo being made, for its window's creation.
Logo pending;

void PaintLogo(HWND window, const Logo& logo) {
    WindowDc dc(window);
    if (logo.image) {
        const size_t table = kFileHeader + sizeof(BITMAPINFOHEADER);
        uint32_t offset = 0;
        std::memcpy(&offset, logo.image->data() + kPixelOffsetAt, sizeof offset);
        const std::span<const RGBQUAD> colours(
            reinterpret_cast<const RGBQUAD*>(logo.image->data() + table), logo.header.biClrUsed);
        const std::span<const uint8_t> pixels(logo.image->data() + offset,
                                              logo.image->size() - offset);
        const RECT all = RECT::At(0, 0, logo.header.biWidth, logo.header.biHeight);
        StretchDIBits(dc, all, all, logo.header, colours, pixels);
    }
    SelectFont(dc, logo.font);
    SetTextColor(dc, kBlack);
    const std::string first = ConfigText(kLogoFirstLine);
    const std::string second = ConfigText(kLogoSecondLine);
    const uint32_t format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    const SIZE firstSize = GetTextExtent(logo.font, first, format);
    const RECT firstRect = RECT::At({330, 215}, firstSize);
    DrawText(dc, first, firstRect, format);
    DrawText(dc, second,
             RECT::At({330, firstRect.bottom}, GetTextExtent(logo.font, second, format)), format);
}

}  // namespace

MOXAN_EXPORT intptr_t LOGOWNDPROC(HWND window, uint32_t message, uintptr_t wParam,
                                  intptr_t lParam) {
    switch (message) {
        case WM_CREATE:
            *StateOf(window) = std::exchange(pending, {});
            CenterWindowOver(window, GetParent(window));
            return 0;
        case WM_PAINT: PaintLogo(window, *StateOf(window)); return 0;
        case WM_SYSCOMMAND:
            if (wParam == SC_SCREENSAVE) return 1;
            return DefWindowProc(window, message, wParam, lParam);
        case WM_PALETTECHANGED:
            if (reinterpret_cast<HWND>(wParam) != window) RedrawWindow(window, false);
            return 0;
        case WM_DESTROY: {
            const auto logo = StateOf(window);
            if (logo->palette) DeleteObject(logo->palette);
            *logo = {};
            return 0;
        }
        default: return DefWindowProc(window, message, wParam, lParam);
    }
}

MOXAN_EXPORT HWND QVCDISPLOGO(ProductId /*unused*/, HINSTANCE caller, HWND parent,
                              int32_t /*value*/) {
    // The class stays registered after a logo closes, so that a later logo can use it again.
    if (!GetClassInfo(kLogoClass) &&
        !RegisterClass({.name = kLogoClass, .procedure = LOGOWNDPROC, .background = kLightGray})) {
        ShowConfigMessage(kMsgNoResources, true);
        return nullptr;
    }
    Logo logo;
    logo.font = CreateConfigFont(nullptr, 8, false, nullptr);
    // The screen shows true colour, never exactly 4 bits a pixel: the picture of 256 colours.
    constexpr int kScreenBits = 24;
    const int resource = kScreenBits == 4 ? 1 : 2;
    logo.image = &Image(resource);
    std::memcpy(&logo.header, logo.image->data() + kFileHeader, sizeof logo.header);
    if (resource == 2) {
        std::vector<PALETTEENTRY> entries(256);
        const auto* table =
            reinterpret_cast<const RGBQUAD*>(logo.image->data() + kFileHeader + sizeof logo.header);
        for (size_t i = 0; i < entries.size(); ++i) {
            entries[i] = {table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
        }
        logo.palette = CreatePalette(entries);
    }
    pending = logo;
    const SIZE client{logo.header.biWidth + 2, logo.header.biHeight + 2};
    const HWND window = CreateWindow(
        kLogoClass, "", WS_POPUP | WS_BORDER | WS_VISIBLE,
        RECT::At({0, 0}, AdjustWindowSize(client, WS_POPUP | WS_BORDER)), parent, 0, caller);
    if (!window) {
        if (pending.palette) DeleteObject(pending.palette);
        pending = {};
        ShowConfigMessage(kMsgNoResources, true);
        return nullptr;
    }
    UpdateWindow(window);
    return window;
}
