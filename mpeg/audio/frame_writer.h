// Writes the fields of an audio frame, in the order of these functions (ISO/IEC 11172-3, 2.4.1).
#pragma once

#include "mpeg/audio/bit_stream.h"
#include "mpeg/audio/frame_params.h"

void frame_header_write(const mpa_header& header, bit_stream& bs);
void alloc_write(const mpa_frame_params& params, const SideInfo& side, bit_stream& bs);

void scf_write_l1(const mpa_frame_params& params, const SideInfo& side, bit_stream& bs);
void scf_write_l2(const mpa_frame_params& params, const SideInfo& side, bit_stream& bs);

// Once for each part.
void samples_write_l1(const CodedSubbands& coded, const PartCodes& codes, bit_stream& bs);
void samples_write_l2(const CodedSubbands& coded, const PartCodes& codes, bit_stream& bs);
