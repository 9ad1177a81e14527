// How the information dialogs and the status panels word what is known about a source file.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "app/source_list.h"

// "99,999 Bytes" up to 100000 bytes, "120 KB" above.
std::string ByteCountText(uint32_t bytes);
std::string ChannelModeText(ChannelMode mode);
std::string LayerText(int32_t layer);
std::string AudioBitRateText(int32_t layer, int32_t bitRateIndex);
// PCM and Microsoft ADPCM by name, others by the codec's own name when it has one.
std::string FormatTagName(uint16_t formatTag, std::string_view codecName);

// The value fields of each information dialog, by control id. The AVI dialog also stores the
// duration and, when it has none, the description into the record. Its file name comes from the
// entry's path, since the record's name field holds only the first 63 bytes of a long one.
using DialogFields = std::map<int, std::string>;
DialogFields AviInfoFields(AviFileInfo& info, std::string_view path,
                           const std::optional<SourceFacts>& facts,
                           std::string_view audioCodecName);
DialogFields WavInfoFields(const WavFileInfo& info, const std::optional<SourceFacts>& facts,
                           std::string_view codecName);
DialogFields MpegInfoFields(const MpegFileInfo& info);
DialogFields Mp2InfoFields(const Mp2FileInfo& info);

// What the status panels show of one selected file; a panel without a value keeps its text.
struct StatusTexts {
    std::optional<std::string> time, track, frameRate, frameSize;
};
StatusTexts AviStatus(const AviFileInfo& info, const std::optional<SourceFacts>& facts);
StatusTexts WavStatus(const WavFileInfo& info, const std::optional<SourceFacts>& facts);
StatusTexts MpegStatus(const MpegFileInfo& info);
StatusTexts Mp2Status(const Mp2FileInfo& info);
