#include "platform/system/global_memory.h"

#include <algorithm>
#include <new>
#include <unordered_map>

#include "platform/system/handle_table.h"

namespace {

struct Block {
    std::unique_ptr<uint8_t[]> bytes;
    size_t size;
};

struct Heap {
    HandleTable<HGLOBAL, Block> blocks;
    std::unordered_map<const void*, HGLOBAL> handles;
};

Heap& TheHeap() {
    // Never destroyed: libraries free their blocks while the program ends.
    static Heap& heap = *new Heap;
    return heap;
}

}  // namespace

HGLOBAL GlobalAlloc(size_t size) {
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[size]());
    if (!bytes) return nullptr;
    const void* pointer = bytes.get();
    const HGLOBAL memory =
        TheHeap().blocks.Add(std::make_shared<Block>(Block{std::move(bytes), size}));
    if (memory) TheHeap().handles[pointer] = memory;
    return memory;
}

void* GlobalLock(HGLOBAL memory) {
    const auto block = TheHeap().blocks.Find(memory);
    return block ? block->bytes.get() : nullptr;
}

size_t GlobalSize(HGLOBAL memory) {
    const auto block = TheHeap().blocks.Find(memory);
    return block ? block->size : 0;
}

HGLOBAL GlobalHandle(const void* pointer) {
    const auto entry = TheHeap().handles.find(pointer);
    return entry == TheHeap().handles.end() ? nullptr : entry->second;
}

bool GlobalFree(HGLOBAL memory) {
    TheHeap().handles.erase(GlobalLock(memory));
    return TheHeap().blocks.Remove(memory);
}
