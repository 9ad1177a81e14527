// A byte-exact model of the system target decoder of ISO/IEC 11172-1 (2.4.2), run over a written
// system stream: each payload byte enters its stream's buffer when the SCR of its pack and the mux
// rate say it arrives, and each picture or audio frame leaves the buffer whole at its decoding
// time. It reads nothing but the stream, so it judges the multiplexer from outside.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "tests/support/temp_dir.h"

struct BufferReport {
    int64_t headerBound = 0;                // bytes, from the system header
    int64_t announced = 0;                  // bytes, the largest STD_buffer_size of its packets
    int64_t bytes = 0;                      // of the elementary stream
    int units = 0;                          // pictures or audio frames
    int lateUnits = 0;                      // not wholly in the buffer at their decoding time
    double latest = 0;                      // ticks by which the latest of them came too late
    int overflows = 0;                      // moments at which the buffer held more than announced
    int64_t peak = 0;                       // the most bytes it ever held
    std::array<int64_t, 10> peakByTenth{};  // by tenth of the stream's time
    int64_t largestStampGap = 0;            // ticks between two stamps that follow each other
};

struct TargetDecoderReport {
    std::string error;  // empty when the stream could be followed to its end code
    int64_t muxRate = 0;
    bool constrained = false;       // CSPS_flag
    bool videoConstrained = false;  // the sequence header's constrained_parameters_flag
    int64_t largestScrGap = 0;      // ticks between two packs that follow each other
    int offRate = 0;                // packs whose SCR departs from the mux rate of the one before
    int maxPacketsPerSecond = 0;    // in any second of arrivals, padding packets too
    int64_t paddingBytes = 0;       // whole packets of the padding stream
    // Whether the stream keeps within the constrained system parameters, so may say so.
    bool withinConstrained = false;
    BufferReport video;
    BufferReport audio;
};

TargetDecoderReport RunTargetDecoder(const Bytes& stream);

// Everything that a report says against its stream, or empty.
std::string TargetDecoderFaults(const TargetDecoderReport& report);
