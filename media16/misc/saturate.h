// Storing a figure in a field that may be too narrow for it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

template <typename Field>
constexpr Field Saturate(uint64_t value) {
    return static_cast<Field>(std::min<uint64_t>(value, std::numeric_limits<Field>::max()));
}
