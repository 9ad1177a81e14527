// Writes MPEG-1 video streams bit by bit, to reach what no encoder would write.
#pragma once

#include <array>
#include <vector>

#include "include/progress.h"
#include "mpeg/video_tables/video_tables.h"
#include "mpeg/videodec/reconstruction.h"
#include "tests/support/temp_dir.h"

struct TestCoefficient {
    int run;
    int level;
};

struct TestMacroblock {
    int address = 0;
    int flags = kMbIntra;
    int quantiser = 8;
    videodec::MotionVector forward;
    videodec::MotionVector backward;
    int pattern = 63;
    std::array<int, 6> dc{128, 128, 128, 128, 128, 128};  // sample values
    std::vector<TestCoefficient> coefficients;            // of every coded block
    int stuffing = 0;
};

struct TestSequence {
    int width = 16;
    int height = 16;
    int rateCode = 3;
    int intraWeight = 0;  // loads a flat matrix unless 0
};

struct TestPicture {
    PictureType type = PictureType::kIntra;
    int temporalReference = 0;
    int fCode = 1;
    bool fullPel = false;
};

class StreamBuilder {
  public:
    StreamBuilder& Sequence(const TestSequence& sequence);
    StreamBuilder& Group();
    StreamBuilder& Picture(const TestPicture& picture);
    // Addresses count from the start of the slice's row.
    StreamBuilder& Slice(const std::vector<TestMacroblock>& macroblocks, int verticalPosition = 1,
                         int quantiser = 8);
    // A picture of one macroblock, all of one brightness.
    StreamBuilder& FlatPicture(PictureType type, int temporalReference, int brightness);
    StreamBuilder& StartCode(uint8_t code);
    StreamBuilder& Bits(uint32_t value, int count);

    const Bytes& Stream() const { return bytes_; }

  private:
    void Put(Vlc vlc) { Bits(vlc.code, vlc.length); }
    void PutMacroblock(const TestMacroblock& macroblock);
    void PutVector(videodec::MotionVector vector, videodec::MotionVector& predictor);
    void PutDc(int block, int value);
    void PutCoefficients(const TestMacroblock& macroblock);

    Bytes bytes_;
    int freeBits_ = 0;
    TestPicture picture_;
    videodec::MotionVector forward_;
    videodec::MotionVector backward_;
    std::array<int, 3> dc_{};
};

void AppendPackAndSystemHeader(Bytes& file);
// `body` is all that follows the length.
void AppendPacket(Bytes& file, uint8_t streamId, const Bytes& body);
// A system stream of the video, in packets of that many bytes.
Bytes Multiplex(const Bytes& video, size_t payloadSize);
