#pragma once
// The table through which native plug-ins learn the renderer in use, hear graphics-device events
// and reserve event ids for their rendering callbacks. Added to the plug-in interface registry at
// start-up under its id.
#include "Runtime/GfxDevice/PluginInterfaceRegistry.h"

#include <cstdint>

using GfxDeviceEventCallback = void (*)(int32_t eventType);

struct GraphicsPluginInterface
{
    int32_t (*GetRendererCode)();
    void (*AddDeviceEventCallback)(GfxDeviceEventCallback callback);
    void (*RemoveDeviceEventCallback)(GfxDeviceEventCallback callback);
    int32_t (*ReserveEventIds)(int32_t count);
};

constexpr PluginInterfaceID kGraphicsPluginInterfaceID{0x7CBA0A9CA4DDB544ull, 0x8C5AD4926EB17B11ull};

const GraphicsPluginInterface& GetGraphicsPluginInterface();
// Adds the table to the registry (start-up, after the registry exists).
void AddGraphicsPluginInterface();

// The device-event dispatch, sent by a device: event 0 (device initialisation) records the
// renderer code first; then every registered callback hears the event, and then every loaded
// native plug-in's device-event handler.
void DispatchGfxDeviceEvent(int32_t rendererCode, int32_t eventType);
