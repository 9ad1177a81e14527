// The program's own message loop, run by a test until what it waits for has happened.
#pragma once

#include <cstdint>
#include <functional>

#include "app/shell/shell.h"

// False when the time ran out first.
inline bool RunUntil(const std::function<bool()>& done, int milliseconds) {
    const int64_t end = GetTickCount() + milliseconds;
    while (!done() && GetTickCount() < end) {
        MSG message;
        while (PeekMessage(message, PeekMode::kRemove)) {
            if (!IsDialogMessage(TheShell().dialog, message)) {
                TranslateMessage(message);
                DispatchMessage(message);
            }
        }
        WaitMessage(10);
    }
    return done();
}
