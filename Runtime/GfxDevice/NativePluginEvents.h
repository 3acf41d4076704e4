#pragma once
// The graphics-device event handlers of the loaded native plug-ins, in load order. The plug-in
// loader adds a plug-in's handler when it loads it.
#include <cstdint>
#include <vector>

using NativePluginEventHandler = void (*)(int32_t eventType);

void AddNativePluginEventHandler(NativePluginEventHandler handler);
void RemoveNativePluginEventHandler(NativePluginEventHandler handler);
const std::vector<NativePluginEventHandler>& GetNativePluginEventHandlers();
