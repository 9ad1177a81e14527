// Holding a control's button: one step at once or at release, then after a first wait one step
// every repeat period, all on the window's own timers.
#pragma once

#include "platform/window/message.h"

namespace controls {

class AutoRepeat {
  public:
    static constexpr WPARAM kFirstTimer = 500;
    static constexpr WPARAM kRepeatTimer = 501;
    static constexpr int kFirstWait = 500;
    static constexpr int kRepeatPeriod = 100;

    void Start(HWND window) {
        window_ = window;
        SetTimer(window, kFirstTimer, kFirstWait);
    }
    // Whether the timer is ours and a step is due. The first wait gives way to the repeat.
    bool OnTimer(WPARAM id) {
        if (!window_) return false;
        if (id == kFirstTimer) {
            KillTimer(window_, kFirstTimer);
            SetTimer(window_, kRepeatTimer, kRepeatPeriod);
            return false;
        }
        return id == kRepeatTimer;
    }
    void Stop() {
        if (!window_) return;
        KillTimer(window_, kFirstTimer);
        KillTimer(window_, kRepeatTimer);
        window_ = nullptr;
    }

  private:
    HWND window_ = nullptr;
};

}  // namespace controls
