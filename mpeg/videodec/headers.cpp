/*
 * Reads the fixed fields of sequence and picture headers in bit order, including those that are
 * dropped, since each read moves the reader to the next field. Values are checked after reading,
 * and a header that fails gives nothing.
 */
#include "mpeg/videodec/headers.h"

#include <iterator>

namespace videodec {
namespace {

// The default table is indexed by position in the block, so it is reordered here to match matrices
// that arrive in scan order.
constexpr QuantiserMatrix kDefaultIntra = [] {
    QuantiserMatrix matrix{};
    for (size_t i = 0; i < matrix.size(); ++i) matrix[i] = kDefaultIntraMatrix[kZigzag[i]];
    return matrix;
}();

constexpr QuantiserMatrix kDefaultNonIntra = [] {
    QuantiserMatrix matrix{};
    matrix.fill(kDefaultNonIntraWeight);
    return matrix;
}();

// A clear flag keeps the matrix passed in, which is the default; a set flag is followed by 64
// weights.
QuantiserMatrix ReadMatrix(BitReader& bits, QuantiserMatrix matrix) {
    if (!bits.ReadFlag()) return matrix;
    for (uint8_t& weight : matrix) weight = static_cast<uint8_t>(bits.Read(8));
    return matrix;
}

VectorCoding ReadVectorCoding(BitReader& bits) {
    const bool fullPel = bits.ReadFlag();
    // A forbidden f_code of 0 becomes -1, which MpegVidPictureHeader rejects.
    return {fullPel, bits.Read(3) - 1};
}

}  // namespace

std::optional<SequenceHeader> MpegVidSeqHeader(BitReader& bits) {
    SequenceHeader header;
    header.width = bits.Read(12);
    header.height = bits.Read(12);
    bits.Read(4);  // aspect ratio
    const int rateCode = bits.Read(4);
    header.bitRate = bits.Read(18);
    bits.Read(1 + 10 + 1);  // marker, buffer size, constrained parameters
    header.intraMatrix = ReadMatrix(bits, kDefaultIntra);
    header.nonIntraMatrix = ReadMatrix(bits, kDefaultNonIntra);

    if (bits.Overrun() || header.width == 0 || header.height == 0) return std::nullopt;
    // Rate codes count from 1, so code 1 selects element 0 and code 0 has no entry.
    if (rateCode < 1 || rateCode > std::ssize(kPictureRates)) return std::nullopt;
    header.pictureRate = kPictureRates[rateCode - 1];
    return header;
}

std::optional<PictureHeader> MpegVidPictureHeader(BitReader& bits) {
    bits.Read(10);  // temporal reference
    PictureHeader header{.type = static_cast<PictureType>(bits.Read(3))};
    bits.Read(16);  // buffer delay
    if (header.type < PictureType::kIntra || header.type > PictureType::kBidirectional) {
        return std::nullopt;
    }
    if (header.type != PictureType::kIntra) header.forward = ReadVectorCoding(bits);
    if (header.type == PictureType::kBidirectional) header.backward = ReadVectorCoding(bits);

    // Directions that the picture type does not use keep residualBits at 0 and pass this test.
    if (bits.Overrun() || header.forward.residualBits < 0 || header.backward.residualBits < 0) {
        return std::nullopt;
    }
    return header;
}

}  // namespace videodec
