/*
 * Builds, checks and resizes uncompressed frames in memory.
 */
#include "media16/vio1/bitmaps.h"

#include <cstring>

#include "pixform/pixform.h"

void FrameBuffer::Reset(int width, int height, int depth) {
    format = {MakeDibHeader(width, height, depth)};
    pixels.resize(format.header.biSizeImage);
}

DibFormat DibFormatAt(const BITMAPINFOHEADER* header) {
    DibFormat format = {*header};
    // StoredBytes covers the header and its colours; taking off the header leaves the colours, so
    // nothing beyond them is read from the caller.
    std::memcpy(format.colors.data(), header + 1, StoredBytes(format).size() - sizeof *header);
    return format;
}

bool IsWholeBitmap(const BITMAPINFOHEADER& header) {
    return header.biCompression == BI_RGB && IsSaneFrameSize(header.biWidth, header.biHeight) &&
           header.biSizeImage >= DibStride(header.biWidth, header.biBitCount) * header.biHeight;
}

// The result shares the pixels of the frame or the room, so it holds until that one is used again.
DibView VIO_RESAMPLE(const DibView& frame, int width, int height, FrameBuffer& room) {
    const BITMAPINFOHEADER& header = frame.format.header;
    if (header.biWidth == width && header.biHeight == height) return frame;
    room.Reset(width, height, header.biBitCount);
    room.format.colors = frame.format.colors;
    PXRESAMPLE(static_cast<ResampleType>(header.biBitCount / 8), frame.pixels.data(),
               header.biWidth, header.biHeight, room.pixels.data(), width, height);
    return room.View();
}
