// The AVI save: 24-bit pictures at one rate and a file of PCM become an AVI file at another.
// A failure ends the save; only a complete file is left, or takes the place of an older one.
#pragma once

#include <cstdint>
#include <string>

#include "include/conversion_options.h"
#include "include/result_code.h"
#include "media16/vio2/save_plan.h"
#include "platform/media/dib_format.h"

[[nodiscard]] SaveResult AVISAVEBEGIN(const std::string& path, const MpegToAviOptions& options,
                                      const AviSaveSource& source);
// The picture fills the records of its time: none, one or several. Once the save has failed, every
// call repeats the failure.
[[nodiscard]] SaveResult AVISAVEFRAME(const DibView& picture, uint32_t sourceFrame);
// The file holds the frames that were given, however many were announced.
[[nodiscard]] SaveResult AVISAVEEND();

ResultCode MAPVIOERRORCODE(SaveResult result);
