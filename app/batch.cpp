/*
 * Runs a batch over the list and keeps its log. BeginConversion opens the log and clears flags,
 * ConvertList checks the destination and hands the entries one by one to ConvertEntry, and
 * EndConversion picks the closing message from the flags gathered on the way. They share AppState:
 * batchActive tells the last step whether conversion really started, and job.flags carries stops,
 * errors, rate warnings and failed writes between them. Status lines go to the window and, while a
 * log is open, to the log as well.
 */
#include "app/batch.h"

#include <array>
#include <cerrno>

#include "app/convert_entry.h"
#include "app/messages.h"
#include "app/progress_callback.h"
#include "app/string_table.h"
#include "platform/system/path.h"
#include "platform/system/text.h"

namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr char kProbeName[] = ".~~--";
constexpr int kProbeTries = 10;

// Puts what the log holds in place of the last batch's log.
void CommitLog(AppState& app) {
    // The working file takes the log's name only if closing succeeded. An open log implies a
    // logOutput, so callers test the log before they come here.
    if (app.batch.log.Close()) (void)app.batch.logOutput->Commit();
    app.batch.log = File();
    app.batch.logOutput.reset();
}

void WriteLogLine(AppState& app, std::string_view line) {
    File& log = app.batch.log;
    if (!log) return;
    if (log.Write(BytesOfText(std::string(line) + kLineEnd))) return;
    // A full disk ends the batch, as it does when an output fills it; the log keeps what it has.
    if (IsOutOfRoom(errno)) app.job.flags.bWriteFailed = true;
    // Emptying the log makes later lines of this batch return at the test above. This comes after
    // errno is read, because closing a file can change it.
    CommitLog(app);
}

void WriteLogTime(AppState& app, int id) {
    WriteLogLine(app, FormatString(id, FormatLogTime(std::time(nullptr))));
}

void WriteLogFinish(AppState& app) {
    WriteLogLine(app, "");
    WriteLogTime(app, kStrFinishingTime);
}

void CloseLog(AppState& app) {
    if (!app.batch.log) return;
    WriteLogFinish(app);
    // The finishing lines may fail to write, and WriteLogLine has then committed the log and
    // emptied logOutput; a second commit would go through a null pointer.
    if (app.batch.log) CommitLog(app);
}

void ShowEndMessage(AppState& app, int id, MessageIcon icon) {
    app.view->ShowMessage(LoadResString(id), icon);
}

void ReadOnlyMessage(AppState& app, const std::string& directory) {
    app.view->ShowMessage(FormatString(kStrReadOnlyDrive, WithTrailingSlash(directory)),
                          MessageIcon::kExclamation);
}

}  // namespace

std::string FormatLogTime(std::time_t time) {
    static constexpr std::array<const char*, 7> kDays = {"Sun", "Mon", "Tue", "Wed",
                                                         "Thu", "Fri", "Sat"};
    static constexpr std::array<const char*, 12> kMonths = {
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm local{};
    localtime_r(&time, &local);
    // tm_wday and tm_mon count from 0 and fit the tables directly, while tm_year counts from 1900,
    // so 95 prints as 1995. The fixed tables keep the names English in any locale.
    return Format("%s %s %2d %02d:%02d:%02d %d", kDays[local.tm_wday], kMonths[local.tm_mon],
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, local.tm_year + 1900);
}

void AddStatusLine(AppState& app, std::string_view line) {
    // A line is never cut: it may hold a long path.
    app.view->AddStatusLine(line);
    if (app.preferences.logFile) WriteLogLine(app, line);
}

void AddStatusLine(AppState& app, int id, std::string_view text) {
    AddStatusLine(app, FormatString(id, text));
}

// Creates a real file instead of reading permissions. A name already in use moves on to the next,
// from .~~-- through .~~--1 to .~~--9; another error, or ten names in use, answers false.
bool CanWriteInDirectory(const std::string& directory) {
    for (int i = 0; i < kProbeTries; ++i) {
        const std::string probe =
            JoinPath(directory, i == 0 ? std::string(kProbeName) : Format("%s%d", kProbeName, i));
        File file = File::CreateNew(probe);
        // Another run's probe, or a user's file of the name.
        if (!file && errno == EEXIST) continue;
        if (!file) return false;
        (void)file.Close();
        DeleteFile(probe);
        return true;
    }
    return false;
}

std::string OutputDirectoryFor(const AppState& app, const std::string& source) {
    if (app.destination.kind == DestinationKind::kAnotherDirectory) {
        return app.destination.directory;
    }
    std::string directory = DirectoryOf(source);
    // The root directory is a single slash and must keep it; /video/ becomes /video.
    if (directory.size() > 1 && directory.ends_with('/')) directory.pop_back();
    return directory;
}

bool AnyOutputExists(const AppState& app, const std::optional<std::string>& directory) {
    for (const SourceEntry& entry : app.list) {
        const std::string outputDirectory =
            directory ? *directory : OutputDirectoryFor(app, entry.path);
        // An entry without sections still has one output, so the loop runs at least once; the
        // first hit ends the search.
        for (int k = 0; k < std::max(entry.sectionCount, 1); ++k) {
            const std::optional<int> section =
                entry.sectionCount > 0 ? std::optional<int>(k) : std::nullopt;
            if (FileExists(OutputPath(outputDirectory, entry.path, entry.type, section))) {
                return true;
            }
        }
    }
    return false;
}

// Writability is tested before the question, so the user is not asked to replace files in a
// directory that cannot take them. One Yes covers the outputs of the whole list.
bool CheckDestination(AppState& app, const std::optional<std::string>& directory) {
    if (directory) {
        if (!CanWriteInDirectory(*directory)) {
            ReadOnlyMessage(app, *directory);
            return false;
        }
    } else {
        for (const SourceEntry& entry : app.list) {
            // A source that has gone, directory and all, fails alone in the file loop; its
            // directory is not read-only.
            if (!FileExists(entry.path)) continue;
            const std::string own = DirectoryOf(entry.path);
            if (!CanWriteInDirectory(own)) {
                ReadOnlyMessage(app, own);
                return false;
            }
        }
    }
    if (!AnyOutputExists(app, directory)) return true;
    return app.view->AskYesNo(LoadResString(kStrAskReplaceFiles));
}

bool ConfirmReplaceFile(AppState& app, const std::string& path) {
    return !FileExists(path) || app.view->AskYesNo(FormatString(kStrAskReplaceFile, path));
}

void BeginConversion(AppState& app) {
    app.view->ShowConvertingPage(true);
    ConversionFlags& flags = app.job.flags;
    flags.bConvAbort = false;
    app.batch.log = File();
    app.batch.logOutput.reset();
    if (app.preferences.logFile) {
        auto output = std::make_unique<PendingOutput>(FollowLinks(app.preferences.logFileName));
        if (*output) app.batch.log = File::Create(output->WorkingPath());
        // Without a log the batch goes on; later batches of this run do not try again.
        if (app.batch.log) {
            // logOutput is kept only together with an open log, which is what CommitLog relies on.
            app.batch.logOutput = std::move(output);
        } else {
            app.preferences.logFile = false;
        }
    }
    if (app.batch.log) WriteLogTime(app, kStrStartingTime);
    flags.bErrors = false;
    flags.bRateWarning = false;
}

void ConvertList(AppState& app) {
    ConversionFlags& flags = app.job.flags;
    flags.bWriteFailed = false;
    if (app.list.empty()) {
        ErrorMessage(app, kMsgSelectFileFirst);
        return;
    }
    std::optional<std::string> directory;
    if (app.destination.kind == DestinationKind::kAnotherDirectory) {
        directory = app.destination.directory;
        if (directory->empty() || !IsDirectory(*directory)) {
            ErrorMessage(app, kMsgNoDestination);
            app.view->FocusDestination();
            return;
        }
    }
    if (!CheckDestination(app, directory)) return;

    BindJobHooks(app);
    for (SourceEntry& entry : app.list) entry.selected = false;
    app.view->EnableMainDialog(false);
    // Set only now, so the returns above make EndConversion skip its closing messages.
    app.batchActive = true;
    app.batch.written.clear();
    AddStatusLine(app, LoadResString(kStrConverting));

    const int count = static_cast<int>(app.list.size());
    for (int i = 0; i < count; ++i) {
        app.converting = true;
        app.view->ShowConvertingItem(i);
        const std::string path = app.list[i].path;
        if (!FileExists(path)) {
            ErrorMessage(app, kMsgCannotOpen, path);
            if (app.preferences.abortWhenErr) break;
            continue;
        }
        AddStatusLine(app, kStrRead, Format("%s (%d of %d)", path.c_str(), i + 1, count));
        const EntryOutcome outcome = ConvertEntry(app, i, path, OutputDirectoryFor(app, path));
        app.view->RefreshViewFrame();
        if (outcome.stopBatch) break;
        // Without abortWhenErr a failed entry is left behind and the loop goes on to the next.
        if (app.preferences.abortWhenErr && IsFailure(outcome.failure)) break;
        // A full disk ends the whole batch.
        if (flags.bWriteFailed) break;
    }
    // Each break above lands here, so the dialog is enabled again however the loop ended.
    app.converting = false;
    app.view->ShowConvertingItem(-1);
    app.view->EnableMainDialog(true);
}

void EndConversion(AppState& app) {
    ConversionFlags& flags = app.job.flags;
    if (app.batchActive) {
        if (flags.bConvAbort) AddStatusLine(app, LoadResString(kStrEndedByUser));
        if (!flags.bErrors && !flags.bRateWarning) {
            // A stop by the user without errors gets no message box; its log is closed by the call
            // further down.
            if (!flags.bConvAbort) {
                // A write that failed is never reported as a finished conversion.
                if (!flags.bWriteFailed) {
                    AddStatusLine(app, LoadResString(kStrConversionFinished));
                }
                // Closing comes before the flag is read for the message, because writing the last
                // log lines can itself fill the disk and set bWriteFailed.
                CloseLog(app);
                if (app.preferences.beepDone) app.view->Beep(BeepSound::kExclamation);
                if (flags.bWriteFailed) {
                    ShowEndMessage(app, kMsgDiskFull, MessageIcon::kExclamation);
                } else {
                    ShowEndMessage(app, kStrConversionComplete, MessageIcon::kInformation);
                }
            }
        } else {
            if (app.preferences.beepDone) app.view->Beep(BeepSound::kExclamation);
            if (app.batch.log) {
                // The log must be committed before the viewer opens it, since until then its text
                // is under the working name.
                CloseLog(app);
                if (flags.bWriteFailed)
                    ShowEndMessage(app, kMsgDiskFull, MessageIcon::kExclamation);
                app.view->ShowTextFile(app.preferences.logFileName);
            } else {
                if (flags.bWriteFailed)
                    ShowEndMessage(app, kMsgDiskFull, MessageIcon::kExclamation);
                // A rate warning alone gets no box here; it has only its status line.
                if (flags.bErrors)
                    ShowEndMessage(app, kStrErrorsOccurred, MessageIcon::kExclamation);
            }
            flags.bErrors = false;
        }
        app.batchActive = false;
    }
    // Covers a batch that was refused or stopped by the user; after an earlier CloseLog it does
    // nothing.
    CloseLog(app);
    flags.bConvAbort = false;
    for (SourceEntry& entry : app.list) entry.selected = false;
    if (!app.list.empty()) app.list.front().selected = true;
    app.view->ShowConvertingPage(false);
}
