// The native side of the managed VorunEngine.UnhandledExceptionHandler: an exception that no
// script caught ends the process on the main thread, after its texts are kept for the crash
// report. Other threads return at once.
#include "Runtime/Export/ScriptShellCalls.h"
#include "Runtime/Primitives/CurrentThread.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

#include <cstdlib>
#include <iterator>

namespace
{
void NativeUnhandledExceptionHandler(ScriptingStringPtr type, ScriptingStringPtr message, ScriptingStringPtr stackTrace)
{
    if (!CurrentThread::IsMainThread())
        return;
    ScriptingStringArgument typeText(type);
    ScriptingStringArgument messageText(message);
    ScriptingStringArgument stackTraceText(stackTrace);
    if (GetScriptShellCalls().recordUnhandledException != nullptr)
        GetScriptShellCalls().recordUnhandledException(typeText.ToUTF8().c_str(), messageText.ToUTF8().c_str(),
                                                       stackTraceText.ToUTF8().c_str());
    std::abort();
}

const InternalCallDefinition kUnhandledExceptionHandlerCalls[] = {
    {"VorunEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler",
     reinterpret_cast<const void*>(&NativeUnhandledExceptionHandler)},
};
const InternalCallTable g_UnhandledExceptionHandlerCalls(0, kUnhandledExceptionHandlerCalls,
                                                         std::size(kUnhandledExceptionHandlerCalls));
} // namespace
