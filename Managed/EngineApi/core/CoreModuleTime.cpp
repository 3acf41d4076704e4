#include "Managed/EngineApi/core/CoreModuleTime.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Managed/EngineApi/internals/SharedInternalsBindingAttributes.h"

#include <atomic>

namespace Managed::VorunEngine
{
float Time::get_time()
{
    static std::atomic<float (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.Time::get_time()")();
}

float Time::get_deltaTime()
{
    static std::atomic<float (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.Time::get_deltaTime()")();
}

float Time::get_unscaledTime()
{
    static std::atomic<float (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.Time::get_unscaledTime()")();
}

float Time::get_unscaledDeltaTime()
{
    static std::atomic<float (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.Time::get_unscaledDeltaTime()")();
}

float Time::get_fixedDeltaTime()
{
    static std::atomic<float (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.Time::get_fixedDeltaTime()")();
}

float Time::get_realtimeSinceStartup()
{
    static std::atomic<float (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.Time::get_realtimeSinceStartup()")();
}

TORVIC_CLASS(kCoreModuleAssembly, Time, System::Object, "VorunEngine", "Time", kCoreModuleStaticClass)
{
    Attribute<NativeStaticAccessAttribute>(NativeStaticAccessor("GetTimeManager()", 0));
    Method<&Time::get_time>("get_time", kCoreModuleAccessor)
        .Attribute<NativeAccessorAttribute>(NativeAccessorNamed("CurTime"));
    Method<&Time::get_deltaTime>("get_deltaTime", kCoreModuleAccessor);
    Method<&Time::get_unscaledTime>("get_unscaledTime", kCoreModuleAccessor);
    Method<&Time::get_unscaledDeltaTime>("get_unscaledDeltaTime", kCoreModuleAccessor);
    Method<&Time::get_fixedDeltaTime>("get_fixedDeltaTime", kCoreModuleAccessor);
    Method<&Time::get_realtimeSinceStartup>("get_realtimeSinceStartup", kCoreModuleAccessor)
        .Attribute<NativeAccessorAttribute>(NativeAccessorNamed("Realtime"));
}
} // namespace Managed::VorunEngine
