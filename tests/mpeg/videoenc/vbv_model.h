// A model of the video buffering verifier for a constant-rate MPEG-1 video stream, written from
// the standard and not from the encoder: it reads nothing but the stream itself. Bits enter the
// buffer at the rate the sequence header declares, from the first bit of the stream on; each
// picture leaves it whole at its decoding time, together with the headers written before it.
// The first picture's vbv_delay fixes its decoding time, and every later picture is decoded one
// picture period after the one before it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct VbvPicture {
    int64_t arrivalBits = 0;   // where its picture start code ends
    int64_t bits = 0;          // removed at its decoding time: headers before it, picture, stuffing
    int vbvDelay = 0;          // as written
    double modelDelay = 0;     // 90 kHz ticks from the arrival of its start code to its decoding
    double lateBy = 0;         // seconds after its decoding time that its last bit arrives, or 0
    int64_t overflowBits = 0;  // bits beyond the buffer just before it leaves, or 0
};

struct VbvReport {
    std::string error;       // a stream that cannot be modelled; empty otherwise
    int64_t bitRate = 0;     // bit/s, as declared
    int64_t bufferBits = 0;  // vbv_buffer_size x 16384
    double pictureRate = 0;
    std::vector<VbvPicture> pictures;  // in coding order

    int late = 0;  // pictures not in the buffer whole at their decoding time
    double mostLate = 0;
    int overflows = 0;
    int64_t mostOverflow = 0;
    int unknownDelays = 0;  // vbv_delay 0xFFFF, which a constant-rate stream never writes
    int wrongDelays = 0;    // off from the model by more than a tick of rounding
    double mostWrong = 0;   // ticks

    bool Clean() const {
        return error.empty() && !pictures.empty() && late == 0 && overflows == 0 &&
               unknownDelays == 0 && wrongDelays == 0;
    }
    // One line for a failed expectation.
    std::string Summary() const;
};

VbvReport CheckVbv(std::span<const uint8_t> videoStream);
