// Describes an AVI file for the source list and the information dialog.
#pragma once

#include <string>

#include "include/result_code.h"
#include "include/source_info.h"

// The name, file size and duration are the caller's to fill.
[[nodiscard]] ResultCode DescribeAvi(const std::string& path, AviFileInfo& info);
