// The common Open and Save As dialogs: a name edit, the files and subdirectories of the current
// directory, the file types and the drives. A caller may bring a template of its own, which holds
// the standard controls under their ids beside controls of its own, and a hook procedure that sees
// every message of the dialog before the dialog handles it.
#pragma once

#include <string>
#include <vector>

#include "platform/window/dialog.h"

// The standard controls. A template may leave out any but the name edit.
enum : int {
    chx1 = 1040,   // read only
    psh14 = 1037,  // network: there is none, so it stays hidden
    pshHelp = 1038,
    stc1 = 1088,  // the current directory
    stc2 = 1089,  // the label of the type list
    stc3 = 1090,  // the label of the name edit
    stc4 = 1091,  // the label of the drive list
    lst1 = 1120,  // the files of the current directory that match the type
    lst2 = 1121,  // ".." and the subdirectories
    cmb1 = 1136,  // the file types
    cmb2 = 1137,  // the drives
    edt1 = 1152,  // a name, several names, a path, a directory or a pattern
};

enum : uint32_t {
    OFN_READONLY = 0x1,  // in: the box starts checked; out: it was checked
    OFN_HIDEREADONLY = 0x4,
    OFN_SHOWHELP = 0x10,
    OFN_ENABLEHOOK = 0x20,
    OFN_ENABLETEMPLATE = 0x40,
    OFN_ALLOWMULTISELECT = 0x200,
    OFN_PATHMUSTEXIST = 0x800,
    OFN_FILEMUSTEXIST = 0x1000,  // implies OFN_PATHMUSTEXIST
    OFN_SHAREAWARE = 0x4000,
};

struct FileFilter {
    std::string description;
    std::string patterns;  // separated by ';', matched in any case; "*.*" is every file
};

// The hook gets WM_INITDIALOG with lParam pointing to this record, once the lists are filled.
struct OPENFILENAME {
    HWND hwndOwner = nullptr;
    HINSTANCE hInstance = nullptr;
    std::vector<FileFilter> filters;
    int nFilterIndex = 1;  // from 1; the type last shown comes back here
    // In: a name, a path or a pattern to begin with. Out: the full path of the choice or, when
    // several files are chosen, their directory and their names as one text (JoinNames). Never cut.
    std::string file;
    std::string fileTitle;   // out: the chosen name without its directory
    std::string initialDir;  // empty: the current directory
    std::string title;       // empty: the template's caption, or "Open" and "Save As"
    uint32_t Flags = 0;
    std::string defExt;  // without the dot; added in lower case to a name without extension
    LPARAM lCustData = 0;
    DLGPROC lpfnHook;                            // with OFN_ENABLEHOOK
    const DialogTemplate* lpTemplate = nullptr;  // with OFN_ENABLETEMPLATE
};

// A hook or a template control ends the dialog with a result of its own by posting it
// WM_COMMAND IDABORT with the result as the command's code.
//
// The current directory follows the dialog and stays where the user left it. Each gives 1 when
// the user chose, 0 when cancelled, or the result that ended the dialog through IDABORT.
int GetOpenFileName(OPENFILENAME& request);
int GetSaveFileName(OPENFILENAME& request);
