// The progress callback of every batch job: time code, phase and bar in the status panels, the
// frame in the preview, the message pump, and Esc with its question.
#pragma once

#include <string>

#include "app/app_state.h"
#include "include/progress.h"

ProgressAnswer ConvertProgressCallback(AppState& app, const ProgressRecord& record,
                                       ProgressKind kind, int permille);
// For the job's converters.
ProgressCallback MakeProgressCallback(AppState& app);
// What the video encoder asks of the window while it runs.
void BindJobHooks(AppState& app);

// Yes sets bConvAbort.
bool ConfirmAbort(AppState& app);

// "00:00:01:00" for video, "00:00:01.5" for audio.
std::string FormatTimeCode(const TimeCode& time, ProgressKind kind);

// The bar repaints only when it moves by a whole percent, or shows 0.
bool ProgressBarNeedsRepaint(int value, int lastDrawn);
std::string ProgressBarText(bool progressPanel, int value);

struct FittedFrame {
    int x, y, width, height;
    bool operator==(const FittedFrame&) const = default;
};
// A frame fills the height of the preview, keeps its proportion and stands in the middle.
FittedFrame FitFrame(int frameWidth, int frameHeight, int windowWidth, int windowHeight);
