// Decodes the slices and macroblocks of a picture (ISO/IEC 11172-2, clauses 2.4.2.6 and 2.4.2.7).
#pragma once

#include <cstdint>
#include <span>

#include "mpeg/videodec/headers.h"
#include "mpeg/videodec/picture.h"

namespace videodec {

struct PictureInProgress {
    const SequenceHeader& sequence;
    PictureHeader header;
    Picture& picture;
    const Picture& forwardReference;
    const Picture& backwardReference;  // the latest reference, in a picture of any type
    int macroblocksDone = 0;
};

// False for a slice with a forbidden value or a macroblock outside the picture. One that is cut
// short just ends early.
[[nodiscard]] bool DecodeSlice(PictureInProgress& target, int verticalPosition,
                               std::span<const uint8_t> data);

// Takes what no slice has covered before the address from the latest reference.
void ConcealUpTo(PictureInProgress& target, int address);

}  // namespace videodec
