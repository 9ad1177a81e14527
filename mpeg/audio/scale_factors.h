// The encoder's choice of scale factors, and the quantising of subband samples against them.
#pragma once

#include "mpeg/audio/frame_params.h"

// The index of the smallest scale factor that is not below the samples' peak.
uint8_t scf_calc(const SampleRun& samples);

// Layer II: lets parts with like scale factors share the largest (table 3-C.4).
void scfsi_choose(const mpa_frame_params& params, SideInfo& side);

SampleRun js_mono_mix(const SampleRun& left, const SampleRun& right);

// Codes from 0 to steps - 1.
CodeRun quantize(const SampleRun& samples, int scaleIndex, int steps);
