// The compressors' dialogs and the sound format chooser, opened through the bridge and driven by
// real clicks and keys offscreen.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <array>
#include <cctype>
#include <cstddef>
#include <cstring>

#include "bridge32/clipio32.h"
#include "platform/window/dialog.h"
#include "tests/bridge32/window_support.h"
#include "tests/support/command.h"
#include "tests/support/temp_dir.h"

namespace {

// The configuration dialog of the Motion JPEG compressor.
constexpr int kIdFinerColor = 101;
constexpr int kIdCoarserColor = 102;
// The chooser.
constexpr int kIdTags = 101;
// The numbers repeat those of the settings dialog. They do not clash, because an item is looked up
// in the dialog that holds it.
constexpr int kIdFormats = 102;
constexpr int kIdHelp = 103;
constexpr int kChooserCancelled = 515;

const FOURCC kMotionJpeg = FourCC("mjpg");

// Which colour detail the dialog shows, then the button that ends it.
int ShownDetailThen(ReadyPump& /*pump*/, int endWith, int clickFirst = 0, std::string shot = {}) {
    // Queues the steps first and only then opens the dialog, as codecConfigure does not return
    // until the dialog is closed. The steps hold references to the locals here, so they must all
    // have run by then. The result is the choice as the dialog opened, read before any click, or 0
    // when neither button is checked.
    int shown = 0;
    HWND dialog = nullptr;
    std::vector<std::function<void()>> steps = {
        [&] { dialog = GetActiveWindow(); },
        [&] {
            shown = IsDlgButtonChecked(dialog, kIdFinerColor)     ? kIdFinerColor
                    : IsDlgButtonChecked(dialog, kIdCoarserColor) ? kIdCoarserColor
                                                                  : 0;
            if (!shot.empty()) Screenshot(dialog, shot);
        },
    };
    if (clickFirst) steps.push_back([&] { ClickItem(dialog, clickFirst); });
    if (endWith == IDCANCEL) {
        steps.push_back([] { Key(Qt::Key_Escape); });
    } else {
        steps.push_back([&] { ClickItem(dialog, endWith); });
    }
    RunWhenIdle(steps);
    // Taken before the dialog opens, while the owner is still the active window.
    const HWND owner = GetActiveWindow();
    // The result is 1 after Cancel as well as after OK, so it does not tell which button ended the
    // dialog.
    EXPECT_EQ(codecConfigure(kMotionJpeg, owner), 1);
    EXPECT_NE(dialog, nullptr);
    return shown;
}

TEST(CompressorDialogs, TheSettingsDialogKeepsWhatOkTakesAndForgetsWhatCancelDrops) {
    ReadyPump pump;
    const HWND owner = pump.CreateRecorder("Owner", RECT::At(40, 40, 400, 300));
    SetForegroundWindow(owner);
    // The choice outlives the dialog, so each call checks what the one before it left. It starts
    // on the coarser detail and OK takes the finer; Cancel then drops a click on the coarser, so
    // the third call still shows the finer. That call's OK takes the coarser, which the fourth one
    // shows. Moving a line breaks the chain.
    EXPECT_EQ(ShownDetailThen(pump, IDOK, kIdFinerColor, "compressor_settings"), kIdCoarserColor);
    EXPECT_EQ(ShownDetailThen(pump, IDCANCEL, kIdCoarserColor), kIdFinerColor);
    EXPECT_EQ(ShownDetailThen(pump, IDOK, kIdCoarserColor), kIdFinerColor);
    EXPECT_EQ(ShownDetailThen(pump, IDCANCEL), kIdCoarserColor);
    // By the keyboard alone: the mnemonic, then Enter for the default button.
    RunWhenIdle({[] { Key(Qt::Key_A, Qt::AltModifier); }, [] { Key(Qt::Key_Return); }});
    EXPECT_EQ(codecConfigure(kMotionJpeg, owner), 1);
    // Opens the dialog once more only to see that the keyboard's choice was kept.
    EXPECT_EQ(ShownDetailThen(pump, IDCANCEL), kIdFinerColor);
    // A compressor without settings shows nothing, and one that is not installed is refused.
    EXPECT_EQ(codecConfigure(FourCC("cvid"), owner), 1);
    EXPECT_EQ(codecConfigure(FourCC("none"), owner), 0);
}

// What the compressor writes after the dialog: ffmpeg tells how the colour was sampled.
std::string SampledColourOfAClip(const TempDir& dir) {
    const std::string path = dir / "detail.avi";
    const BITMAPINFOHEADER header = MakeDibHeader(32, 24, 24);
    const AviSaveRecord record = {.scale = 1, .rate = 10};
    MpegToAviOptions options{};
    // Fills everything before the audio member with 0xFF, while audio keeps its zeros. The
    // compressor and quality must be set after this, or the fill could overwrite them.
    std::memset(&options, 0xFF, offsetof(MpegToAviOptions, audio));
    options.compressor = kMotionJpeg;
    options.quality = 7500;
    options.audio.format = MakePcmFormat(22050, 16, 1);
    std::vector<uint8_t> pixels(header.biSizeImage);
    // Wraps at 256, which gives a fixed pattern of varied colours without an image file.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7);
    EXPECT_EQ(WAVICreate(&header, nullptr, &record, path.c_str(), &options), kOk);
    EXPECT_EQ(WAVIAddFrame(pixels.data()), kOk);
    // The file has to be closed before ffprobe reads it, so that it is complete.
    EXPECT_EQ(WAVIClose(), kOk);
    std::string format =
        Ffprobe("-select_streams v:0 -show_entries stream=pix_fmt -of csv=p=0 " + path);
    // ffprobe ends its answer with a line break, which would spoil the comparison. The cast is
    // needed because isspace is undefined for negative char values.
    while (!format.empty() && std::isspace(static_cast<unsigned char>(format.back())))
        format.pop_back();
    return format;
}

TEST(CompressorDialogs, TheCompressorWritesWhatTheDialogChose) {
    ReadyPump pump;
    const TempDir dir;
    const HWND owner = pump.CreateRecorder("Owner", RECT::At(40, 40, 400, 300));
    SetForegroundWindow(owner);
    ShownDetailThen(pump, IDOK, kIdFinerColor);
    // 4:2:2 halves the colour only across, while 4:2:0, expected below, halves it both across and
    // down. The dialog's choice thus shows in the file itself.
    EXPECT_EQ(SampledColourOfAClip(dir), "yuvj422p");
    ShownDetailThen(pump, IDOK, kIdCoarserColor);
    EXPECT_EQ(SampledColourOfAClip(dir), "yuvj420p");
}

TEST(CompressorDialogs, EachCompressorHasAnAboutBox) {
    ReadyPump pump;
    const HWND owner = pump.CreateRecorder("Owner", RECT::At(40, 40, 400, 300));
    for (const FOURCC code : {FourCC("mrle"), FourCC("msvc"), FourCC("cvid"), kMotionJpeg}) {
        // The code's four bytes in memory are its letters, used here to name screenshots and
        // failures.
        const std::string name(reinterpret_cast<const char*>(&code), 4);
        std::string text;
        std::string title;
        RunWhenIdle({
            [&] {
                const HWND box = FindMessageBox();
                // A failed ASSERT leaves only this lambda. The test goes on, and the checks for an
                // empty text and title below then fail as well.
                ASSERT_NE(box, nullptr);
                text = GetDlgItemText(box, kIdMessageText);
                title = GetWindowText(box);
                Screenshot(box, "compressor_about_" + name);
            },
            [] { Key(Qt::Key_Return); },
        });
        EXPECT_EQ(codecAbout(code, owner), 1) << name;
        EXPECT_FALSE(text.empty()) << name;
        EXPECT_FALSE(title.empty()) << name;
        EXPECT_EQ(FindMessageBox(), nullptr);
    }
    EXPECT_EQ(codecAbout(FourCC("none"), owner), 0);
}

// --- The chooser -----------------------------------------------------------------------------

struct ChooserRun {
    int result = -1;
    // Serves as both input and output of the chooser. It is larger than WAVEFORMATEX because some
    // formats carry extra bytes behind the structure, counted by cbSize.
    std::array<uint8_t, 64> buffer{};
    std::string title;
    RECT placed{};
    std::vector<std::string> tags;
};

WAVEFORMATEX Pcm(uint32_t rate, uint16_t bits, uint16_t channels) {
    // For 16 bits and 2 channels a block is 16 / 8 * 2 = 4 bytes, so 22050 Hz gives 88200 bytes
    // per second.
    const auto align = static_cast<uint16_t>(bits / 8 * channels);
    return {1, channels, rate, rate * align, align, bits, 0};
}

WAVEFORMATEX FormatIn(const ChooserRun& run) {
    WAVEFORMATEX format;
    std::memcpy(&format, run.buffer.data(), sizeof format);
    return format;
}

// Picks the line of the combo or list whose text starts with `text`, by the keyboard for the
// combo and by a click for the list.
void PickTag(HWND dialog, const std::string& text) {
    auto* combo = static_cast<QComboBox*>(Item(dialog, kIdTags));
    // Gives -1 when no line starts with the text, which the check below turns into a failure that
    // also leaves this function.
    const int wanted = combo->findText(QString::fromStdString(text), Qt::MatchStartsWith);
    ASSERT_GE(wanted, 0) << text;
    // Keys go to the control with the focus, so the combo must have it before the arrows are sent.
    SetFocus(GetDlgItem(dialog, kIdTags));
    const int steps = wanted - combo->currentIndex();
    for (int i = 0; i < std::abs(steps); ++i) Key(steps > 0 ? Qt::Key_Down : Qt::Key_Up);
}

void PickFormat(HWND dialog, const std::string& text) {
    auto* list = static_cast<QListWidget*>(Item(dialog, kIdFormats));
    const auto found = list->findItems(QString::fromStdString(text), Qt::MatchStartsWith);
    ASSERT_FALSE(found.empty()) << text;
    const QRect row = list->visualItemRect(found.front());
    // A row that is scrolled out of view cannot be hit by a real click, so the test says so
    // instead of clicking on something else.
    ASSERT_TRUE(list->viewport()->rect().contains(row)) << text << " is out of sight";
    Click(list->viewport(), row.center());
}

// Runs the chooser with a script: a first step records the title, place and tags, then each action
// gets the dialog's handle. The last action must close the dialog, or ShowAudioChooseDlg does not
// return. `size` is what the chooser is told about the 64-byte buffer and must not exceed it.
ChooserRun RunChooser(HWND owner, const WAVEFORMATEX& start,
                      std::vector<std::function<void(HWND)>> actions, uint32_t size = 64) {
    ChooserRun run;
    std::memcpy(run.buffer.data(), &start, sizeof start);
    HWND dialog = nullptr;
    std::vector<std::function<void()>> steps = {[&] {
        dialog = GetActiveWindow();
        run.title = GetWindowText(dialog);
        run.placed = GetWindowRect(dialog);
        const ItemList tags(GetDlgItem(dialog, kIdTags));
        for (int i = 0; i < tags.Count(); ++i) run.tags.push_back(tags.Text(i));
    }};
    // The handle is captured by reference because it is still null here; the first step fills it
    // in once the dialog is open.
    for (auto& action : actions) steps.push_back([&dialog, action] { action(dialog); });
    RunWhenIdle(steps);
    run.result = ShowAudioChooseDlg(nullptr, owner,
                                    reinterpret_cast<WAVEFORMATEX*>(run.buffer.data()), size);
    return run;
}

TEST(FormatChooser, PicksAFormatOfAnotherTagByKeysAndAClick) {
    ReadyPump pump;
    const HWND owner = pump.CreateRecorder("Owner", RECT::At(100, 80, 600, 400));
    const ChooserRun run =
        RunChooser(owner, Pcm(22050, 16, 2),
                   {[](HWND dialog) { Screenshot(dialog, "format_chooser_pcm"); },
                    [](HWND dialog) { PickTag(dialog, "IMA ADPCM"); },
                    [](HWND dialog) { PickFormat(dialog, "22,050 Hz, 4 Bit, Stereo"); },
                    [](HWND dialog) { Screenshot(dialog, "format_chooser_ima"); },
                    [](HWND dialog) { ClickItem(dialog, IDOK); }});
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.title, "Audio Compression");
    EXPECT_EQ(run.tags.front(), "PCM");
    EXPECT_GE(run.tags.size(), 6u);
    const WAVEFORMATEX chosen = FormatIn(run);
    EXPECT_EQ(chosen.wFormatTag, 0x11);
    EXPECT_EQ(chosen.nSamplesPerSec, 22050u);
    EXPECT_EQ(chosen.nChannels, 2);
    EXPECT_EQ(chosen.wBitsPerSample, 4);
    // IMA ADPCM adds 2 bytes behind the structure, for the number of samples per block.
    EXPECT_EQ(chosen.cbSize, 2);
    // Centred over the owner.
    const RECT owned = GetWindowRect(owner);
    // Halving whole pixels can round either way, hence the tolerance of 1.
    EXPECT_NEAR((run.placed.left + run.placed.right) / 2, (owned.left + owned.right) / 2, 1);
    EXPECT_NEAR((run.placed.top + run.placed.bottom) / 2, (owned.top + owned.bottom) / 2, 1);
}

TEST(FormatChooser, StartsOnTheGivenFormatAndOkKeepsIt) {
    ReadyPump pump;
    const HWND owner = pump.CreateRecorder("Owner");
    std::string shownTag;
    std::string shownFormat;
    const ChooserRun run = RunChooser(owner, Pcm(11025, 8, 1),
                                      {[&](HWND dialog) {
                                           shownTag = GetDlgItemText(dialog, kIdTags);
                                           const ItemList formats(GetDlgItem(dialog, kIdFormats));
                                           shownFormat = formats.Text(formats.Current());
                                       },
                                       [](HWND) { Key(Qt::Key_Return); }});
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(shownTag, "PCM");
    // rfind with position 0 tests for a prefix only, so the line may go on after "Mono".
    EXPECT_EQ(shownFormat.rfind("11,025 Hz, 8 Bit, Mono", 0), 0u) << shownFormat;
    const WAVEFORMATEX chosen = FormatIn(run);
    EXPECT_EQ(chosen.wFormatTag, 1);
    EXPECT_EQ(chosen.nSamplesPerSec, 11025u);
    EXPECT_EQ(chosen.wBitsPerSample, 8);
    EXPECT_EQ(chosen.nChannels, 1);
}

TEST(FormatChooser, CancelLeavesTheBufferAndHelpAsksTheOwner) {
    ReadyPump pump;
    const HWND owner = pump.CreateRecorder("Owner");
    const WAVEFORMATEX start = Pcm(44100, 16, 2);
    // Another tag is picked before Cancel, so the comparison below shows that a changed selection
    // does not reach the buffer.
    const ChooserRun run = RunChooser(owner, start,
                                      {[](HWND dialog) { PickTag(dialog, "GSM"); },
                                       [](HWND dialog) { ClickItem(dialog, kIdHelp); },
                                       [](HWND dialog) { ClickItem(dialog, IDCANCEL); }});
    EXPECT_EQ(run.result, kChooserCancelled);
    EXPECT_EQ(std::memcmp(run.buffer.data(), &start, sizeof start), 0);
    pump.Run();
    EXPECT_EQ(pump.Count(owner, myRegisterACMMessage()), 1);

    // F1 asks the same, wherever the focus is.
    RunChooser(owner, start,
               {[](HWND) { Key(Qt::Key_F1); },
                [](HWND dialog) {
                    GotoDlgCtrl(GetDlgItem(dialog, kIdFormats));
                    Key(Qt::Key_F1);
                },
                [](HWND dialog) { ClickItem(dialog, IDCANCEL); }});
    pump.Run();
    // The count goes on from the one above: 1 for the Help button, then one for each of the two F1
    // presses, the second with the focus on the list.
    EXPECT_EQ(pump.Count(owner, myRegisterACMMessage()), 3);
}

TEST(FormatChooser, ATooSmallBufferGetsTheSizeNeededAndNoDialog) {
    ReadyPump pump;
    const HWND owner = pump.CreateRecorder("Owner");
    WAVEFORMATEX format = Pcm(22050, 16, 1);
    const int needed = ShowAudioChooseDlg(nullptr, owner, &format, 16);
    EXPECT_GT(needed, 16);
    // The owner is still active, so no dialog came up. No steps are queued here either, so nothing
    // would close one.
    EXPECT_EQ(GetActiveWindow(), owner);
    // One byte less than the size just reported is still refused, with the same answer, so the
    // first result is the exact limit and does not depend on the size passed in.
    EXPECT_EQ(ShowAudioChooseDlg(nullptr, owner, &format, needed - 1), needed);
}

}  // namespace
