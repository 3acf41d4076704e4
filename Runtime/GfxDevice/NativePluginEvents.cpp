#include "Runtime/GfxDevice/NativePluginEvents.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Primitives/VorunAssert.h"

#include <algorithm>

namespace
{
template <typename Entry> std::vector<Entry>& Entries()
{
    static std::vector<Entry> s_Entries;
    return s_Entries;
}

template <typename Entry> void AddEntry(Entry entry)
{
    VORUN_ASSERT_MAIN_THREAD();
    if (entry != nullptr)
        Entries<Entry>().push_back(entry);
}

template <typename Entry> void RemoveEntry(Entry entry)
{
    VORUN_ASSERT_MAIN_THREAD();
    std::vector<Entry>& entries = Entries<Entry>();
    entries.erase(std::remove(entries.begin(), entries.end(), entry), entries.end());
}
} // namespace

void AddNativePluginEventHandler(NativePluginEventHandler handler) { AddEntry(handler); }
void RemoveNativePluginEventHandler(NativePluginEventHandler handler) { RemoveEntry(handler); }
const std::vector<NativePluginEventHandler>& GetNativePluginEventHandlers()
{
    return Entries<NativePluginEventHandler>();
}

void AddNativePluginRenderEventCallback(VorunRenderingEvent callback) { AddEntry(callback); }
void RemoveNativePluginRenderEventCallback(VorunRenderingEvent callback) { RemoveEntry(callback); }

void DispatchPluginRenderEvent(int32_t eventId)
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetRealGfxDevice();
    for (VorunRenderingEvent callback : Entries<VorunRenderingEvent>())
    {
        device.BeforePluginRender();
        callback(eventId);
        device.AfterPluginRender();
    }
}
