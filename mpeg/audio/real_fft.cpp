// A complex transform of half the size in Stockham's order, which needs no bit reversal and whose
// every loop runs through memory in sequence.
#include "mpeg/audio/real_fft.h"

#include <cmath>
#include <numbers>

#include "mpeg/audio/vector_loops.h"

namespace {

constexpr int kPoints = kFftSize / 2;

// std::complex would check every product for infinities, which stops vectorising.
struct Complex {
    double re;
    double im;
};

Complex operator+(Complex a, Complex b) {
    return {a.re + b.re, a.im + b.im};
}

Complex operator-(Complex a, Complex b) {
    return {a.re - b.re, a.im - b.im};
}

Complex operator*(Complex a, Complex b) {
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

Complex TimesMinusI(Complex a) {
    return {a.im, -a.re};
}

template <int kSize>
Complex Load(const ComplexArray<kSize>& values, int index) {
    return {values.re[index], values.im[index]};
}

template <int kSize>
void Store(ComplexArray<kSize>& values, int index, Complex value) {
    values.re[index] = value.re;
    values.im[index] = value.im;
}

// exp(-2 pi i k step / kFftSize) for each k.
template <int kCount>
ComplexArray<kCount> MakeRoots(int step) {
    ComplexArray<kCount> roots;
    for (int k = 0; k < kCount; ++k) {
        const double angle = -2 * std::numbers::pi * k * step / kFftSize;
        Store(roots, k, {std::cos(angle), std::sin(angle)});
    }
    return roots;
}

constexpr int kQuarter = kPoints / 4;

struct Twiddles {
    // The first three powers of exp(-2 pi i / kPoints). The steps are even because MakeRoots
    // divides by kFftSize, which is twice kPoints. Indexed by `base`, which already contains the
    // stride, one set serves the passes of every stride.
    std::array<ComplexArray<kQuarter>, 3> butterfly{MakeRoots<kQuarter>(2), MakeRoots<kQuarter>(4),
                                                    MakeRoots<kQuarter>(6)};
    ComplexArray<kPoints> unpacking = MakeRoots<kPoints>(1);
};

// Splits each of kStride interleaved transforms into four of a quarter of the length.
template <int kStride>
void Radix4Pass(const FftInput& __restrict in, FftInput& __restrict out, const Twiddles& twiddles) {
    // The inputs lie kQuarter apart whatever the stride, and the results kStride apart. With
    // stride 4, base 4 and q 1 the pass reads 5, 133, 261 and 389 and writes 17, 21, 25 and 29. It
    // therefore needs two separate buffers.
    for (int base = 0; base < kQuarter; base += kStride) {
        for (int q = 0; q < kStride; ++q) {
            const Complex a = Load(in, base + q);
            const Complex b = Load(in, base + q + kQuarter);
            const Complex c = Load(in, base + q + 2 * kQuarter);
            const Complex d = Load(in, base + q + 3 * kQuarter);
            const Complex turned = TimesMinusI(b - d);
            const int first = 4 * base + q;
            Store(out, first, (a + c) + (b + d));
            Store(out, first + kStride, ((a - c) + turned) * Load(twiddles.butterfly[0], base));
            Store(out, first + 2 * kStride,
                  ((a + c) - (b + d)) * Load(twiddles.butterfly[1], base));
            Store(out, first + 3 * kStride, ((a - c) - turned) * Load(twiddles.butterfly[2], base));
        }
    }
}

// The radix-4 passes account for a factor of 256 of the 512 points, which leaves pairs. Their
// roots are all 1, so no twiddles are needed.
void LastPass(const FftInput& __restrict in, FftInput& __restrict out) {
    constexpr int kHalf = kPoints / 2;
    for (int q = 0; q < kHalf; ++q) {
        Store(out, q, Load(in, q) + Load(in, q + kHalf));
        Store(out, q + kHalf, Load(in, q) - Load(in, q + kHalf));
    }
}

// Separates the transforms of the even and the odd samples and joins them into the whole one.
void Unpack(const FftInput& __restrict packed, Spectrum& __restrict spectrum,
            const Twiddles& twiddles) {
    // The first and last bins are real and both come from packed value 0. The loop cannot cover
    // them: for k = 0 the mirror would be packed value kPoints, past the end.
    Store(spectrum, 0, {packed.re[0] + packed.im[0], 0});
    Store(spectrum, kPoints, {packed.re[0] - packed.im[0], 0});
    for (int k = 1; k < kPoints; ++k) {
        const Complex value = Load(packed, k);
        // The conjugate of the mirrored bin. Added to `value` it gives twice the even samples'
        // transform; the difference times -i gives twice that of the odd ones, which the root
        // shifts by one sample. Hence the halving below.
        const Complex mirror{packed.re[kPoints - k], -packed.im[kPoints - k]};
        const Complex twice =
            (value + mirror) + TimesMinusI(value - mirror) * Load(twiddles.unpacking, k);
        Store(spectrum, k, {twice.re / 2, twice.im / 2});
    }
}

MOXAN_VECTORISED void Transform(FftInput& __restrict samples, Spectrum& __restrict spectrum,
                                const Twiddles& __restrict twiddles) {
    // The passes alternate between the two buffers, and the stride must grow fourfold each time.
    // After five passes the result is in `other`, with `samples` used up as scratch space.
    FftInput other;
    Radix4Pass<1>(samples, other, twiddles);
    Radix4Pass<4>(other, samples, twiddles);
    Radix4Pass<16>(samples, other, twiddles);
    Radix4Pass<64>(other, samples, twiddles);
    LastPass(samples, other);
    Unpack(other, spectrum, twiddles);
}

}  // namespace

void RealFft(FftInput& samples, Spectrum& spectrum) {
    // Built on the first call and only read afterwards; threads that arrive meanwhile wait for it.
    static const Twiddles kTwiddles;
    Transform(samples, spectrum, kTwiddles);
}
