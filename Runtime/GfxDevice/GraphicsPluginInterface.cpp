/*
 * Gives native plugins a constant table of functions for reading the renderer code, registering
 * device event callbacks and reserving event ids. A static registration adds the table to the
 * plugin registry at runtime initialisation. DispatchGfxDeviceEvent feeds the other side, updating
 * the code and notifying listeners.
 */
#include "Runtime/GfxDevice/GraphicsPluginInterface.h"

#include "Runtime/GfxDevice/NativePluginEvents.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <atomic>

namespace
{
std::atomic<int32_t> g_RendererCode{4};
std::atomic<int32_t> g_NextEventId{9};

int32_t GetRendererCode() { return g_RendererCode.load(std::memory_order_relaxed); }

void AddDeviceEventCallback(GfxDeviceEventCallback callback)
{
    // The list reports a full table itself ("Callback registration failed. Increase kMaxCallback.").
    GlobalCallbacks::Get().gfxDeviceEvent.Register(callback);
}

void RemoveDeviceEventCallback(GfxDeviceEventCallback callback)
{
    GlobalCallbacks::Get().gfxDeviceEvent.Unregister(callback);
}

// Adding and reading are one atomic step, so concurrent callers never share a step of the counter.
// From 9, a count of 3 returns 12.
int32_t ReserveEventIds(int32_t count) { return g_NextEventId.fetch_add(count, std::memory_order_seq_cst) + count; }

constexpr GraphicsPluginInterface kGraphicsInterface{&GetRendererCode, &AddDeviceEventCallback,
                                                     &RemoveDeviceEventCallback, &ReserveEventIds};

void AddAtStartup(void*) { AddGraphicsPluginInterface(); }

RegisterRuntimeInitializeAndCleanup g_GraphicsInterfaceRegistration(&AddAtStartup, nullptr, 0);
} // namespace

const GraphicsPluginInterface& GetGraphicsPluginInterface() { return kGraphicsInterface; }

void AddGraphicsPluginInterface()
{
    // The cast only satisfies the parameter type; the table is constexpr and must not be written
    // through this pointer.
    GetPluginInterfaceRegistry().AddInterface(&kGraphicsPluginInterfaceID,
                                              const_cast<GraphicsPluginInterface*>(&kGraphicsInterface));
}

void DispatchGfxDeviceEvent(int32_t rendererCode, int32_t eventType)
{
    // Stored before the callbacks run, so one that asks for the renderer code gets the new value.
    // Other event types leave the code unchanged.
    if (eventType == 0)
        g_RendererCode.store(rendererCode, std::memory_order_relaxed);
    GlobalCallbacks::Get().gfxDeviceEvent.Invoke(eventType);
    for (NativePluginEventHandler handler : GetNativePluginEventHandlers())
        handler(eventType);
}
