// The control library's own state: its instance, the spin arrows that its users count, and the
// error box of its controls.
#pragma once

#include "platform/window/bitmap.h"
#include "platform/window/message.h"

namespace ctlkit {

HINSTANCE Instance();

// Spin arrows hold their normal picture in the left half and the pressed one in the right.
struct SharedObjects {
    Bitmap spinUp, spinDown, spinLeft, spinRight;
};

// Null while they are released.
const SharedObjects* Shared();

// Text `textId` followed by "(module,function,site)", in a box titled "Chklist Error".
void ReportCtlError(int textId, int module, int function, int site);

}  // namespace ctlkit
