// The colours of each frame of a stream whose palette changes along the way.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/media/avi/avi_objects.h"

class PaletteTrack {
  public:
    PaletteTrack(const AviStream& stream, const ColorTable& first);

    // Frames count from 0 and may come in any order. Nothing on a read error.
    std::optional<ColorTable> ColorsAt(int64_t frame);

  private:
    bool ApplyNextChange();

    const AviStream& stream_;
    ColorTable colors_;
    size_t applied_ = 0;
    // The colours after every so many changes, so that a step back replays only a few.
    std::vector<ColorTable> checkpoints_;
};
