/*
 * Supplies the table of plain loops and, at the first request for the fastest, settles on AVX2 or
 * plain for good.
 */
#include "mpeg/videodec/kernels.h"

#include "mpeg/videodec/colour.h"
#include "mpeg/videodec/reconstruction.h"

namespace videodec {

const Kernels& PlainKernels() {
    static constexpr Kernels kPlain = {MpegVidIdct, PutBlock, AddBlock, ConvertRow};
    return kPlain;
}

const Kernels& FastestKernels() {
    static const Kernels& fastest = Avx2Kernels() != nullptr ? *Avx2Kernels() : PlainKernels();
    return fastest;
}

}  // namespace videodec
