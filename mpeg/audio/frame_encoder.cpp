/*
 * Encodes one frame per call: the PCM is filtered into subbands, the psychoacoustic model rates
 * the same samples, and the bit allocation weighs the two against the frame's size before anything
 * is written. Past samples, filter history and the padding balance carry over between calls, so an
 * encoder serves one stream and takes its frames in order. The frame is then packed and filled up
 * with zeros to the length its header implies.
 */
#include "mpeg/audio/frame_encoder.h"

#include <algorithm>
#include <cmath>

#include "mpeg/audio/bit_allocation.h"
#include "mpeg/audio/frame_writer.h"
#include "mpeg/audio/scale_factors.h"

namespace {

// Layer I filters this far behind the model, which centres the model's block on the frame.
constexpr int kLayer1FilterDelay = 64;

// Layer II at 44.1 kHz and 128 kbit/s needs 1152 / 44.1 * 16 = 417.96 slots, so the result is
// about 0.96; at 48 kHz it is exactly 384 and the result is 0.
double SlotFraction(const mpa_header& header) {
    const double kHz = MpaSampleRate(header) / 1000.0;
    const double bitRate = MpaBitRate(header.layer, header.bitrate_index);
    const double slots =
        MpaFrameSamples(header.layer) / kHz * (bitRate / (MpaSlotBytes(header.layer) * 8));
    return slots - std::trunc(slots);
}

void PutZerosUpTo(bit_stream& bs, int64_t end) {
    constexpr int64_t kMostAtOnce = 32;
    while (bs_total_bits(bs) < end) {
        bs_put(bs, 0, static_cast<int>(std::min(end - bs_total_bits(bs), kMostAtOnce)));
    }
}

}  // namespace

FrameEncoder::FrameEncoder(const mpa_header& header)
    : header_(header),
      slotFraction_(SlotFraction(header)),
      slotLag_(-slotFraction_),
      psyTables_(MpaSampleRate(header)) {}

void FrameEncoder::Encode(std::span<const int16_t> pcm, bit_stream& bs) {
    // Comes first, because the parameters and the frame length below are both derived from the
    // header with its padding bit.
    header_.padding_bit = NextPadding();
    const int layer = header_.layer;
    mpa_frame_params params =
        frame_params_derive(header_, MpaBitRate(layer, header_.bitrate_index));
    TakePcm(pcm, params);

    SideInfo side;
    Filter(params, side);
    if (layer == 2) scfsi_choose(params, side);

    SignalToMask smr{};
    for (int ch = 0; ch < params.channels; ++ch) {
        smr[ch] = psy2_analyse(psyTables_, channels_[ch].psy, channels_[ch].pcm, layer);
    }
    const int frameBits = MpaFrameBytes(header_) * 8;
    alloc_frame(smr, frameBits, params, side);

    // The stream may already hold earlier frames, so the end is counted from the present position.
    const int64_t end = bs_total_bits(bs) + frameBits;
    Pack(params, side, bs);
    PutZerosUpTo(bs, end);
}

// Pads just often enough for the average length to come out right. With a fraction of 0.75 the lag
// runs -0.75, -0.5, -0.25, 0: three frames are padded, the fourth is not, and the lag is back at
// -0.75.
bool FrameEncoder::NextPadding() {
    if (slotFraction_ == 0) return false;
    const bool pad = slotLag_ <= slotFraction_ - 1;
    slotLag_ += pad ? 1 - slotFraction_ : -slotFraction_;
    return pad;
}

void FrameEncoder::TakePcm(std::span<const int16_t> pcm, const mpa_frame_params& params) {
    const int samples = MpaFrameSamples(header_.layer);
    for (int ch = 0; ch < params.channels; ++ch) {
        auto& row = channels_[ch].pcm;
        // Moves the newest kPsyPastSamples to the front as the past of this frame; the loop below
        // overwrites what lies behind them.
        std::shift_left(row.begin(), row.begin() + kPsyPastSamples + samples, samples);
        for (int i = 0; i < samples; ++i) row[kPsyPastSamples + i] = pcm[i * params.channels + ch];
    }
}

void FrameEncoder::Filter(const mpa_frame_params& params, SideInfo& side) {
    const int start = kPsyPastSamples - (header_.layer == 1 ? kLayer1FilterDelay : 0);
    for (int ch = 0; ch < params.channels; ++ch) {
        Channel& channel = channels_[ch];
        for (int part = 0; part < params.parts; ++part) {
            const auto pcm = std::span(channel.pcm).subspan(start + part * kPartSamples);
            ana_filter_step(channel.filter, pcm.first<kPartSamples>(), channel.sb_sample[part]);
            for (int sb = 0; sb < params.sblimit; ++sb) {
                side.scale_index[ch][part][sb] = scf_calc(channel.sb_sample[part][sb]);
            }
        }
    }
}

// A joint subband carries the shape of the mix; each channel's own scale factors give its level.
void FrameEncoder::QuantizePart(const mpa_frame_params& params, const SideInfo& side,
                                const CodedSubbands& coded, int part, PartCodes& codes) const {
    for (const auto& [ch, sb, entry] : coded) {
        const SampleRun& own = channels_[ch].sb_sample[part][sb];
        if (params.IsJoint(sb)) {
            const SampleRun mix = js_mono_mix(own, channels_[1].sb_sample[part][sb]);
            // The mix is quantized against its own peak level, not a channel's, so the codes use
            // the full range whatever the two levels are.
            codes[ch][sb] = quantize(mix, scf_calc(mix), entry.steps);
        } else {
            codes[ch][sb] = quantize(own, side.scale_index[ch][part][sb], entry.steps);
        }
    }
}

void FrameEncoder::Pack(const mpa_frame_params& params, const SideInfo& side,
                        bit_stream& bs) const {
    const bool layer1 = header_.layer == 1;
    // Uses the header in params, which alloc_frame and the writers below also work from. The calls
    // follow the order of the fields in the frame.
    frame_header_write(params.header, bs);
    alloc_write(params, side, bs);
    (layer1 ? scf_write_l1 : scf_write_l2)(params, side, bs);

    const CodedSubbands coded(params, side);
    PartCodes codes;
    for (int part = 0; part < params.parts; ++part) {
        QuantizePart(params, side, coded, part, codes);
        (layer1 ? samples_write_l1 : samples_write_l2)(coded, codes, bs);
    }
}
