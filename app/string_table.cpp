/*
 * Holds the program's texts in one constant table and finds them by number with a binary search.
 * The order that the search depends on is checked while compiling, so a misplaced entry stops the
 * build instead of making a text vanish at run time. Lookups hand out views into the table, and
 * file names kept there can be joined to a directory to form a path. Nothing is loaded or changed
 * at run time.
 */
#include "app/string_table.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/system/path.h"

namespace {

// One line of the table. Many texts are printf patterns, so a change to one must keep the number,
// order and kind of its % fields in step with the code that fills them in.
struct StringEntry {
    // The key of the search. Gaps are fine, but in two places the numbers must run on without one:
    // 90 and 200 hold a count as text, and their entries follow directly. The count "7" covers 91
    // to 97, and "5" covers 201 to 205, so adding an entry there means changing the count too.
    int id;
    // Views a string literal, which lives as long as the program and ends in a zero byte, so the
    // data of a text that was found can serve as a C format string.
    std::string_view text;
};

// Sorted by number.
constexpr StringEntry kStrings[] = {
    {24, "Converting %s to %s."},
    {26, "6-6-6"},
    {27, "3-3-2"},
    {28, "6-7-6"},
    {30, "QV_CLIPCONV1"},
    {31, "Moxan Streamwright"},
    {34, "Video"},
    {35, "Audio"},
    {36, "Interleaving"},
    {40, "%2d%c  Press Esc to abort"},
    {43, "About &Moxan Products"},
    {44, "&About Moxan Streamwright"},
    {45, "%2d,%03d Bytes"},
    {46, "%d KB"},
    {48, "%2d.%d kHz"},
    {49, "%d Bits"},
    {50, "Stereo"},
    {51, "Joint Stereo"},
    {52, "%3.3f Frames/Sec"},
    {53, "%d Frames"},
    {54, "%d Bits [ %d x %d ]"},
    {56, "%3.2f kHz ,%d Bits, %s"},
    {57, "Mono"},
    {58, "Microsoft wave format"},
    {59, "%3.2f kHz "},
    {67, "%2d%c  Converting file... press Esc to abort"},
    {68, "Load"},
    {69, "Save"},
    {70, "Current Frame: %3d"},
    {89, "Converting %s [Section %d] to %s."},
    {90, "7"},
    {91, "Hard Disk 600KB/Sec"},
    {92, "Hard Disk 300KB/Sec"},
    {93, "Hard Disk 150KB/Sec"},
    {94, "CD-ROM 450KB/Sec"},
    {95, "CD-ROM 300KB/Sec"},
    {96, "CD-ROM 150KB/Sec"},
    {97, "Custom"},
    {100, "Insufficient memory, please close other programs to free up system resources."},
    {101, "Unable to open file."},
    {102, "Unable to create file."},
    {104, "Your current version of Video for Windows is incompatible or an earlier version."},
    {105, "The AVI file contains no video data."},
    {106, "Unable to continue. An error has occurred decoding the AVI file."},
    {107, "The AVI file contains no audio data."},
    {108, "Unable to read the audio format."},
    {109, "Unable to create video data."},
    {110, "Unable to compress the video data in the specified format."},
    {111, "Unable to write to an AVI file. Free space in the destination disk is not enough."},
    {112, "Unable to create audio data."},
    {113, "The current frame rate is not supported by MPEG."},
    {114, "The specified file is not an MPEG file."},
    {115, "The specified file is not a WAV file."},
    {116, "The specified WAV file is corrupted."},
    {117, "The WAV file is not in PCM format."},
    {118, "The audio sample is not 8- or 16-bit."},
    {119, "The current audio sampling rate is not supported by MPEG."},
    {120, "For 1 or 2 audio channel only."},
    {121, "Unable to continue. An error occurred with the audio data."},
    {122, "This program does not support Layer III audio."},
    {123, "Unable to create a temporary file."},
    {124, "Unable to write to a WAV file."},
    {125, "This is not valid MPEG video data."},
    {126, "Unable to continue. An error occurred with the video data."},
    {127, "Unable to read the file."},
    {128, "Source file size is zero."},
    {130, "Internal error code = %d."},
    {131, "An MCI window failing play has occurred."},
    {132, "%s does not exist."},
    {133, "The MPEG file has been corrupted."},
    {134, "Please select a file first."},
    {135, "Unable to create an MCI window."},
    {136, "Unable to play an MCI window."},
    {138, "Unable to load library %s."},
    {139, "The list file has been corrupted."},
    {140, "Unable to read the video format."},
    {141, "No compression scheme is available."},
    {142, "Not supported."},
    {145, "The destination directory does not exist."},
    {146, "Unable to execute this program without Win32s."},
    {147, "Free space in the destination disk is not enough."},
    {148, "The selection number in the selected files exceeds 100."},
    {200, "5"},
    {201, "30 Frames/Sec"},
    {202, "29.97 Frames/Sec"},
    {203, "25 Frames/Sec"},
    {204, "24 Frames/Sec"},
    {205, "23.976 Frames/Sec"},
    {211, "Preferences..."},
    {212, "Streamwright"},
    {213, "BeepDone"},
    {214, "ToolTip"},
    {215, "SaveWhenExit"},
    {216, "AbortWhenErr"},
    {217, "LogFile"},
    {218, "LogFileName"},
    {220, "Converting..."},
    {221, "Conversion finished."},
    {222, "Read %s"},
    {223, "Write %s"},
    {224, "Failure to write %s"},
    {225, "Conversion ended by user. The conversion process was not completed."},
    {226, "Error occurred:"},
    {227, "The starting time is %s"},
    {228, "The finishing time is %s"},
    {230, "Variable"},
    {231, "%d KB/Sec"},
    {232, "%d KBits/Sec"},
    {233, "Dual Channel"},
    {240, "Conversion complete."},
    {241, "Do you want to abort the current conversion.?"},
    {242, "Do you want to replace the existing file %s?"},
    {243, "The drive %s is read only."},
    {244, "Do you want to replace the existing file(s)?"},
    {245, "Invalid parameters. The value must be between %d and %d"},
    {246, "The width and height must be even numbers."},
    {247, "Unable to complete the conversion. Errors occur!"},
    {248, "Warning: exceed the data transfer rate."},
    {251, "&Bitrate (32-448):"},
    {252, "&Bitrate (32-384):"},
    {271, "clipconv.log"},
    {272, "clipconv.hlp"},
    {273, "products.hlp"},
    {274, "~~temp.mpg"},
    {275, "~~temp.mp2"},
    {276, "~audio.tmp"},
    {279, "/moxan.dat/"},
    {280, "qvmpeg1.dat"},
    {281, "No Audio"},
    {500, "Unable to convert to a PCM file."},
    {501, "Unable to convert to a non-PCM file."},
    {607, "The actual data transfer rate exceeds the data transfer rate specified."},
    {608, "Unable to support specified audio data type."},
    {1000, "Please restart Windows."},
    {1001, "Unable to open the AVI file."},
    {1002, "Please restart Windows."},
    {1003, "Unable to open the AVI file."},
    {1004, "Unable to create the AVI file."},
    {1005, "Please restart Windows."},
    {1006, "The AVI file has no audio data."},
    {1007, "Internal operation, this performs no function."},
    {1008, "The internal buffer is currently full."},
    {3000, "No Compression"},
    {3001, "%d Bits RGB"},
    {3002, "%d Bits Compressed RGB"},
    {3003, "%d-bit"},
    {3004, "Microsoft ADPCM"},
    {3005, "Unknown compression scheme"},
    {3006, "PCM"},
};

// True when the numbers strictly rise. The sort check alone lets equal neighbours pass, as with
// 24, 24, so the second search looks for such a pair. In a sorted table equal numbers are always
// neighbours, so that finds every duplicate.
constexpr bool IsSorted() {
    return std::ranges::is_sorted(kStrings, std::ranges::less{}, &StringEntry::id) &&
           std::ranges::adjacent_find(kStrings, std::ranges::equal_to{}, &StringEntry::id) ==
               std::end(kStrings);
}
// A new entry must go at its place by number; added at the end with a smaller number, it fails
// here.
static_assert(IsSorted());

}  // namespace

// The view needs no freeing and stays valid for the whole run. For an unknown number it is empty
// and its data pointer is null, so check for that before handing it to a C function.
std::string_view LoadResString(int id) {
    // Finds the first entry whose number is not less than id, which need not be id itself: 25
    // lands on the entry for 26, and a number above the last one lands on the end.
    const auto* found =
        std::ranges::lower_bound(kStrings, id, std::ranges::less{}, &StringEntry::id);
    // The end has to be ruled out before the number is read, since there is no entry there to look
    // at. For 25 the numbers differ, 26 against 25, and the result is the empty view.
    return found != std::end(kStrings) && found->id == id ? found->text : std::string_view{};
}

// For "C:/work" and 274 the result is "C:/work/~~temp.mpg". A number without a text adds nothing,
// so the result is then the directory with its slash and names no file.
std::string MakeDestPath(std::string_view directory, int id) {
    return WithTrailingSlash(directory) + std::string(LoadResString(id));
}
