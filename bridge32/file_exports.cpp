// The exports that read and write files.
#include "bridge32/clipio32.h"
#include "bridge32/thunk_call.h"

using enum ThunkFunctionId;

namespace {

// Of the frames of the open reader or writer; a save tells by each frame's header.
size_t videoPieceCount = 0;

}  // namespace

ResultCode RAVIGetInfo(const char* fileName, AviFileInfo* info) {
    return Forward(kAviGetInfo, fileName, info);
}

// A failed open returns before videoPieceCount is touched, so the old count stays in force. The
// size is read from request only after the call has succeeded.
ResultCode RAVIOpen(FrameRequest* request, AviTiming* timing, const char* fileName) {
    const ResultCode result = Forward(kAviOpen, request, timing, fileName);
    if (result != kOk) return result;
    videoPieceCount = PieceCount(request->biSizeImage);
    if (videoPieceCount <= kMostFramePieces) return kOk;
    // The library has the file open by now, so refusing an oversized frame must close it again.
    // With the limit of 99, a frame of 100 pieces ends here.
    RAVIClose();
    return kMsgNoMemory;
}

// The frame number takes slot 0 and each piece of the buffer one slot from 1 on, each with its own
// translated address. The buffer must hold a whole frame of the size that RAVIOpen found.
ResultCode RAVIGetFrame(uint32_t frame, uint8_t* pixels) {
    return Forward(kAviGetFrame, frame, Pieces{pixels, videoPieceCount});
}

// Leaves videoPieceCount as it is; the next successful open or create replaces it.
ResultCode RAVIClose() {
    return Forward(kAviClose);
}

ResultCode RAVIAudioOpen(PCMWAVEFORMAT* format, AviTiming* range, const char* fileName) {
    return Forward(kAviAudioOpen, format, range, fileName);
}

// sampleFrames crosses as a pointer because it carries the count both ways. The buffer goes as a
// single address, not as pieces, and its size limit is left to the caller, as nothing checks it
// here.
ResultCode RAVIAudioRead(uint8_t* buffer, uint32_t* sampleFrames) {
    return Forward(kAviAudioRead, buffer, sampleFrames);
}

ResultCode RAVIAudioClose() {
    return Forward(kAviAudioClose);
}

ResultCode RAVIGetNextKeyFrame(uint32_t frame) {
    return Forward(kAviNextKeyFrame, frame);
}

ResultCode RAVIGetPreviousKeyFrame(uint32_t frame) {
    return Forward(kAviPreviousKeyFrame, frame);
}

ResultCode WAVICreate(const BITMAPINFOHEADER* header, const PCMWAVEFORMAT* audio,
                      const AviSaveRecord* timing, const char* fileName,
                      const MpegToAviOptions* options) {
    // The header goes to the library first and is read here only after success.
    const ResultCode result = Forward(kAviCreate, header, audio, timing, fileName, options);
    // A refused call must not disturb the file that is open.
    if (result == kOk) videoPieceCount = PieceCount(header->biSizeImage);
    return result;
}

// No length is passed: the count set by WAVICreate decides how much is sent, so each picture needs
// the size given in that header.
ResultCode WAVIAddFrame(const uint8_t* pixels) {
    return Forward(kAviAddFrame, Pieces{pixels, videoPieceCount});
}

ResultCode WAVIAudioWrite(const uint8_t* data, uint32_t byteCount) {
    // The exact byte count goes ahead of the pieces, whose number alone would not tell where the
    // data ends.
    return Forward(kAviAudioWrite, byteCount, Pieces{data, PieceCount(byteCount)});
}

ResultCode WAVIClose() {
    return Forward(kAviCloseWriter);
}

ResultCode CLIPIOChopFile(const char* source, const char* destination, uint32_t first,
                          uint32_t last, HWND progress) {
    return Forward(kChopFile, source, destination, first, last, progress);
}

ResultCode ConvertToNonPCM(const char* source, const char* destination) {
    return Forward(kConvertToNonPcm, source, destination);
}

ResultCode ConvertToPCM(const char* aviName, const char* pcmName, PCMWAVEFORMAT* format,
                        uint32_t* sampleFrames) {
    // format and sampleFrames cross as addresses, so both must stay valid until the call returns.
    return Forward(kConvertToPcm, aviName, pcmName, format, sampleFrames);
}

ResultCode myGetCodecName(uint16_t formatTag, char* name) {
    return Forward(kGetAudioTagName, formatTag, name);
}

ResultCode myWAVOutputBegin(const char* fileName, WAVEFORMATEX* target, uint32_t sourceRate,
                            int sourceBits, int sourceChannels) {
    // Depth and channel count are cut to 16 bits, while the rate keeps all 32.
    return Forward(kWavOutputBegin, fileName, target, sourceRate, Zx(sourceBits),
                   Zx(sourceChannels));
}

ResultCode myWAVOutput(const int16_t* samples, uint32_t count) {
    return Forward(kWavOutput, samples, count);
}

ResultCode myWAVOutputEnd() {
    return Forward(kWavOutputEnd);
}

ResultCode OpenWaveFile(const char* fileName, WaveReadInfo* info) {
    return Forward(kWaveOpen, fileName, info);
}

ResultCode ReadWave(uint8_t* buffer, uint32_t byteCount, uint32_t* bytesRead) {
    return Forward(kWaveRead, buffer, byteCount, bytesRead);
}

ResultCode CloseWaveFile() {
    return Forward(kWaveClose);
}

ResultCode aviSaveBegin(const BITMAPINFOHEADER* header, const PCMWAVEFORMAT* audio,
                        const AviSaveRecord* record, const char* fileName,
                        const MpegToAviOptions* options, uint32_t frameCount,
                        const char* audioFileName) {
    return Forward(kSaveBegin, header, audio, record, fileName, options, frameCount, audioFileName);
}

ResultCode aviSaveFrames(const BITMAPINFOHEADER* header, const uint8_t* pixels, uint32_t frame) {
    // Frame and header take slots 0 and 1, and the pieces begin at the fixed slot
    // kSaveFramePieceSlot. SkipTo resizes the block, so a slot number below 2 would cut arguments
    // off. The piece count comes from this header, independent of videoPieceCount.
    return Forward(kSaveFrame, frame, header, SkipTo{kSaveFramePieceSlot},
                   Pieces{pixels, PieceCount(header->biSizeImage)});
}

ResultCode aviSaveEnd() {
    return Forward(kSaveEnd);
}
