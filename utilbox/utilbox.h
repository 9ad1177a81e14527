// Services that the other libraries share: drives and directories, memory and pixel rows, and one
// last-error record. A failure shows in the result; the record then says where it arose.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/system/file.h"
#include "platform/system/types.h"
#include "platform/window/palette.h"

struct ErrorInfo {
    uint16_t module;  // 0 when the record was set with a text
    uint16_t category;
    uint16_t function;
    uint16_t step;
    uint16_t code;
    char text[128];
};
static_assert(sizeof(ErrorInfo) == 138);

MOXAN_EXPORT void QKERRSETERRINFO(uint16_t module, uint16_t category, uint16_t function,
                                  uint16_t step, uint16_t code);
// A null text leaves the stored one.
MOXAN_EXPORT void QKERRSETERRSTRING(uint16_t category, uint16_t function, uint16_t step,
                                    uint16_t code, const char* text);
MOXAN_EXPORT void QKERRGETERRINFO(ErrorInfo* info);

// Drives count from 1 for A; 0 is the current one.
constexpr uint32_t kNoFreeSpaceFigure = UINT32_MAX;
// Saturates one below kNoFreeSpaceFigure.
MOXAN_EXPORT uint32_t QKMISCDOSFREESPACE(int drive);
// 1 done, 0 bad arguments, -1 no such directory, -2 no such drive. The directory may be null.
MOXAN_EXPORT int QKMISCDOSCHANGEDRVDIR(int drive, const char* directory);
// 1, or 0 and an empty text when the path does not fit.
MOXAN_EXPORT int QKMISCDOSGETCURPATH(char* buffer, size_t size);
// Of the named file, or without a name of the open one. -1 on failure.
MOXAN_EXPORT int64_t QKMISCDOSFILELENGTH(const char* name, const File* file);

MOXAN_EXPORT HGLOBAL QKMISCODUPLICATEHANDLE(HGLOBAL memory);

// These answer 1, or 0 when they refuse a null pointer or a count of 0.
MOXAN_EXPORT int QKMISCMEMCOPY(void* destination, const void* source, uint16_t count);
MOXAN_EXPORT int QKMISCMEMEXCHANGE(void* first, void* second, uint16_t count);
// Without a destination the source is inverted in place.
MOXAN_EXPORT int QKMISCMEMBYTEINVERT(uint8_t* destination, uint8_t* source, uint16_t count);
// A byte above the threshold gives a one. The first bit is the highest.
MOXAN_EXPORT int QKMISCMEMBYTETOBIT(uint8_t* destination, const uint8_t* source, uint16_t count,
                                    uint8_t threshold);
MOXAN_EXPORT int QKMISCMEMBITTOBYTE(uint8_t* destination, const uint8_t* source, uint16_t count);

// 0 when equal, else the position, counted from 1, of the first difference.
MOXAN_EXPORT int QKMISCMEMCMP(const void* first, const void* second, uint16_t count);

// The 5-6-5 pixels have their high byte first.
MOXAN_EXPORT void QKMISCMEM565TO888(uint8_t* destination, const uint8_t* source, uint16_t count);
MOXAN_EXPORT void QKMISCMEM888TO565(uint8_t* destination, const uint8_t* source, uint16_t count);

// Rows of elements of up to 4 bytes. They also refuse a row of more than kLongestRow bytes.
constexpr int kLongestRow = 65535;
MOXAN_EXPORT int QKMISCMEMFILL(void* destination, const void* pattern, int size, uint16_t count);
// Writes each of `count` elements `factor` times.
MOXAN_EXPORT int QKMISCMEMENLARGE(void* destination, const void* source, int size, uint16_t count,
                                  uint16_t factor);
// Writes `count` elements, taking every factor-th.
MOXAN_EXPORT int QKMISCMEMREDUCE(void* destination, const void* source, int size, uint16_t count,
                                 uint16_t factor);

// Palettes, 0 on failure. Remap tables, when given, are 256 entries each of red, green and blue
// that every computed value goes through.
MOXAN_EXPORT HPALETTE QKMISCPALDUPLICATE(HPALETTE palette);
// 1 the 6 x 6 x 6 cube, 2 black and white, 3 the sixteen standard colours, 4 to 8 gray ramps of
// 256, 128, 64, 32 and 16 entries.
MOXAN_EXPORT HPALETTE QKMISCPALCREATE(int type, const uint8_t* remap);
// At most 256 entries in all; red varies slowest.
MOXAN_EXPORT HPALETTE QKMISCPALRGBCREATE(int red, int green, int blue, const uint8_t* remap);
// Channels: 1 red, 2 green, 4 blue.
MOXAN_EXPORT HPALETTE CREATEGRAYPALETTE(int count, const uint8_t* remap, int channels);
// -1 on failure.
MOXAN_EXPORT int QKMISCPALSIZE(HPALETTE palette);

// Places the window over its parent, or over the reference window (the screen when that is null
// or hidden): 1 centred, 2 to 5 in the top-left, bottom-left, top-right or bottom-right corner.
// It stays on the screen as far as it fits.
MOXAN_EXPORT void QKMISCOMOVEDLG(HWND window, int type);
MOXAN_EXPORT void QKMISCOMOVEDLG2(HWND window, HWND reference, int type);
