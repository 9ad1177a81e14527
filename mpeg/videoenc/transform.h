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
// The integer inverse DCT, in place; the output is limited to -256 to 255. The plain form.
void Idct(CoefficientBlock& block);
void IdctPlain(int16_t* block);

}  // namespace videoenc
