// The table of installed audio formats.
#pragma once

#include <cstdint>
#include <span>

#include "platform/media/acm.h"
#include "platform/media/codecs/libav.h"

// How a format's bytes divide into the pieces that a decoder takes.
enum class AudioFraming {
    kSamples,  // anywhere between sample frames
    kBlocks,   // nBlockAlign bytes each
    kMp3Frames,
    kAc3Frames,
};

struct AudioDriver {
    uint16_t tag;
    const char* name;
    AcmSupport support;
    AVCodecID codec;
    AudioFraming framing;
    int maxChannels;
    // The format that it writes; null for PCM and where it only reads.
    WaveFormat (*makeFormat)(uint32_t rate, int channels);
};

std::span<const AudioDriver> AudioDrivers();
const AudioDriver* FindAudioDriver(uint16_t tag);
// Null also when the format's numbers make no sense for its tag.
const AudioDriver* FindAudioDriver(const WaveFormat& format);

// The bytes of one sample of every channel, for kSamples framing. nBlockAlign is not to be trusted.
int SampleFrameSize(const WaveFormat& format);
