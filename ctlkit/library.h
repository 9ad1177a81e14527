// The control library's own state: the spin arrows, which its users count.
#pragma once

#include "platform/window/bitmap.h"

namespace ctlkit {

// Spin arrows hold their normal picture in the left half and the pressed one in the right.
struct SharedObjects {
    Bitmap spinUp, spinDown, spinLeft, spinRight;
};

// Null while they are released.
const SharedObjects* Shared();

}  // namespace ctlkit
