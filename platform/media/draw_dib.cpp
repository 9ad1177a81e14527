/*
 * Hands out drawing handles and stretches uncompressed bitmaps into a device context. A handle
 * carries no data: being in the shared list of open contexts is what makes it valid. DrawDibDraw
 * checks the handle, the bitmap and the source area before it passes anything on to StretchDIBits.
 */
#include "platform/media/draw_dib.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/window/drawing.h"

struct DrawDibHandle {};

namespace {

// The contexts that are open; a closed one is stale.
std::vector<std::unique_ptr<DrawDibHandle>>& OpenContexts() {
    static std::vector<std::unique_ptr<DrawDibHandle>> contexts;
    return contexts;
}

// Compares addresses without following the handle, so a closed one can be asked about. Null
// matches nothing.
bool IsOpen(HDRAWDIB context) {
    const auto& open = OpenContexts();
    return std::ranges::any_of(open, [context](const auto& each) { return each.get() == context; });
}

bool IsDrawable(const DibView& bitmap, const DibArea& source) {
    const BITMAPINFOHEADER& header = bitmap.format.header;
    if (header.biCompression != BI_RGB || header.biPlanes != 1) return false;
    if (header.biBitCount != 8 && header.biBitCount != 16 && header.biBitCount != 24) return false;
    // Must come before the size is computed: it refuses zero and negative sides, so the cast to
    // unsigned below cannot turn a negative product into a huge one.
    if (!IsSaneFrameSize(header.biWidth, header.biHeight)) return false;
    const auto size =
        static_cast<uint64_t>(DibStride(header.biWidth, header.biBitCount) * header.biHeight);
    if (bitmap.pixels.size() < size) return false;
    // The sums are made in 64 bits, because x plus width could overflow an int and seem to fit.
    return source.x >= 0 && source.y >= 0 && source.width > 0 && source.height > 0 &&
           int64_t{source.x} + source.width <= header.biWidth &&
           int64_t{source.y} + source.height <= header.biHeight;
}

}  // namespace

HDRAWDIB DrawDibOpen() {
    auto context = std::make_unique<DrawDibHandle>();
    HDRAWDIB handle = context.get();
    OpenContexts().push_back(std::move(context));
    return handle;
}

bool DrawDibClose(HDRAWDIB context) {
    auto& open = OpenContexts();
    const auto found =
        std::ranges::find_if(open, [context](const auto& each) { return each.get() == context; });
    if (found == open.end()) return false;
    open.erase(found);
    return true;
}

bool DrawDibDraw(HDRAWDIB context, HDC dc, const DibArea& destination, const DibView& bitmap,
                 const DibArea& source) {
    if (!IsOpen(context) || !dc || !IsDrawable(bitmap, source)) return false;
    const BITMAPINFOHEADER& header = bitmap.format.header;
    // Deeper bitmaps have no colour table, so they pass an empty span.
    const size_t colorCount = header.biBitCount == 8 ? 256 : 0;
    return StretchDIBits(
        dc, RECT::At(destination.x, destination.y, destination.width, destination.height),
        RECT::At(source.x, source.y, source.width, source.height), header,
        std::span(bitmap.format.colors).first(colorCount), bitmap.pixels);
}
