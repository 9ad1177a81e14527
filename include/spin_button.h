// What a dialog template needs to know of the control library's spin button.
#pragma once

#include <cstdint>

constexpr char kSpinButtonClass[] = "Qv3dSpinButton";

// It sends WM_COMMAND with the step, 1 or -1, as the code; 0 for a release.
enum SpinButtonStyle : uint32_t {
    kSpinUp = 0x01,
    kSpinDown = 0x02,
    kSpinNotifyRelease = 0x04,
    kSpinLeft = 0x10,
    kSpinRight = 0x20,
    kSpinFlat = 0x40,
    kSpinWritesBuddy = 0x80,

    kSpinBesideEdit = kSpinUp | kSpinDown | kSpinWritesBuddy,
};
