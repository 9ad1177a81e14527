// Dropped files, beeps, the help viewer, the text viewer and the one running instance.
#include "platform/window/shell.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSocketNotifier>
#include <QTextBrowser>
#include <QUrl>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/system/instance.h"
#include "platform/system/process.h"
#include "platform/system/text.h"
#include "platform/window/dialog.h"
#include "platform/window/host.h"

// --- Drag and drop -----------------------------------------------------------------------------

namespace {

struct Drops {
    std::map<WPARAM, std::vector<std::string>> pending;
    WPARAM last = 0;
};

Drops& DropTable() {
    static auto& drops = *new Drops;
    return drops;
}

HWND DropTarget(HWND window) {
    for (; window; window = GetParent(window)) {
        const auto record = FindWindowRecord(window);
        if (record && record->acceptsFiles) return window;
    }
    return nullptr;
}

std::vector<std::string> LocalFiles(const QMimeData* data) {
    std::vector<std::string> files;
    if (!data) return files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) files.push_back(FromQString(url.toLocalFile()));
    }
    return files;
}

}  // namespace

void DragAcceptFiles(HWND window) {
    const auto record = FindWindowRecord(window);
    if (!record) return;
    record->acceptsFiles = true;
    if (record->widget) record->widget->setAcceptDrops(true);
}

bool HandleDropEvent(QObject* receiver, QEvent* event) {
    const HWND target = DropTarget(WindowOfWidget(receiver));
    if (!target) return false;
    auto* drop = static_cast<QDropEvent*>(event);
    const std::vector<std::string> files = LocalFiles(drop->mimeData());
    if (files.empty()) return false;
    if (event->type() == QEvent::Drop) {
        Drops& drops = DropTable();
        const WPARAM id = ++drops.last;
        drops.pending[id] = files;
        PostMessage(target, WM_DROPFILES, id);
    }
    drop->acceptProposedAction();
    return true;
}

std::vector<std::string> DragQueryFiles(WPARAM drop) {
    const auto& pending = DropTable().pending;
    const auto found = pending.find(drop);
    return found == pending.end() ? std::vector<std::string>{} : found->second;
}

void DragFinish(WPARAM drop) {
    DropTable().pending.erase(drop);
}

void MessageBeep() {
    PlayBeep();
}

// --- The help viewer ---------------------------------------------------------------------------

namespace {

constexpr char kHelpCaption[] = "Help";
constexpr char kSecondarySuffix[] = ">d";
// The secondary window is the smaller one, for a topic beside the dialog that asked for it.
constexpr QSize kViewerSize(520, 420);
constexpr QSize kSecondaryViewerSize(380, 320);

struct Topic {
    int context = -1;
    std::string title;
    std::string body;  // Markdown, with its heading
};

// "# Title {#604}" begins a topic.
std::vector<Topic> ReadTopics(std::istream& in) {
    std::vector<Topic> topics;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("# ")) {
            Topic topic;
            std::string title = line.substr(2);
            if (const size_t open = title.rfind("{#"); open != std::string::npos) {
                topic.context = std::atoi(title.c_str() + open + 2);
                title = std::string(TrimBlanks(title.substr(0, open)));
            }
            topic.title = title;
            topic.body = "# " + title + "\n";
            topics.push_back(std::move(topic));
        } else if (!topics.empty()) {
            topics.back().body += line + "\n";
        }
    }
    return topics;
}

class HelpViewer : public QTextBrowser {
  public:
    explicit HelpViewer(std::vector<Topic> topics) : topics_(std::move(topics)) {
        setOpenLinks(false);
        connect(this, &QTextBrowser::anchorClicked, [this](const QUrl& link) {
            bool number = false;
            const int context = link.fragment().toInt(&number);
            if (number) Show(context);
        });
    }

    void SetTopics(std::vector<Topic> topics) { topics_ = std::move(topics); }

    // The contents for -1.
    bool Show(int context) {
        for (const Topic& topic : topics_) {
            if (context != -1 && topic.context != context) continue;
            setWindowTitle(ToQString(topic.title));
            setMarkdown(ToQString(topic.body));
            return true;
        }
        return false;
    }

  private:
    std::vector<Topic> topics_;
};

std::map<std::string, QPointer<HelpViewer>>& Viewers() {
    static auto& viewers = *new std::map<std::string, QPointer<HelpViewer>>;
    return viewers;
}

HelpViewer* ViewerFor(const std::string& key, std::vector<Topic> topics, bool secondary) {
    QPointer<HelpViewer>& viewer = Viewers()[key];
    if (!viewer) {
        viewer = new HelpViewer(std::move(topics));
        viewer->setAttribute(Qt::WA_DeleteOnClose);
        viewer->resize(secondary ? kSecondaryViewerSize : kViewerSize);
    } else {
        viewer->SetTopics(std::move(topics));
    }
    return viewer;
}

}  // namespace

bool WinHelp(HWND owner, std::string_view path, HelpCommand command, int context) {
    std::string file(path);
    const bool secondary = file.ends_with(kSecondarySuffix);
    if (secondary) file.resize(file.size() - std::strlen(kSecondarySuffix));
    const std::string key = file + (secondary ? kSecondarySuffix : "");
    if (command == HelpCommand::kQuit) {
        for (const std::string& name : {file, file + kSecondarySuffix}) {
            if (const auto found = Viewers().find(name); found != Viewers().end()) {
                if (found->second) found->second->close();
                Viewers().erase(found);
            }
        }
        return true;
    }
    std::ifstream in(file);
    if (!in) {
        MessageBox(owner, Format("Cannot open the help file %s.", file.c_str()), kHelpCaption,
                   MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    std::vector<Topic> topics = ReadTopics(in);
    const int wanted = command == HelpCommand::kContents ? -1 : context;
    EnsureApplication();
    HelpViewer* viewer = ViewerFor(key, std::move(topics), secondary);
    if (!viewer->Show(wanted)) {
        if (!viewer->isVisible()) viewer->close();
        MessageBox(owner, Format("The help file %s has no topic %d.", file.c_str(), context),
                   kHelpCaption, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    return true;
}

bool OpenTextFile(const std::string& path) {
    if (!std::filesystem::is_regular_file(path)) return false;
    const char* searchPath = std::getenv("PATH");
    for (const std::string& directory : SplitText(searchPath ? searchPath : "", ':')) {
        if (!directory.empty() && access((directory + "/xdg-open").c_str(), X_OK) == 0) {
            const std::string arguments[] = {"xdg-open", path};
            return StartProgram(arguments);
        }
    }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EnsureApplication();
    HelpViewer* viewer = ViewerFor(path, {}, false);
    viewer->setWindowTitle(ToQString(path));
    viewer->setPlainText(ToQString(text.str()));
    viewer->show();
    return true;
}

// --- The one running instance ------------------------------------------------------------------

namespace {

std::string LockName(std::string_view className) {
    return "instance-" + ToLower(className);
}

struct Claim {
    std::string className;
    std::unique_ptr<InstanceLock> lock;
};

struct Claims {
    std::map<std::string, Claim> locks;
    std::map<std::string, HWND> remote;
};

Claims& ClaimTable() {
    static auto& claims = *new Claims;
    return claims;
}

HWND FindOwnWindow(std::string_view className) {
    for (const HWND top : GetChildWindows(nullptr)) {
        if (EqualsNoCase(GetClassName(top), className)) return top;
    }
    return nullptr;
}

void Watch(const std::string& className, const InstanceLock& lock) {
    auto* notifier = new QSocketNotifier(lock.Descriptor(), QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, [&lock, className] {
        if (!lock.TakeKnocks()) return;
        if (const HWND window = FindOwnWindow(className)) SetForegroundWindow(window);
    });
}

}  // namespace

bool ClaimInstance(std::string_view className) {
    const std::string name = LockName(className);
    Claims& claims = ClaimTable();
    if (claims.locks.contains(name)) return true;
    auto lock = std::make_unique<InstanceLock>(name);
    if (lock->HeldByAnother()) return false;
    // Without an application yet, the knocks are heard from its start on.
    if (lock->Descriptor() >= 0 && HasApplication()) Watch(std::string(className), *lock);
    claims.locks.emplace(name, Claim{std::string(className), std::move(lock)});
    return true;
}

void WatchInstanceClaims() {
    for (const auto& [name, claim] : ClaimTable().locks) {
        if (claim.lock->Descriptor() >= 0) Watch(claim.className, *claim.lock);
    }
}

HWND FindWindow(std::string_view className) {
    if (const HWND own = FindOwnWindow(className)) return own;
    const std::string name = LockName(className);
    Claims& claims = ClaimTable();
    if (claims.locks.contains(name)) return nullptr;
    if (const InstanceLock probe(name); !probe.HeldByAnother()) return nullptr;
    HWND& remote = claims.remote[name];
    if (!IsWindow(remote)) remote = AddRemoteWindow(className);
    return remote;
}

bool KnockOnInstance(std::string_view className) {
    const InstanceLock lock(LockName(className));
    if (!lock.HeldByAnother()) return false;
    lock.Knock();
    return true;
}
