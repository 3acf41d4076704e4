#include "Runtime/GfxDevice/NativePluginEvents.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Primitives/VorunAssert.h"

#include <algorithm>

namespace
{
// Both lists hold plain functions of one event number.
using PluginEventFunction = void (*)(int32_t);

std::vector<PluginEventFunction>& DeviceEventHandlers()
{
    static std::vector<PluginEventFunction> s_Handlers;
    return s_Handlers;
}

std::vector<PluginEventFunction>& RenderEventCallbacks()
{
    static std::vector<PluginEventFunction> s_Callbacks;
    return s_Callbacks;
}

void AddEntry(std::vector<PluginEventFunction>& entries, PluginEventFunction entry)
{
    VORUN_ASSERT_MAIN_THREAD();
    if (entry != nullptr)
        entries.push_back(entry);
}

void RemoveEntry(std::vector<PluginEventFunction>& entries, PluginEventFunction entry)
{
    VORUN_ASSERT_MAIN_THREAD();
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
    GfxDevice& device = GetRealGfxDevice();
    for (VorunRenderingEvent callback : RenderEventCallbacks())
    {
        device.BeforePluginRender();
        callback(eventId);
        device.AfterPluginRender();
    }
}
