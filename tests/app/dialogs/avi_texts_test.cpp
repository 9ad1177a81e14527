// The subject and display text that the Select Files preview reads from an AVI file, from files
// built chunk by chunk.
#include "app/dialogs/avi_texts.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

using namespace std::string_literals;

namespace {

// Gives the word's four bytes lowest first, as RIFF stores its sizes, whatever the byte order of
// the host: 1 becomes 01 00 00 00.
std::string Word(uint32_t word) {
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>(word >> shift));
    return bytes;
}

// A chunk whose size field can claim more than it holds.
std::string Chunk(std::string_view id, std::string_view data,
                  std::optional<uint32_t> claimed = {}) {
    // The size counts the data alone, without the id, the size field itself or the pad byte below.
    std::string chunk = std::string(id) + Word(claimed.value_or(data.size())) + std::string(data);
    // RIFF chunks start at even offsets, so odd data gets a zero byte that the size leaves out:
    // "Holiday" is stored with size 7 and takes 8 bytes.
    if (data.size() % 2) chunk.push_back('\0');
    return chunk;
}

// The data of a DISP chunk opens with a clipboard format number: 1 is text, 8 is a bitmap.
std::string Display(uint32_t format, std::string_view text) {
    return Chunk("DISP", Word(format) + std::string(text));
}

std::string Form(std::string_view kind, std::string_view type,
                 const std::vector<std::string>& chunks) {
    // A form or a list is itself a chunk whose data opens with a four-letter type, so lists nest
    // inside a file through the same function.
    std::string data(type);
    for (const std::string& chunk : chunks) data += chunk;
    return Chunk(kind, data);
}

std::string Avi(const std::vector<std::string>& chunks) {
    return Form("RIFF", "AVI ", chunks);
}

TEST(AviTexts, DisplayTextIsTheFirstClipboardText) {
    const struct {
        const char* what;
        std::string file;
        bool found;
        std::string text;
    } cases[] = {
        {"after a picture", Avi({Display(8, "bitmap"), Display(1, "Hello\0rest"s)}), true, "Hello"},
        {"too short to say", Avi({Chunk("DISP", "\1\0"s)}), true, ""},
        {"cut at 1023", Avi({Display(1, std::string(2000, 'a'))}), true, std::string(1023, 'a')},
        {"none", Avi({Chunk("JUNK", "xx")}), true, "before"},
        {"not an AVI", Form("RIFF", "WAVE", {Display(1, "Hello")}), false, "before"},
    };
    const TempDir dir;
    for (const auto& c : cases) {
        WriteText(dir / "clip.avi", c.file);
        // The preset tells an untouched text from an emptied one: without a DISP chunk it stays
        // "before" although the call succeeds, while a DISP chunk of two bytes empties it.
        std::string text = "before";
        EXPECT_EQ(ReadAviDispText(dir / "clip.avi", text), c.found) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
    }
    std::string text;
    EXPECT_FALSE(ReadAviDispText(dir / "missing.avi", text));
}

TEST(AviTexts, SubjectComesFromTheInfoList) {
    const std::string subject = Chunk("ISBJ", "Holiday");
    const struct {
        const char* what;
        std::string file;
        bool found;
        std::string subject;
    } cases[] = {
        {"in the list", Avi({Form("LIST", "INFO", {Chunk("INAM", "x"), subject})}), true,
         "Holiday"},
        {"longer than the file", Avi({Form("LIST", "INFO", {Chunk("ISBJ", "Hol", 5000)})}), true,
         "Hol"},
        {"not in the list", Avi({Form("LIST", "INFO", {Chunk("INAM", "x")})}), false, ""},
        {"no list", Avi({subject}), false, ""},
        {"in another list", Avi({Form("LIST", "hdrl", {subject})}), false, ""},
    };
    // One file name serves every case, each writing its own contents there before reading. The
    // chunk that claims 5000 bytes but holds 3 must still give "Hol".
    const TempDir dir;
    for (const auto& c : cases) {
        WriteText(dir / "clip.avi", c.file);
        std::string text;
        EXPECT_EQ(ReadAviSubject(dir / "clip.avi", text), c.found) << c.what;
        EXPECT_EQ(text, c.subject) << c.what;
    }
}

}  // namespace
