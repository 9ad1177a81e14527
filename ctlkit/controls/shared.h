// What the controls share inside the library: their string table, the error box and the
// navigator's pictures.
#pragma once

#include <string>

#include "platform/system/types.h"
#include "platform/window/bitmap.h"
#include "platform/window/message.h"

namespace controls {

// The module that holds the controls' texts.
HINSTANCE ControlModule();
std::string ControlString(int id);

// The library's report of its own failures: the text, then "(module,function,site)", in a box
// titled "Chklist Error".
void ReportCtlError(int textId, int module, int function, int site);

// The navigator's glyph sheet (four 12 x 8 glyphs side by side, the disabled ones in the row
// below) and its thumb.
const Bitmap& MoverGlyphs();
const Bitmap& MoverThumb();
void ReleaseMoverBitmaps();

// A bitmap resource of the control's module, or of the nearest window above it whose module has
// it; empty when none has.
Bitmap FindBitmap(HWND control, int id);

// Posts the parent WM_COMMAND with the control's id and a 32-bit value.
void PostToParent(HWND control, LPARAM value);
// Reports a mouse message to the parent as WM_COMMAND(kMouseReportId, MAKELONG(id, message)).
void ReportMouse(HWND control, UINT message);

}  // namespace controls
