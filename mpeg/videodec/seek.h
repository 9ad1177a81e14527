// Brings a decoder to the nearest point from which it reaches a frame.
#pragma once

#include <cstdint>

#include "mpeg/videodec/gop_index.h"
#include "mpeg/videodec/video_decoder.h"

namespace videodec {

// An entry that does not fit the file costs time only: decoding then starts at the beginning.
[[nodiscard]] ResultCode SeekGopForFrame(VideoDecoder& decoder, const GopIndex& index,
                                         int32_t frame);
[[nodiscard]] ResultCode SeekSectionStart(VideoDecoder& decoder, const GopIndexEntry& stored,
                                          int32_t firstFrame);

}  // namespace videodec
