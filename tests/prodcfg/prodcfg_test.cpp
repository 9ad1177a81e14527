// The product library as the browse dialog meets it: loaded by name, asked through its exports.
#include "prodcfg/prodcfg.h"

#include <gmock/gmock.h>

#include <cstring>

#include "platform/system/file.h"
#include "platform/system/module.h"
#include "platform/system/path.h"
#include "platform/system/profile.h"
#include "tests/support/temp_dir.h"

namespace {

// Loads the product library by name and calls it through looked-up exports, so the header supplies
// only types and constants here. The ProductLibrary fixture loads the library for a test, fills
// one pointer per export and frees the library at the end. The ProductLibraryStart test instead
// loads it in child processes, after writing the ini file and the left-over file that loading acts
// on, and reports through the exit code.
template <typename Function>
Function* Export(HINSTANCE library, const char* name) {
    // Function is a function type, such as decltype(QVCGETSTRING), so a changed declaration
    // changes the pointer with it. A name that is not exported gives null.
    return reinterpret_cast<Function*>(GetProcAddress(library, name));
}

class ProductLibrary : public testing::Test {
  protected:
    ProductLibrary() : library_(LoadLibrary(kProductLibrary)) {}
    ~ProductLibrary() override { FreeLibrary(library_); }

    // Must stay above the pointers: members are initialised in the order of their declaration, and
    // each lookup below uses this handle.
    HINSTANCE library_;
    decltype(&QVCGETSTRING) getString_ = Export<decltype(QVCGETSTRING)>(library_, "qvcGetString");
    decltype(&QVCGETVERSION) getVersion_ =
        Export<decltype(QVCGETVERSION)>(library_, "qvcGetVersion");
    decltype(&QVCGETFONTINFO) getFont_ =
        Export<decltype(QVCGETFONTINFO)>(library_, "qvcGetFontInfo");
    decltype(&QVCGETMISCINFO) getMisc_ =
        Export<decltype(QVCGETMISCINFO)>(library_, "qvcGetMiscInfo");
};

TEST_F(ProductLibrary, GivesTextsCutToTheBufferAndNothingForAnUnknownKind) {
    // Stops the test here if an export is missing, before a call through a null pointer.
    ASSERT_TRUE(getString_ && getVersion_ && getFont_ && getMisc_);
    char buffer[64];
    // The result is the length without the terminator: 6 + 1 + 12 = 19.
    EXPECT_EQ(getString_(kStreamwright, kFullTitle, buffer, sizeof buffer), 19);
    EXPECT_STREQ(buffer, "Vexamo Streamwright");

    std::memset(buffer, 'x', sizeof buffer);
    // A size of 10 leaves room for 9 characters and the terminator at index 9, so the 'x' at index
    // 10 shows that nothing was written past the end.
    EXPECT_EQ(getString_(kStreamwright, kFullTitle, buffer, 10), 9);
    EXPECT_STREQ(buffer, "Vexamo St");
    EXPECT_EQ(buffer[10], 'x');

    EXPECT_EQ(getString_(kStreamwright, kShortName, buffer, sizeof buffer), 12);
    EXPECT_STREQ(buffer, "Streamwright");
    // An unknown product empties the buffer, whereas an unknown kind, tested below, leaves it as
    // it was.
    EXPECT_EQ(getString_(0, kFullTitle, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");

    std::strcpy(buffer, "kept");
    EXPECT_EQ(getString_(kStreamwright, kDocumentType + 1, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "kept");
}

TEST_F(ProductLibrary, GivesVersionsOnlyOfKnownProductsAndTheReleaseValuesAlways) {
    // -5 marks a value that the call did not write.
    int16_t major = -5;
    int16_t minor = -5;
    int16_t first = -5;
    int16_t language = -5;
    int16_t third = -5;
    EXPECT_EQ(getVersion_(kStreamwright, &major, &minor, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 0);

    major = minor = -5;
    // For an unknown product the call still returns 1 and gives the language, but leaves major and
    // minor alone.
    EXPECT_EQ(getVersion_(0, &major, &minor, &first, &language, &third), 1);
    EXPECT_EQ(major, -5);
    EXPECT_EQ(minor, -5);
    EXPECT_EQ(language, 1200);

    first = third = -5;
    EXPECT_EQ(getVersion_(0, nullptr, nullptr, nullptr, &language, nullptr), 1);
    EXPECT_EQ(first, -5);
    EXPECT_EQ(third, -5);
}

TEST_F(ProductLibrary, GivesTheDialogFontAndTheFlags) {
    char face[32];
    int16_t size = 0;
    int16_t characterSet = -1;
    int16_t pitch = 0;
    // The result is the length of the face name, 13 here, and 0 when no face is asked for, even if
    // other values are filled in.
    EXPECT_EQ(getFont_(0, face, nullptr, nullptr, nullptr), 13);
    EXPECT_STREQ(face, "MS Sans Serif");
    EXPECT_EQ(getFont_(0, nullptr, &size, &characterSet, &pitch), 0);
    EXPECT_EQ(size, 8);
    EXPECT_EQ(characterSet, 0);
    EXPECT_EQ(pitch, 34);
    EXPECT_EQ(getFont_(0, nullptr, nullptr, nullptr, nullptr), 0);

    int16_t flag = -1;
    EXPECT_EQ(getMisc_(0, kMiscFlagFirst, 0, &flag), 1);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(getMisc_(0, kMiscFlagSecond, 0, &flag), 1);
    EXPECT_EQ(flag, 0);
    char text[8];
    // The text is cut to the 8 bytes given: 7 characters and the terminator.
    EXPECT_EQ(getMisc_(0, 1503, sizeof text, text), 1);
    EXPECT_EQ(std::strlen(text), 7u);
}

// The library starts once in a process, so each start runs in a new process of its own.
TEST(ProductLibraryStart, RemovesWhatTheInstallerLeftAndOnlyThat) {
    // In this style each child runs the test binary anew and goes through this test from its top,
    // so it has a directory of its own and has not yet loaded the library.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string ini = JoinPath(GetWindowsDirectory(), "moxan.ini");
    const TempDir dir;
    const std::string leftOver = dir / "setup.tmp";

    // Exit code 1 means that the left-over file survived, 2 that the rest of the ini file changed.
    // The comment and the other section must stay byte for byte.
    EXPECT_EXIT(
        {
            WriteText(leftOver, "x");
            const std::string before = "; the suite's settings\n[Streamwright]\nBeepDone=1\n";
            WriteText(ini, before + "[Installer]\nPath=" + leftOver + "\n");
            LoadLibrary(kProductLibrary);
            if (PathExists(leftOver)) std::exit(1);
            if (ReadText(ini) != before) {
                std::fprintf(stderr, "%s", ReadText(ini).c_str());
                std::exit(2);
            }
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");

    // Without an [Installer] section neither file may change, and the ini file keeps its CR LF
    // line ends.
    EXPECT_EXIT(
        {
            WriteText(leftOver, "x");
            const std::string before = "[Streamwright]\r\nBeepDone=1\r\n";
            WriteText(ini, before);
            LoadLibrary(kProductLibrary);
            std::exit(PathExists(leftOver) && ReadText(ini) == before ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");

    // A relative name is not the installer's: the user's file of that name where the program
    // starts stays, and the section still goes.
    EXPECT_EXIT(
        {
            WriteText(leftOver, "x");
            SetCurrentDirectory(dir.Path());
            const std::string before = "[Streamwright]\nBeepDone=1\n";
            WriteText(ini, before + "[Installer]\nPath=setup.tmp\n");
            LoadLibrary(kProductLibrary);
            std::exit(PathExists(leftOver) && ReadText(ini) == before ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
