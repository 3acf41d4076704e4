#pragma once
// VorunEngine.UnhandledExceptionHandler of "VorunEngine.dll", where the engine finds
// "RegisterUECatcher": subscribes to the domain's unhandled-exception event, logs the exception
// chain outermost first, then reports it to the engine (which ends the process on the main
// thread).
#include "Platform/Torvic/ClassLibrary/CorlibAppDomain.h"

namespace Managed::VorunEngine
{
inline constexpr char kEngineAssembly[] = "VorunEngine.dll";

struct UnhandledExceptionHandler : System::Object
{
    // Made on the first registration and reused.
    static inline System::UnhandledExceptionEventHandler* s_Handler = nullptr;

    static void RegisterUECatcher();
    static void OnUnhandledException(System::Object* sender, System::UnhandledExceptionEventArgs* args);
    static void LogExceptionChain(System::Exception* exception);
    static void NativeUnhandledExceptionHandler(TorvicString* type, TorvicString* message, TorvicString* stackTrace);
};
} // namespace Managed::VorunEngine
