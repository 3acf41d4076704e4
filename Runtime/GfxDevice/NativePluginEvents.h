#pragma once
// What the loaded native plug-ins hear, in load order: their graphics-device event handlers and
// their rendering-event callbacks. The plug-in loader adds a plug-in's entries when it loads it.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>
#include <vector>

using NativePluginEventHandler = void (*)(int32_t eventType);

void AddNativePluginEventHandler(NativePluginEventHandler handler);
void RemoveNativePluginEventHandler(NativePluginEventHandler handler);
const std::vector<NativePluginEventHandler>& GetNativePluginEventHandlers();

void AddNativePluginRenderEventCallback(VorunRenderingEvent callback);
void RemoveNativePluginRenderEventCallback(VorunRenderingEvent callback);
// Every plug-in's rendering-event callback hears the event, each between the real device's
// before- and after-plug-in steps; nothing without a main device.
void DispatchPluginRenderEvent(int32_t eventId);
