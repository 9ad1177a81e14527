// The table behind one kind of handle.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>

#include "platform/system/types.h"

// Numbers are handed out in rotation, so a stale handle finds nothing until all 65535 have been
// used once more. Objects are shared: a caller that holds one may outlive its removal.
template <typename Handle, typename Object>
class HandleTable {
  public:
    // Null when the table is full.
    Handle Add(std::shared_ptr<Object> object) {
        if (objects_.size() == UINT16_MAX) return nullptr;
        do {
            ++last_;
        } while (last_ == 0 || objects_.contains(last_));
        objects_.emplace(last_, std::move(object));
        return HandleFromWord<Handle>(last_);
    }

    std::shared_ptr<Object> Find(Handle handle) const {
        const auto entry = objects_.find(reinterpret_cast<uintptr_t>(handle));
        return entry == objects_.end() ? nullptr : entry->second;
    }

    bool Remove(Handle handle) {
        // The object dies after it has left the table, so its destructor may use the table.
        return !objects_.extract(reinterpret_cast<uintptr_t>(handle)).empty();
    }

  private:
    std::unordered_map<uintptr_t, std::shared_ptr<Object>> objects_;
    uint16_t last_ = 0;
};
