#pragma once
// The graphics device interface, with the operations the core runtime calls. Backends derive
// from it; the render-thread worker calls the real device on its own thread.
#include "Runtime/Allocator/dynamic_array.h"

#include <cstdint>

class GpuProgram;

class GfxDevice
{
  public:
    GfxDevice() = default;
    virtual ~GfxDevice() = default;
    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;

    // A program of `kind` from its source bytes; null when the device cannot create it. The
    // argument is passed through to the backend unchanged. Called on the device's owner thread.
    virtual GpuProgram* CreateGpuProgram(int32_t kind, const dynamic_array<uint8_t>& source, uint64_t argument) = 0;
};
