#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#include "Runtime/Primitives/VorunAssert.h"

namespace
{
GfxDevice* g_MainGfxDevice = nullptr;
} // namespace

GfxDevice& GetGfxDevice()
{
    VORUN_ASSERT(g_MainGfxDevice != nullptr, "GetGfxDevice without a device");
    return *g_MainGfxDevice;
}

bool IsGfxDevice() { return g_MainGfxDevice != nullptr; }

void SetGfxDevice(GfxDevice* device) { g_MainGfxDevice = device; }
