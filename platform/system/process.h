// Starting other programs, and the clock.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

// Starts arguments[0], looked up in PATH when it has no directory, and does not wait for it. No
// shell sees the arguments. A start that fails leaves its reason in errno.
bool StartProgram(std::span<const std::string> arguments);

// For test equipment: every start goes to `starter` instead. Null restores real starts.
void RedirectProgramStarts(std::function<bool(std::span<const std::string>)> starter);

// Milliseconds on a clock that never steps back.
int64_t GetTickCount();
