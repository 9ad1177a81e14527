/*
 * Connects running conversions to the window. A converter calls the callback with a record, a
 * phase and a permille value; the callback draws, pumps messages and answers whether to go on. The
 * video encoder reaches the same view through the job's hooks, where Esc is merely noted and the
 * question is a separate call. The lambdas hold a reference to AppState, which therefore has to
 * outlive the job.
 */
#include "app/progress_callback.h"

#include "app/string_table.h"
#include "platform/system/text.h"

namespace {

constexpr int kPermillePerPercent = 10;

int TrackText(ProgressKind kind) {
    switch (kind) {
        case ProgressKind::kVideo: return kStrTrackVideo;
        case ProgressKind::kAudio: return kStrTrackAudio;
        case ProgressKind::kInterleaving: break;
    }
    return kStrTrackInterleaving;
}

bool ShowsFrame(SourceType type, const ProgressRecord& record) {
    if (record.frameHeader == nullptr) return false;
    // B pictures of the encoder are not worth the drawing time.
    if (type == SourceType::kAvi) return record.pictureType != PictureType::kBidirectional;
    return type == SourceType::kMpeg;
}

}  // namespace

std::string FormatTimeCode(const TimeCode& time, ProgressKind kind) {
    const char* format =
        kind == ProgressKind::kAudio ? "%02d:%02d:%02d.%1d" : "%02d:%02d:%02d:%02d";
    return Format(format, time.hours, time.minutes, time.seconds, time.frames);
}

bool ConfirmAbort(AppState& app) {
    const bool yes = app.view->AskYesNo(LoadResString(kStrAskAbort));
    if (yes) app.job.flags.bConvAbort = true;
    return yes;
}

ProgressAnswer ConvertProgressCallback(AppState& app, const ProgressRecord& record,
                                       ProgressKind kind, int permille) {
    AppView& view = *app.view;
    if (kind == ProgressKind::kVideo && ShowsFrame(app.job.inputs.nSourceType, record)) {
        view.DrawFrame(record);
    }
    view.SetPanelText(StatusPanel::kTime, FormatTimeCode(record.time, kind));
    view.SetPanelText(StatusPanel::kTrack, LoadResString(TrackText(kind)));
    view.SetProgress(permille);
    // Messages are pumped after the panels are set, and app.converting is tested after that, so an
    // interruption noticed by the pump is answered in the same call.
    if (view.PumpMessages()) app.converting = false;
    if (app.converting) return ProgressAnswer::kGoOn;
    // Esc only asks; No goes on as if nothing had happened.
    app.converting = true;
    // The flag is true again by now, even when the answer is Yes; the stop travels in the return
    // value and in bConvAbort.
    return ConfirmAbort(app) ? ProgressAnswer::kStop : ProgressAnswer::kGoOn;
}

ProgressCallback MakeProgressCallback(AppState& app) {
    return [&app](const ProgressRecord& record, ProgressKind kind, int permille) {
        return ConvertProgressCallback(app, record, kind, permille);
    };
}

void BindJobHooks(AppState& app) {
    JobHooks& hooks = app.job.hooks;
    hooks.pumpMessages = [&app] {
        if (app.view->PumpMessages()) app.job.flags.bEscRequest = true;
    };
    hooks.confirmAbort = [&app] { return ConfirmAbort(app); };
    hooks.setProgressBar = [&app](int permille) { app.view->SetProgress(permille); };
    hooks.showTargetFormat = [&app] {
        const ProgressRecord& record = app.job.progress;
        if (record.frameHeader != nullptr) {
            app.view->SetPanelText(
                StatusPanel::kFrameSize,
                Format("%3d x %3d", record.frameHeader->biWidth, record.frameHeader->biHeight));
        }
        // The test keeps the division from a zero scale. A rate of 30000 with a scale of 1001
        // shows as 29.970.
        if (record.scale > 0) {
            app.view->SetPanelText(
                StatusPanel::kFrameRate,
                Format("%2.3f", static_cast<double>(record.rate) / record.scale));
        }
    };
    hooks.refreshViewFrame = [&app] { app.view->RefreshViewFrame(); };
}

bool ProgressBarNeedsRepaint(int value, int lastDrawn) {
    // Values are permille, and integer division makes the steps: from 119 to 120 the percent goes
    // from 11 to 12 and the bar repaints, from 120 to 129 it stays 12.
    return value == 0 || value / kPermillePerPercent != lastDrawn / kPermillePerPercent;
}

std::string ProgressBarText(bool progressPanel, int value) {
    // The table's text serves as the format, so it has to take an integer first and a character
    // second.
    const std::string format(LoadResString(progressPanel ? kStrBarEscPrompt : kStrPanelEscPrompt));
    return Format(format.c_str(), value / kPermillePerPercent, '%');
}

FittedFrame FitFrame(int frameWidth, int frameHeight, int windowWidth, int windowHeight) {
    // A frame without height would divide by zero below; it gets an empty rectangle.
    if (frameHeight <= 0) return {0, 0, 0, 0};
    const int width =
        static_cast<int>(static_cast<int64_t>(frameWidth) * windowHeight / frameHeight);
    // A 352 x 240 frame in a 320 x 200 window becomes 293 wide and starts at 160 - 146 = 14. A
    // frame wider than the window gets a negative x and is cut on both sides.
    return {windowWidth / 2 - width / 2, 0, width, windowHeight};
}
