// Colours and pictures in memory.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "platform/window/geometry.h"

using COLORREF = uint32_t;

constexpr COLORREF RGB(int red, int green, int blue) {
    return static_cast<COLORREF>(red | green << 8 | blue << 16);
}

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGray = RGB(128, 128, 128);
constexpr COLORREF kLightGray = RGB(192, 192, 192);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The system's colours, which never change.
constexpr COLORREF kButtonFace = kLightGray;
constexpr COLORREF kButtonShadow = kGray;
constexpr COLORREF kButtonHighlight = kWhite;
constexpr COLORREF kWindowColor = kWhite;
constexpr COLORREF kWindowText = kBlack;
constexpr COLORREF kHighlight = RGB(0, 0, 128);
constexpr COLORREF kHighlightText = kWhite;

// A bitmap, an icon or a cursor's picture. Copies share their pixels; a default one is empty.
class Bitmap {
  public:
    Bitmap() = default;

    // Artwork kept as text, one character a pixel:
    //   ' ' transparent   '#' black   '+' gray   '.' light gray   'o' white
    //   'R' 'G' 'B' 'Y' 'C' 'M' red, green, blue, yellow, cyan, magenta; darker in lower case
    static Bitmap FromArt(std::span<const std::string_view> rows);
    // To draw on through a MemoryDc: transparent, and as fine as the screen.
    static Bitmap Create(SIZE size);
    // One bit a pixel. Copying onto it makes the source's background colour white and all else
    // black; copying from it turns black into the text colour and white into the background colour.
    static Bitmap CreateMonochrome(SIZE size);

    explicit operator bool() const { return pixels_ != nullptr; }
    SIZE Size() const;
    bool IsMonochrome() const;

    struct Pixels;
    explicit Bitmap(std::shared_ptr<Pixels> pixels) : pixels_(std::move(pixels)) {}
    const std::shared_ptr<Pixels>& Shared() const { return pixels_; }

  private:
    std::shared_ptr<Pixels> pixels_;
};
