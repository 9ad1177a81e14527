// The preview of the Converting page while a job runs: the picture it shows when the job stops to
// ask about Esc.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/shell/shell.h"
#include "platform/system/process.h"
#include "platform/window/automation.h"
#include "tests/app/shell/shell_loop.h"
#include "tests/support/command.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kEscAtPermille = 900;

HWND QuestionBox() {
    for (const HWND top : GetChildWindows(nullptr)) {
        if (IsWindowVisible(top) && GetDlgItem(top, IDNO)) return top;
    }
    return nullptr;
}

// Four seconds of red, then four of blue: the job asks late in the blue.
TEST(Preview, ShowsTheLatestPictureWhileTheJobAsks) {
    const TempDir files;
    const std::string mpeg = files / "colours.mpg";
    Ffmpeg(
        "-f lavfi -i color=c=red:s=176x144:r=25:d=4 -f lavfi -i color=c=blue:s=176x144:r=25:d=4 "
        "-filter_complex concat=n=2:v=1:a=0 -an -c:v mpeg1video -b:v 600k -f mpeg \"" +
        mpeg + "\"");
    RedirectProgramStarts([](std::span<const std::string>) { return true; });
    std::string name = mpeg;
    char* argv[] = {const_cast<char*>("clipconv"), name.data(), nullptr};
    ASSERT_TRUE(StartClipconv(2, argv));
    Shell& shell = TheShell();
    ASSERT_TRUE(RunUntil([&] { return !shell.app.busy && shell.app.list.size() == 1; }, 5000));

    bool escSent = false;
    shell.progressWatcher = [&](int permille) {
        if (permille >= kEscAtPermille && !escSent) {
            escSent = true;
            PostMessage(shell.frame, WM_KEYDOWN, VK_ESCAPE, 0);
        }
    };
    // While the question waits, the preview is painted anew, as when something uncovers it.
    std::optional<COLORREF> centre;
    bool asked = false;
    SetIdleHook([&] {
        const HWND box = QuestionBox();
        if (!box || asked) return false;
        asked = true;
        RedrawWindow(shell.viewFrame, true);
        FlushPainting();
        const RECT client = GetClientRect(shell.viewFrame);
        centre = GetPixel(WindowDc(shell.viewFrame), {client.Width() / 2, client.Height() / 2});
        PostCommand(box, {IDNO, GetDlgItem(box, IDNO), BN_CLICKED});
        return true;
    });
    PostMessage(shell.frame, WM_COMMAND, kCmdConvert, 0);
    EXPECT_TRUE(RunUntil([&] { return asked && !shell.app.batchActive; }, 20000));
    SetIdleHook(nullptr);
    ASSERT_TRUE(centre.has_value());
    const COLORREF colour = *centre;
    EXPECT_LT(colour & 0xFF, 80u) << std::hex << colour;         // red
    EXPECT_GT(colour >> 16 & 0xFF, 160u) << std::hex << colour;  // blue
    // No went on to the end.
    EXPECT_TRUE(std::filesystem::exists(files / "colours.avi"));

    PostMessage(shell.frame, WM_COMMAND, kCmdExit, 0);
    EXPECT_EQ(RunMessageLoop(), 0);
}

}  // namespace
