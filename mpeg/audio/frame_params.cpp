/*
 * Turns a header and a bit rate into the layout of a frame: the allocation table, the number of
 * subbands with data and the start of joint coding. The tables are built at compile time from
 * lists of quantiser classes, and the derived parameters only point to them. The allocations must
 * be filled in before CodedSubbands is built, since it copies out the quantiser of each nonzero
 * one.
 */
#include "mpeg/audio/frame_params.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <initializer_list>

namespace {

// Classes 0 to 3 have 3, 5, 7 and 9 steps; class n above them has 2^n - 1, so 4 gives 15. Packing
// three codes of 3, 5 or 9 steps takes 5, 7 or 10 bits instead of 6, 9 or 12. For 7 steps it gains
// nothing, as 343 values need 9 bits either way.
constexpr l2_alloc_entry QuantiserOfClass(int quant, bool mayGroup) {
    constexpr std::array kFewSteps{3, 5, 7, 9};
    const int steps = quant < std::ssize(kFewSteps) ? kFewSteps[quant] : (1 << quant) - 1;
    const bool grouped = mayGroup && (steps == 3 || steps == 5 || steps == 9);
    const auto values = static_cast<unsigned>(grouped ? steps * steps * steps : steps);
    return {steps, static_cast<int>(std::bit_width(values)), grouped ? 1 : 3, quant};
}

constexpr AllocationRow MakeRow(int layer, std::initializer_list<int> classes) {
    // The lists hold 3, 7 or 15 classes, so with entry 0 left as zeros each value of the 2, 3 or 4
    // bit field has an entry.
    AllocationRow row{.fieldBits = static_cast<int>(std::bit_width(classes.size()))};
    int value = 0;
    for (const int quant : classes) row.entries[++value] = QuantiserOfClass(quant, layer == 2);
    return row;
}

struct RowRange {
    int end;
    AllocationRow row;
};

// Ends are exclusive and must ascend. Rows after the last range keep a field width of 0.
constexpr AllocationTable MakeTable(std::initializer_list<RowRange> ranges) {
    AllocationTable table{};
    int subband = 0;
    for (const RowRange& range : ranges) {
        while (subband < range.end) table[subband++] = range.row;
    }
    return table;
}

// The value 15 is forbidden in layer I; it reads as the next finer quantiser.
constexpr AllocationTable kLayer1Table =
    MakeTable({{kSubbands, MakeRow(1, {0, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16})}});

// Tables 3-B.2a and b, which differ only in where they end.
constexpr AllocationTable kHighRateTable =
    MakeTable({{3, MakeRow(2, {0, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16})},
               {11, MakeRow(2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16})},
               {23, MakeRow(2, {0, 1, 2, 3, 4, 5, 16})},
               {30, MakeRow(2, {0, 1, 16})}});

// Tables 3-B.2c and d, likewise.
constexpr AllocationTable kLowRateTable =
    MakeTable({{2, MakeRow(2, {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})},
               {12, MakeRow(2, {0, 1, 3, 4, 5, 6, 7})}});

struct TableChoice {
    const AllocationTable* table;
    int sblimit;
};

// Where tables 3-B.2a to d end, and the per-channel bit rates in kbit/s below which the shorter
// ones serve.
constexpr int kTableALimit = 27;
constexpr int kTableBLimit = 30;
constexpr int kTableCLimit = 8;
constexpr int kTableDLimit = 12;
constexpr int kLowRateCeiling = 48;
constexpr int kShortHighRateCeiling = 80;

TableChoice l2_alloc_table_choose(int sampleRate, int bitRatePerChannel) {
    if (bitRatePerChannel <= kLowRateCeiling) {
        return {&kLowRateTable, sampleRate == 32000 ? kTableDLimit : kTableCLimit};
    }
    const bool shorter = sampleRate == 48000 || bitRatePerChannel <= kShortHighRateCeiling;
    // At 44100 Hz, stereo at 192 kbit/s is 96 per channel and gets 30 subbands; at 128 it is 64
    // and gets 27.
    return {&kHighRateTable, shorter ? kTableALimit : kTableBLimit};
}

int js_bound_get(int modeExtension) {
    return 4 * (modeExtension + 1);
}

}  // namespace

const std::array<double, 64> kScaleFactors = [] {
    std::array<double, 64> factors{};
    for (int i = 0; i <= kSmallestScaleIndex; ++i) factors[i] = std::exp2(1 - i / 3.0);
    factors.back() = 1e-20;
    return factors;
}();

mpa_frame_params frame_params_derive(const mpa_header& header, int bitRate) {
    const int channels = MpaChannels(header);
    const TableChoice choice =
        header.layer == 1 ? TableChoice{&kLayer1Table, kSubbands}
                          : l2_alloc_table_choose(MpaSampleRate(header), bitRate / channels);
    // Mode extension 3 gives 16, but a low-rate table may end at 8; the minimum below then leaves
    // no joint subband.
    const int bound =
        header.mode == MpaMode::kJointStereo ? js_bound_get(header.mode_extension) : kSubbands;
    return {.header = header,
            .alloc_table = choice.table,
            .channels = channels,
            .parts = MpaFrameSamples(header.layer) / kPartSamples,
            .sblimit = choice.sblimit,
            .bound = std::min(bound, choice.sblimit)};
}

CodedSubbands::CodedSubbands(const mpa_frame_params& params, const SideInfo& side) {
    for (int sb = 0; sb < params.sblimit; ++sb) {
        // A joint subband is listed once, under channel 0, because its codes serve both channels.
        for (int ch = 0; ch < params.CodedChannels(sb); ++ch) {
            const int allocation = side.allocation[ch][sb];
            if (allocation != 0) items_[count_++] = {ch, sb, params.Row(sb).entries[allocation]};
        }
    }
}
