/*
 * Checks the MPEG audio encoder from whole streams down to its separate stages. The first tests
 * encode generated music, decode it with ffmpeg and with the project's own decoder, and compare
 * sizes, headers and signal-to-noise ratios with worked-out values. Others run the job-level
 * encoder to see its progress reports, its error codes and what remains on disk after a failure.
 * The last ones feed single stages (input widening, scale factors, bit allocation, psychoacoustic
 * model) with small inputs whose results can be derived by hand. PlainModel is a slow second form
 * of that psychoacoustic model; it carries spectra from block to block, so it must see the same
 * blocks in the same order as the real one.
 */
#include <gtest/gtest.h>

#include <complex>
#include <numbers>
#include <numeric>

#include "mpeg/audio/bit_allocation.h"
#include "mpeg/audio/psy_model.h"
#include "mpeg/audio/scale_factors.h"
#include "mpeg/audio/stream_encoder.h"
#include "tests/mpeg/audio/audio_support.h"

namespace {

TEST(Encoder, FfmpegDecodesEveryLayerModeAndRateAsWeDo) {
    struct Case {
        int rate, channels, layer, joint, wish, bitRate, mpegRate;
        double leastSnr;
    };
    for (const Case& c : std::vector<Case>{{44100, 2, 2, 0, 192, 192, 44100, 20},
                                           {44100, 2, 2, 1, 192, 192, 44100, 20},
                                           {48000, 2, 2, 0, 192, 192, 48000, 20},
                                           {32000, 2, 1, 0, 192, 192, 32000, 20},
                                           {44100, 1, 1, 0, 192, 192, 44100, 20},
                                           {44100, 1, 2, 1, 256, 192, 44100, 40},
                                           {48000, 2, 2, 0, 999, 384, 48000, 35},
                                           {44100, 2, 1, 1, 500, 448, 44100, 25},
                                           {44100, 2, 2, 1, 80, 64, 44100, 10},
                                           {32000, 2, 2, 1, 0, 64, 32000, 10},
                                           {48000, 2, 1, 0, 32, 64, 48000, 3},
                                           {48000, 2, 1, 1, 32, 32, 48000, 0},
                                           {8000, 1, 2, 0, 32, 32, 32000, 10},
                                           {11025, 2, 2, 1, 100, 112, 44100, 10},
                                           {12000, 1, 1, 0, 64, 64, 48000, 10},
                                           {16000, 2, 1, 1, 128, 128, 32000, 10},
                                           {22050, 1, 2, 0, 56, 56, 44100, 10},
                                           {24000, 2, 2, 0, 160, 160, 48000, 10}}) {
        // Names the failing row, since all rows share the same assertions.
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, layer " << c.layer << ", " << c.wish);
        const int frames = c.rate / 3;
        const Samples source = Music(c.rate, c.channels, frames);
        const Bytes stream = Encode(source, c.rate, c.channels, {c.layer, c.joint, c.wish});
        const mpa_header header = HeaderOf(SplitFrames(stream).back());
        // The wish is only a request: 80 becomes 64, 100 becomes 112 and 999 becomes 384 in the
        // rows above, so the rate is read back from the last frame's header.
        EXPECT_EQ(MpaBitRate(header.layer, header.bitrate_index), c.bitRate);
        EXPECT_EQ(MpaSampleRate(header), c.mpegRate);

        const Samples decoded = DecodeWithFfmpeg(stream, c.layer);
        // Rates below 32000 Hz are raised by a whole factor, for example 11025 * 4 = 44100.
        const int multiplier = c.mpegRate / c.rate;
        const int perFrame = MpaFrameSamples(c.layer);
        // The last frame is filled up, so the length rounds up to whole frames: 44100 / 3 = 14700
        // samples need 13 layer 2 frames, or 14976 samples per channel. ASSERT stops here on a
        // mismatch because the loop below indexes by this length.
        ASSERT_EQ(decoded.size(),
                  (frames * multiplier + perFrame - 1) / perFrame * perFrame * c.channels);
        EXPECT_LE(LargestDifference(Decode(stream), decoded), 2);

        Samples atSourceRate;
        // Interpolation puts a source sample at the end of its group of outputs, so at a factor of
        // 4 the first one appears 3 samples late. That is the multiplier - 1 added to the codec's
        // own delay.
        const int delay = kCodecDelay + (c.layer == 1 ? 64 : 0) + multiplier - 1;
        // Keeps one sample per channel out of each group, which brings the decoded sound back to
        // the source rate and in line with the source.
        for (size_t i = delay * c.channels; i < decoded.size(); i += multiplier * c.channels) {
            atSourceRate.insert(atSourceRate.end(), &decoded[i], &decoded[i] + c.channels);
        }
        EXPECT_GE(SignalToNoise(source, atSourceRate, 0), c.leastSnr);
    }
}

TEST(Encoder, PadsToTheExactBitRateAndRepeatsItself) {
    // 49 * 1152 = 56448 samples, which is 1.28 s at 44100 Hz. At 192 kbit/s a frame averages
    // 626.94 bytes, so the stream only comes out right if padding varies from frame to frame.
    const Samples source = Music(44100, 2, 49 * 1152);
    const Bytes first = Encode(source, 44100, 2, {2, 1, 192});
    // 49 frames last exactly 1.28 s, and the stream ends with the last of them.
    EXPECT_NEAR(first.size(), 192000 * 1.28 / 8, 1);
    // Splitting and joining loses nothing, so there are no stray bytes between or after the
    // frames.
    EXPECT_EQ(Join(SplitFrames(first)).size(), first.size());
    // Layer 1 pads in slots of four bytes, hence the wider tolerance.
    EXPECT_NEAR(Encode(source, 44100, 2, {1, 0, 384}).size(), 384000 * 1.28 / 8, 4);
    // At 48000 Hz a frame is exactly 144 * 192000 / 48000 = 576 bytes and needs no padding.
    EXPECT_EQ(Encode(source, 48000, 2, {2, 0, 192}).size(), 49 * 576);
    EXPECT_TRUE(Encode(source, 44100, 2, {2, 1, 192}) == first);
    EXPECT_EQ(Encode({}, 44100, 2, {2, 1, 192}), Bytes{});
}

TEST(Encoder, TakesSilenceAndFullScale) {
    Samples source(1152 * 12);
    // Six silent frames, then a full-scale square wave that begins exactly on a frame boundary, at
    // sample 6912.
    for (size_t i = source.size() / 2; i < source.size(); ++i) {
        source[i] = i / 100 % 2 == 0 ? INT16_MAX : INT16_MIN;
    }
    const Bytes stream = Encode(source, 48000, 1, {2, 0, 192});
    const Samples decoded = Decode(stream);
    EXPECT_LE(LargestDifference(decoded, DecodeWithFfmpeg(stream, 2)), 2);
    // Silence must decode to exact zeros. The 5000 samples end well before the wave starts.
    EXPECT_EQ(Samples(decoded.begin(), decoded.begin() + 5000), Samples(5000));
    EXPECT_GE(SignalToNoise(source, decoded, kCodecDelay), 20);
}

TEST(Encoder, ReportsEveryFrame) {
    const TempDir dir;
    // 128 is the zero level of unsigned 8-bit sound, so this is one second of silence.
    const Bytes pcm(22050, 128);
    Job job;
    AudioEncodeParams params{2, 1, 100};
    std::vector<int> permilles;
    const auto note = [&](const ProgressRecord& record, ProgressKind kind, int permille) {
        EXPECT_EQ(kind, ProgressKind::kAudio);
        // Checked before the push, so frame numbers must count up from 0 without gaps.
        EXPECT_EQ(record.frameNumber, std::ssize(permilles));
        permilles.push_back(permille);
        return ProgressAnswer::kGoOn;
    };
    ASSERT_EQ(EncodeAudioStream(job, SourceOf(pcm, 22050, 8, 1), dir / "a", params, note), kOk);
    // 22050 samples doubled to 44100 fill 38.3 frames of 1152, so 39 are reported.
    ASSERT_EQ(permilles.size(), 39u);
    EXPECT_EQ(permilles[1], 26);
    EXPECT_EQ(permilles.back(), 1000);
    EXPECT_EQ(job.progress.time, (TimeCode{0, 0, 1, 0}));
    // Length and format in the progress record describe the source, while params receives the
    // rates really used in the stream: twice the sample rate, and 112 for the wished 100.
    EXPECT_EQ(job.progress.audioLength, 22050);
    EXPECT_EQ(job.progress.audio.sampleRate, 22050);
    EXPECT_EQ(job.progress.audio.bits, 8);
    EXPECT_EQ(params.sample_rate, 44100);
    EXPECT_EQ(params.bit_rate, 112);
}

TEST(Encoder, AFailureOrAStopKeepsTheEarlierOutput) {
    const TempDir dir;
    WriteText(dir / "a.mp2", "earlier");
    // Two seconds of 16-bit stereo at 48000 Hz.
    const Bytes pcm(48000 * 4 * 2);
    Job job;
    const auto run = [&](const PcmSource& source, const ProgressCallback& progress = GoOn) {
        // Made anew for each run, because the encoder writes the chosen rates back into it.
        AudioEncodeParams params{2, 0, 384};
        return EncodeAudioStream(job, source, dir / "a.mp2", params, progress);
    };
    // Several properties are wrong at once here, which pins the order of the checks: sample size,
    // then sampling rate, then channel count.
    EXPECT_EQ(run(SourceOf(pcm, 37800, 24, 3)), kMsgBadSampleSize);
    EXPECT_EQ(run(SourceOf(pcm, 37800, 16, 3)), kMsgBadSamplingRate);
    EXPECT_EQ(run(SourceOf(pcm, 48000, 16, 3)), kMsgBadChannelCount);
    EXPECT_EQ(run(SourceOf(pcm, 48000, 16, 2),
                  [](const ProgressRecord&, ProgressKind, int permille) {
                      return permille > 100 ? ProgressAnswer::kStop : ProgressAnswer::kGoOn;
                  }),
              kStopped);
    PcmSource unreadable = SourceOf(pcm, 48000, 16, 2);
    unreadable.read = [](std::span<uint8_t>, size_t&) { return kMsgCannotRead; };
    EXPECT_EQ(run(unreadable), kMsgCannotRead);
    // Refused formats, a stop and a read error must not be taken for a write failure.
    EXPECT_FALSE(job.flags.bWriteFailed);

    // The disk fills on the way, and at the very last byte.
    for (const int room : {1000, 84 * 1152 - 1}) {
        const FileSizeLimit limit(room);
        // Cleared in each round, otherwise the flag from the first would hide a missing one in the
        // second.
        job.flags = {};
        EXPECT_EQ(run(SourceOf(pcm, 48000, 16, 2)), kMsgDiskFull);
        EXPECT_TRUE(job.flags.bWriteFailed);
    }
    // The earlier file is the only name left, so no partial or temporary output stays behind.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"a.mp2"});
    EXPECT_EQ(ReadText(dir / "a.mp2"), "earlier");
}

TEST(PcmInput, WidensInterpolatesAndFillsTheLastFrame) {
    const Bytes pcm{129, 127, 131, 128, 0, 255};
    const PcmSource source = SourceOf(pcm, 11025, 8, 2);
    PcmInput input(source);
    Samples frame(16);
    ASSERT_EQ(input.pcm_fetch_frame(frame), kOk);
    // Bytes widen as (value - 128) * 256, so 129 gives 256. The factor of 4 then steps evenly from
    // the previous sample, which is 0 at the start: 64, 128, 192, 256 on the left and the
    // negatives on the right.
    EXPECT_EQ(frame, (Samples{64, -64, 128, -128, 192, -192, 256, -256,  //
                              384, -192, 512, -128, 640, -64, 768, 0}));
    ASSERT_EQ(input.pcm_fetch_frame(frame), kOk);
    // The third pair is reached in steps of (-32768 - 768) / 4 = -8384 on the left, carrying on
    // from the previous frame. The source then ends and zeros fill the rest; only the next call
    // reports the end.
    EXPECT_EQ(frame, (Samples{-7616, 8128, -16000, 16256, -24384, 24384, -32768, 32512,  //
                              0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(input.pcm_fetch_frame(frame), kFinished);
}

TEST(ScaleFactors, CoverThePeakAndCodesStayBelowTheSteps) {
    for (int index = 1; index <= kSmallestScaleIndex; ++index) {
        // Factors shrink as the index grows, and the chosen one is the smallest that still covers
        // the largest magnitude. An exact match keeps its index; a hair more moves to the next
        // larger factor.
        EXPECT_EQ(scf_calc({0, -kScaleFactors[index]}), index);
        EXPECT_EQ(scf_calc({kScaleFactors[index] * 1.0000001}), index - 1);
    }
    // With nothing but zeros the smallest factor is enough, and a peak above the largest factor
    // stays at index 0.
    EXPECT_EQ(scf_calc({}), kSmallestScaleIndex);
    EXPECT_EQ(scf_calc({2.5}), 0);
    // Three steps give codes 0 to 2 with borders at -1/3 and 1/3, so 0.34 becomes 2 and 0.33
    // becomes 1. Values beyond the range are held at the end codes, and the trailing zeros get the
    // middle code.
    EXPECT_EQ(quantize({1, 0.34, 0.33, -0.33, -0.34, -1, -2, 2}, 3, 3),
              (CodeRun{2, 2, 1, 1, 0, 0, 0, 2, 1, 1, 1, 1}));
}

TEST(ScaleFactors, LikeOnesAreShared) {
    using Three = PerPart<int>;
    // Parts that share a factor take the smallest index among them, meaning the largest factor, so
    // no part's peak is left uncovered: {10, 13, 12} becomes {10, 12, 12}.
    const std::vector<std::tuple<Three, Scfsi, Three>> cases{
        {{10, 11, 12}, Scfsi::kAll, {10, 10, 10}},    {{20, 10, 12}, Scfsi::kLastTwo, {20, 10, 10}},
        {{10, 10, 5}, Scfsi::kFirstTwo, {10, 10, 5}}, {{10, 11, 9}, Scfsi::kAll, {9, 9, 9}},
        {{12, 10, 20}, Scfsi::kAll, {10, 10, 10}},    {{10, 13, 12}, Scfsi::kLastTwo, {10, 12, 12}},
        {{10, 20, 10}, Scfsi::kNone, {10, 20, 10}}};
    for (const auto& [before, scfsi, after] : cases) {
        SideInfo side;
        auto& indices = side.scale_index[1];
        for (int part = 0; part < kMaxParts; ++part) indices[part][7] = before[part];
        scfsi_choose(frame_params_derive({}, 192), side);
        EXPECT_EQ(side.scfsi[1][7], scfsi);
        EXPECT_EQ((Three{indices[0][7], indices[1][7], indices[2][7]}), after);
    }
}

TEST(BitAllocation, SharesOnlyAsManySubbandsAsItMust) {
    SignalToMask smr;
    // Equal ratios make each subband ask for the same, so the bits needed can be calculated.
    for (auto& channel : smr) channel.fill(5);
    // Each coded subband needs 4 + 24 bits, and each channel 6 for its scale factor.
    const auto need = [](int bound) { return 32 + (32 + bound) * 28 + 64 * 6; };
    for (const auto& [bits, bound] : std::vector<std::pair<int, int>>{
             {need(32), 32}, {need(32) - 1, 16}, {need(16) - 1, 12}, {need(8), 8}, {256, 4}}) {
        mpa_frame_params params =
            frame_params_derive({.layer = 1, .mode = MpaMode::kJointStereo}, 0);
        SideInfo side;
        alloc_frame(smr, bits, params, side);
        EXPECT_EQ(params.bound, bound);
        // The request is joint stereo, but if everything fits unshared the header must go back to
        // plain stereo.
        EXPECT_EQ(params.header.mode, bound == 32 ? MpaMode::kStereo : MpaMode::kJointStereo);
        // 256 bits are too few even at the lowest bound of 4, which needs 1424, so the top subband
        // gets nothing.
        EXPECT_EQ(side.allocation[1][31], bits >= need(bound) ? 1 : 0);
    }
}

TEST(PsyModel, DerivesItsPartitionsAndThresholds) {
    const PsyTables tables(44100);
    EXPECT_EQ(tables.partitions, 63);
    EXPECT_EQ(tables.numlines[14], 1);
    EXPECT_EQ(tables.numlines[15], 2);
    // Partition 62 is the last of the 63 at this rate.
    EXPECT_EQ(tables.firstLine[62], 447);
    EXPECT_NEAR(tables.absthr[1], 5898447, 10);
    EXPECT_NEAR(tables.absthr[76], 4849.95, 15);
    EXPECT_EQ(PsyTables(32000).partitions, 59);
    EXPECT_EQ(PsyTables(48000).partitions, 63);
}

// The model as the standard words it, with a plain DFT and with angles.
class PlainModel {
  public:
    // Works out the signal-to-mask ratio of each subband in dB for one block. Each call moves the
    // stored history on by a block, so it must be called once per block and in time order.
    PerSubband<double> Block(const int16_t* pcm, bool controlPreEcho) {
        PerLine<double> energy{};
        PerLine<double> threshold{};
        PerPartition<double> grouped{};
        PerPartition<double> weighted{};
        for (int j = 0, p = 0; j < kFftLines; ++j) {
            if (j == tables.firstLine[p + 1]) ++p;
            const std::complex<double> line = Line(pcm, j);
            // Magnitude and phase are each extrapolated in a straight line from the two blocks
            // before. r can be negative, so it multiplies a unit vector instead of going into
            // std::polar, which requires a magnitude that is not negative.
            const double r = 2 * std::abs(old_[j]) - std::abs(oldest_[j]);
            const double phase = 2 * std::arg(old_[j]) - std::arg(oldest_[j]);
            energy[j] = std::norm(line);
            grouped[p] += energy[j];
            // Energy weighted by unpredictability: 0 where the line is just as predicted, and 1 in
            // the first block, where the history is zero. The floor in Line keeps the divisor
            // above zero.
            weighted[p] += energy[j] * std::abs(line - r * std::polar(1.0, phase)) /
                           (std::abs(line) + std::abs(r));
            oldest_[j] = std::exchange(old_[j], line);
        }
        // Needs a second pass, because Noise spreads energy across all partitions and so wants
        // their sums complete.
        for (int j = 0, p = 0; j < kFftLines; ++j) {
            if (j == tables.firstLine[p + 1]) ++p;
            const double t = std::max(Noise(p, grouped, weighted), tables.absthr[j]);
            const bool limited = controlPreEcho && last_[j] > 0;
            // Against pre-echo the threshold may rise to at most 32 times the last one, yet not
            // fall below 0.00316 of its new value. With a last value of 1, t = 100 gives 32. The
            // unlimited t is what gets stored for the next block.
            threshold[j] = limited ? std::max(std::min(t, last_[j] * 32), t * 0.00316) : t;
            last_[j] = t;
        }
        PerSubband<double> ratios;
        for (int sb = 0; sb < kSubbands; ++sb) {
            // 17 lines, so neighbouring subbands share their border line. Below subband 13 the
            // lowest threshold counts for all 17; from there on the thresholds are summed.
            const auto lines = std::span(threshold).subspan(16 * sb, 17);
            const double mask = sb < 13 ? 17 * std::ranges::min(lines)
                                        : std::accumulate(lines.begin(), lines.end(), 0.0);
            const double* first = &energy[16 * sb];
            ratios[sb] = 10 * std::log10(std::accumulate(first, first + 17, 0.0) / mask);
        }
        return ratios;
    }

    const PsyTables tables{44100};

  private:
    std::complex<double> Line(const int16_t* pcm, int j) const {
        const std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi * j / kFftSize);
        std::complex<double> sum;
        // Horner's scheme: running from the last sample down multiplies sample i by step to the
        // power i, which is the DFT sum for line j.
        for (int i = kFftSize - 1; i >= 0; --i) sum = sum * step + tables.window[i] * pcm[i];
        // Very weak lines are raised to an energy of 0.0005 with phase 0, which avoids dividing by
        // zero and taking the logarithm of zero.
        return std::norm(sum) <= 0.0005 ? std::sqrt(0.0005) : sum;
    }

    double Noise(int p, const PerPartition<double>& grouped,
                 const PerPartition<double>& weighted) const {
        double ecb = 0;
        double cb = 0;
        for (int masker = 0; masker < tables.partitions; ++masker) {
            ecb += tables.spreading[masker][p] * grouped[masker];
            cb += tables.spreading[masker][p] * weighted[masker];
        }
        // Equals -log10(2x) for the clamped ratio x: 0.5 gives 0, noise-like, and 0.05 gives 1,
        // tonal.
        const double tb = -0.434294482 * std::log(std::clamp(cb / ecb, 0.05, 0.5)) - 0.301029996;
        // Blends between the partition's tone margin and 5.5 dB for noise, but never goes below
        // the partition's minimum.
        const double margin = std::max(tables.tmn[p] * tb + 5.5 * (1 - tb), tables.bmax[p]);
        return ecb * std::pow(10, -margin / 10) / (tables.numlines[p] * tables.rnorm[p]);
    }

    PerLine<std::complex<double>> old_{};
    PerLine<std::complex<double>> oldest_{};
    PerLine<double> last_{};
};

TEST(PsyModel, AgreesWithThePlainFormOnAnAttackOutOfSilence) {
    // One frame of silence follows the past samples, so the music sets in at the second layer 2
    // frame.
    Samples pcm(kPsyPastSamples + 1152);
    const Samples music = Music(44100, 1, 4 * 1152);
    pcm.insert(pcm.end(), music.begin(), music.end());
    for (const int layer : {1, 2}) {
        // Both models remember earlier blocks, so each layer starts with new ones.
        PlainModel plain;
        PsyChannel channel;
        for (int start = 0; start < 5 * 1152; start += MpaFrameSamples(layer)) {
            const int16_t* frame = &pcm[kPsyPastSamples + start];
            // Layer 1 has one block per 384 samples. Layer 2 has two, 576 samples apart (-480 and
            // +96), and the larger ratio counts. Reusing first for layer 1 avoids a second call,
            // which would advance the history.
            const auto first = plain.Block(frame - (layer == 1 ? 640 : 480), layer == 1);
            const auto second = layer == 1 ? first : plain.Block(frame + 96, false);
            // The real model is given the past samples too, so its span begins kPsyPastSamples
            // before the frame.
            const auto smr =
                psy2_analyse(plain.tables, channel, std::span(pcm).subspan(start), layer);
            for (int sb = 0; sb < kSubbands; ++sb) {
                ASSERT_NEAR(smr[sb], std::max(first[sb], second[sb]), 1e-4) << start << ' ' << sb;
            }
        }
    }
}

}  // namespace
