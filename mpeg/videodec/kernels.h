// The inner loops that have a vector form, and the choice between the two by processor.
#pragma once

#include <cstdint>

#include "mpeg/videodec/idct.h"

namespace videodec {

struct Kernels {
    void (*idct)(Block& block);
    // Both clip to 0..255.
    void (*putBlock)(const Block& block, uint8_t* samples, int stride);
    void (*addBlock)(const Block& block, uint8_t* samples, int stride);
    void (*convertRow)(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint8_t* bgr,
                       int width);
};

const Kernels& PlainKernels();
// Null on a processor without AVX2.
const Kernels* Avx2Kernels();
const Kernels& FastestKernels();

}  // namespace videodec
