// Reporting a result: a message box, or during a batch two lines in the status list and the log.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/app_state.h"
#include "include/result_code.h"

// Nothing for a code below 3. A name is appended to 101 and 102 and fills the %s of 132 and 138;
// a code without a text of its own is told by number.
std::optional<std::string> ResultMessageText(ResultCode code,
                                             std::optional<std::string_view> name = std::nullopt);

void ErrorMessage(AppState& app, ResultCode code,
                  std::optional<std::string_view> name = std::nullopt);

// A string-table text with its "%s" filled, or only the text.
std::string FormatString(int id, std::optional<std::string_view> text = std::nullopt);
