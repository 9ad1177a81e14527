// The records that the program and the media library exchange through the bridge.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/system/media_formats.h"

// The caller's buffers for a chosen path and for the name of an audio format.
constexpr size_t kBrowseResultSize = 4096;
constexpr size_t kCodecNameSize = 48;

// In: kFrameRequestResample in biSize asks for frames of biWidth x biHeight, anything else for the
// stream's own size. Out: the header of the 24-bit frames that will be delivered.
using FrameRequest = BITMAPINFOHEADER;
constexpr uint32_t kFrameRequestResample = 3;

// A stream's time base and the range of it that is open. As a request for audio: `scale` is the
// file's number of video frames (0 for all of the audio), `start` and `length` a range of them.
struct AviTiming {
    uint32_t scale;
    uint32_t rate;
    uint32_t start;
    uint32_t length;
};

// Describes a decoded source to the AVI save.
struct AviSaveRecord {
    uint32_t scale;
    uint32_t rate;
    uint32_t start;
    uint32_t length;
    uint32_t words[4];    // the caller's; the save does not read them
    uint32_t audioBytes;  // of PCM in the audio source file; 0: no audio
};
static_assert(sizeof(AviSaveRecord) == 36);

struct WaveReadInfo {
    WAVEFORMATEX deliveredFormat;
    uint16_t reserved1;
    WAVEFORMATEX fileFormat;
    uint16_t reserved2;
    uint32_t dataBytes;
    uint32_t sampleFrames;
    // Over all channels, once the rate is raised to an MPEG rate. Saturates at UINT32_MAX.
    uint32_t samplesToDeliver;
    uint16_t fileHandle;
    uint16_t streamHandle;
};
static_assert(sizeof(WaveReadInfo) == 56);

// What the formats of one audio format tag offer.
struct AcmFormatCaps {
    uint16_t stereo;
    uint16_t has8Bits;
    uint16_t has16Bits;
    uint16_t otherBits;
    uint16_t has11kHz;
    uint16_t has22kHz;
    uint16_t has44kHz;
    uint16_t unused;
    uint32_t otherRate;
};
static_assert(sizeof(AcmFormatCaps) == 20);
