/*
 * Decodes allocations, scale factor selection, scale indices and sample codes into SideInfo and
 * PartCodes. Each step depends on the one before: allocations decide which subbands have scale
 * factors, and the selection decides how many indices follow.
 */
#include "mpeg/audio/frame_reader.h"

#include <algorithm>

void alloc_read(bit_stream& bs, const mpa_frame_params& params, SideInfo& side) {
    for (int sb = 0; sb < params.sblimit; ++sb) {
        for (int ch = 0; ch < params.CodedChannels(sb); ++ch) {
            side.allocation[ch][sb] = static_cast<uint8_t>(bs_get(bs, params.Row(sb).fieldBits));
        }
        // Joint channels share the allocation but have scale factors of their own, so channel 1
        // needs the copy to be visited later.
        if (params.IsJoint(sb)) side.allocation[1][sb] = side.allocation[0][sb];
    }
}

void scfsi_read(bit_stream& bs, const mpa_frame_params& params, SideInfo& side) {
    ForEachAllocated(params, side, [&](int ch, int sb) {
        side.scfsi[ch][sb] = static_cast<Scfsi>(bs_get(bs, kScfsiBits));
    });
}

void scf_read(bit_stream& bs, const mpa_frame_params& params, SideInfo& side) {
    ForEachAllocated(params, side, [&](int ch, int sb) {
        uint32_t index = 0;
        for (int part = 0; part < params.parts; ++part) {
            // Part 0 always sends an index, and a part that sends none repeats the last one. With
            // kFirstTwo, parts 0 and 2 are read and part 1 reuses part 0's.
            if (SendsScale(side.scfsi[ch][sb], part)) index = bs_get(bs, kScaleIndexBits);
            side.scale_index[ch][part][sb] = static_cast<uint8_t>(index);
        }
    });
}

void samples_read_l1(bit_stream& bs, const CodedSubbands& coded, PartCodes& codes) {
    for (int block = 0; block < kPartBlocks; ++block) {
        for (const auto& [ch, sb, entry] : coded) {
            codes[ch][sb][block] = static_cast<int32_t>(bs_get(bs, entry.bits));
        }
    }
}

void samples_read_l2(bit_stream& bs, const CodedSubbands& coded, PartCodes& codes) {
    for (int block = 0; block < kPartBlocks; block += kGranuleBlocks) {
        for (const auto& [ch, sb, entry] : coded) {
            int32_t* three = &codes[ch][sb][block];
            if (entry.group == 1) {
                const int steps = entry.steps;
                const auto code = static_cast<int32_t>(bs_get(bs, entry.bits));
                const int32_t upper = code / steps;
                three[0] = code % steps;
                three[1] = upper % steps;
                // With 3 steps, code 17 unpacks to 2, 2, 1. Five bits can also hold 27 to 31,
                // where this quotient reaches 3, hence the clamp to 2.
                three[2] = std::min(upper / steps, steps - 1);
            } else {
                for (int i = 0; i < kGranuleBlocks; ++i) {
                    three[i] = static_cast<int32_t>(bs_get(bs, entry.bits));
                }
            }
        }
    }
}
