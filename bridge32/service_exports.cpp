// The exports for controls, playback, dialogs, compressors and drawing.
#include <array>
#include <string>

#include "bridge32/clipio32.h"
#include "bridge32/thunk_call.h"
#include "platform/system/module.h"

using enum ThunkFunctionId;

namespace {

// The caller's texts for the compressor lists, in the caller's language.
constexpr int kStringNoCompression = 3000;
// This text and the next reach the library as separate arguments of aviListOutputFormat.
constexpr int kStringRgbDepth = 3001;
constexpr int kStringCompressedDepth = 3002;
// Both sizes include the terminating zero, which leaves 53 and 63 characters of text.
constexpr size_t kNoCompressionSize = 54;
constexpr size_t kDepthTextSize = 64;

// A text of the caller's string table, cut to the buffer that the other side expects.
template <size_t kSize>
std::array<char, kSize> CallerText(HINSTANCE instance, int id) {
    // The array starts zeroed because string::copy writes no terminator. A text of 60 characters
    // with a size of 54 is cut to 53, and the last byte stays 0.
    std::array<char, kSize> text{};
    LoadString(instance, id).copy(text.data(), kSize - 1);
    return text;
}

}  // namespace

int Qv3dRegister(HINSTANCE instance) {
    return Forward<int>(kControlsRegister, instance);
}

int Qv3dUnregister(HINSTANCE instance) {
    return Forward<int>(kControlsUnregister, instance);
}

int SetSpinButtonAttr(HWND spin, int minimum, int maximum, int buddyId, int value) {
    // The numbers cross as 16 bits without sign extension: a minimum of -1 arrives as 65535, and
    // 70000 as 4464.
    return Forward<int>(kSetSpinButton, spin, Zx(minimum), Zx(maximum), Zx(buddyId), Zx(value));
}

int Ctl3dAutoSubclass(HINSTANCE instance) {
    return Forward<int>(kLookAutoSubclass, instance);
}

// The other side asks for every kind of control.
int Ctl3dSubclassDlg(HWND dialog, uint32_t /*flags*/) {
    return Forward<int>(kLookSubclassDialog, dialog);
}

int Ctl3dRegister(HINSTANCE instance) {
    return Forward<int>(kLookRegister, instance);
}

int Ctl3dUnregister(HINSTANCE instance) {
    return Forward<int>(kLookUnregister, instance);
}

int Ctl3dColorChange() {
    return Forward<int>(kLookColorChange);
}

ResultCode ICConfigure(void* first, void* second) {
    return Forward(kConfigureInstalled, first, second);
}

ResultCode PreviewStart(const char* fileName, HWND window) {
    return Forward(kPreviewStart, fileName, window);
}

ResultCode PreviewStop() {
    return Forward(kPreviewStop);
}

ResultCode PreviewPause() {
    return Forward(kPreviewPause);
}

ResultCode PreviewSetPosition(uint32_t position) {
    return Forward(kPreviewSetPosition, position);
}

ResultCode PreviewGetPosition() {
    return Forward(kPreviewGetPosition);
}

ResultCode DisplayLogo(HINSTANCE instance, HWND owner) {
    return Forward(kDisplayLogo, instance, owner);
}

HWND CreateMciWindow(const char* fileName, HWND parent, HINSTANCE instance, uint32_t style) {
    // The library answers with a handle in word form, which has to be mapped back before it can
    // serve as an HWND. It is the reverse of what ThunkCall::Add does with handle arguments.
    return HandleFromWord<HWND>(Forward<uint32_t>(kMciCreate, fileName, parent, instance, style));
}

int DestroyMciWindow(HWND window) {
    return Forward<int>(kMciDestroy, window);
}

int32_t PlayMciWindow(HWND window) {
    // The 32-bit answer is read as signed here and in the playback calls below, so 0xFFFFFFFF
    // comes back as -1.
    return Forward<int32_t>(kMciPlay, window);
}

int32_t SeekMciWindow(HWND window, int32_t position) {
    // The position keeps all 32 bits, unlike the arguments narrowed with Zx, so long files can be
    // addressed.
    return Forward<int32_t>(kMciSeek, window, position);
}

int32_t PauseMciWindow(HWND window) {
    return Forward<int32_t>(kMciPause, window);
}

int32_t ResumeMciWindow(HWND window) {
    return Forward<int32_t>(kMciResume, window);
}

int32_t GetMciWindowPosition(HWND window) {
    return Forward<int32_t>(kMciGetPosition, window);
}

int32_t SendStringMciWindow(HWND window, const char* command) {
    return Forward<int32_t>(kMciSendString, window, command);
}

int32_t GetEndMciWindow(HWND window) {
    return Forward<int32_t>(kMciGetEnd, window);
}

int32_t GetModeMciWindow(HWND window) {
    return Forward<int32_t>(kMciGetMode, window);
}

int IsMciWindowLoaded(HWND window) {
    return Forward<int>(kMciIsLoaded, window);
}

ResultCode BrowseWindow(HINSTANCE instance, HWND owner, const char* filter, char* result) {
    return Forward(kBrowse, instance, owner, filter, result);
}

int ShowAudioChooseDlg(HINSTANCE instance, HWND owner, WAVEFORMATEX* format, uint32_t formatSize) {
    return Forward<int>(kChooseAudioFormat, instance, owner, format, formatSize);
}

uint32_t SendWindowHandles(HWND time, HWND track, HWND message, HWND bar) {
    // All four arguments have the same type, so the compiler would not notice a swap; their order
    // is part of the agreement with the library.
    return Forward<uint32_t>(kSendWindowHandles, time, track, message, bar);
}

int codecConfigure(FOURCC codec, HWND owner) {
    return Forward<int>(kCodecConfigure, codec, owner);
}

int codecAbout(FOURCC codec, HWND owner) {
    return Forward<int>(kCodecAbout, codec, owner);
}

FOURCC aviListCodec(HINSTANCE instance, HWND dialog, int comboId, FOURCC selected) {
    // The text lives in this function's frame, so its address is good only until Forward returns.
    const auto none = CallerText<kNoCompressionSize>(instance, kStringNoCompression);
    return Forward<FOURCC>(kListCodecs, dialog, Zx(comboId), selected, none.data());
}

int aviListOutputFormat(HINSTANCE instance, HWND dialog, int comboId, FOURCC codec, int depth) {
    // Both texts are loaded on each call, whatever the codec. They have the same type and size, so
    // exchanging them in the call below would compile and mix up the two captions.
    const auto plain = CallerText<kDepthTextSize>(instance, kStringRgbDepth);
    const auto compressed = CallerText<kDepthTextSize>(instance, kStringCompressedDepth);
    return Forward<int>(kListOutputFormats, dialog, Zx(comboId), codec, Zx(depth), plain.data(),
                        compressed.data());
}

int aviTranslateOutputFormat(int codecIndex, int formatIndex) {
    // Both indexes cross at full width, so a negative one stays recognizable on the other side.
    return Forward<int>(kTranslateOutputFormat, codecIndex, formatIndex);
}

int aviGetQKFCA(int codecIndex, uint32_t* quality, uint32_t* keyFrameRate, uint32_t* flags,
                uint32_t* hasConfigure, uint32_t* hasAbout) {
    // The five results come back through the pointers, each of which gets a translated slot of its
    // own; the int is the call's own answer.
    return Forward<int>(kGetCodecDefaults, codecIndex, quality, keyFrameRate, flags, hasConfigure,
                        hasAbout);
}

FOURCC aviCodecGetID(int codecIndex) {
    return Forward<FOURCC>(kGetCodecId, codecIndex);
}

uint32_t myRegisterACMMessage() {
    return Forward<uint32_t>(kRegisterAcmMessage);
}

uint32_t myDrawDibOpen() {
    // Neither myDrawDibDraw nor myDrawDibClose has a parameter for this answer, so the drawing
    // state they use is kept on the library's side.
    return Forward<uint32_t>(kDrawDibOpen);
}

int myDrawDibClose() {
    return Forward<int>(kDrawDibClose);
}

uint32_t myDrawDibDraw(HDC dc, int x, int y, int width, int height, const BITMAPINFOHEADER* header,
                       const uint8_t* pixels, int sourceX, int sourceY, int sourceWidth,
                       int sourceHeight, uint32_t flags) {
    const size_t pieces = PieceCount(header->biSizeImage);
    // Tested before any slot is filled, so an oversized picture costs no call. The limit is the
    // one that RAVIOpen applies: 99 pieces pass, 100 do not.
    if (pieces > kMostFramePieces) return kMsgNoMemory;
    // The arguments up to the piece count fill slots 0 to 11, and the pixel addresses start at
    // kDrawPieceSlot. That slot must be 12 or higher, since SkipTo resizes the block and would
    // drop arguments otherwise. The count is sent as well because the number of trailing slots
    // varies.
    return Forward<uint32_t>(kDrawDibDraw, dc, x, y, width, height, header, sourceX, sourceY,
                             sourceWidth, sourceHeight, flags, pieces, SkipTo{kDrawPieceSlot},
                             Pieces{pixels, pieces});
}
