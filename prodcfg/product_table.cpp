/*
 * Keeps the suite's fixed data in two constant tables, the product rows and the string resources,
 * and gives the way into each. FindProduct searches the rows and hands out a copy. The strings go
 * to RegisterModule on the first call of ProductLibrary, and ConfigText then loads them by id
 * through the instance that call gives. The tables are tied by arithmetic: many string ids are a
 * base plus a product id, so product 1012 has its title format at 10012 and its short name at
 * 10112.
 */
#include "prodcfg/product_table.h"

#include <algorithm>
#include <iterator>

namespace {

// The ids run without a gap from kFirstProduct to kLastProduct. The minor number counts
// hundredths, so {1007, 2, 5} is version 2.05 and {1000, 2, 10} is 2.10. The version texts from
// 10200 on are written out separately, as "Player 2.1" is, and must be changed along with a row.
constexpr ProductRow kProducts[] = {
    {1000, 2, 10, ' ', 1993, 1995}, {1001, 1, 0, 'a', 1994, 0},    {1002, 3, 0, ' ', 1992, 1995},
    {1003, 1, 50, ' ', 1994, 1995}, {1004, 2, 0, ' ', 1993, 1995}, {1005, 1, 20, ' ', 1994, 0},
    {1006, 1, 0, ' ', 1995, 0},     {1007, 2, 5, ' ', 1993, 1995}, {1008, 1, 10, ' ', 1994, 0},
    {1009, 1, 0, ' ', 1995, 0},     {1010, 1, 0, 'b', 1995, 0},    {1011, 1, 30, ' ', 1994, 1995},
    {1012, 1, 0, ' ', 1995, 0},
};

// Ids written as numbers must agree with the bases in product_table.h: 19200 and up are
// kMsgStartErrors plus the offsets in ExecErrorToMessage, while 10601 to 10603 and 21014 to 21016
// keep the order of the utilities in the Switch popup. Not every product has every text; 1008 to
// 1010 have a short name but no title format.
constexpr StringResource kStrings[] = {
    {1503, "Plays video, sound and pictures of every kind that the suite makes."},
    {1504, "Catches video and sound from a camera or a tape."},
    {1505, "Cuts, joins and mixes video clips on a time line."},
    {1506, "Writes titles and credits over video."},
    {1507, "Shows pictures one after another, with music."},
    {1508, "Mixes sound tracks and sets their levels."},
    {1509, "Records sound from a microphone or a line input."},
    {1510, "Keeps a catalogue of the clips on a disk."},
    {1511, "Converts video and sound between the common file formats."},
    {kMiscFlagFirst, "1"},
    {kMiscFlagSecond, "0"},

    {10000, "%s Player"},
    {10001, "%s Capture"},
    {10002, "%s Editor"},
    {10003, "%s Titler"},
    {10004, "%s Slide Show"},
    {10005, "%s Mixer"},
    {10006, "%s Recorder"},
    {10007, "%s Catalogue"},
    {10011, "%s Cutter"},
    {10012, "%s Streamwright"},

    {10100, "Player"},
    {10101, "Capture"},
    {10102, "Editor"},
    {10103, "Titler"},
    {10104, "Slide Show"},
    {10105, "Mixer"},
    {10106, "Recorder"},
    {10107, "Catalogue"},
    {10108, "Palette Tool"},
    {10109, "Screen Grabber"},
    {10110, "Morpher"},
    {10111, "Cutter"},
    {10112, "Streamwright"},

    {10200, "Player 2.1"},
    {10202, "Editor 3.0"},
    {10211, "Cutter 1.3"},
    {10212, "Streamwright 1.0"},

    {10400, "Play List"},
    {10402, "Edit Project"},
    {10407, "Catalogue"},
    {10412, "Conversion List"},

    {kFontFace, "MS Sans Serif"},
    {kFontPointSize, "8"},
    {kFontPitchAndFamily, "34"},
    {kFontCharacterSet, "0"},

    {kMsgFatalTail, " unable to continue execution."},
    {kMsgNoResources, "Not enough memory or system resources,"},
    {kMsgCaption, "Moxan"},
    {kMsgAboutShowing, "About box is already showing."},
    {kMsgBadIni, "Missing or invalid information in MOXAN.INI."},
    {kMsgNoProgramFile, "Unable to find the program file."},
    {19200, "There is not enough memory to run the program."},
    {19201, "Unable to find the file or path of the program."},
    {19202, "Invalid .EXE file."},
    {19203, "Incompatible Windows or operating system version."},
    {19204, "Unable to load a compressed .EXE file."},
    {19205, "Unable to execute a real-mode program."},
    {19206, "Unable to load Microsoft Windows 32-bit extensions."},
    {19207, "The dynamic-link library (DLL) file is invalid."},
    {19208, "Possible sharing or network protection error."},
    {19212, "Unable to start more than one copy of the specified program."},

    {10600, "\b&Switch"},
    {10601, "&Program Manager"},
    {10602, "&File Manager"},
    {10603, "&Clipboard Viewer"},
    {21000, "Run the %s program of Vexamo."},
    {21014, "Return to the Windows Program Manager."},
    {21015, "Run the File Manager utility of Windows."},
    {21016, "Run the Clipboard Viewer utility of Windows."},
    {21017, "Run other Vexamo programs or selected Windows utilities."},
    {kFamilyName, "Vexamo"},
    {kLogoFirstLine, "Vexamo video tools"},
    {kLogoSecondLine, "Moxan Streamwright 1.0"},
};

}  // namespace

std::optional<ProductRow> FindProduct(ProductId id) {
    const auto row = std::ranges::find(kProducts, id, &ProductRow::id);
    // An id outside the list is an ordinary result, which QVCGETVERSION answers by leaving the
    // major and minor numbers alone.
    if (row == std::end(kProducts)) return std::nullopt;
    return *row;
}

HINSTANCE ProductLibrary() {
    // A function's static is set up once, on the first call, so every caller gets the same
    // instance. The table is constexpr and therefore ready even when LibMain calls this before
    // main.
    static const HINSTANCE instance = RegisterModule(kStrings);
    return instance;
}
