/*
 * Turns 16-bit samples into a format's bytes by one of two routes: PCM is copied or narrowed
 * directly, and the other formats go through a libavcodec encoder. Open picks the route and
 * refuses a format whose block size or bit depth the opened codec does not match. Encode gathers
 * samples in pending_ until whole blocks are there, and EncodeBlock appends one packet to the
 * caller's bytes for each. The call with `last` set pads and flushes what is left, so it must end
 * the stream.
 */
#include "platform/media/codecs/audio_encoder.h"

#include <algorithm>
#include <new>

#include "platform/media/codecs/audio_drivers.h"

namespace {

// 8-bit PCM is unsigned with its middle at 128, so -32768 becomes 0, 0 becomes 128 and 32767
// becomes 255. Any depth other than 16 takes this path.
void AppendPcm(std::span<const int16_t> samples, int bits, std::vector<uint8_t>& bytes) {
    if (bits == 16) {
        const auto* start = reinterpret_cast<const uint8_t*>(samples.data());
        bytes.insert(bytes.end(), start, start + samples.size_bytes());
        return;
    }
    for (const int sample : samples) bytes.push_back(static_cast<uint8_t>((sample >> 8) + 128));
}

}  // namespace

std::optional<AudioEncoder> AudioEncoder::Open(const WaveFormat& format) {
    const AudioDriver* driver = FindAudioDriver(format);
    if (!driver || driver->support == kAcmSupportDecodeOnly) return std::nullopt;
    AudioEncoder encoder;
    encoder.format_ = format;
    if (format.wFormatTag == WAVE_FORMAT_PCM) return encoder;

    const CodecPtr& codec = encoder.codec_ = NewCodec(avcodec_find_encoder(driver->codec));
    if (!codec) return std::nullopt;
    codec->sample_rate = static_cast<int>(format.nSamplesPerSec);
    // EncodeBlock writes int16_t values into the frame, so the first format that the encoder lists
    // must be a 16-bit one, planar or not.
    codec->sample_fmt = codec->codec->sample_fmts[0];
    av_channel_layout_default(&codec->ch_layout, format.nChannels);
    // Lets GSM run at other rates than 8000 Hz, as it does in WAV files.
    codec->strict_std_compliance = FF_COMPLIANCE_UNOFFICIAL;
    // Only ADPCM has a choice. Whatever came of it is checked below.
    av_opt_set_int(codec.get(), "block_size", format.nBlockAlign, AV_OPT_SEARCH_CHILDREN);
    // The encoder settles block_align while it opens, so the comparison has to come second.
    if (!OpenCodec(codec) || codec->block_align != format.nBlockAlign) return std::nullopt;
    if (format.wBitsPerSample !=
        driver->makeFormat(format.nSamplesPerSec, format.nChannels).wBitsPerSample) {
        return std::nullopt;
    }
    return encoder;
}

bool AudioEncoder::Encode(std::span<const int16_t> samples, bool last,
                          std::vector<uint8_t>& bytes) {
    if (!codec_) {
        AppendPcm(samples, format_.wBitsPerSample, bytes);
        return true;
    }
    const size_t block = static_cast<size_t>(codec_->frame_size) * format_.nChannels;
    // A frame_size of 0 means that the codec takes any number of samples, so nothing waits in
    // pending_.
    if (block == 0) return samples.empty() || EncodeBlock(samples, bytes);

    pending_.insert(pending_.end(), samples.begin(), samples.end());
    // Rounds up to whole blocks with zeros: with a block of 1010, 1500 samples grow to 2020, while
    // 0 stay 0.
    if (last) pending_.resize((pending_.size() + block - 1) / block * block);
    std::span<const int16_t> rest = pending_;
    bool encoded = true;
    for (; encoded && rest.size() >= block; rest = rest.subspan(block)) {
        encoded = EncodeBlock(rest.first(block), bytes);
    }
    // `rest` still points into pending_, so only its length is used here. A block that failed is
    // dropped too, because the loop steps past it before testing `encoded`.
    pending_.erase(pending_.begin(), pending_.end() - std::ssize(rest));
    return encoded;
}

bool AudioEncoder::EncodeBlock(std::span<const int16_t> samples, std::vector<uint8_t>& bytes) {
    const size_t channels = format_.nChannels;
    const FramePtr frame = NewFrame();
    frame->format = codec_->sample_fmt;
    frame->nb_samples = static_cast<int>(samples.size() / channels);
    av_channel_layout_default(&frame->ch_layout, format_.nChannels);
    if (av_frame_get_buffer(frame.get(), 0) != 0) throw std::bad_alloc();

    const size_t planes = av_sample_fmt_is_planar(codec_->sample_fmt) ? channels : 1;
    for (size_t plane = 0; plane < planes; ++plane) {
        auto* output = reinterpret_cast<int16_t*>(frame->data[plane]);
        // Planar stereo sends samples 0, 2, 4 to plane 0 and 1, 3, 5 to plane 1. With a single
        // plane the step is 1 and the order stays interleaved.
        for (size_t i = plane; i < samples.size(); i += planes) *output++ = samples[i];
    }
    const PacketPtr packet = NewPacket();
    if (!EncodeFrame(codec_, *frame, *packet)) return false;
    bytes.insert(bytes.end(), packet->data, packet->data + packet->size);
    return true;
}
