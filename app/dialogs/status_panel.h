// The sunken text panels of a status line: the frame window's six and the Scratch Pad's four. A
// panel whose text is "int" shows as a bar the progress (in per mille) that WM_USER stores.
#pragma once

#include <functional>

#include "platform/window/drawing.h"

constexpr char kStatusPanelClass[] = "3DText";
constexpr int kStatusPanelHeight = 22;
// The text that turns a panel into a progress bar.
constexpr char kBarText[] = "int";

// The frame window's panels, along its bottom.
enum PanelId : int {
    kPanelTime = 10,
    kPanelTrack = 11,
    kPanelBar = 12,
    kPanelFrameRate = 14,
    kPanelFrameSize = 15,
    kPanelMessage = 16,
};

// Registers the class unless the program has registered it already.
void EnsureStatusPanelClass();
// A click on a panel whose text is "info" calls this.
void SetStatusPanelInfoClick(std::function<void()> onClick);
// The progress that a bar last showed, -1 before the first.
int LastDrawnProgress();

// The font of the status line's texts, and of the tooltip.
const Font& PanelFont();
