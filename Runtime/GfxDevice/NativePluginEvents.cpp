/*
 * Keeps two process-wide lists of plug-in function pointers, one for device events and one for
 * rendering events, and passes rendering events on to the real device. Both lists share the same
 * add and remove helpers, which run on the main thread and keep load order.
 */
#include "Runtime/GfxDevice/NativePluginEvents.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Primitives/VorunAssert.h"

#include <algorithm>

namespace
{
std::vector<NativePluginEventHandler>& DeviceEventHandlers()
{
    // Created on first use, so an entry can be added during start-up whatever the order of static
    // initialisation.
    static std::vector<NativePluginEventHandler> s_Handlers;
    return s_Handlers;
}

std::vector<NativePluginEventHandler>& RenderEventCallbacks()
{
    static std::vector<NativePluginEventHandler> s_Callbacks;
    return s_Callbacks;
}

void AddEntry(std::vector<NativePluginEventHandler>& entries, NativePluginEventHandler entry)
{
    VORUN_ASSERT_MAIN_THREAD();
    // Null is dropped here, so the lists never need a check when they are walked. Duplicates are
    // kept and would be called twice.
    if (entry != nullptr)
        entries.push_back(entry);
}

void RemoveEntry(std::vector<NativePluginEventHandler>& entries, NativePluginEventHandler entry)
{
    VORUN_ASSERT_MAIN_THREAD();
    // Removes every copy of the entry and keeps the order of the rest; an unknown entry changes
    // nothing.
    entries.erase(std::remove(entries.begin(), entries.end(), entry), entries.end());
}
} // namespace

void AddNativePluginEventHandler(NativePluginEventHandler handler) { AddEntry(DeviceEventHandlers(), handler); }
void RemoveNativePluginEventHandler(NativePluginEventHandler handler) { RemoveEntry(DeviceEventHandlers(), handler); }
const std::vector<NativePluginEventHandler>& GetNativePluginEventHandlers() { return DeviceEventHandlers(); }

void AddNativePluginRenderEventCallback(VorunRenderingEvent callback) { AddEntry(RenderEventCallbacks(), callback); }
void RemoveNativePluginRenderEventCallback(VorunRenderingEvent callback)
{
    RemoveEntry(RenderEventCallbacks(), callback);
}

void DispatchPluginRenderEvent(int32_t eventId)
{
    if (!IsGfxDevice())
        return;
    // The loop walks the list itself, so the list must stay unchanged until it ends.
    GfxDevice& device = GetRealGfxDevice();
    for (VorunRenderingEvent callback : RenderEventCallbacks())
        device.InsertCustomMarkerCallback(callback, eventId);
}
