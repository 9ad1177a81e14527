/*
 * Turns a result code into text and brings it to the user. The code doubles as the id of its
 * string, and HowShown picks how that string is used. ErrorMessage sends the finished text to the
 * status list while a batch runs, else to a message box; codes that are no failure end without
 * either.
 */
#include "app/messages.h"

#include "app/batch.h"
#include "app/string_table.h"
#include "platform/system/text.h"

namespace {

enum class Shown { kPlain, kWithName, kFormat, kByNumber };

Shown HowShown(ResultCode code) {
    switch (code) {
        case kMsgCannotOpen:
        case kMsgCannotCreate: return Shown::kWithName;
        case kMsgDoesNotExist:
        case kMsgCannotLoadLibrary: return Shown::kFormat;
        case kMsgBadStructure:
        case kMsgInternalError: return Shown::kByNumber;
        default: break;
    }
    // The string table also holds texts that are no message.
    const bool message = (code >= kMsgNoMemory && code <= kMsgAviTooLong) ||
                         code == kMsgCannotConvertToPcm || code == kMsgCannotConvertToNonPcm ||
                         code == kMsgDataRateExceeded || code == kMsgUnsupportedAudioType ||
                         (code >= kMsgBusyForVideo && code <= kMsgBuffersFull);
    // A code whose string is empty is told by number too, so the user does not get a blank
    // message.
    return message && !LoadResString(static_cast<int>(code)).empty() ? Shown::kPlain
                                                                     : Shown::kByNumber;
}

}  // namespace

std::string FormatString(int id, std::optional<std::string_view> text) {
    const std::string format(LoadResString(id));
    if (!text) return format;
    // The copy gives the text a final zero, which a string_view need not have and the %s relies
    // on.
    const std::string value(*text);
    return Format(format.c_str(), value.c_str());
}

std::optional<std::string> ResultMessageText(ResultCode code,
                                             std::optional<std::string_view> name) {
    if (!IsFailure(code)) return std::nullopt;
    const std::string text(LoadResString(static_cast<int>(code)));
    switch (HowShown(code)) {
        case Shown::kPlain: return text;
        case Shown::kWithName: return name ? text + " " + std::string(*name) : text;
        // A missing name becomes an empty one, so that the %s itself does not show.
        case Shown::kFormat: return FormatString(static_cast<int>(code), name.value_or(""));
        case Shown::kByNumber: break;
    }
    // The text is that of kMsgInternalError, but the number put into it is the code that was
    // passed in.
    return Format(std::string(LoadResString(kMsgInternalError)).c_str(), static_cast<int>(code));
}

void ErrorMessage(AppState& app, ResultCode code, std::optional<std::string_view> name) {
    const std::optional<std::string> text = ResultMessageText(code, name);
    if (!text) return;
    if (app.batchActive) {
        // A batch never waits for the user because of an error.
        AddStatusLine(app, LoadResString(kStrErrorOccurred));
        AddStatusLine(app, *text);
        app.job.flags.bErrors = true;
        app.view->Beep(BeepSound::kStop);
        return;
    }
    // Stays set while ShowMessage runs, so other code can tell that a box is up.
    app.messageBoxUp = true;
    app.view->Beep(BeepSound::kStop);
    app.view->ShowMessage(*text, MessageIcon::kExclamation);
    app.messageBoxUp = false;
}
