// Every export of the bridge as the media library receives it: its function number, what stands
// in each slot of its block, and which slots the thunk translates. The thunk's watcher answers in
// the library's place, so nothing runs on the other side.
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "bridge32/clipio32.h"
#include "include/thunk_calls.h"
#include "platform/system/global_memory.h"
#include "platform/system/thunk.h"

namespace {

using enum ThunkFunctionId;

// One crossing as recorded.
struct Seen {
    // The defaults describe a crossing without a block, such as the one RAVIClose makes. The
    // watcher fills a record for every crossing, and one export can leave several.
    uint32_t id = 0;
    bool hasBlock = false;
    std::vector<ThunkSlot> slots;  // as many as the table expects
    // Slot indices in the order the crossing reports them. They are compared as a whole list, so a
    // missing, extra or reordered index fails the row.
    std::vector<size_t> translated;
};

// What a crossing must look like. A slot without a value holds what the export made itself.
struct Expected {
    ThunkFunctionId id;
    std::vector<std::optional<ThunkSlot>> slots;  // empty: no block at all
    // Indices into slots. A slot that the export made itself can be listed here too: its value is
    // not compared, but its translation is.
    std::vector<size_t> translated;
};

// One export: the name only labels failures, call runs the export once, and crossings lists what
// must follow, in order. Most exports cross once, but myGetAcmFormat1 crosses twice.
struct Row {
    const char* name;
    std::function<void()> call;
    std::vector<Expected> crossings;
};

// Memory for the pointer arguments; every pointer is a distinct place in it.
std::array<uint8_t, 4 * kPieceSize> memory;

// The value expected in a slot that carries a pointer argument. It is the caller's own address,
// since the block is read before any translated address could stand in it. At(10) therefore
// matches Pointer<char>(10).
ThunkSlot At(size_t offset) {
    return reinterpret_cast<ThunkSlot>(memory.data() + offset);
}
// The argument side of At: the same offset gives the same address, typed as the export wants it.
// Rows use different offsets for the pointers of one call, so two swapped arguments show up as
// wrong slots.
template <typename T>
T* Pointer(size_t offset) {
    return reinterpret_cast<T*>(memory.data() + offset);
}

// Builds a handle from a 16-bit word, so a row can pass H<HWND>(0x1234) and expect
// ThunkSlot{0x1234} in the block.
template <typename Handle>
Handle H(uint16_t word) {
    return HandleFromWord<Handle>(word);
}

// Stands for a slot whose value the test cannot know, such as a buffer that the export allocates.
// The slot keeps its place in the list, so the indices after it stay right, but the comparison
// passes over it.
constexpr std::optional<ThunkSlot> kMade;

// Three pieces: two whole and one of a single byte.
constexpr uint32_t kThreePieces = 2 * kPieceSize + 1;

// Expected slots of a buffer that is handed over in pieces, one address for each kPieceSize bytes.
// PieceSlots(kPieceSize, 3) gives At(kPieceSize), At(2 * kPieceSize) and At(3 * kPieceSize), which
// is why memory is four pieces long: one for the header and the small arguments, three for pixels.
std::vector<std::optional<ThunkSlot>> PieceSlots(size_t offset, size_t pieces) {
    std::vector<std::optional<ThunkSlot>> slots;
    for (size_t k = 0; k < pieces; ++k) slots.emplace_back(At(offset + k * kPieceSize));
    return slots;
}

// Joins single values and the lists of PieceSlots into one flat list, from left to right, so that
// a position in the result is a slot number. Slots(ThunkSlot{77}, PieceSlots(kPieceSize, 3)) has
// four entries, with the pieces at 1, 2 and 3.
template <typename... Parts>
std::vector<std::optional<ThunkSlot>> Slots(Parts... parts) {
    std::vector<std::optional<ThunkSlot>> slots;
    const auto add = [&](const auto& part) {
        // The choice must be made at compile time: a whole list cannot be put into a single
        // optional slot, so the other branch would not compile for it.
        if constexpr (std::is_same_v<std::decay_t<decltype(part)>,
                                     std::vector<std::optional<ThunkSlot>>>) {
            slots.insert(slots.end(), part.begin(), part.end());
        } else {
            // Takes a plain ThunkSlot as well as kMade, which stays empty when it is copied in.
            slots.emplace_back(part);
        }
    };
    (add(parts), ...);
    return slots;
}

// Builds the rows without calling any export. The lambdas run after this function has returned, so
// they capture handles and pointers by value; a capture by reference would dangle.
std::vector<Row> Table() {
    const auto header = Pointer<BITMAPINFOHEADER>(0);
    // One piece into memory, so that filling in the header at offset 0 never touches the pixels.
    const auto pixels = Pointer<uint8_t>(kPieceSize);
    // Each handle has its own value, so a window in the place of an instance or of the other
    // window is noticed.
    const HWND window = H<HWND>(0x1234);
    const HWND other = H<HWND>(0x2345);
    const HINSTANCE instance = H<HINSTANCE>(0x3456);
    const HDC dc = H<HDC>(0x4567);
    const std::vector<size_t> none;
    // Order matters: RAVIGetFrame and WAVIAddFrame are given no size, and their rows expect the
    // number of pieces that follows from the header in the latest RAVIOpen or WAVICreate row. Some
    // arguments are wider than 16 bits on purpose, to show which are cut: SetSpinButtonAttr turns
    // -1 into 0xFFFF and 0x12345 into 0x2345, while the style of CreateMciWindow, 0x50800000,
    // crosses whole.
    return {
        // AVI reading and writing.
        {"RAVIGetInfo",
         [] { RAVIGetInfo(Pointer<char>(10), Pointer<AviFileInfo>(20)); },
         {{kAviGetInfo, Slots(At(10), At(20)), {0, 1}}}},
        {"RAVIOpen",
         [header] {
             // Set when the row runs and not while the table is built, because all rows share this
             // one header and others store another size in it. Two pieces and one byte need three
             // pieces, which the RAVIGetFrame row then expects.
             header->biSizeImage = kThreePieces;
             RAVIOpen(header, Pointer<AviTiming>(100), Pointer<char>(200));
         },
         {{kAviOpen, Slots(At(0), At(100), At(200)), {0, 1, 2}}}},
        {"RAVIGetFrame",
         [pixels] { RAVIGetFrame(77, pixels); },
         {{kAviGetFrame, Slots(ThunkSlot{77}, PieceSlots(kPieceSize, 3)), {1, 2, 3}}}},
        {"RAVIClose", [] { RAVIClose(); }, {{kAviClose, {}, none}}},
        {"RAVIAudioOpen",
         [] {
             RAVIAudioOpen(Pointer<PCMWAVEFORMAT>(30), Pointer<AviTiming>(40), Pointer<char>(50));
         },
         {{kAviAudioOpen, Slots(At(30), At(40), At(50)), {0, 1, 2}}}},
        {"RAVIAudioRead",
         [] { RAVIAudioRead(Pointer<uint8_t>(60), Pointer<uint32_t>(64)); },
         {{kAviAudioRead, Slots(At(60), At(64)), {0, 1}}}},
        {"RAVIAudioClose", [] { RAVIAudioClose(); }, {{kAviAudioClose, {}, none}}},
        {"RAVIGetNextKeyFrame",
         [] { RAVIGetNextKeyFrame(5); },
         {{kAviNextKeyFrame, Slots(ThunkSlot{5}), none}}},
        {"RAVIGetPreviousKeyFrame",
         [] { RAVIGetPreviousKeyFrame(6); },
         {{kAviPreviousKeyFrame, Slots(ThunkSlot{6}), none}}},
        {"WAVICreate",
         [header] {
             // An exact multiple of the piece size must not produce an empty third piece: the
             // WAVIAddFrame row that follows expects two.
             header->biSizeImage = 2 * kPieceSize;
             WAVICreate(header, Pointer<PCMWAVEFORMAT>(100), Pointer<AviSaveRecord>(200),
                        Pointer<char>(300), Pointer<MpegToAviOptions>(400));
         },
         {{kAviCreate, Slots(At(0), At(100), At(200), At(300), At(400)), {0, 1, 2, 3, 4}}}},
        {"WAVIAddFrame",
         [pixels] { WAVIAddFrame(pixels); },
         {{kAviAddFrame, PieceSlots(kPieceSize, 2), {0, 1}}}},
        {"WAVIAudioWrite",
         [pixels] { WAVIAudioWrite(pixels, kThreePieces); },
         {{kAviAudioWrite, Slots(ThunkSlot{kThreePieces}, PieceSlots(kPieceSize, 3)), {1, 2, 3}}}},
        {"WAVIClose", [] { WAVIClose(); }, {{kAviCloseWriter, {}, none}}},
        {"CLIPIOChopFile",
         [window] { CLIPIOChopFile(Pointer<char>(10), Pointer<char>(20), 3, 9, window); },
         {{kChopFile,
           Slots(At(10), At(20), ThunkSlot{3}, ThunkSlot{9}, ThunkSlot{0x1234}),
           {0, 1}}}},

        // Custom controls and the 3-D look: handles and numbers as 16 bits.
        {"Qv3dRegister",
         [instance] { Qv3dRegister(instance); },
         {{kControlsRegister, Slots(ThunkSlot{0x3456}), none}}},
        {"Qv3dUnregister",
         [instance] { Qv3dUnregister(instance); },
         {{kControlsUnregister, Slots(ThunkSlot{0x3456}), none}}},
        {"SetSpinButtonAttr",
         [window] { SetSpinButtonAttr(window, -1, 640, 308, 0x12345); },
         {{kSetSpinButton,
           Slots(ThunkSlot{0x1234}, ThunkSlot{0xFFFF}, ThunkSlot{640}, ThunkSlot{308},
                 ThunkSlot{0x2345}),
           none}}},
        {"Ctl3dAutoSubclass",
         [instance] { Ctl3dAutoSubclass(instance); },
         {{kLookAutoSubclass, Slots(ThunkSlot{0x3456}), none}}},
        {"Ctl3dSubclassDlg",
         [window] { Ctl3dSubclassDlg(window, 0xFFFF); },
         {{kLookSubclassDialog, Slots(ThunkSlot{0x1234}), none}}},
        {"Ctl3dRegister",
         [instance] { Ctl3dRegister(instance); },
         {{kLookRegister, Slots(ThunkSlot{0x3456}), none}}},
        {"Ctl3dUnregister",
         [instance] { Ctl3dUnregister(instance); },
         {{kLookUnregister, Slots(ThunkSlot{0x3456}), none}}},
        {"Ctl3dColorChange", [] { Ctl3dColorChange(); }, {{kLookColorChange, {}, none}}},

        // Without a handler on the other side.
        {"ICConfigure",
         [] { ICConfigure(Pointer<void>(10), Pointer<void>(20)); },
         {{kConfigureInstalled, Slots(At(10), At(20)), {0, 1}}}},
        {"PreviewStart",
         [window] { PreviewStart(Pointer<char>(10), window); },
         {{kPreviewStart, Slots(At(10), ThunkSlot{0x1234}), {0}}}},
        {"PreviewStop", [] { PreviewStop(); }, {{kPreviewStop, {}, none}}},
        {"PreviewPause", [] { PreviewPause(); }, {{kPreviewPause, {}, none}}},
        {"PreviewSetPosition",
         [] { PreviewSetPosition(42); },
         {{kPreviewSetPosition, Slots(ThunkSlot{42}), none}}},
        {"PreviewGetPosition", [] { PreviewGetPosition(); }, {{kPreviewGetPosition, {}, none}}},
        {"DisplayLogo",
         [instance, window] { DisplayLogo(instance, window); },
         {{kDisplayLogo, Slots(ThunkSlot{0x3456}, ThunkSlot{0x1234}), none}}},

        // The playback window.
        {"CreateMciWindow",
         [window, instance] { CreateMciWindow(Pointer<char>(10), window, instance, 0x50800000); },
         {{kMciCreate,
           Slots(At(10), ThunkSlot{0x1234}, ThunkSlot{0x3456}, ThunkSlot{0x50800000}),
           {0}}}},
        {"DestroyMciWindow",
         [window] { DestroyMciWindow(window); },
         {{kMciDestroy, Slots(ThunkSlot{0x1234}), none}}},
        {"PlayMciWindow",
         [window] { PlayMciWindow(window); },
         {{kMciPlay, Slots(ThunkSlot{0x1234}), none}}},
        {"SeekMciWindow",
         [window] { SeekMciWindow(window, 99); },
         {{kMciSeek, Slots(ThunkSlot{0x1234}, ThunkSlot{99}), none}}},
        {"PauseMciWindow",
         [window] { PauseMciWindow(window); },
         {{kMciPause, Slots(ThunkSlot{0x1234}), none}}},
        {"ResumeMciWindow",
         [window] { ResumeMciWindow(window); },
         {{kMciResume, Slots(ThunkSlot{0x1234}), none}}},
        {"GetMciWindowPosition",
         [window] { GetMciWindowPosition(window); },
         {{kMciGetPosition, Slots(ThunkSlot{0x1234}), none}}},
        {"SendStringMciWindow",
         [window] { SendStringMciWindow(window, Pointer<char>(10)); },
         {{kMciSendString, Slots(ThunkSlot{0x1234}, At(10)), {1}}}},
        {"GetEndMciWindow",
         [window] { GetEndMciWindow(window); },
         {{kMciGetEnd, Slots(ThunkSlot{0x1234}), none}}},
        {"GetModeMciWindow",
         [window] { GetModeMciWindow(window); },
         {{kMciGetMode, Slots(ThunkSlot{0x1234}), none}}},
        {"IsMciWindowLoaded",
         [window] { IsMciWindowLoaded(window); },
         {{kMciIsLoaded, Slots(ThunkSlot{0x1234}), none}}},

        // Dialogs and conversions.
        {"BrowseWindow",
         [instance, window] {
             // The two handles come first and cross as numbers, so the translated slots start at
             // 2.
             BrowseWindow(instance, window, Pointer<char>(10), Pointer<char>(20));
         },
         {{kBrowse, Slots(ThunkSlot{0x3456}, ThunkSlot{0x1234}, At(10), At(20)), {2, 3}}}},
        {"ShowAudioChooseDlg",
         [instance, window] {
             // The size beside the format pointer is a plain number. Only slot 2 is translated.
             ShowAudioChooseDlg(instance, window, Pointer<WAVEFORMATEX>(10), 512);
         },
         {{kChooseAudioFormat,
           Slots(ThunkSlot{0x3456}, ThunkSlot{0x1234}, At(10), ThunkSlot{512}),
           {2}}}},
        {"SendWindowHandles",
         [window, other] { SendWindowHandles(window, other, H<HWND>(0x11), H<HWND>(0x22)); },
         {{kSendWindowHandles,
           Slots(ThunkSlot{0x1234}, ThunkSlot{0x2345}, ThunkSlot{0x11}, ThunkSlot{0x22}), none}}},
        {"ConvertToNonPCM",
         [] { ConvertToNonPCM(Pointer<char>(10), Pointer<char>(20)); },
         {{kConvertToNonPcm, Slots(At(10), At(20)), {0, 1}}}},
        {"ConvertToPCM",
         [] {
             ConvertToPCM(Pointer<char>(10), Pointer<char>(20), Pointer<PCMWAVEFORMAT>(30),
                          Pointer<uint32_t>(60));
         },
         {{kConvertToPcm, Slots(At(10), At(20), At(30), At(60)), {0, 1, 2, 3}}}},

        // Compressors and audio formats.
        {"codecConfigure",
         [window] { codecConfigure(0x44495643, window); },
         {{kCodecConfigure, Slots(ThunkSlot{0x44495643}, ThunkSlot{0x1234}), none}}},
        {"codecAbout",
         [window] { codecAbout(0x44495643, window); },
         {{kCodecAbout, Slots(ThunkSlot{0x44495643}, ThunkSlot{0x1234}), none}}},
        {"myGetAcmFormat1",
         [instance, window] {
             // Both start out empty, so the release below is skipped if the export hands nothing
             // back.
             uint16_t* tags = nullptr;
             uint16_t count = 0;
             // Crosses twice: the first call asks for the count of codecs, which the watcher
             // answers with 3, and the second passes a buffer that the export made for the tags.
             // The number 0x10403 is cut to its low 16 bits, 0x0403.
             myGetAcmFormat1(instance, window, 0x10403, &tags, &count);
             // The list belongs to the caller afterwards. GlobalFree takes a handle, so
             // GlobalHandle first finds the one that belongs to the pointer.
             if (tags) GlobalFree(GlobalHandle(tags));
         },
         {{kCountAudioCodecs, {}, none},
          {kListAudioTags, Slots(ThunkSlot{0x1234}, ThunkSlot{0x0403}, kMade), {2}}}},
        {"CheckAudioDataType",
         [instance, window] { CheckAudioDataType(instance, window, 2, Pointer<uint16_t>(10)); },
         {{kGetAudioCaps, Slots(ThunkSlot{0x1234}, ThunkSlot{2}, kMade), {2}}}},
        {"aviListCodec",
         [instance, window] { aviListCodec(instance, window, 0x10405, 7); },
         {{kListCodecs, Slots(ThunkSlot{0x1234}, ThunkSlot{0x0405}, ThunkSlot{7}, kMade), {3}}}},
        {"aviListOutputFormat",
         [instance, window] { aviListOutputFormat(instance, window, 0x10406, 7, 0x10018); },
         {{kListOutputFormats,
           Slots(ThunkSlot{0x1234}, ThunkSlot{0x0406}, ThunkSlot{7}, ThunkSlot{0x0018}, kMade,
                 kMade),
           {4, 5}}}},
        {"aviTranslateOutputFormat",
         [] { aviTranslateOutputFormat(3, 4); },
         {{kTranslateOutputFormat, Slots(ThunkSlot{3}, ThunkSlot{4}), none}}},
        {"aviGetQKFCA",
         [] {
             // The number takes slot 0 and the five result pointers follow it, so slots 1 to 5 are
             // translated.
             aviGetQKFCA(2, Pointer<uint32_t>(10), Pointer<uint32_t>(20), Pointer<uint32_t>(30),
                         Pointer<uint32_t>(40), Pointer<uint32_t>(50));
         },
         {{kGetCodecDefaults,
           Slots(ThunkSlot{2}, At(10), At(20), At(30), At(40), At(50)),
           {1, 2, 3, 4, 5}}}},
        {"aviCodecGetID", [] { aviCodecGetID(2); }, {{kGetCodecId, Slots(ThunkSlot{2}), none}}},
        {"myRegisterACMMessage", [] { myRegisterACMMessage(); }, {{kRegisterAcmMessage, {}, none}}},
        {"myGetCodecName",
         [] { myGetCodecName(0x31, Pointer<char>(10)); },
         {{kGetAudioTagName, Slots(ThunkSlot{0x31}, At(10)), {1}}}},

        // WAV output and input.
        {"myWAVOutputBegin",
         [] { myWAVOutputBegin(Pointer<char>(10), Pointer<WAVEFORMATEX>(20), 44100, 0x10010, 2); },
         {{kWavOutputBegin,
           Slots(At(10), At(20), ThunkSlot{44100}, ThunkSlot{0x0010}, ThunkSlot{2}),
           {0, 1}}}},
        {"myWAVOutput",
         [] { myWAVOutput(Pointer<int16_t>(10), 1152); },
         {{kWavOutput, Slots(At(10), ThunkSlot{1152}), {0}}}},
        {"myWAVOutputEnd", [] { myWAVOutputEnd(); }, {{kWavOutputEnd, {}, none}}},
        {"OpenWaveFile",
         [] { OpenWaveFile(Pointer<char>(10), Pointer<WaveReadInfo>(20)); },
         {{kWaveOpen, Slots(At(10), At(20)), {0, 1}}}},
        {"ReadWave",
         [] { ReadWave(Pointer<uint8_t>(10), 4096, Pointer<uint32_t>(20)); },
         {{kWaveRead, Slots(At(10), ThunkSlot{4096}, At(20)), {0, 2}}}},
        {"CloseWaveFile", [] { CloseWaveFile(); }, {{kWaveClose, {}, none}}},

        // The AVI save.
        {"aviSaveBegin",
         [header] {
             header->biSizeImage = kThreePieces;
             // The number 25 stands between the pointers, in slot 5, so the translated slots run
             // from 0 to 4 and go on with 6.
             aviSaveBegin(header, Pointer<PCMWAVEFORMAT>(100), Pointer<AviSaveRecord>(200),
                          Pointer<char>(300), Pointer<MpegToAviOptions>(400), 25,
                          Pointer<char>(1000));
         },
         {{kSaveBegin,
           Slots(At(0), At(100), At(200), At(300), At(400), ThunkSlot{25}, At(1000)),
           {0, 1, 2, 3, 4, 6}}}},
        {"aviSaveFrames",
         [header, pixels] {
             // aviSaveFrames gets the header again with each call, so the piece count is set here
             // and does not lean on the aviSaveBegin row.
             header->biSizeImage = kThreePieces;
             // The block does not follow the order of the arguments: the last one, 12, stands in
             // slot 0 and the header in slot 1. Slots 2 to 9 are filled by the export, and the
             // three pieces take 10, 11 and 12.
             aviSaveFrames(header, pixels, 12);
         },
         {{kSaveFrame,
           Slots(ThunkSlot{12}, At(0), kMade, kMade, kMade, kMade, kMade, kMade, kMade, kMade,
                 PieceSlots(kPieceSize, 3)),
           {1, 10, 11, 12}}}},
        {"aviSaveEnd", [] { aviSaveEnd(); }, {{kSaveEnd, {}, none}}},

        // Drawing.
        {"myDrawDibOpen", [] { myDrawDibOpen(); }, {{kDrawDibOpen, {}, none}}},
        {"myDrawDibClose", [] { myDrawDibClose(); }, {{kDrawDibClose, {}, none}}},
        {"myDrawDibDraw",
         [dc, header, pixels] {
             header->biSizeImage = kThreePieces;
             // Slot 11 is not an argument: it holds the number of pieces, 3, and the pieces follow
             // in 12 to 14. The numbers 1 to 9 all differ, so a coordinate in the wrong slot is
             // found.
             myDrawDibDraw(dc, 1, 2, 3, 4, header, pixels, 5, 6, 7, 8, 9);
         },
         {{kDrawDibDraw,
           Slots(ThunkSlot{0x4567}, ThunkSlot{1}, ThunkSlot{2}, ThunkSlot{3}, ThunkSlot{4}, At(0),
                 ThunkSlot{5}, ThunkSlot{6}, ThunkSlot{7}, ThunkSlot{8}, ThunkSlot{9}, ThunkSlot{3},
                 PieceSlots(kPieceSize, 3)),
           {5, 12, 13, 14}}}},
    };
}

// Runs each row with a watcher in place, then compares what was recorded with what the row
// expects. Nothing is compared inside the watcher, so a failure can be reported with the row's
// name.
TEST(BridgeExports, CrossWithTheirNumberSlotsAndTranslatedSlots) {
    std::vector<Seen> seen;
    size_t wanted = 0;  // slots to keep of the next crossing
    // Always returns a value, and that value is the result the export sees. It captures seen and
    // wanted by reference, so it reads the count that the loop sets just before each call.
    SetThunkWatcher([&](const ThunkCrossing& crossing) -> std::optional<uint32_t> {
        Seen& call = seen.emplace_back(
            Seen{crossing.functionId, crossing.block != nullptr, {}, crossing.translated});
        // The slots are copied because they are compared only after the export has returned. A
        // block does not tell its own length, so the table has to say how many slots to take.
        if (crossing.block) call.slots.assign(crossing.block, crossing.block + wanted);
        // The count of audio codecs; every other call is taken as done.
        return crossing.functionId == static_cast<uint32_t>(kCountAudioCodecs) ? 3 : 0;
    });
    const std::vector<Row> table = Table();
    // Guards against a row that gets lost. A new row needs this number raised as well.
    EXPECT_EQ(table.size(), 68u);
    for (const Row& row : table) {
        seen.clear();
        // The largest slot count among the row's crossings. It has to be known before the call,
        // since the watcher copies while the export is still running.
        wanted = 0;
        for (const Expected& crossing : row.crossings)
            wanted = std::max(wanted, crossing.slots.size());
        row.call();
        // Stops the test when the counts differ, because the loop below uses one index for both
        // lists.
        ASSERT_EQ(seen.size(), row.crossings.size()) << row.name;
        for (size_t i = 0; i < seen.size(); ++i) {
            const Expected& expected = row.crossings[i];
            const Seen& call = seen[i];
            EXPECT_EQ(call.id, static_cast<uint32_t>(expected.id)) << row.name;
            // An expected crossing without slots must arrive with no block at all, not with an
            // empty one.
            EXPECT_EQ(call.hasBlock, !expected.slots.empty()) << row.name;
            EXPECT_EQ(call.translated, expected.translated) << row.name;
            // Nothing was copied without a block. If one was expected, the check above has already
            // failed, and going on would read slots that are not there.
            if (!call.hasBlock) continue;
            for (size_t slot = 0; slot < expected.slots.size(); ++slot) {
                if (expected.slots[slot]) {
                    EXPECT_EQ(call.slots[slot], *expected.slots[slot])
                        << row.name << " slot " << slot;
                }
            }
        }
    }
    // The watcher refers to local variables of this test, so it has to go before they do.
    SetThunkWatcher({});
}

}  // namespace
