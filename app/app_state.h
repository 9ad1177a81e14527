// The state of the running program that its rules share: preferences, the list, the destination,
// the batch's flags and log, and the job in hand.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/app_view.h"
#include "app/converters.h"
#include "app/source_list.h"
#include "include/job.h"
#include "platform/system/file.h"
#include "platform/system/pending_output.h"

struct Preferences {
    bool beepDone = false;
    bool toolTip = true;
    bool saveWhenExit = true;
    bool abortWhenErr = false;
    bool logFile = true;
    std::string logFileName;
};

enum class DestinationKind : int32_t { kSameDirectory = 1, kAnotherDirectory = 2 };

struct Destination {
    DestinationKind kind = DestinationKind::kSameDirectory;
    std::string directory;  // the text of the directory field
};

struct BatchState {
    // Written under its working name and put in place of the last batch's log when it closes.
    std::unique_ptr<PendingOutput> logOutput;
    File log;
    // Every output that this batch has written, so that no later one overwrites it.
    std::vector<std::string> written;
};

struct AppState {
    AppView* view = nullptr;
    Converters converters;
    Preferences preferences;
    SourceList list;
    Destination destination;

    bool busy = false;
    bool batchActive = false;
    bool converting = false;
    bool messageBoxUp = false;
    // The help viewer is told to quit at shutdown only when it was opened.
    bool helpUsed = false;

    Job job;
    // Job is the converters' view; this is the time code of the job in hand.
    TimeCodeRate timeCodeRate;
    BatchState batch;
};
