// Pictures that a program or library keeps by number, as its string table keeps texts, and the
// frame class that dialogs of several libraries draw their content in.
#pragma once

#include "platform/system/types.h"
#include "platform/window/bitmap.h"

// The module's bitmap of that number; a later one replaces it.
void RegisterBitmapResource(HINSTANCE module, int id, Bitmap bitmap);
// Empty when the module has no such bitmap.
Bitmap LoadBitmap(HINSTANCE module, int id);

// "QV_Group": a child that draws an etched frame around its client area, and takes no input.
// Registering it twice does no harm.
constexpr char kGroupFrameClass[] = "QV_Group";
void RegisterGroupFrameClass();
