// Reads the fields that follow an audio frame's header, in the order of these functions
// (ISO/IEC 11172-3, 2.4.1). Whatever the bits are, every value fits the table that it indexes.
#pragma once

#include "mpeg/audio/bit_stream.h"
#include "mpeg/audio/frame_params.h"

void alloc_read(bit_stream& bs, const mpa_frame_params& params, SideInfo& side);
// Layer II only.
void scfsi_read(bit_stream& bs, const mpa_frame_params& params, SideInfo& side);
void scf_read(bit_stream& bs, const mpa_frame_params& params, SideInfo& side);

// Once for each part.
void samples_read_l1(bit_stream& bs, const CodedSubbands& coded, PartCodes& codes);
void samples_read_l2(bit_stream& bs, const CodedSubbands& coded, PartCodes& codes);
