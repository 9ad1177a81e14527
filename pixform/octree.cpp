/*
 * Reduces 24-bit pictures to at most 235 colours of their own, plus black, with a tree that splits
 * on one bit of each channel per level. The exact way gives every colour its own leaf and stops
 * when there are too many. The dithering way merges sparse branches while it inserts, then
 * diffuses the remaining error. In both, all pixels must be inserted and any merging done before
 * BuildPalette numbers the leaves, and only then do lookups yield usable indexes.
 */
#include "pixform/octree.h"

#include "pixform/diffusion.h"

namespace {

// Black and these, which leaves the screen twenty colours of its own.
constexpr int kMostColors = 235;
// The slack of 64 leaves lets colours gather pixels before the final, tighter merge decides which
// of them survive.
constexpr int kMostLeavesWhileInserting = kMostColors + 64;
// Levels 0 to 7 use all eight bits, so a leaf stands for exactly one colour.
constexpr int kExactLeafLevel = 7;
// Levels 0 to 5 use the top six bits, so a leaf starts out covering four neighbouring values per
// channel.
constexpr int kAdaptiveLeafLevel = 5;
constexpr DiffusionWeights kWeights = {
    .shift = 3, .ahead = 3, .below = 3, .belowAhead = 2, .belowBehind = 0};

Color ColorAt(const uint8_t* pixel) {
    return {pixel[0], pixel[1], pixel[2]};
}

// Takes one bit of each channel, the highest at level 0, with blue as the top bit of the slot.
// Blue 128, green 0 and red 255 give binary 101, slot 5, at level 0.
int ChildSlot(const Color& color, int level) {
    int slot = 0;
    for (const int value : color) slot = slot << 1 | (value >> (7 - level) & 1);
    return slot;
}

class Octree {
  public:
    struct Node {
        bool isLeaf = false;
        // Colours inserted through this node, repeats included. The root's count stays 0.
        uint64_t pixels = 0;
        std::array<uint16_t, 8> children{};  // the root is nobody's child, so 0 is none
        std::array<uint64_t, kChannels> sums{};
        Color color{};
        uint8_t paletteIndex = 0;
    };

    // Node 0 is the root. It is in no reducible list and so is never merged or made a leaf.
    explicit Octree(int leafLevel) : leafLevel_(leafLevel), nodes_(1), reducible_(leafLevel) {}

    int LeafCount() const { return leafCount_; }

    void Insert(const Color& color) {
        uint16_t node = 0;
        for (int level = 0; !nodes_[node].isLeaf; ++level) {
            const int slot = ChildSlot(color, level);
            if (nodes_[node].children[slot] == 0) {
                // AddNode can move the nodes, so its result is held in a local before nodes_ is
                // indexed again.
                const uint16_t child = AddNode(level);
                nodes_[node].children[slot] = child;
            }
            node = nodes_[node].children[slot];
            ++nodes_[node].pixels;
        }
        for (int c = 0; c < kChannels; ++c) nodes_[node].sums[c] += color[c];
    }

    // A merge can leave the count unchanged when the node has a single child, but it still takes a
    // node off the lists. The limit must be at least 8, because the root's own children cannot be
    // merged away.
    void ReduceTo(int leaves) {
        while (leafCount_ > leaves) MergeChildren(nodes_[TakeReducibleNode()]);
    }

    // Null when the path leads to a child that was never made. A colour that was inserted is
    // always found, since merging only shortens its path. The pointer holds until the next Insert.
    const Node* FindLeaf(const Color& color) const {
        const Node* node = nodes_.data();
        for (int level = 0; !node->isLeaf; ++level) {
            const uint16_t child = node->children[ChildSlot(color, level)];
            if (child == 0) return nullptr;
            node = &nodes_[child];
        }
        return node;
    }

    // Also gives every leaf its colour and index.
    void BuildPalette(const BITMAPINFOHEADER& source, BITMAPINFOHEADER* header) {
        *header = source;
        header->biBitCount = 8;
        header->biSizeImage = MakeDibHeader(source.biWidth, source.biHeight, 8).biSizeImage;
        header->biClrUsed = 1 + kMostColors;
        auto* colors = reinterpret_cast<RGBQUAD*>(header + 1);
        colors[0] = {};
        std::fill_n(colors + 1, kMostColors, RGBQUAD{UINT8_MAX, UINT8_MAX, UINT8_MAX, 0});
        // Leaves are numbered from 1, which keeps index 0 for black.
        uint8_t lastIndex = 0;
        NumberLeaves(nodes_[0], colors, lastIndex);
    }

  private:
    uint16_t AddNode(int level) {
        if (unused_.empty()) {
            unused_.push_back(static_cast<uint16_t>(nodes_.size()));
            nodes_.emplace_back();
        }
        const uint16_t node = unused_.back();
        unused_.pop_back();
        // Resets the whole node, as a reused one still has its old children and sums.
        nodes_[node] = {.isLeaf = level == leafLevel_};
        if (level == leafLevel_) {
            ++leafCount_;
        } else {
            reducible_[level].push_back(node);
        }
        return node;
    }

    // Of the deepest nodes that have children, the youngest of those with the fewest pixels.
    uint16_t TakeReducibleNode() {
        auto& list = *std::find_if(reducible_.rbegin(), reducible_.rend(),
                                   [](const auto& level) { return !level.empty(); });
        // The list is searched from its end and the first minimum wins, which favours the
        // youngest. Starting at the deepest level with entries ensures that all children of the
        // node taken are leaves, as MergeChildren requires.
        const auto rarest = std::ranges::min_element(
            list.rbegin(), list.rend(), {}, [&](uint16_t node) { return nodes_[node].pixels; });
        const uint16_t node = *rarest;
        // The base of a reverse iterator lies one element further on, so it is advanced first to
        // erase the element found.
        list.erase(std::next(rarest).base());
        return node;
    }

    // Only the sums are gathered, because node.pixels already counted everything that passed
    // through. The old child numbers remain but are not followed once isLeaf is set.
    void MergeChildren(Node& node) {
        for (const uint16_t child : node.children) {
            if (child == 0) continue;
            for (int c = 0; c < kChannels; ++c) node.sums[c] += nodes_[child].sums[c];
            unused_.push_back(child);
            --leafCount_;
        }
        node.isLeaf = true;
        ++leafCount_;
    }

    void NumberLeaves(Node& node, RGBQUAD* colors, uint8_t& lastIndex) {
        if (!node.isLeaf) {
            for (const uint16_t child : node.children) {
                if (child != 0) NumberLeaves(nodes_[child], colors, lastIndex);
            }
            return;
        }
        for (int c = 0; c < kChannels; ++c) {
            // The mean, rounded to nearest: a sum of 10 over 4 pixels gives (10 + 2) / 4 = 3. A
            // leaf has at least one pixel, so the division is defined.
            node.color[c] = static_cast<int>((node.sums[c] + node.pixels / 2) / node.pixels);
        }
        node.paletteIndex = ++lastIndex;
        colors[lastIndex] = {static_cast<uint8_t>(node.color[0]),
                             static_cast<uint8_t>(node.color[1]),
                             static_cast<uint8_t>(node.color[2]), 0};
    }

    int leafLevel_;
    int leafCount_ = 0;
    std::vector<Node> nodes_;
    std::vector<uint16_t> unused_;
    std::vector<std::vector<uint16_t>> reducible_;  // by level, the oldest first
};

// Goes on while visit(colour, offset in an 8-bit picture) answers true.
template <typename Visit>
bool VisitPixels(const uint8_t* source, const BITMAPINFOHEADER& header, Visit visit) {
    for (int y = 0; y < header.biHeight; ++y) {
        const uint8_t* row = source + y * DibStride(header.biWidth, 24);
        for (int x = 0; x < header.biWidth; ++x) {
            if (!visit(ColorAt(row + x * kChannels), y * DibStride(header.biWidth, 8) + x)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

bool QuantizeOctreeExact(const uint8_t* source, const BITMAPINFOHEADER& sourceHeader,
                         uint8_t* destination, BITMAPINFOHEADER* destinationHeader) {
    Octree tree(kExactLeafLevel);
    const bool fits = VisitPixels(source, sourceHeader, [&](const Color& color, int64_t) {
        tree.Insert(color);
        // Stops the walk at the 236th distinct colour.
        return tree.LeafCount() <= kMostColors;
    });
    if (!fits) return false;
    tree.BuildPalette(sourceHeader, destinationHeader);
    return VisitPixels(source, sourceHeader, [&](const Color& color, int64_t offset) {
        destination[offset] = tree.FindLeaf(color)->paletteIndex;
        return true;
    });
}

void QuantizeOctreeDither(const uint8_t* source, const BITMAPINFOHEADER& sourceHeader,
                          uint8_t* destination, BITMAPINFOHEADER* destinationHeader) {
    Octree tree(kAdaptiveLeafLevel);
    VisitPixels(source, sourceHeader, [&](const Color& color, int64_t) {
        tree.Insert(color);
        tree.ReduceTo(kMostLeavesWhileInserting);
        return true;
    });
    tree.ReduceTo(kMostColors);
    tree.BuildPalette(sourceHeader, destinationHeader);
    Diffuse<kWeights>(source, destination, sourceHeader.biWidth, sourceHeader.biHeight,
                      [&](const Color& wanted, const uint8_t* pixel) {
                          const Octree::Node* leaf = tree.FindLeaf(wanted);
                          // Diffused error can push a colour into a branch that no pixel made. The
                          // pixel's own colour always has a leaf, and the error is then left at
                          // zero, which ends its spread here.
                          if (!leaf)
                              return ChosenColor{tree.FindLeaf(ColorAt(pixel))->paletteIndex};
                          return ChosenColor{
                              leaf->paletteIndex,
                              {wanted[0] - leaf->color[0], wanted[1] - leaf->color[1],
                               wanted[2] - leaf->color[2]}};
                      });
}
