// The playback window for AVI and WAV files, driven by messages. Positions are frames of an AVI
// file, counted from 0, and milliseconds of a WAV file. WM_CLOSE destroys the window.
#pragma once

#include <cstdint>
#include <string>

#include "platform/system/types.h"

// Styles, beside the WS_ ones.
constexpr uint32_t MCIWNDF_NOPLAYBAR = 0x0002;
constexpr uint32_t MCIWNDF_NOMENU = 0x0008;  // it never has one
constexpr uint32_t MCIWNDF_NOTIFYMODE = 0x0100;
constexpr uint32_t MCIWNDF_NOTIFYERROR = 0x1000;

// Commands answer 0, or an MCIERR code.
constexpr uint32_t MCI_PLAY = 0x806;  // from the start when at the end
constexpr uint32_t MCI_SEEK = 0x807;  // lParam: the position. Stops playback
constexpr uint32_t MCI_PAUSE = 0x809;
constexpr uint32_t MCI_RESUME = 0x855;
constexpr uint32_t MCIWNDM_SENDSTRING = 0x465;  // lParam: "setaudio on" or "setaudio off"

// Questions. Where they give a text, lParam is a char buffer and wParam its size.
constexpr uint32_t MCIWNDM_GETPOSITION = 0x466;
constexpr uint32_t MCIWNDM_GETEND = 0x469;  // the position after the last frame
// Answers the mode; the text is "not ready", "stopped", "playing" or "paused".
constexpr uint32_t MCIWNDM_GETMODE = 0x46A;
constexpr uint32_t MCIWNDM_GETFILENAME = 0x47C;  // empty when the file did not load

// Posted to the parent or owner. wParam: the playback window; lParam: the mode or the error.
constexpr uint32_t MCIWNDM_NOTIFYMODE = 0x4C8;
constexpr uint32_t MCIWNDM_NOTIFYERROR = 0x4CD;

constexpr int MCI_MODE_NOT_READY = 524;
constexpr int MCI_MODE_STOP = 525;
constexpr int MCI_MODE_PLAY = 526;
constexpr int MCI_MODE_PAUSE = 529;

constexpr int MCIERR_UNRECOGNIZED_COMMAND = 261;
constexpr int MCIERR_OUTOFRANGE = 282;
constexpr int MCIERR_INVALID_FILE = 296;

// Sized to the picture, and hidden unless the style says otherwise. A file that cannot be played
// still gives a window, with nothing loaded.
HWND MCIWndCreate(HWND parent, HINSTANCE instance, uint32_t style, const std::string& path);
