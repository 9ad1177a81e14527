// The bridge: every AVI, WAV, compressor, playback and dialog service that the program uses. Each
// export packs its arguments and sends them through the thunk to the media library.
#pragma once

#include <cstdint>

#include "include/conversion_options.h"
#include "include/media_records.h"
#include "include/result_code.h"
#include "include/source_info.h"
#include "platform/system/types.h"

// Reading AVI files. One file is open at a time, for frames or for audio.
MOXAN_EXPORT ResultCode RAVIGetInfo(const char* fileName, AviFileInfo* info);
MOXAN_EXPORT ResultCode RAVIOpen(FrameRequest* request, AviTiming* timing, const char* fileName);
MOXAN_EXPORT ResultCode RAVIGetFrame(uint32_t frame, uint8_t* pixels);
MOXAN_EXPORT ResultCode RAVIClose();
MOXAN_EXPORT ResultCode RAVIAudioOpen(PCMWAVEFORMAT* format, AviTiming* range,
                                      const char* fileName);
// In: the sample frames wanted, at most 32764 bytes of them. Out: those read.
MOXAN_EXPORT ResultCode RAVIAudioRead(uint8_t* buffer, uint32_t* sampleFrames);
MOXAN_EXPORT ResultCode RAVIAudioClose();
MOXAN_EXPORT ResultCode RAVIGetNextKeyFrame(uint32_t frame);
MOXAN_EXPORT ResultCode RAVIGetPreviousKeyFrame(uint32_t frame);

// Writing AVI files through the AVI file library.
MOXAN_EXPORT ResultCode WAVICreate(const BITMAPINFOHEADER* header, const PCMWAVEFORMAT* audio,
                                   const AviSaveRecord* timing, const char* fileName,
                                   const MpegToAviOptions* options);
MOXAN_EXPORT ResultCode WAVIAddFrame(const uint8_t* pixels);
MOXAN_EXPORT ResultCode WAVIAudioWrite(const uint8_t* data, uint32_t byteCount);
MOXAN_EXPORT ResultCode WAVIClose();
MOXAN_EXPORT ResultCode CLIPIOChopFile(const char* source, const char* destination, uint32_t first,
                                       uint32_t last, HWND progress);

// Custom controls and the 3-D dialog look.
MOXAN_EXPORT int Qv3dRegister(HINSTANCE instance);
MOXAN_EXPORT int Qv3dUnregister(HINSTANCE instance);
MOXAN_EXPORT int SetSpinButtonAttr(HWND spin, int minimum, int maximum, int buddyId, int value);
MOXAN_EXPORT int Ctl3dAutoSubclass(HINSTANCE instance);
MOXAN_EXPORT int Ctl3dSubclassDlg(HWND dialog, uint32_t flags);
MOXAN_EXPORT int Ctl3dRegister(HINSTANCE instance);
MOXAN_EXPORT int Ctl3dUnregister(HINSTANCE instance);
MOXAN_EXPORT int Ctl3dColorChange();

// The media library has no handler for these: each answers kMsgNoFunction.
MOXAN_EXPORT ResultCode ICConfigure(void* first, void* second);
MOXAN_EXPORT ResultCode PreviewStart(const char* fileName, HWND window);
MOXAN_EXPORT ResultCode PreviewStop();
MOXAN_EXPORT ResultCode PreviewPause();
MOXAN_EXPORT ResultCode PreviewSetPosition(uint32_t position);
MOXAN_EXPORT ResultCode PreviewGetPosition();
MOXAN_EXPORT ResultCode DisplayLogo(HINSTANCE instance, HWND owner);

// The playback window. Commands answer 0 when they succeed.
MOXAN_EXPORT HWND CreateMciWindow(const char* fileName, HWND parent, HINSTANCE instance,
                                  uint32_t style);
MOXAN_EXPORT int DestroyMciWindow(HWND window);
MOXAN_EXPORT int32_t PlayMciWindow(HWND window);
MOXAN_EXPORT int32_t SeekMciWindow(HWND window, int32_t position);
MOXAN_EXPORT int32_t PauseMciWindow(HWND window);
MOXAN_EXPORT int32_t ResumeMciWindow(HWND window);
MOXAN_EXPORT int32_t GetMciWindowPosition(HWND window);
MOXAN_EXPORT int32_t SendStringMciWindow(HWND window, const char* command);
MOXAN_EXPORT int32_t GetEndMciWindow(HWND window);
// MCI_MODE_STOP, MCI_MODE_PLAY, or else what IsMciWindowLoaded answers.
MOXAN_EXPORT int32_t GetModeMciWindow(HWND window);
MOXAN_EXPORT int IsMciWindowLoaded(HWND window);

// Dialogs and whole-file conversions.
// `result` has kBrowseResultSize bytes. kStopped: cancelled.
MOXAN_EXPORT ResultCode BrowseWindow(HINSTANCE instance, HWND owner, const char* filter,
                                     char* result);
// 0 when the user chose a format.
MOXAN_EXPORT int ShowAudioChooseDlg(HINSTANCE instance, HWND owner, WAVEFORMATEX* format,
                                    uint32_t formatSize);
// 1, or kMsgOldVideoForWindows.
MOXAN_EXPORT uint32_t SendWindowHandles(HWND time, HWND track, HWND message, HWND bar);
MOXAN_EXPORT ResultCode ConvertToNonPCM(const char* source, const char* destination);
MOXAN_EXPORT ResultCode ConvertToPCM(const char* aviName, const char* pcmName,
                                     PCMWAVEFORMAT* format, uint32_t* sampleFrames);

// Compressors and audio formats. A compressor's index counts from 1; 0 is no compression.
MOXAN_EXPORT int codecConfigure(FOURCC codec, HWND owner);
MOXAN_EXPORT int codecAbout(FOURCC codec, HWND owner);
// The caller frees the tags with GlobalFree(GlobalHandle(tags)).
MOXAN_EXPORT int myGetAcmFormat1(HINSTANCE instance, HWND dialog, int comboId, uint16_t** tags,
                                 uint16_t* count);
MOXAN_EXPORT void CheckAudioDataType(HINSTANCE instance, HWND dialog, uint16_t formatTag,
                                     uint16_t* otherBits);
MOXAN_EXPORT FOURCC aviListCodec(HINSTANCE instance, HWND dialog, int comboId, FOURCC selected);
MOXAN_EXPORT int aviListOutputFormat(HINSTANCE instance, HWND dialog, int comboId, FOURCC codec,
                                     int depth);
MOXAN_EXPORT int aviTranslateOutputFormat(int codecIndex, int formatIndex);
MOXAN_EXPORT int aviGetQKFCA(int codecIndex, uint32_t* quality, uint32_t* keyFrameRate,
                             uint32_t* flags, uint32_t* hasConfigure, uint32_t* hasAbout);
MOXAN_EXPORT FOURCC aviCodecGetID(int codecIndex);
MOXAN_EXPORT uint32_t myRegisterACMMessage();
// `name` has kCodecNameSize bytes.
MOXAN_EXPORT ResultCode myGetCodecName(uint16_t formatTag, char* name);

// Writing and reading WAV files.
MOXAN_EXPORT ResultCode myWAVOutputBegin(const char* fileName, WAVEFORMATEX* target,
                                         uint32_t sourceRate, int sourceBits, int sourceChannels);
MOXAN_EXPORT ResultCode myWAVOutput(const int16_t* samples, uint32_t count);
MOXAN_EXPORT ResultCode myWAVOutputEnd();
MOXAN_EXPORT ResultCode OpenWaveFile(const char* fileName, WaveReadInfo* info);
MOXAN_EXPORT ResultCode ReadWave(uint8_t* buffer, uint32_t byteCount, uint32_t* bytesRead);
MOXAN_EXPORT ResultCode CloseWaveFile();

// The AVI save: 24-bit pictures and a headerless PCM file become an AVI file.
MOXAN_EXPORT ResultCode aviSaveBegin(const BITMAPINFOHEADER* header, const PCMWAVEFORMAT* audio,
                                     const AviSaveRecord* record, const char* fileName,
                                     const MpegToAviOptions* options, uint32_t frameCount,
                                     const char* audioFileName);
MOXAN_EXPORT ResultCode aviSaveFrames(const BITMAPINFOHEADER* header, const uint8_t* pixels,
                                      uint32_t frame);
MOXAN_EXPORT ResultCode aviSaveEnd();

// Drawing frames.
MOXAN_EXPORT uint32_t myDrawDibOpen();
MOXAN_EXPORT int myDrawDibClose();
// 1 when drawn; 0 or kMsgNoMemory when not.
MOXAN_EXPORT uint32_t myDrawDibDraw(HDC dc, int x, int y, int width, int height,
                                    const BITMAPINFOHEADER* header, const uint8_t* pixels,
                                    int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                                    uint32_t flags);
