// What a dialog template needs to know of the control library's spin button.
#pragma once

#include <cstdint>

constexpr char kSpinButtonClass[] = "Qv3dSpinButton";

// It sends WM_COMMAND with the step, 1 or -1, as the code; 0 for a release.
constexpr uint32_t kSpinUp = 0x01;
constexpr uint32_t kSpinDown = 0x02;
constexpr uint32_t kSpinNotifyRelease = 0x04;
constexpr uint32_t kSpinLeft = 0x10;  // a horizontal one, when it has neither of the first two
constexpr uint32_t kSpinRight = 0x20;
constexpr uint32_t kSpinFlat = 0x40;
constexpr uint32_t kSpinWritesBuddy = 0x80;

constexpr uint32_t kSpinBesideEdit = kSpinUp | kSpinDown | kSpinWritesBuddy;
