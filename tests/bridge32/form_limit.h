// Forms of AVI files made small, so that a test can fill several.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/media/avi_forms.h"

// Tells a test's lower limit of a form to the writers, for as long as it lives.
class AviFormLimit {
  public:
    explicit AviFormLimit(std::optional<int64_t> bytes) { SetAviFormLimitForTesting(bytes); }
    ~AviFormLimit() { SetAviFormLimitForTesting(std::nullopt); }
    AviFormLimit(const AviFormLimit&) = delete;
    AviFormLimit& operator=(const AviFormLimit&) = delete;
};
