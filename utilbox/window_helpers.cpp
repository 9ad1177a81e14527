// The palette builders and the window placement, on the window layer.
#include "platform/window/window.h"
#include "utilbox/error_record.h"
#include "utilbox/palettes.h"
#include "utilbox/utilbox.h"

namespace {

// Failures of the palette functions are recorded under these, so the numbers must stay distinct
// for the record to tell one operation from another.
constexpr Operation kDuplicate = {ErrorCategory::kPalette, 1};
constexpr Operation kCreate = {ErrorCategory::kPalette, 2};
constexpr Operation kSize = {ErrorCategory::kPalette, 3};
constexpr Operation kGrayRamp = {ErrorCategory::kPalette, 4};
constexpr Operation kCubePalette = {ErrorCategory::kPalette, 5};
constexpr Operation kVgaPalette = {ErrorCategory::kPalette, 6};

// The steps at which building a palette can fail.
constexpr uint16_t kStepMemory = 1;
constexpr uint16_t kStepCreate = 2;

// Shared last stage of the builders. The caller names the operation and step, so a refused palette
// is recorded against the function that asked for it; the null handle is still passed on.
HPALETTE Create(const std::vector<PALETTEENTRY>& entries, Operation operation, uint16_t step) {
    const HPALETTE palette = CreatePalette(entries);
    if (!palette) RecordFailure(operation, step, ErrorCode::kPaletteRefused);
    return palette;
}

}  // namespace

HPALETTE QKMISCPALDUPLICATE(HPALETTE palette) {
    const std::vector<PALETTEENTRY> entries = GetPaletteEntries(palette);
    // An empty list is the only failure sign tested, so a palette without entries is refused like
    // an unreadable one.
    if (entries.empty()) {
        RecordFailure(kDuplicate, 1, ErrorCode::kBadArgument);
        return nullptr;
    }
    return Create(entries, kDuplicate, 3);
}

HPALETTE QKMISCPALCREATE(int type, const uint8_t* remap) {
    const auto entries = TypeEntries(type, remap);
    if (!entries) {
        RecordFailure(kCreate, 1, ErrorCode::kBadArgument);
        return nullptr;
    }
    const bool isVga = type == kPaletteVga;
    const bool isCube = type == kPaletteCube;
    // A black-and-white palette falls through to kGrayRamp along with types 4 to 8. An unknown
    // type never gets here and is recorded under kCreate.
    return Create(*entries, isVga ? kVgaPalette : isCube ? kCubePalette : kGrayRamp, kStepCreate);
}

HPALETTE QKMISCPALRGBCREATE(int red, int green, int blue, const uint8_t* remap) {
    const auto entries = CubeEntries(red, green, blue, remap);
    // 6, 6 and 6 make 216 entries and pass; 8, 6 and 6 would make 288 and are refused.
    if (!entries) {
        RecordFailure(kCubePalette, 3, ErrorCode::kBadArgument);
        return nullptr;
    }
    return Create(*entries, kCubePalette, kStepCreate);
}

HPALETTE CREATEGRAYPALETTE(int count, const uint8_t* remap, int channels) {
    // GrayEntries returns a plain vector and cannot report a refusal, so the range is checked
    // before the call.
    if (count < 1 || count > kMostPaletteEntries) {
        RecordFailure(kGrayRamp, kStepMemory, ErrorCode::kBadArgument);
        return nullptr;
    }
    return Create(GrayEntries(count, remap, channels), kGrayRamp, kStepCreate);
}

int QKMISCPALSIZE(HPALETTE palette) {
    const size_t count = GetPaletteEntries(palette).size();
    if (count == 0) {
        RecordFailure(kSize, 1, ErrorCode::kBadArgument);
        return -1;
    }
    return static_cast<int>(count);
}

void QKMISCOMOVEDLG(HWND window, int type) {
    // A window without a parent gives null here, which places it against the screen.
    QKMISCOMOVEDLG2(window, GetParent(window), type);
}

void QKMISCOMOVEDLG2(HWND window, HWND reference, int type) {
    const SIZE screen = GetScreenSize();
    const RECT rect = GetWindowRect(window);
    const RECT around = reference && IsWindowVisible(reference)
                            ? GetWindowRect(reference)
                            : RECT::At(0, 0, screen.cx, screen.cy);
    const POINT corner = PlaceWindow(rect, around, screen, type);
    // MoveWindow takes what GetWindowPlacement gives: the same as the screen for a top window.
    RECT placed = GetWindowPlacement(window);
    // The corner is in screen coordinates, while the placement may be relative to a parent. Only
    // the difference carries over: from left 300 to corner 340 the shift is 40, so a placement at
    // left 200 moves to 240. Width and height stay.
    const POINT shift = {corner.x - rect.left, corner.y - rect.top};
    placed = RECT::At(placed.left + shift.x, placed.top + shift.y, placed.right - placed.left,
                      placed.bottom - placed.top);
    MoveWindow(window, placed);
}
