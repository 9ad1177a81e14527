// The 3-D dialog look. Every control is born with it, so these calls only keep its users' count.
// (A namespace keeps them apart from the bridge's exports of the same names.)
#pragma once

#include "platform/system/types.h"

namespace look3d {

bool Ctl3dRegister(HINSTANCE instance);
// These four fail while nobody is registered.
bool Ctl3dUnregister(HINSTANCE instance);
bool Ctl3dAutoSubclass(HINSTANCE instance);
bool Ctl3dSubclassDlg(HWND dialog);
bool Ctl3dColorChange();

}  // namespace look3d
