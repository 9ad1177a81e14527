// Shares a frame's bits out among its subbands, always to the one whose noise is most audible
// (ISO/IEC 11172-3, C.1.5.1.6 and C.1.5.2.7).
#pragma once

#include "mpeg/audio/frame_params.h"

// In dB.
using SignalToMask = PerChannel<PerSubband<double>>;

// Sets side.allocation; layer II reads side.scfsi. A joint-stereo frame becomes plain stereo when
// that has room enough, and otherwise shares no more subbands than it must.
void alloc_frame(const SignalToMask& smr, int frameBits, mpa_frame_params& params, SideInfo& side);
