// The control library's own state: its string table, the drawing objects that its controls
// share, and the error box of its controls.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/window/drawing.h"

namespace ctlkit {

HINSTANCE Instance();

// Spin arrows hold their normal picture in the left half and the pressed one in the right.
struct SharedObjects {
    Bitmap spinUp, spinDown, spinLeft, spinRight;
    Font labelFont;
    Bitmap patternTile;  // the checkerboard of a bitmap button that is down
};

// Null while they are released.
const SharedObjects* Shared();

// The label font from its texts: face and point size, at least 6.
inline Font LabelFont(std::string_view face, int points) {
    constexpr int kMinPoints = 6;
    return {.face = std::string(face.substr(0, 127)),
            .height = -(std::max(kMinPoints, points) * kPixelsPerInch / 72)};
}

// Text `textId` followed by "(module,function,site)", in a box titled "Chklist Error".
void ReportCtlError(int textId, int module, int function, int site);

}  // namespace ctlkit
