// The sample and coefficient work of the encoder: prediction from the reconstructed references,
// residual and forward DCT, quantisation, and the inverse path that rebuilds what a decoder sees.
#pragma once

#include <cstdint>

#include "mpeg/videoenc/encoder_state.h"

namespace videoenc {

// The prediction of every macroblock, by its type and vectors.
void Predict(const PictureContext& picture, const Frame& oldReference, const Frame& newReference,
             Frame& prediction);
// Residual and forward DCT of every block.
void Transform(const PictureContext& picture, const Frame& prediction, const Frame& source);
// Inverse quantisation, inverse DCT and the prediction added back into `reconstructed`.
void InverseTransform(const PictureContext& picture, const Frame& prediction, Frame& reconstructed);

// Quantisation in place with quantiser `mquant` (even, 2 to 62). QuantInter answers whether a
// coefficient stayed non-zero.
void QuantIntra(CoefficientBlock& block, int mquant);
bool QuantInter(CoefficientBlock& block, int mquant);
void DequantIntra(CoefficientBlock& block, int mquant);
void DequantInter(CoefficientBlock& block, int mquant);
// The integer inverse DCT, in place; the output is limited to -256 to 255.
void Idct(CoefficientBlock& block);

// The plain forms of the kernels of this stage.
void QuantIntraPlain(int16_t* block, int mquant);
bool QuantInterPlain(int16_t* block, int mquant);
void DequantIntraPlain(int16_t* block, int mquant);
void DequantInterPlain(int16_t* block, int mquant);
void IdctPlain(int16_t* block);
// An 8 x 8 block of two pictures `stride` samples wide: source - prediction, answering whether
// any difference is non-zero; and prediction + residual limited to 0 to 255.
bool SubtractBlockPlain(const uint8_t* source, const uint8_t* prediction, int stride,
                        int16_t* residual);
void AddBlockPlain(const int16_t* residual, const uint8_t* prediction, int stride, uint8_t* out);

}  // namespace videoenc
