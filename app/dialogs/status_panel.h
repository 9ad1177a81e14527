// The sunken text panel of the status line. Its window text "int" shows the progress value that
// WM_USER stores (in per mille) as a bar.
#pragma once

#include "platform/window/drawing.h"

constexpr char kStatusPanelClass[] = "3DText";
constexpr int kStatusPanelHeight = 22;

// Registers the class unless the program has registered it already.
void EnsureStatusPanelClass();

// The font of the status line's texts, and of the tooltip.
const Font& PanelFont();
