#include "mpeg/videodec/frame_count.h"

#include "mpeg/video_tables/video_tables.h"
#include "mpeg/videodec/unit_reader.h"

// The time code of the last group would be quicker, but the two ends of a file cannot show that it
// was not cut or joined in between, and a low count loses frames.
int32_t CountMpegFrames(const std::string& path) {
    videodec::UnitReader units;
    if (units.Open(path) != kOk) return 0;
    int32_t pictures = 0;
    for (; units.Peek() != nullptr && pictures < INT32_MAX; units.Advance()) {
        if (units.Peek()->code == kPictureStartCode) ++pictures;
    }
    return pictures;
}
