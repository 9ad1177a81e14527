// From a function number to the routine that does the work.
#pragma once

#include <cstdint>
#include <optional>

#include "include/thunk_calls.h"
#include "media16/arguments.h"

// Each gives nothing for a number that is not among its own.
std::optional<uint32_t> DispatchFileCall(ThunkFunctionId id, Arguments arguments);
std::optional<uint32_t> DispatchDialogCall(ThunkFunctionId id, Arguments arguments);
