// Memory behind a handle, for the few blocks that cross an interface as one.
#pragma once

#include <cstddef>

#include "platform/system/types.h"

// A zeroed block; null when there is no memory.
HGLOBAL GlobalAlloc(size_t size);
// The block's bytes, which stay where they are until it is freed. Null for a stale handle.
void* GlobalLock(HGLOBAL memory);
size_t GlobalSize(HGLOBAL memory);
// The handle of the block that GlobalLock gave this pointer for, or null.
HGLOBAL GlobalHandle(const void* pointer);
bool GlobalFree(HGLOBAL memory);
