/*
 * Packs a finished SideInfo and its codes into the bit stream, using the same traversals as the
 * reader so that both agree on field order. Values go out as they are, so each must already fit
 * its field.
 */
#include "mpeg/audio/frame_writer.h"

void frame_header_write(const mpa_header& header, bit_stream& bs) {
    bs_put(bs, MpaHeaderWord(header), kMpaHeaderBytes * 8);
}

void alloc_write(const mpa_frame_params& params, const SideInfo& side, bit_stream& bs) {
    for (int sb = 0; sb < params.sblimit; ++sb) {
        // Only channel 0's allocation is sent for a joint subband, so channel 1's must equal it;
        // otherwise the scale factor loops would visit other subbands than the reader does.
        for (int ch = 0; ch < params.CodedChannels(sb); ++ch) {
            bs_put(bs, side.allocation[ch][sb], params.Row(sb).fieldBits);
        }
    }
}

void scf_write_l1(const mpa_frame_params& params, const SideInfo& side, bit_stream& bs) {
    ForEachAllocated(params, side, [&](int ch, int sb) {
        bs_put(bs, side.scale_index[ch][0][sb], kScaleIndexBits);
    });
}

void scf_write_l2(const mpa_frame_params& params, const SideInfo& side, bit_stream& bs) {
    ForEachAllocated(params, side, [&](int ch, int sb) {
        bs_put(bs, static_cast<uint32_t>(side.scfsi[ch][sb]), kScfsiBits);
    });
    // A second pass, since the selections of all subbands precede the first index.
    ForEachAllocated(params, side, [&](int ch, int sb) {
        for (int part = 0; part < kMaxParts; ++part) {
            if (SendsScale(side.scfsi[ch][sb], part)) {
                bs_put(bs, side.scale_index[ch][part][sb], kScaleIndexBits);
            }
        }
    });
}

void samples_write_l1(const CodedSubbands& coded, const PartCodes& codes, bit_stream& bs) {
    for (int block = 0; block < kPartBlocks; ++block) {
        for (const auto& [ch, sb, entry] : coded) bs_put(bs, codes[ch][sb][block], entry.bits);
    }
}

void samples_write_l2(const CodedSubbands& coded, const PartCodes& codes, bit_stream& bs) {
    for (int block = 0; block < kPartBlocks; block += kGranuleBlocks) {
        for (const auto& [ch, sb, entry] : coded) {
            const int32_t* three = &codes[ch][sb][block];
            if (entry.group == 1) {
                // The first sample is the lowest digit: 2, 2, 1 with 3 steps becomes 2 + 3 * (2 +
                // 3 * 1) = 17. A code of `steps` or more would carry into the next digit.
                bs_put(bs, three[0] + entry.steps * (three[1] + entry.steps * three[2]),
                       entry.bits);
            } else {
                for (int i = 0; i < kGranuleBlocks; ++i) bs_put(bs, three[i], entry.bits);
            }
        }
    }
}
