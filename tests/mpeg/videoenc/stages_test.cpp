// The coding stages on their own: kernels and their twins, picture order, syntax fields, rate
// control's start, colour conversion, quantisation, and how the encoder stops.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <random>

#include "mpeg/videoenc/bit_writer.h"
#include "mpeg/videoenc/kernels.h"
#include "mpeg/videoenc/rate_control.h"
#include "mpeg/videoenc/source_frames.h"
#include "mpeg/videoenc/syntax.h"
#include "mpeg/videoenc/transform.h"
#include "tests/mpeg/videoenc/encoder_support.h"

namespace {

using namespace videoenc;

// What `write` puts out, as a text of 0s and 1s, without the alignment that closes it.
template <typename Write>
std::string BitsWritten(const Write& write) {
    const TempDir dir;
    BitWriter bits;
    EXPECT_TRUE(bits.Create(dir / "bits"));
    write(bits);
    // The count is taken before Close, because closing pads the last byte and those padding bits
    // are not part of what `write` put out.
    const int64_t count = bits.Bits();
    EXPECT_TRUE(bits.Close());
    std::string text;
    const Bytes bytes = ReadBytes(dir / "bits");
    // Bits are stored from the top of a byte down, so bit 10 is found in byte 1 after a shift by 7
    // - 2 = 5.
    for (int64_t i = 0; i < count; ++i) text += (bytes[i / 8] >> (7 - i % 8) & 1) ? '1' : '0';
    return text;
}

TEST(Kernels, VectorFormsAgreeWithThePlainOnesOnRandomAndExtremeInput) {
    const Kernels* fast = Avx2Kernels();
    if (fast == nullptr) GTEST_SKIP() << "no AVX2 here";
    const Kernels& plain = PlainKernels();
    constexpr int kStride = 48;
    // The fixed seed gives the same input in every run, so a failing round number can be
    // reproduced. Adding or removing a call of random() changes all the input after it.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::vector<uint8_t> a(kStride * 20), b(kStride * 20), c(kStride * 20);
        for (size_t i = 0; i < a.size(); ++i) {
            if (round < 3) {  // all 0, all 255, and a checkerboard of both
                a[i] = round == 0 ? 0 : round == 1 ? 255 : (i % 2) * 255;
                // The complement makes samples as far apart as they can be. In round 0 a whole
                // position differs by 255 at each of 256 samples, 65280 in all, the largest sum a
                // 16 by 16 block can have.
                b[i] = static_cast<uint8_t>(255 - a[i]);
                c[i] = a[i];
            } else {
                a[i] = static_cast<uint8_t>(random());
                b[i] = static_cast<uint8_t>(random());
                c[i] = static_cast<uint8_t>(random());
            }
        }
        // The two bits of `half` run through the four half-sample positions. `other` takes them
        // swapped, so at half 1 and 2 the forward and backward references are interpolated in
        // different directions.
        for (int half = 0; half < 4; ++half) {
            const RefPoint ref{a.data() + 1, half & 1, half >> 1};
            const RefPoint other{c.data() + 2, half >> 1, half & 1};
            // No distance reaches 65536, so odd rounds measure to the end. Even rounds use a limit
            // that noise soon passes, since random samples differ by about 85 each, which makes
            // about 21,800 for a block.
            const int limit = round % 2 ? 65536 : 2000;
            // Beyond the limit only "not below it" is promised.
            ASSERT_EQ(std::min(fast->sad(ref, b.data(), kStride, limit), limit),
                      std::min(plain.sad(ref, b.data(), kStride, limit), limit));
            // With a limit above 65280 nothing may be cut short, so here the two sums must be
            // equal without the clamp.
            ASSERT_EQ(fast->sad(ref, b.data(), kStride, 65536),
                      plain.sad(ref, b.data(), kStride, 65536));
            ASSERT_EQ(fast->sse(ref, b.data(), kStride), plain.sse(ref, b.data(), kStride));
            const BidirErrors fastErrors = fast->bidirSse(ref, other, b.data(), kStride);
            const BidirErrors plainErrors = plain.bidirSse(ref, other, b.data(), kStride);
            ASSERT_EQ(fastErrors.forward, plainErrors.forward);
            ASSERT_EQ(fastErrors.backward, plainErrors.backward);
            ASSERT_EQ(fastErrors.both, plainErrors.both);
            // These two lines tie the three-way measurement to the single one: its forward and
            // backward errors must be what sse gives for the same references. Since the vector
            // form equals the plain one above, this holds for both.
            ASSERT_EQ(plainErrors.forward, plain.sse(ref, b.data(), kStride));
            ASSERT_EQ(plainErrors.backward, plain.sse(other, b.data(), kStride));
        }
        for (const int size : {8, 16}) {
            for (const bool average : {false, true}) {
                // Four rounds in a row pass through all four half-sample positions, for instance
                // round 5 gives 1 and 0, and round 6 gives 0 and 1.
                const RefPoint ref{a.data() + 1, round % 2, round / 2 % 2};
                // Both outputs begin as copies of the same bytes and are compared whole, so a
                // write by one form outside the predicted block fails the test as well as a wrong
                // sample inside it.
                Bytes fastOut = c;
                Bytes plainOut = c;
                fast->predict(ref, kStride, size, average, fastOut.data() + 3);
                plain.predict(ref, kStride, size, average, plainOut.data() + 3);
                ASSERT_EQ(fastOut, plainOut) << size << " " << average;
            }
        }
        // Around a whole position one row and one column inside the reference.
        int fastHalves[9];
        int plainHalves[9];
        fast->halfSampleSads(c.data() + kStride + 1, b.data(), kStride, fastHalves);
        plain.halfSampleSads(c.data() + kStride + 1, b.data(), kStride, plainHalves);
        ASSERT_TRUE(std::equal(fastHalves, fastHalves + 9, plainHalves)) << round;
        const BlockMoments fastMoments = fast->blockMoments(a.data() + 1, kStride);
        const BlockMoments plainMoments = plain.blockMoments(a.data() + 1, kStride);
        ASSERT_EQ(fastMoments.sum, plainMoments.sum);
        ASSERT_EQ(fastMoments.squares, plainMoments.squares);
        std::array<int16_t, 64> residual{};
        // Rounds 0 and 1 are flat at -255 and 255, the extremes of a difference of two bytes, and
        // round 2 alternates between them. Later rounds draw from -255 to 255; the cast to int
        // comes before the subtraction so that it is done on signed numbers.
        for (size_t i = 0; i < 64; ++i) {
            residual[i] = round < 3 ? static_cast<int16_t>(round == 2 ? (i % 2 ? 255 : -255)
                                                                      : (round ? 255 : -255))
                                    : static_cast<int16_t>(static_cast<int>(random() % 511) - 255);
        }
        std::array<int16_t, 64> slow = residual;
        // The transforms work in place, so from here on `residual` holds coefficients, and the
        // copy for the other form had to be made before this call.
        fast->fdct(residual.data());
        plain.fdct(slow.data());
        ASSERT_EQ(residual, slow);

        // Coefficients as a picture can give them, whose energy is at most that of a residual
        // of 255s: the transform of the residual above, a few large ones, or many moderate ones.
        std::array<int16_t, 64> coefficients = residual;
        if (round >= 3) {
            coefficients.fill(0);
            const bool sparse = round % 2 == 0;
            // The sparse case draws six places, which may coincide. Even six coefficients of -800
            // have an energy of 6 x 640,000 = 3,840,000, below the 64 x 255 x 255 = 4,161,600 of a
            // residual of 255s.
            for (int n = 0; n < (sparse ? 6 : 64); ++n) {
                const int limit = sparse ? 800 : 256;
                coefficients[sparse ? random() % 64 : n] =
                    static_cast<int16_t>(static_cast<int>(random() % (2 * limit)) - limit);
            }
        }
        std::array<int16_t, 64> inverse = coefficients;
        fast->idct(coefficients.data());
        plain.idct(inverse.data());
        ASSERT_EQ(coefficients, inverse) << round;
    }
}

TEST(Kernels, SpiralRanksArePlacesInTheSpiral) {
    const std::vector<Offset>& spiral = SearchSpiral(11);
    // A range of 11 spans 23 by 23 offsets, and the centre is left out of the spiral, which leaves
    // 528. That is why the centre has the rank -1, just before the first step.
    ASSERT_EQ(spiral.size(), size_t{23 * 23 - 1});
    EXPECT_EQ(SpiralRank(0, 0), -1);
    for (size_t step = 0; step < spiral.size(); ++step) {
        ASSERT_EQ(SpiralRank(spiral[step].dx, spiral[step].dy), static_cast<int>(step));
    }
}

TEST(Kernels, BlockSumsAreTheSumsOfEightByEightSamples) {
    constexpr int kWidth = 48;
    constexpr int kHeight = 32;
    std::mt19937 random(5);
    Bytes samples(kWidth * kHeight);
    // Half of the samples are forced to 255 to push the sums up. The largest possible one, 64 x
    // 255 = 16320, still fits the 16 bits of an entry.
    for (uint8_t& sample : samples) sample = static_cast<uint8_t>(random() % 2 ? 255 : random());
    std::vector<uint16_t> sums(samples.size());
    SumBlocks(samples.data(), kWidth, kHeight, sums.data());
    // Only blocks that lie wholly inside the picture are checked, so x ends at 40 and y at 24.
    // What the table holds nearer the right and bottom edges is not tested here.
    for (int y = 0; y + 8 <= kHeight; ++y) {
        for (int x = 0; x + 8 <= kWidth; ++x) {
            int sum = 0;
            for (int row = 0; row < 8; ++row) {
                for (int column = 0; column < 8; ++column) {
                    sum += samples[(y + row) * kWidth + x + column];
                }
            }
            // The entry for a block stands at the place of its top left sample.
            ASSERT_EQ(sums[y * kWidth + x], sum) << x << ", " << y;
        }
    }
}

// Every position of the window measured whole, in the spiral's order: what the searches, which
// rule positions out by the block sums, must find.
WholeBest MeasureEveryPosition(const uint8_t* reference, const uint8_t* block, int stride, int x,
                               int y, SearchWindow window, const std::vector<Offset>& spiral) {
    // The distance is added up to the end with no early exit, which keeps this reference simple
    // enough to be trusted as the expected answer.
    const auto distance = [&](int i, int j) {
        int sum = 0;
        for (int row = 0; row < 16; ++row) {
            for (int column = 0; column < 16; ++column) {
                sum += std::abs(reference[(j + row) * stride + i + column] -
                                block[row * stride + column]);
            }
        }
        return sum;
    };
    // The search starts from the centre because the spiral does not contain it.
    WholeBest best{x, y, distance(x, y)};
    for (const Offset& step : spiral) {
        const int i = x + step.dx;
        const int j = y + step.dy;
        // All four bounds of the window are inclusive. Steps outside are skipped rather than
        // ending the loop, since a later step of the spiral may be inside again.
        if (i < window.left || i > window.right || j < window.top || j > window.bottom) continue;
        // Only a strictly smaller distance replaces the best, so among equal positions the
        // earliest in the spiral wins. The kernels must settle ties the same way, as the test
        // compares positions and not just distances.
        if (const int d = distance(i, j); d < best.distance) best = {i, j, d};
    }
    return best;
}

TEST(Kernels, BothSpiralSearchesFindWhatMeasuringEveryPositionFinds) {
    const Kernels* fast = Avx2Kernels();
    constexpr int kSide = 64;
    std::mt19937 random(3);
    // The P and the two B ranges, whole and cut by every edge of the picture.
    constexpr int kRanges[][2] = {{11, 11}, {3, 3}, {7, 7}};
    // The range follows round % 3, the noise round % 2 and the ramp round % 5, so the combinations
    // mix over the 300 rounds.
    for (int round = 0; round < 300; ++round) {
        const auto [rangeX, rangeY] = kRanges[round % 3];
        const std::vector<Offset>& spiral = SearchSpiral(std::max(rangeX, rangeY));
        // The vector form may read a little beyond a row's last block, as a plane allows.
        Plane reference;
        reference.Allocate(kSide, kSide);
        Bytes current(kSide * kSide);
        for (int i = 0; i < kSide * kSide; ++i) {
            // Flat pictures make ties everywhere, coarse noise some, fine noise few, and a ramp
            // sums that rule out much but not all.
            const int levels = round < 6 ? 1 : round % 2 ? 8 : 256;
            const bool ramp = round % 5 == 4;
            // In the flat rounds the current picture is 255, so an odd round has distance 0
            // everywhere and an even one 65280 everywhere. In both the centre must win. The ramp
            // reaches at most 63 x 3 + 15 = 204, so it does not wrap around in a byte.
            reference.storage[i] = round < 6 ? static_cast<uint8_t>(255 * (round % 2))
                                   : ramp
                                       ? static_cast<uint8_t>(i % kSide * 3 + random() % 16)
                                       : static_cast<uint8_t>(random() % levels * (256 / levels));
            current[i] = round < 6 ? 255
                         : ramp    ? static_cast<uint8_t>(i % kSide * 3 + random() % 16)
                                   : static_cast<uint8_t>(random() % levels * (256 / levels));
        }
        std::vector<uint16_t> sums(kSide * kSide);
        // The sums must be built from the finished reference, because the searches use them to
        // rule positions out. The difference between the sums of two blocks cannot exceed their
        // sum of absolute differences, so a position ruled out this way could not have been
        // better.
        SumBlocks(reference.Row(0), kSide, kSide, sums.data());
        const int x = 16 * static_cast<int>(random() % 4);
        const int y = 16 * static_cast<int>(random() % 4);
        // The window is cut so that a 16 by 16 block stays inside the picture. With x = 48 and a
        // range of 11 it runs from 37 to 48, and with x = 0 from 0 to 11.
        const SearchWindow window{std::max(x - rangeX, 0), std::min(x + rangeX, kSide - 16),
                                  std::max(y - rangeY, 0), std::min(y + rangeY, kSide - 16)};
        const uint8_t* block = current.data() + y * kSide + x;
        const WholeBest expected =
            MeasureEveryPosition(reference.Row(0), block, kSide, x, y, window, spiral);
        // The plain form is checked against the full measurement even on a machine without AVX2;
        // only the vector form is passed over there, so this test does not skip as a whole.
        for (const Kernels* kernels : {&PlainKernels(), fast}) {
            if (kernels == nullptr) continue;
            const WholeBest found =
                kernels->spiralSearch(reference.Row(0), sums.data(), block, kSide, x, y, window,
                                      spiral.data(), static_cast<int>(spiral.size()));
            ASSERT_EQ(found.x, expected.x) << round;
            ASSERT_EQ(found.y, expected.y) << round;
            ASSERT_EQ(found.distance, expected.distance) << round;
        }
    }
}

TEST(Kernels, VectorRowsOfColourAndDecimationAgreeWithThePlainOnes) {
    const Kernels* fast = Avx2Kernels();
    if (fast == nullptr) GTEST_SKIP() << "no AVX2 here";
    const Kernels& plain = PlainKernels();
    std::mt19937 random(11);
    // Small steps of the width leave rows of many lengths after the last full vector, which is
    // where a vector form needs separate handling. The widths are even because decimateRow below
    // halves them.
    for (int width = 2; width <= 90; width += 2) {
        for (int kind = 0; kind < 4; ++kind) {
            Bytes bgr(3 * width);
            for (size_t i = 0; i < bgr.size(); ++i) {
                // Kind 2 alternates black and white pixels: i / 3 is the pixel's index, so all
                // three channels of a pixel get the same value.
                bgr[i] = kind == 0   ? 0
                         : kind == 1 ? 255
                         : kind == 2 ? static_cast<uint8_t>((i / 3) % 2 * 255)
                                     : static_cast<uint8_t>(random());
            }
            Bytes planes[2][3];
            for (int form = 0; form < 2; ++form) {
                // Both forms start from zeroed planes, so a sample that only one of them leaves
                // unwritten shows up unless its proper value is 0.
                for (Bytes& plane : planes[form]) plane.assign(width, 0);
                (form ? fast : &plain)
                    ->convertRow(bgr.data(), width, planes[form][0].data(), planes[form][1].data(),
                                 planes[form][2].data());
            }
            for (int c = 0; c < 3; ++c) ASSERT_EQ(planes[0][c], planes[1][c]) << width;
            Bytes halves[2] = {Bytes(width / 2), Bytes(width / 2)};
            // Here `bgr` serves as a plain row of samples: the first `width` bytes are read as one
            // channel and give width / 2 results.
            plain.decimateRow(bgr.data(), width, halves[0].data());
            fast->decimateRow(bgr.data(), width, halves[1].data());
            ASSERT_EQ(halves[0], halves[1]) << width << " " << kind;
        }
    }
}

TEST(Kernels, TheVectorColourConversionAgreesWithThePlainOneOnEveryColour) {
    const Kernels* fast = Avx2Kernels();
    if (fast == nullptr) GTEST_SKIP() << "no AVX2 here";
    constexpr int kWidth = 256;  // blue runs along the row
    Bytes bgr(3 * kWidth);
    Bytes planes[2][3];
    for (auto& form : planes) {
        for (Bytes& plane : form) plane.assign(kWidth, 0);
    }
    // 256 x 256 rows of 256 pixels cover all 16,777,216 colours, so agreement here does not depend
    // on a lucky choice of samples.
    for (int red = 0; red < 256; ++red) {
        for (int green = 0; green < 256; ++green) {
            for (int blue = 0; blue < kWidth; ++blue) {
                // The bytes of a pixel lie in the order blue, green, red.
                bgr[3 * blue] = static_cast<uint8_t>(blue);
                bgr[3 * blue + 1] = static_cast<uint8_t>(green);
                bgr[3 * blue + 2] = static_cast<uint8_t>(red);
            }
            for (int form = 0; form < 2; ++form) {
                (form ? fast : &PlainKernels())
                    ->convertRow(bgr.data(), kWidth, planes[form][0].data(), planes[form][1].data(),
                                 planes[form][2].data());
            }
            for (int c = 0; c < 3; ++c) {
                ASSERT_EQ(planes[0][c], planes[1][c]) << "red " << red << " green " << green;
            }
        }
    }
}

TEST(Kernels, VectorColumnDecimationAgreesWithThePlainOne) {
    const Kernels* fast = Avx2Kernels();
    if (fast == nullptr) GTEST_SKIP() << "no AVX2 here";
    std::mt19937 random(13);
    // Unlike the row form, this step keeps the width and reduces rows, so odd widths are tested
    // too, down to a single column.
    for (int width = 1; width <= 70; ++width) {
        for (int kind = 0; kind < 4; ++kind) {
            // Rows of 0 and 255 in turn give the largest sums of both signs.
            std::vector<Bytes> rows(kDecimationRows, Bytes(width));
            const uint8_t* pointers[kDecimationRows];
            for (int r = 0; r < kDecimationRows; ++r) {
                for (uint8_t& sample : rows[r]) {
                    // In kind 2 the rows change in pairs: r / 2 makes rows 0 and 1 255, rows 2 and
                    // 3 0, rows 4 and 5 255, and so on.
                    sample = kind == 0   ? 0
                             : kind == 1 ? 255
                             : kind == 2 ? static_cast<uint8_t>((r / 2 + 1) % 2 * 255)
                                         : static_cast<uint8_t>(random());
                }
                pointers[r] = rows[r].data();
            }
            Bytes out[2] = {Bytes(width), Bytes(width)};
            PlainKernels().decimateColumns(pointers, width, out[0].data());
            fast->decimateColumns(pointers, width, out[1].data());
            ASSERT_EQ(out[0], out[1]) << width << " " << kind;
        }
    }
}

// Every 16-bit value passes through both quantisers at every quantiser, and random and extreme
// levels through the inverse ones.
TEST(Kernels, VectorQuantisationAndBlockStepsAgreeWithThePlainOnes) {
    const Kernels* fast = Avx2Kernels();
    if (fast == nullptr) GTEST_SKIP() << "no AVX2 here";
    const Kernels& plain = PlainKernels();
    using Block = std::array<int16_t, 64>;
    // Runs one step with both forms on separate copies of the input, because the steps change the
    // block in place, and compares the blocks as well as the returned answers. It dereferences
    // Avx2Kernels(), so it may only be used after the check for null above.
    const auto same = [](auto step, const Block& input, int mquant) {
        Block a = input;
        Block b = input;
        const auto answerA = step(PlainKernels(), a.data(), mquant);
        const auto answerB = step(*Avx2Kernels(), b.data(), mquant);
        return a == b && answerA == answerB;
    };
    // The steps that have no result return 0 here, which gives `same` an answer to compare for all
    // of them.
    const auto quantIntra = [](const Kernels& k, int16_t* b, int q) {
        k.quantIntra(b, q);
        return 0;
    };
    const auto quantInter = [](const Kernels& k, int16_t* b, int q) { return k.quantInter(b, q); };
    const auto dequantIntra = [](const Kernels& k, int16_t* b, int q) {
        k.dequantIntra(b, q);
        return 0;
    };
    const auto dequantInter = [](const Kernels& k, int16_t* b, int q) {
        k.dequantInter(b, q);
        return 0;
    };
    const auto nonZero = [](const Kernels& k, int16_t* b, int) { return k.nonZero(b); };
    // Each position in its place, across the halves that the vector form packs together.
    Block sparse{};
    for (const int i : {0, 7, 8, 15, 16, 31, 32, 47, 48, 63}) sparse[i] = i % 2 ? -1 : 1;
    for (const Kernels* kernels : {&plain, fast}) {
        // Bit i stands for coefficient i. Places 0, 7, 8 and 15 give 0x8181, and the first and
        // last place of each further group of sixteen give 0x8001. The values are 1 and -1, so the
        // sign must not matter.
        EXPECT_EQ(kernels->nonZero(sparse.data()), 0x8001'8001'8001'8181u);
    }
    std::mt19937 random(17);
    // The quantisers are the 31 even numbers from 2 to 62.
    for (int mquant = 2; mquant <= 62; mquant += 2) {
        for (int start = 0; start < 65536; start += 64) {
            Block block;
            // 1024 blocks of consecutive values cover the 16-bit range: the first holds -32768 to
            // -32705 and the last 32704 to 32767.
            for (int i = 0; i < 64; ++i) block[i] = static_cast<int16_t>(start + i - 32768);
            ASSERT_TRUE(same(quantIntra, block, mquant)) << start << " " << mquant;
            ASSERT_TRUE(same(quantInter, block, mquant)) << start << " " << mquant;
            ASSERT_TRUE(same(nonZero, block, mquant)) << start;
        }
        for (int round = 0; round < 40; ++round) {
            Block levels{};
            for (int16_t& level : levels) {
                // Round 3 mixes the two ends of the coefficient range, 2047 and -2048. After it,
                // odd rounds take levels from -255 to 255 and even ones small levels from -3 to 3,
                // with many zeros and ones.
                level = round == 0   ? 0
                        : round == 1 ? 255
                        : round == 2 ? -255
                        : round == 3 ? static_cast<int16_t>(random() % 2 ? 2047 : -2048)
                        : round % 2  ? static_cast<int16_t>(static_cast<int>(random() % 511) - 255)
                                     : static_cast<int16_t>(static_cast<int>(random() % 7) - 3);
            }
            ASSERT_TRUE(same(dequantIntra, levels, mquant)) << round << " " << mquant;
            ASSERT_TRUE(same(dequantInter, levels, mquant)) << round << " " << mquant;
            ASSERT_TRUE(same(quantInter, levels, mquant)) << round << " " << mquant;
            ASSERT_TRUE(same(nonZero, levels, mquant)) << round;
        }
    }

    constexpr int kStride = 24;
    for (int round = 0; round < 100; ++round) {
        Bytes source(kStride * 8), prediction(kStride * 8);
        Block residual{};
        for (size_t i = 0; i < source.size(); ++i) {
            source[i] = round == 0 ? 0 : round == 1 ? 255 : static_cast<uint8_t>(random());
            // In rounds 0 and 1 the differences are -255 and 255 throughout, and in round 2 the
            // prediction equals the source, so the difference block is all zero.
            prediction[i] = round < 2    ? static_cast<uint8_t>(255 - source[i])
                            : round == 2 ? source[i]
                                         : static_cast<uint8_t>(random());
        }
        for (int16_t& r : residual) {
            // The first rounds use the ends of the 16-bit range, which need clamping to a byte
            // whatever the prediction is. The others use -511 to 511, so that sums fall below 0,
            // inside the range and above 255.
            r = round < 3 ? static_cast<int16_t>(round % 2 ? 32767 : -32768)
                          : static_cast<int16_t>(static_cast<int>(random() % 1023) - 511);
        }
        Block differences[2];
        ASSERT_EQ(
            plain.subtractBlock(source.data(), prediction.data(), kStride, differences[0].data()),
            fast->subtractBlock(source.data(), prediction.data(), kStride, differences[1].data()));
        ASSERT_EQ(differences[0], differences[1]);
        // Only 8 of the 24 columns belong to the block. The rest keeps the source's bytes in both
        // copies, so a form that writes too wide is caught.
        Bytes sums[2] = {source, source};
        plain.addBlock(residual.data(), prediction.data(), kStride, sums[0].data());
        fast->addBlock(residual.data(), prediction.data(), kStride, sums[1].data());
        ASSERT_EQ(sums[0], sums[1]) << round;
    }
}

TEST(Transform, ExampleValuesOfQuantisationAndTheTransform) {
    CoefficientBlock block{};
    block.fill(255 - 128);
    FastestKernels().fdct(block.data());
    // The first coefficient is eight times the mean of the block, 127 x 8 = 1016, and the
    // quantiser brings it back to 1016 / 8 = 127.
    EXPECT_EQ(block[0], 127 * 8);
    QuantIntra(block, 8);
    EXPECT_EQ(block[0], 127);

    // MPEG-1 makes reconstructed coefficients odd by moving even ones towards zero. Level 1 stands
    // for 3q / 2 here, which is 3 at q = 2, while at q = 4 it is 6 and becomes 5.
    for (const auto& [q, expected] : {std::pair{2, 3}, std::pair{4, 5}}) {
        CoefficientBlock inter{};
        inter[5] = 1;
        DequantInter(inter, q);
        EXPECT_EQ(inter[5], expected) << q;
    }
    CoefficientBlock big{};
    big[63] = 255;
    big[62] = -255;
    // The largest levels at the largest quantiser go far beyond the coefficient range, and the two
    // limits differ: 2047 above and -2048 below.
    DequantIntra(big, 62);
    EXPECT_EQ(big[63], 2047);
    EXPECT_EQ(big[62], -2048);

    CoefficientBlock dcOnly{};
    // A block with only its first coefficient set is flat, with each sample an eighth of it: 80 /
    // 8 = 10.
    dcOnly[0] = 8 * 10;
    Idct(dcOnly);
    for (const int16_t sample : dcOnly) ASSERT_EQ(sample, 10);
}

TEST(PictureOrder, ReferencePicturesComeFirstAndTheEndStaysInOrder) {
    const struct {
        int frames;
        std::vector<int> order;
    } cases[] = {
        {1, {0}},
        {3, {0, 2, 1}},
        {5, {0, 3, 1, 2, 4}},
        {8, {0, 3, 1, 2, 6, 4, 5, 7}},
        {11, {0, 3, 1, 2, 6, 4, 5, 9, 7, 8, 10}},
        {14, {0, 3, 1, 2, 6, 4, 5, 9, 7, 8, 12, 10, 11, 13}},
    };
    for (const auto& c : cases) {
        const TempDir dir;
        Job job;
        const EncodedClip clip =
            EncodeClip({c.frames, 32, 32, 2, Content::kMoving}, dir / "out.m1v", job);
        ASSERT_EQ(clip.result, kOk);
        // A bidirectional picture needs the reference after it, so picture 3 is fetched before 1
        // and 2. A clip that ends early shortens the last group: with 3 frames picture 2 is the
        // reference and 1 follows it, and with 5 frames picture 4 simply comes last.
        EXPECT_EQ(clip.fetched, c.order) << c.frames;
        // There is one more entry than there are pictures, the last one being checked after the
        // loop.
        ASSERT_EQ(clip.sizes.size(), c.order.size() + 1);
        for (size_t i = 0; i < c.order.size(); ++i) {
            // The offset is the display position less the coding position. With 5 frames the
            // second picture coded is number 3, so 3 - 1 = 2, and the third is number 1, so 1 - 2
            // = -1.
            EXPECT_EQ(DisplayOffset(clip.sizes[i]), c.order[i] - static_cast<int>(i)) << i;
        }
        // The closing entry compares the last picture coded with the total count: 4 - 5 = -1 for 5
        // frames, but 1 - 3 = -2 for 3 frames, where a bidirectional picture is coded last.
        EXPECT_EQ(DisplayOffset(clip.sizes.back()), c.order.back() - c.frames);
    }
}

// The time code has 25 bits: the drop-frame flag at 24, hours from 19, minutes from 13, a marker
// that is always 1 at 12, seconds from 6 and pictures from 0.
TEST(Syntax, TimeCodesAndTheBitRateField) {
    // 0 h, 1 min, 0 s, 0 pictures.
    EXPECT_EQ(videoenc::TimeCode(1500, 25.0), 1u << 13 | 1u << 12);
    // 1 s, 0 pictures, and the drop-frame flag.
    EXPECT_EQ(videoenc::TimeCode(30, 29.97), 1u << 24 | 1u << 12 | 1u << 6);
    // The field counts units of 400 bit/s, rounded up: 1,228,800 / 400 is exactly 3072, while
    // 1,000,001 / 400 is just over 2500 and gives 2501.
    for (const auto& [rate, field] :
         {std::pair{1'228'800.0, 3072u}, std::pair{1'000'001.0, 2501u}}) {
        const std::string header = BitsWritten([&](BitWriter& bits) {
            PutSeqHeader(bits, {32, 32, 3, rate});
        });
        // The rate follows the 32-bit start code and 32 bits of width, height, aspect ratio and
        // picture rate, and is 18 bits long.
        EXPECT_EQ(std::stoul(header.substr(32 + 32, 18), nullptr, 2), field);
    }
}

TEST(Syntax, EscapesOfAddressesAndLevels) {
    const std::string escape = "00000001000";
    // The escape stands for 33, and a real increment of at least 1 must follow it. So 34 is the
    // escape and 1, 66 is the escape and the code for 33 rather than two escapes, and 67 is two
    // escapes and 1.
    EXPECT_EQ(BitsWritten([](BitWriter& b) { PutAddressIncrement(b, 34); }), escape + "1");
    EXPECT_EQ(BitsWritten([](BitWriter& b) { PutAddressIncrement(b, 66); }),
              escape + "00000011000");
    EXPECT_EQ(BitsWritten([](BitWriter& b) { PutAddressIncrement(b, 67); }), escape + escape + "1");
    // An escaped pair is the escape code, six bits of run and the level. Levels from -127 to 127
    // take eight bits; beyond that a first byte of 00000000 or 10000000 tells the sign and a
    // second byte follows, which holds 128 for 128 and -128 + 256 = 128 for -128.
    EXPECT_EQ(BitsWritten([](BitWriter& b) { PutAc(b, 3, 128, false); }),
              "000001"
              "000011"
              "00000000"
              "10000000");
    EXPECT_EQ(BitsWritten([](BitWriter& b) { PutAc(b, 3, -128, false); }),
              "000001"
              "000011"
              "10000000"
              "10000000");
    EXPECT_EQ(BitsWritten([](BitWriter& b) { PutAc(b, 0, 127, false); }),
              "000001"
              "000000"
              "01111111");
    // Level 1 is small, but no code in the table has a run of 40, so the pair must be escaped.
    EXPECT_EQ(BitsWritten([](BitWriter& b) { PutAc(b, 40, 1, false); }),
              "000001"
              "101000"
              "00000001");
    // Only a first coefficient of a non-intra block has the short code for 1.
    EXPECT_EQ(BitsWritten([](BitWriter& b) { PutAc(b, 0, -1, true); }), "11");
    EXPECT_EQ(BitsWritten([](BitWriter& b) { PutAc(b, 0, -1, false); }), "111");
    // The value -3 needs two bits, and 01 is the luminance code for that size. Negative values are
    // sent with 2^size - 1 added, so -3 + 3 = 0 gives 00.
    EXPECT_EQ(BitsWritten([](BitWriter& b) { PutDc(b, -3, 0); }),
              "01"
              "00");
    // With f_code 2 values go in steps of two: the magnitude 3 gives (3 - 1) / 2 + 1 = 2 for the
    // code and a remainder of 0 for the extra bit. 0011 is the code for -2.
    EXPECT_EQ(BitsWritten([](BitWriter& b) { PutMotionValue(b, -3, 2); }),
              "0011"
              "0");
}

TEST(RateControl, StartValuesAndTheFirstDelay) {
    RateControl rc = RcInitSeq(1'228'800, 25);
    // The reaction is twice the bits of an average picture, 2 x 1,228,800 / 25. The index below is
    // 1 for intra, 2 for predicted and 3 for bidirectional pictures.
    EXPECT_EQ(rc.reaction, 98304);
    // The starting complexities are 160, 60 and 42 parts in 115 of the bit rate, rounded to the
    // nearest whole number.
    EXPECT_EQ(rc.complexity[1], 1709635);
    EXPECT_EQ(rc.complexity[2], 641113);
    EXPECT_EQ(rc.complexity[3], 448779);
    // The buffers start at 10 / 31 of the reaction, 98304 x 10 / 31 = 31711, and for bidirectional
    // pictures at 1.4 times that.
    EXPECT_EQ(rc.fullness[1], 31711);
    EXPECT_EQ(rc.fullness[3], 44395);
    RcInitGop(rc, 3, 6);
    // Three predicted and six bidirectional pictures with the intra picture make ten, at 49152
    // bits each.
    EXPECT_EQ(rc.groupBitsLeft, 491520);
    Plane flat;
    flat.Allocate(16, 16);
    std::vector<Macroblock> macroblocks(1);
    RcInitPicture(rc, PictureCoding::kIntra, flat, macroblocks, 1, 0);
    // The starting fullness gives the quantiser 31711 x 31 / 98304 = 10, which is held doubled, as
    // 20.
    EXPECT_EQ(RcStartMb(rc), 20);
    // The delay is counted in ticks of a 90 kHz clock, so this is about 0.233 seconds.
    EXPECT_EQ(VbvDelay(rc, 192), 20985);
    RcInitPicture(rc, PictureCoding::kBidirectional, flat, macroblocks, 1, 0);
    // The target has a floor of an eighth of an average picture: 49152 / 8 = 6144.
    EXPECT_GE(rc.target, 6144);
}

// The group's budget pays for every bit of the stream, the headers and stuffing between the
// pictures as well as the pictures.
TEST(RateControl, ChargesTheHeadersAndStuffingBetweenPicturesToTheBudget) {
    RateControl rc = RcInitSeq(1'228'800, 25);
    RcInitGop(rc, 3, 6);
    Plane flat;
    flat.Allocate(16, 16);
    std::vector<Macroblock> macroblocks(1);
    // The sequence header and the group header come before the first picture.
    RcInitPicture(rc, PictureCoding::kIntra, flat, macroblocks, 1, 160);
    EXPECT_EQ(rc.groupBitsLeft, 491520 - 160);
    // The last argument is the stream's length so far and not the size of the picture, so the 160
    // header bits already charged are included again and must not be subtracted twice.
    RcUpdatePicture(rc, 1, 160 + 40000);
    EXPECT_EQ(rc.groupBitsLeft, 491520 - 40160);
    // 800 bits of stuffing after it.
    RcInitPicture(rc, PictureCoding::kPredicted, flat, macroblocks, 1, 40960);
    EXPECT_EQ(rc.groupBitsLeft, 491520 - 40960);
    // The budget is that of the rate the sequence header declares: 1,000,001 bit/s is 1,000,400.
    RateControl rounded = RcInitSeq(1'000'001, 25);
    RcInitGop(rounded, 0, 0);
    // With no predicted or bidirectional pictures the group is a single picture: 1,000,400 / 25 =
    // 40016. The unrounded rate would give 40000.
    EXPECT_EQ(rounded.groupBitsLeft, 40016);
}

TEST(SourceFrames, WhiteAndBlackAndTheRepeatedBorder) {
    for (const auto& [value, luma] : {std::pair{255, 234}, std::pair{0, 16}}) {
        BITMAPINFOHEADER header{};
        header.biWidth = 20;
        header.biHeight = 120;
        // A row of 20 pixels takes 60 bytes, a multiple of four, so the bitmap rows need no
        // padding.
        Bytes pixels(60 * 120, static_cast<uint8_t>(value));
        Frame picture;
        picture.Allocate(32, 128);
        ChromaWork work;
        ConvertFrame(header, pixels.data(), 20, 120, picture, work);
        // The planes are larger than the 20 by 120 picture, and all their samples are checked, so
        // the filled border must match the picture. Equal red, green and blue must give the
        // neutral chroma 128.
        for (const uint8_t sample : picture.y.Samples()) ASSERT_EQ(sample, luma);
        for (const uint8_t sample : picture.cb.Samples()) ASSERT_EQ(sample, 128);
        for (const uint8_t sample : picture.cr.Samples()) ASSERT_EQ(sample, 128);
    }
}

TEST(Encoder, StopsBeforeAPictureAndEndsWithTheFetchOrWriteFailure) {
    const TempDir dir;
    {
        Job job;
        // The request arrives with the first call of the hook, and with no confirmAbort set here
        // it is enough to stop the encoder.
        job.hooks.pumpMessages = [&job] { job.flags.bEscRequest = true; };
        EXPECT_EQ(EncodeClip({10}, dir / "esc.m1v", job).result, kStopped);
        // The sequence header alone.
        EXPECT_EQ(ReadBytes(dir / "esc.m1v").size(), 12u);
    }
    {
        Job job;
        int asked = 0;
        job.hooks.pumpMessages = [&job] { job.flags.bEscRequest = true; };
        // The first three requests are refused and the fourth is accepted. The final count of 4
        // shows that encoding went on after the refusals and that nothing was asked after the
        // acceptance.
        job.hooks.confirmAbort = [&asked] { return ++asked > 3; };
        EXPECT_EQ(EncodeClip({10}, dir / "later.m1v", job).result, kStopped);
        EXPECT_EQ(asked, 4);
    }
    {
        // A disk that fills: the file may grow to 20000 bytes.
        Job job;
        rlimit old{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        // Going over the file size limit raises SIGXFSZ, which ends the process by default. With
        // the signal ignored, the write fails with an error that the encoder can report.
        const auto handler = signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise
        // the soft one again afterwards.
        small.rlim_cur = 20000;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const ResultCode result =
            EncodeClip({30, 64, 48, 2, Content::kNoise}, dir / "full.m1v", job).result;
        // The limit holds for the whole process, so it is put back straight after the run, before
        // any expectation, and other tests can write their files.
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, handler);
        EXPECT_EQ(result, kMsgDiskFull);
        EXPECT_TRUE(job.flags.bWriteFailed);
    }
    {
        Job job;
        ClipSpec spec;
        spec.failAt = 4;
        EXPECT_EQ(EncodeClip(spec, dir / "unread.m1v", job).result, kMsgAviDecodeFailed);
    }
}

}  // namespace
