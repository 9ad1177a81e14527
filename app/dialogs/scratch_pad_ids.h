// The Scratch Pad's control ids and the commands of its position track.
#pragma once

namespace scratch_pad {

enum : int {
    kIdPlay = 10,
    kIdStop = 11,
    kIdForward = 12,
    kIdRewind = 13,
    kIdNext = 14,
    kIdPrevious = 15,
    kIdMarkIn = 16,
    kIdMarkOut = 17,
    kIdBegin = 18,
    kIdEnd = 19,
    kIdEject = 20,
    kIdBar = 21,    // the section bar
    kIdThumb = 22,  // the position track
    kIdTime = 50,
    kIdBarPanel = 51,
    kIdRate = 53,
    kIdSize = 54,
    kCmdOpenSource = 60,
    kIdFrame = 101,
    kIdPicture = 102,
    kIdSelect = 103,
};

// The position track's commands, in the order of the buttons from Forward to End.
enum : int {
    kTrackForward = 1036,
    kTrackBackward,
    kTrackNext,
    kTrackPrevious,
    kTrackMarkIn,
    kTrackMarkOut,
    kTrackBegin,
    kTrackEnd,
};

}  // namespace scratch_pad
