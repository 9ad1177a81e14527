// Chooses each macroblock's type and vectors: an exhaustive spiral search at whole samples on the
// source pictures, refined to half samples on the reconstructed ones, and decisions on squared
// errors against the macroblock's own variance.
#pragma once

#include "mpeg/videoenc/encoder_state.h"

namespace videoenc {

struct MotionPictures {
    const Frame& oldSource;
    const Frame& newSource;
    const Frame& oldReference;
    const Frame& newReference;
    const Frame& current;
};

// Readies a source picture for the searches of the pictures predicted from it.
void SearchInLater(Frame& source);
void MotionEstimate(const PictureContext& picture, const MotionPictures& pictures);

// The best position in half samples (absolute, x 2) and its distance.
struct SearchResult {
    int x;
    int y;
    int distance;
};
SearchResult FullSearch(const Frame& sourceReference, const Plane& reconstructedReference,
                        const Plane& current, int x, int y, int rangeX, int rangeY);
unsigned Variance(const Plane& plane, int x, int y);

}  // namespace videoenc
