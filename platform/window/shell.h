// The desktop around the program: dropped files, help, beeps, and other running programs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/window/message.h"

// The window then gets WM_DROPFILES for files dropped on it or its children.
void DragAcceptFiles(HWND window);
std::vector<std::string> DragQueryFiles(WPARAM drop);
void DragFinish(WPARAM drop);

// The desktop has one sound for every kind of beep.
void MessageBeep();

enum class HelpCommand { kContents, kContext, kContextPopup, kQuit };

// A help file is Markdown. Each topic begins "# Title {#604}" with its context number, the first
// one is the contents, and "[text](#604)" links to one. ">d" after the path asks for the secondary
// window. A missing file or topic is reported to the user and gives false.
bool WinHelp(HWND owner, std::string_view path, HelpCommand command, int context = 0);
// In the desktop's text viewer, or in our help viewer when there is none.
bool OpenTextFile(const std::string& path);

// Makes this process the one that runs with a main window of this class. False when another is.
bool ClaimInstance(std::string_view className);
// A top-level window of the class. One that another process has claimed is only good for
// SetForegroundWindow.
HWND FindWindow(std::string_view className);
