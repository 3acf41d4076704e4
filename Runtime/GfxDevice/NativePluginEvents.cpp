#include "Runtime/GfxDevice/NativePluginEvents.h"

#include "Runtime/Primitives/VorunAssert.h"

#include <algorithm>

namespace
{
std::vector<NativePluginEventHandler>& Handlers()
{
    static std::vector<NativePluginEventHandler> s_Handlers;
    return s_Handlers;
}
} // namespace

void AddNativePluginEventHandler(NativePluginEventHandler handler)
{
    VORUN_ASSERT_MAIN_THREAD();
    if (handler != nullptr)
        Handlers().push_back(handler);
}

void RemoveNativePluginEventHandler(NativePluginEventHandler handler)
{
    VORUN_ASSERT_MAIN_THREAD();
    std::vector<NativePluginEventHandler>& handlers = Handlers();
    handlers.erase(std::remove(handlers.begin(), handlers.end(), handler), handlers.end());
}

const std::vector<NativePluginEventHandler>& GetNativePluginEventHandlers() { return Handlers(); }
