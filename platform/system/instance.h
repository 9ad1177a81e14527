// One running instance per Windows directory, and the knock with which a second start reaches it.
#pragma once

#include <string_view>

// A lock on a named pipe in the Windows directory. The kernel drops it with the process, so a
// crash leaves nothing stale.
class InstanceLock {
  public:
    explicit InstanceLock(std::string_view name);
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock();

    bool HeldByAnother() const { return heldByAnother_; }
    // Makes the holder's descriptor readable.
    void Knock() const;

    // For the holder; -1 where the directory cannot hold a pipe.
    int Descriptor() const { return descriptor_; }
    // Whether anyone has knocked since the last call.
    bool TakeKnocks() const;

  private:
    int descriptor_ = -1;
    bool heldByAnother_ = false;
};
