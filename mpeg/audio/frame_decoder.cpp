/*
 * Decodes one frame at a time: the side information is read and checked first, then the samples
 * part by part, and each part is scaled and run through the synthesis filter into the PCM buffer.
 * The filters carry their history from frame to frame, so a decoder serves one stream and takes
 * its frames in order. The returned samples lie in the decoder's own buffer.
 */
#include "mpeg/audio/frame_decoder.h"

#include <algorithm>

#include "mpeg/audio/crc16.h"
#include "mpeg/audio/frame_reader.h"

namespace {

// False when the CRC does not match.
bool ReadSideInfo(bit_stream& bs, const AudioFrame& frame, const mpa_frame_params& params,
                  SideInfo& side) {
    bs_skip(bs, kMpaHeaderBytes * 8);
    const uint32_t checkWord = frame.header.is_protected ? bs_get(bs, kCrcBits) : 0;
    const int64_t start = bs_total_bits(bs);
    alloc_read(bs, params, side);
    if (frame.header.layer == 2) scfsi_read(bs, params, side);
    // Measured before the scale factors are read, because the check word does not cover them.
    const auto protectedBits = static_cast<int>(bs_total_bits(bs) - start);
    scf_read(bs, params, side);
    return !frame.header.is_protected || crc_frame(frame.bytes, protectedBits) == checkWord;
}

// The standard's C (fraction + D) is (2 code + 1 - steps) / steps.
SampleRun dequantize(const CodeRun& codes, int steps, int scaleIndex) {
    // With 3 steps the codes 0, 1 and 2 become -2/3, 0 and 2/3 of the scale factor.
    const double unit = kScaleFactors[scaleIndex] / steps;
    SampleRun samples;
#pragma omp simd
    for (int t = 0; t < kPartBlocks; ++t) samples[t] = (2 * codes[t] + 1 - steps) * unit;
    return samples;
}

void DequantizePart(const mpa_frame_params& params, const SideInfo& side,
                    const CodedSubbands& coded, const PartCodes& codes, int part,
                    PerChannel<SubbandSamples>& samples) {
    for (const auto& [ch, sb, entry] : coded) {
        // A joint subband has one set of codes for both channels. They are scaled twice, by each
        // channel's own scale factor.
        const int lastSharing = params.IsJoint(sb) ? 1 : ch;
        for (int to = ch; to <= lastSharing; ++to) {
            samples[to][sb] =
                dequantize(codes[ch][sb], entry.steps, side.scale_index[to][part][sb]);
        }
    }
}

}  // namespace

std::span<const int16_t> FrameDecoder::Decode(const AudioFrame& frame) {
    const mpa_frame_params params = frame_params_derive(frame.header, frame.bitRate);
    const auto pcm = std::span(pcm_).first(params.parts * kPartSamples * params.channels);
    bit_stream bs;
    bs_open_read(bs, frame.bytes);
    SideInfo side;
    if (!ReadSideInfo(bs, frame, params, side)) {
        // Returns before the filters run, so their history stays as the last frame that passed
        // left it.
        std::ranges::fill(pcm, 0);
        return pcm;
    }

    const CodedSubbands coded(params, side);
    PartCodes codes;
    PerChannel<SubbandSamples> samples{};
    for (int part = 0; part < params.parts; ++part) {
        (frame.header.layer == 1 ? samples_read_l1 : samples_read_l2)(bs, coded, codes);
        // The zeros past the end of a cut frame would be codes for the loudest negative value.
        if (bs.end_flag) {
            // The filter still runs on this silence, so what its history holds of earlier blocks
            // can ring out.
            samples = {};
        } else {
            DequantizePart(params, side, coded, codes, part, samples);
        }
        for (int ch = 0; ch < params.channels; ++ch) {
            // Channels interleave by offset and stride: in stereo, channel 1 of part 2 starts at 2
            // * 384 * 2 + 1 = 1537 and fills every second value.
            syn_filter_step(filters_[ch], samples[ch],
                            &pcm[part * kPartSamples * params.channels + ch], params.channels);
        }
    }
    return pcm;
}
