// The spectrum of 1024 real samples, for the psychoacoustic model.
#pragma once

#include <array>

constexpr int kFftSize = 1024;
constexpr int kFftLines = kFftSize / 2 + 1;

template <int kSize>
struct ComplexArray {
    alignas(32) std::array<double, kSize> re;
    alignas(32) std::array<double, kSize> im;
};

// The samples come as half as many complex values: the even ones in `re`, the odd ones in `im`.
using FftInput = ComplexArray<kFftSize / 2>;
using Spectrum = ComplexArray<kFftLines>;

// The input is overwritten.
void RealFft(FftInput& samples, Spectrum& spectrum);
