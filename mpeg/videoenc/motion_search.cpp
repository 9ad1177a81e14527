/*
 * Chooses how each 16 x 16 macroblock is predicted and with which vectors. MotionEstimate walks
 * the macroblocks in raster order and gives each to FrameMotion, which runs FullSearch on the
 * reference pictures and weighs the squared errors found against Variance. FullSearch reads the
 * block sums that SearchInLater stores in a source frame, so that call must come before the frame
 * is searched. Positions stay absolute, in half samples, until FrameMotion subtracts the
 * macroblock's own place.
 */
#include "mpeg/videoenc/motion_search.h"

#include <algorithm>
#include <vector>

#include "mpeg/video_tables/video_tables.h"
#include "mpeg/videoenc/kernels.h"

namespace videoenc {
namespace {

// Above the largest possible distance of 256 samples, 256 * 255 = 65280, so the first candidate
// tried always replaces it.
constexpr int kFirstLimit = 65536;
// Below this squared error over a macroblock a prediction is always good enough.
constexpr int kSmallError = 9 * 256;

// The low bit of a half-sample coordinate is the half flag and the rest the whole sample: 37 gives
// column 18 and flag 1.
RefPoint At(const Plane& plane, int halfX2, int halfY2) {
    return {plane.Row(halfY2 >> 1) + (halfX2 >> 1), halfX2 & 1, halfY2 & 1};
}

// One stride serves both pictures, so the reference must be as wide as the current plane.
int SseAt(const Plane& reference, int hx, int hy, const Plane& current, int x, int y) {
    return FastestKernels().sse(At(reference, hx, hy), current.Row(y) + x, current.width);
}

void FrameMotion(const PictureContext& picture, const MotionPictures& pictures, Macroblock& mb,
                 int x, int y) {
    const Plane& current = pictures.current.y;
    // Cleared first, so that the intra and zero-vector outcomes below can return without touching
    // the vectors.
    mb.vector[kForward][kHorizontal] = mb.vector[kForward][kVertical] = 0;
    mb.vector[kBackward][kHorizontal] = mb.vector[kBackward][kVertical] = 0;
    if (picture.coding == PictureCoding::kIntra) {
        mb.type = kMbIntra;
        return;
    }
    // Summed over the 256 samples, not averaged, so it compares directly with a squared error.
    const int variance = static_cast<int>(Variance(current, x, y));
    const auto& range = picture.limits.range;
    if (picture.coding == PictureCoding::kPredicted) {
        const SearchResult best =
            FullSearch(pictures.oldSource, pictures.oldReference.y, current, x, y,
                       range[kForward][kHorizontal], range[kForward][kVertical]);
        const int vmc = SseAt(pictures.oldReference.y, best.x, best.y, current, x, y);
        // Both tests are needed: a nearly flat macroblock with variance 100 and error 2000 stays
        // predicted, because 2000 is below kSmallError.
        if (vmc > variance && vmc >= kSmallError) {
            mb.type = kMbIntra;
            return;
        }
        const bool atCentre = best.x == 2 * x && best.y == 2 * y;
        const int still =
            atCentre ? vmc : SseAt(pictures.oldReference.y, 2 * x, 2 * y, current, x, y);
        // The zero vector wins unless the search found a prediction more than 20 % better.
        if (4 * still > 5 * vmc && still >= kSmallError) {
            // With vmc 4000, a still error of 5000 keeps the zero vector (20000 against 20000),
            // while 5001 brings us here.
            mb.type = kMbForward;
            mb.vector[kForward][kHorizontal] = best.x - 2 * x;
            mb.vector[kForward][kVertical] = best.y - 2 * y;
        } else {
            mb.type = 0;
        }
        return;
    }
    const SearchResult forward =
        FullSearch(pictures.oldSource, pictures.oldReference.y, current, x, y,
                   range[kForward][kHorizontal], range[kForward][kVertical]);
    const SearchResult backward =
        FullSearch(pictures.newSource, pictures.newReference.y, current, x, y,
                   range[kBackward][kHorizontal], range[kBackward][kVertical]);
    const BidirErrors errors = FastestKernels().bidirSse(
        At(pictures.oldReference.y, forward.x, forward.y),
        At(pictures.newReference.y, backward.x, backward.y), current.Row(y) + x, current.width);
    const int vmcf = errors.forward;
    const int vmcr = errors.backward;
    const int vmci = errors.both;
    int vmc = vmci;
    int type = kMbForward | kMbBackward;
    // Ties go to the simpler prediction: forward wins over both others, and backward wins over the
    // two together.
    if (vmcf <= vmcr && vmcf <= vmci) {
        vmc = vmcf;
        type = kMbForward;
    } else if (vmcr <= vmci) {
        vmc = vmcr;
        type = kMbBackward;
    }
    if (vmc > variance && vmc >= kSmallError) {
        mb.type = kMbIntra;
        return;
    }
    mb.type = type;
    // Both vectors are stored whichever type won; the type says which of them count.
    mb.vector[kForward][kHorizontal] = forward.x - 2 * x;
    mb.vector[kForward][kVertical] = forward.y - 2 * y;
    mb.vector[kBackward][kHorizontal] = backward.x - 2 * x;
    mb.vector[kBackward][kVertical] = backward.y - 2 * y;
}

}  // namespace

// Sum of squares less the squared sum over 256. The sum is at most 65280, whose square still fits
// 32 unsigned bits but not a signed int. With half the samples 0 and half 2, this is 512 - 65536 /
// 256 = 256.
unsigned Variance(const Plane& plane, int x, int y) {
    const BlockMoments moments = FastestKernels().blockMoments(plane.Row(y) + x, plane.width);
    unsigned sum = 0;
    unsigned squares = 0;
    for (int block = 0; block < 4; ++block) {
        sum += static_cast<unsigned>(moments.sum[block]);
        squares += static_cast<unsigned>(moments.squares[block]);
    }
    return squares - (sum * sum >> 8);
}

void SearchInLater(Frame& source) {
    SumBlocks(source.y.Row(0), source.y.width, source.y.height, source.blockSums.data());
}

SearchResult FullSearch(const Frame& sourceReference, const Plane& reconstructedReference,
                        const Plane& current, int x, int y, int rangeX, int rangeY) {
    const Kernels& kernels = FastestKernels();
    const int stride = current.width;
    const int width = current.width;
    const int height = current.height;
    const uint8_t* block = current.Row(y) + x;
    // Keeps the whole block inside the picture: at width 352, x = 336 and range 15, columns 321 to
    // 336 are tried.
    const int left = std::max(x - rangeX, 0);
    const int right = std::min(x + rangeX, width - 16);
    const int top = std::max(y - rangeY, 0);
    const int bottom = std::min(y + rangeY, height - 16);

    // The spiral is sized for the larger range; the limits passed with it hold the narrower
    // direction to its own.
    const std::vector<Offset>& spiral = SearchSpiral(std::max(rangeX, rangeY));
    const WholeBest whole = kernels.spiralSearch(
        sourceReference.y.Row(0), sourceReference.blockSums.data(), block, stride, x, y,
        {left, right, top, bottom}, spiral.data(), static_cast<int>(spiral.size()));
    const int bestX = whole.x;
    const int bestY = whole.y;

    const int centreX = 2 * bestX;
    const int centreY = 2 * bestY;
    // A half step past the edge would interpolate from samples outside the picture, so at an edge
    // that side is dropped.
    const int fromX = centreX > 0 ? centreX - 1 : centreX;
    const int toX = centreX < 2 * (width - 16) ? centreX + 1 : centreX;
    const int fromY = centreY > 0 ? centreY - 1 : centreY;
    const int toY = centreY < 2 * (height - 16) ? centreY + 1 : centreY;
    SearchResult result{centreX, centreY, kFirstLimit};
    if (fromX < centreX && centreX < toX && fromY < centreY && centreY < toY) {
        // All nine at once: the first of the least, as the loop below finds it.
        int distances[9];
        kernels.halfSampleSads(reconstructedReference.Row(bestY) + bestX, block, stride, distances);
        for (int k = 0; k < 9; ++k) {
            if (distances[k] < result.distance) {
                // Index k runs row by row with the centre at 4; k = 5 is half a sample to the
                // right. On equal distances the earlier one stays.
                result = {centreX - 1 + k % 3, centreY - 1 + k / 3, distances[k]};
            }
        }
        return result;
    }
    for (int hy = fromY; hy <= toY; ++hy) {
        for (int hx = fromX; hx <= toX; ++hx) {
            // Results not below the best distance so far are discarded, so that distance serves as
            // the kernel's limit.
            const int d =
                kernels.sad(At(reconstructedReference, hx, hy), block, stride, result.distance);
            if (d < result.distance) result = {hx, hy, d};
        }
    }
    return result;
}

void MotionEstimate(const PictureContext& picture, const MotionPictures& pictures) {
    auto& macroblocks = *picture.macroblocks;
    // With 22 columns, macroblock 25 lies at x = 48, y = 16.
    for (int k = 0; k < static_cast<int>(macroblocks.size()); ++k) {
        FrameMotion(picture, pictures, macroblocks[k], 16 * (k % picture.columns),
                    16 * (k / picture.columns));
    }
}

}  // namespace videoenc
