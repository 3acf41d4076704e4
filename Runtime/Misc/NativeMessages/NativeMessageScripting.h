#pragma once
// What native messages need of the scripting runtime: managed values for their arguments and the
// send to a game object's scripts. The scripting bridge installs its functions at start-up; until
// then no script receives a native message.
#include "Runtime/Scripting/GCHandle/ScriptingGCHandle.h"

#include <cstdint>

class GameObject;
struct NativeMessageArgument;

struct NativeMessageScriptingBridge
{
    // A boxed managed 32-bit integer / single.
    ScriptingObjectPtr (*boxInt32)(int32_t value);
    ScriptingObjectPtr (*boxSingle)(float value);
    // A managed string from UTF-8 text of the given length.
    ScriptingObjectPtr (*newString)(const char* utf8, int32_t length);
    // A managed object array whose elements are null.
    ScriptingObjectPtr (*newObjectArray)(int32_t length);
    void (*setArrayElement)(ScriptingObjectPtr array, int32_t index, ScriptingObjectPtr element);
    // Calls `method` with the argument on every script of the game object that has it; true when
    // at least one received it (false for an inactive object; warns while sending is restricted).
    bool (*sendMessage)(GameObject& target, const char* method, ScriptingObjectPtr argument);
};

// Main thread, at start-up and shutdown. The bridge must outlive its installation.
void SetNativeMessageScriptingBridge(const NativeMessageScriptingBridge* bridge);
const NativeMessageScriptingBridge* GetNativeMessageScriptingBridge();

// Main thread. Integers and floats box, strings become managed strings, arrays object arrays of
// converted elements; other types, and values nested deeper than 10 levels, give null.
ScriptingObjectPtr ConvertNativeMessageArgument(const NativeMessageArgument& argument,
                                                const NativeMessageScriptingBridge& bridge);
