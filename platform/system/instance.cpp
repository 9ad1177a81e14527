/*
 * Locks a named pipe in the Windows directory, so that the first start holds the lock and a later
 * one can write a byte into the pipe for it to read.
 */
#include "platform/system/instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "platform/system/path.h"

InstanceLock::InstanceLock(std::string_view name) {
    const std::string path = JoinPath(GetWindowsDirectory(), ".").append(name);
    mkfifo(path.c_str(), S_IRUSR | S_IWUSR);
    // Opened for reading and writing at once, the pipe needs no peer, and once drained it answers
    // EAGAIN instead of end of file.
    descriptor_ = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (descriptor_ < 0) return;
    if (struct stat info{}; fstat(descriptor_, &info) != 0 || !S_ISFIFO(info.st_mode)) {
        close(std::exchange(descriptor_, -1));
        return;
    }
    // Only EWOULDBLOCK means another holder; any other flock error leaves the flag false.
    heldByAnother_ = flock(descriptor_, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

InstanceLock::~InstanceLock() {
    if (descriptor_ >= 0) close(descriptor_);
}

void InstanceLock::Knock() const {
    // A pipe too full for this byte has been knocked on already.
    [[maybe_unused]] const ssize_t written = write(descriptor_, "!", 1);
}

bool InstanceLock::TakeKnocks() const {
    bool knocked = false;
    for (char knock; read(descriptor_, &knock, 1) == 1;) knocked = true;
    return knocked;
}
