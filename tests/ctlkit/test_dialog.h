// A dialog with six tabs, a spin button with its buddy and each standard control: what the
// control library's tests and its demonstration under a real X server drive.
#pragma once

#include <string>

#include "platform/window/dialog.h"

namespace test_dialog {

enum : int {
    kIdNameLabel = 101,
    kIdName,
    kIdCountLabel,
    kIdCount,
    kIdSpin,
    kIdBeep,
    kIdHint,
    kIdLayerGroup = 201,
    kIdLayer1,
    kIdLayer2,
    kIdLayer3,
    kIdJoint,
    kIdCodecLabel = 301,
    kIdCodec,
    kIdFramesLabel,
    kIdFrames,
    kIdPositionLabel = 401,
    kIdPosition,
    kIdPositionText,
    kIdPaint = 501,
    kIdSwatches,
    kIdNotesLabel = 601,
    kIdNotes,
};

constexpr int kMinCount = 0;
constexpr int kMaxCount = 20;
constexpr int kFirstCount = 5;

const DialogTemplate& Layout();

// Runs the engine's hook, fills the lists and notes what the user did.
LRESULT Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// One line a control: "Name=héllo", "Tab=1", "Focus=102" ...
std::string Describe(HWND dialog);

// The state when the dialog last ended.
const std::string& LastState();

}  // namespace test_dialog
