// The texts that an AVI file carries for the Select Files preview: its subject, and the clipboard
// text of a display chunk. Each is at most 1023 bytes, and ends at its first zero.
#pragma once

#include <string>

// The text of the first "DISP" chunk that holds clipboard text; a chunk too short to say what it
// holds gives an empty text. False without the file or its AVI form; when no chunk holds a text,
// `text` stays as it was.
bool ReadAviDispText(const std::string& path, std::string& text);

// The "ISBJ" chunk of the form's "INFO" list. False when the file, the form, the list or the chunk
// is missing.
bool ReadAviSubject(const std::string& path, std::string& subject);
