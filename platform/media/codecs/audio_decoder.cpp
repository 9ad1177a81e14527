/*
 * Collects incoming bytes in pending_, cuts whole pieces off the front as the driver's framing
 * demands, and appends them as interleaved 16-bit samples. PCM is converted directly; other
 * formats go through DecodePacket to libavcodec and come back through AppendFrame. What does not
 * yet make a whole piece waits in pending_ for the next Decode, so calls must follow the order of
 * the stream. The call marked as last drops any remainder.
 */
#include "platform/media/codecs/audio_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavcodec/ac3_parser.h>
}

namespace {

constexpr size_t kFrameHeaderSize = 8;  // enough to tell the size of an MP3 or AC-3 frame

struct FrameShape {
    size_t bytes;
    int samples;  // per channel
};

// Only layer III at the stream's own rate passes, which also keeps stray bytes from passing.
std::optional<FrameShape> Mp3FrameAt(std::span<const uint8_t> header, uint32_t streamRate) {
    constexpr uint32_t kRates[] = {44100, 48000, 32000, 0};
    // Indexed by the header's version bits: MPEG-2.5, reserved, MPEG-2, MPEG-1. The shift divides
    // the base rate, so 44100 becomes 22050 for MPEG-2 and 11025 for MPEG-2.5.
    constexpr int kRateShiftOfVersion[] = {2, -1, 1, 0};
    // The first row is for MPEG-1, the second for the lower versions. The zeros at both ends mark
    // the indexes that are turned down.
    constexpr int kKilobits[2][16] = {
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}};
    // Covers the last three sync bits and the two layer bits, leaving version and checksum bits
    // free.
    constexpr uint8_t kSyncAndLayerMask = 0xE6;
    constexpr uint8_t kSyncAndLayer3 = 0xE2;

    if (header[0] != 0xFF || (header[1] & kSyncAndLayerMask) != kSyncAndLayer3) return std::nullopt;
    const int shift = kRateShiftOfVersion[header[1] >> 3 & 3];
    const int kilobits = kKilobits[shift != 0][header[2] >> 4];
    // The negative shift of the reserved version is tested first, so it never reaches the >>
    // operator.
    if (shift < 0 || kilobits == 0 || kRates[header[2] >> 2 & 3] >> shift != streamRate) {
        return std::nullopt;
    }
    const int samples = shift == 0 ? 1152 : 576;
    const size_t padding = header[2] >> 1 & 1;
    // At 128 kbit/s and 44100 Hz this is 144 * 128 * 1000 / 44100 = 417 bytes, or 418 with
    // padding. The size includes the header, so it leads straight to the next frame.
    return FrameShape{samples / 8 * kilobits * 1000 / streamRate + padding, samples};
}

std::optional<FrameShape> Ac3FrameAt(std::span<const uint8_t> bytes) {
    constexpr int kSamples = 1536;
    if (bytes[0] != 0x0B || bytes[1] != 0x77) return std::nullopt;
    // libavcodec's bit readers may read beyond the data, so the header is parsed from a copy with
    // zeroed padding behind it.
    uint8_t header[kFrameHeaderSize + AV_INPUT_BUFFER_PADDING_SIZE] = {};
    std::copy_n(bytes.begin(), kFrameHeaderSize, header);
    uint8_t version = 0;
    uint16_t size = 0;
    if (av_ac3_parse_header(header, kFrameHeaderSize, &version, &size) != 0) return std::nullopt;
    // The lower bound makes TakeFrames move on by at least the header it has just read.
    return FrameShape{std::max<size_t>(size, kFrameHeaderSize), kSamples};
}

void AppendPcm(std::span<const uint8_t> bytes, int bits, std::vector<int16_t>& samples) {
    const size_t start = samples.size();
    samples.resize(start + bytes.size() / (bits / 8));
    if (bits == 16) {
        std::memcpy(samples.data() + start, bytes.data(), bytes.size());
        return;
    }
    // 8-bit PCM is unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
    std::ranges::transform(bytes, samples.data() + start,
                           [](uint8_t sample) { return (sample - 128) * 256; });
}

int16_t ToPcm(int16_t sample) {
    return sample;
}

int16_t ToPcm(float sample) {
    // Full scale does not fit: 1.0 scales to 32768 and is clamped to 32767 before the cast.
    return static_cast<int16_t>(std::lrint(std::clamp(sample * 32768.0f, -32768.0f, 32767.0f)));
}

// A frame with fewer channels than the stream repeats its last one.
template <typename Sample>
void AppendFrame(const AVFrame& frame, int channels, std::vector<int16_t>& samples) {
    // Planar frames keep each channel in a plane of its own, read one by one. Packed frames have a
    // single plane, where a channel's next sample lies `present` samples further on.
    const bool planar = av_sample_fmt_is_planar(static_cast<AVSampleFormat>(frame.format));
    const int present = frame.ch_layout.nb_channels;
    const size_t step = planar ? 1 : present;
    const size_t count = frame.nb_samples;
    const size_t start = samples.size();
    samples.resize(start + count * channels);
    for (int channel = 0; channel < channels; ++channel) {
        // For a mono frame in a stereo stream, both output channels read channel 0.
        const int from = std::min(channel, present - 1);
        const Sample* input = reinterpret_cast<const Sample*>(frame.data[planar ? from : 0]);
        if (!planar) input += from;
        for (size_t i = 0; i < count; ++i) {
            samples[start + i * channels + channel] = ToPcm(input[i * step]);
        }
    }
}

}  // namespace

std::optional<AudioDecoder> AudioDecoder::Open(const WaveFormat& format) {
    AudioDecoder decoder;
    // This check also rules out zero channels and zero block sizes, on which the Take methods rely
    // when they divide and loop.
    decoder.driver_ = FindAudioDriver(format);
    if (!decoder.driver_) return std::nullopt;
    decoder.format_ = format;
    decoder.channels_ = acmFormatSuggest(format)->nChannels;
    // codec_ stays null here, which is how TakeSamples knows to copy instead of decode.
    if (format.wFormatTag == WAVE_FORMAT_PCM) return decoder;

    const CodecPtr& codec = decoder.codec_ = NewCodec(avcodec_find_decoder(decoder.driver_->codec));
    if (!codec) return std::nullopt;
    codec->sample_rate = static_cast<int>(format.nSamplesPerSec);
    codec->block_align = format.nBlockAlign;
    codec->bits_per_coded_sample = format.wBitsPerSample;
    av_channel_layout_default(&codec->ch_layout, decoder.channels_);
    // Has the AC-3 decoder mix down to the suggested channels itself. It is set before OpenCodec,
    // as the decoder reads the option when it starts.
    if (format.wFormatTag == WAVE_FORMAT_AC3 &&
        av_opt_set_chlayout(codec->priv_data, "downmix", &codec->ch_layout, 0) != 0) {
        return std::nullopt;
    }
    if (!OpenCodec(codec)) return std::nullopt;
    return decoder;
}

bool AudioDecoder::Decode(std::span<const uint8_t> bytes, bool last,
                          std::vector<int16_t>& samples) {
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    // A view into pending_, which must not change until the Take method has shortened the view
    // from the front.
    std::span<const uint8_t> rest = pending_;
    bool decoded = false;
    switch (driver_->framing) {
        case AudioFraming::kSamples: decoded = TakeSamples(rest, samples); break;
        case AudioFraming::kBlocks: decoded = TakeBlocks(rest, last, samples); break;
        default: decoded = TakeFrames(rest, last, samples);
    }
    // Whatever the view no longer covers is erased: with 10 bytes pending and 2 left over, the
    // first 8 go. This happens after a failure too.
    pending_.erase(pending_.begin(), last ? pending_.end() : pending_.end() - std::ssize(rest));
    return decoded;
}

bool AudioDecoder::TakeSamples(std::span<const uint8_t>& bytes, std::vector<int16_t>& samples) {
    // With 16-bit stereo, a sample frame is 4 bytes, so of 1003 bytes 1000 are taken and 3 wait.
    const auto whole = bytes.first(bytes.size() - bytes.size() % SampleFrameSize(format_));
    bytes = bytes.subspan(whole.size());
    // Too few bytes for one sample frame is no failure, and no empty packet is sent to the codec.
    if (whole.empty()) return true;
    if (codec_) return DecodePacket(whole, samples);
    AppendPcm(whole, format_.wBitsPerSample, samples);
    return true;
}

bool AudioDecoder::TakeBlocks(std::span<const uint8_t>& bytes, bool last,
                              std::vector<int16_t>& samples) {
    for (const size_t size = format_.nBlockAlign; bytes.size() >= size;) {
        const auto block = bytes.first(size);
        bytes = bytes.subspan(size);
        if (!DecodePacket(block, samples)) return false;
    }
    // A stream may end in a short block, or in a few bytes that are none.
    if (last && !bytes.empty()) DecodePacket(bytes, samples);
    return true;
}

// Tags and filler lie between such frames, and a stream that was cut begins with frames that lean
// on lost ones. So only a stream without one good frame is a failure.
bool AudioDecoder::TakeFrames(std::span<const uint8_t>& bytes, bool last,
                              std::vector<int16_t>& samples) {
    while (bytes.size() >= kFrameHeaderSize) {
        const auto frame = driver_->framing == AudioFraming::kMp3Frames
                               ? Mp3FrameAt(bytes, format_.nSamplesPerSec)
                               : Ac3FrameAt(bytes);
        // The frame's end has not arrived yet, so it stays pending. On the last call Decode
        // discards it.
        if (frame && frame->bytes > bytes.size()) break;
        if (frame && DecodePacket(bytes.first(frame->bytes), samples)) {
            decodedAny_ = true;
        } else {
            skippedAny_ = true;
            // Silence keeps what follows in step with the picture.
            if (frame) samples.insert(samples.end(), size_t{1} * frame->samples * channels_, 0);
        }
        // Without a frame the search moves on by one byte until a header matches.
        bytes = bytes.subspan(frame ? frame->bytes : 1);
    }
    // Judged only at the end, from flags kept across calls. A stream with no bytes at all
    // succeeds.
    return !last || decodedAny_ || !skippedAny_;
}

bool AudioDecoder::DecodePacket(std::span<const uint8_t> bytes, std::vector<int16_t>& samples) {
    const PacketPtr packet = NewPacket(static_cast<int>(bytes.size()));
    std::ranges::copy(bytes, packet->data);
    if (avcodec_send_packet(codec_.get(), packet.get()) != 0) return false;
    bool received = false;
    // One packet may give several frames, so the decoder is emptied before the next packet is
    // sent.
    while (const FramePtr frame = ReceiveFrame(codec_)) {
        // Folds the planar formats into their packed counterparts, so two cases serve four
        // formats; AppendFrame looks at the layout again.
        switch (av_get_packed_sample_fmt(static_cast<AVSampleFormat>(frame->format))) {
            case AV_SAMPLE_FMT_S16: AppendFrame<int16_t>(*frame, channels_, samples); break;
            case AV_SAMPLE_FMT_FLT: AppendFrame<float>(*frame, channels_, samples); break;
            default: return false;
        }
        received = true;
    }
    // A packet that was accepted but gave no frame counts as undecoded: TakeFrames puts silence in
    // its place, while TakeBlocks stops with a failure.
    return received;
}
