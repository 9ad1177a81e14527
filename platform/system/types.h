// Handles, and the mark that a shared library puts on its exports.
#pragma once

#include <cstdint>

#define MOXAN_EXPORT extern "C" __attribute__((visibility("default")))

// A handle is a table index that fits 16 bits, dressed as a pointer so that the kinds cannot be
// mixed up. Null is no object.
using HINSTANCE = struct InstanceHandle*;
using HGLOBAL = struct GlobalMemoryHandle*;
using HWND = struct WindowHandle*;
using HDC = struct DeviceContextHandle*;

template <typename Tag>
uint16_t WordFromHandle(Tag* handle) {
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(handle));
}

// Takes the low 16 bits of a message parameter or an argument slot.
template <typename Handle>
Handle HandleFromWord(uintptr_t word) {
    return reinterpret_cast<Handle>(word & UINT16_MAX);
}
