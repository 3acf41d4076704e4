// The engine side of VorunEngine.GUIUtility's copy buffer: the platform clipboard's text as a
// managed string, and a string (null as the empty one) into it. Main thread.
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Utilities/SystemInfoDevice.h"

#include <iterator>

namespace
{
ScriptingStringPtr GetSystemCopyBuffer() { return ScriptingStringNew(GetClipboardText().c_str()); }
void SetSystemCopyBuffer(ScriptingStringPtr value)
{
    SetClipboardText(value != nullptr ? ScriptingStringToCore(value).c_str() : "");
}

const InternalCallDefinition kCopyBufferCalls[] = {
    {"VorunEngine.GUIUtility::get_systemCopyBuffer", reinterpret_cast<const void*>(&GetSystemCopyBuffer)},
    {"VorunEngine.GUIUtility::set_systemCopyBuffer", reinterpret_cast<const void*>(&SetSystemCopyBuffer)},
};
const InternalCallTable g_CopyBufferCalls(0, kCopyBufferCalls, std::size(kCopyBufferCalls));
} // namespace
