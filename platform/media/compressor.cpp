/*
 * Runs the compressor calls on top of the driver table. A handle joins a driver to its own copy of
 * the settings and, between ICCompressBegin and ICCompressEnd, to an encoder made for one frame
 * format. ICCompress hands frames to that encoder and gives nothing outside such a run. The
 * functions here use a handle without testing it, so callers must check what ICOpen and ICLocate
 * return.
 */
#include "platform/media/compressor.h"

#include <algorithm>
#include <map>

#include "platform/media/codecs/compressor_instance.h"
#include "platform/system/file.h"

namespace {

ICINFO InfoOf(const VideoDriver& driver) {
    return {driver.handler, driver.flags, driver.description};
}

// Counts the padded rows, and expects the positive height of a bottom-up frame.
size_t ImageSize(const BITMAPINFOHEADER& header) {
    return DibStride(header.biWidth, header.biBitCount) * header.biHeight;
}

// The first test keeps out drivers that only decompress. The step matters for Video 1, where a
// width of 322 is refused because 322 % 4 is 2.
bool Takes(const VideoDriver& driver, const BITMAPINFOHEADER& input) {
    return driver.newEncoder && input.biCompression == BI_RGB &&
           input.biBitCount == driver.bitCount && IsSaneFrameSize(input.biWidth, input.biHeight) &&
           input.biWidth % driver.sizeStep == 0 && input.biHeight % driver.sizeStep == 0;
}

}  // namespace

CompressorSettings& DefaultSettings(const VideoDriver& driver) {
    static std::map<FOURCC, CompressorSettings> settings;
    // The first request for a driver creates its entry with the default settings. Later entries do
    // not move it, so the reference stays valid.
    return settings[driver.handler];
}

std::optional<ICINFO> ICInfo(int index) {
    if (index < 0 || index >= std::ssize(VideoDrivers())) return std::nullopt;
    return InfoOf(VideoDrivers()[index]);
}

HIC ICOpen(FOURCC handler, IcMode mode) {
    const VideoDriver* driver = FindVideoDriver(handler);
    if (!driver || (mode == ICMODE_COMPRESS && !driver->newEncoder)) return nullptr;
    // The settings are copied, so changing the defaults later leaves open handles alone.
    return std::make_shared<Compressor>(Compressor{driver, DefaultSettings(*driver)});
}

HIC ICLocate(FOURCC handler, const DibFormat& input) {
    HIC compressor = ICOpen(handler, ICMODE_COMPRESS);
    return compressor && Takes(*compressor->driver, input.header) ? compressor : nullptr;
}

ICINFO ICGetInfo(const HIC& compressor) {
    return InfoOf(*compressor->driver);
}

int ICGetDefaultQuality(const HIC& compressor) {
    return compressor->driver->defaultQuality;
}

int ICGetDefaultKeyFrameRate(const HIC& compressor) {
    return compressor->driver->defaultKeyFrameRate;
}

bool ICQueryConfigure(const HIC& compressor) {
    return compressor->driver->hasSettings;
}

bool ICQueryAbout(const HIC& compressor) {
    return compressor->driver->about != nullptr;
}

std::vector<uint8_t> ICGetState(const HIC& compressor) {
    if (!compressor->driver->hasSettings) return {};
    // The bytes come straight from the struct, so a change to its layout also changes what files
    // hold.
    const auto bytes = BytesOf(compressor->settings);
    return {bytes.begin(), bytes.end()};
}

std::optional<DibFormat> ICCompressGetFormat(const HIC& compressor, const DibFormat& input) {
    if (!Takes(*compressor->driver, input.header)) return std::nullopt;
    DibFormat output = input;
    // The rest of the header and the colour table are kept from the input. The image size stays
    // that of the uncompressed frame.
    output.header.biCompression = compressor->driver->codes[0];
    output.header.biSizeImage = static_cast<uint32_t>(ImageSize(input.header));
    return output;
}

bool ICCompressBegin(const HIC& compressor, const DibFormat& input) {
    // Ending the old run first means that a refused format leaves no encoder behind, and
    // ICCompress then gives nothing.
    ICCompressEnd(compressor);
    const BITMAPINFOHEADER& header = input.header;
    if (!Takes(*compressor->driver, header)) return false;
    compressor->frameSize = ImageSize(header);
    compressor->encoder =
        compressor->driver->newEncoder(header.biWidth, header.biHeight, compressor->settings);
    return compressor->encoder != nullptr;
}

void ICCompressEnd(const HIC& compressor) {
    compressor->encoder.reset();
}

std::optional<CompressedFrame> ICCompress(const HIC& compressor, std::span<const uint8_t> pixels,
                                          const CompressRequest& request) {
    // Encoders index rows by the size given at the start and rely on this check. A longer buffer
    // is cut to one frame.
    if (!compressor->encoder || pixels.size() < compressor->frameSize) return std::nullopt;
    return compressor->encoder->Encode(pixels.first(compressor->frameSize), request);
}
