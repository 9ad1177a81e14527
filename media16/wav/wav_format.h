// The chunk ids of a WAV file.
#pragma once

#include "platform/system/media_formats.h"

constexpr FOURCC kWaveForm = FourCC("WAVE");
constexpr FOURCC kWaveFormatChunk = FourCC("fmt ");
constexpr FOURCC kWaveFactChunk = FourCC("fact");
constexpr FOURCC kWaveDataChunk = FourCC("data");
