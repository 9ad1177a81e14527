// Where the sound of a system stream starts against its pictures, from the first time stamps of
// the two streams that are decoded.
#pragma once

#include <cstdint>
#include <string>

#include "mpeg/audio/audio_jobs.h"
#include "mpeg/video_tables/video_tables.h"

// In step, unless both streams carry time stamps. The sound starts at the latest when the last of
// so many frames ends.
SoundTiming MpegSoundTiming(const std::string& path, const PictureRate& rate, int64_t frames);
