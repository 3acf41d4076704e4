#pragma once
// Locations of animatable fields of a script playable's behaviour, found by a dotted path through
// its fields and the fields of nested value types. Main thread (the managed runtime).
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

#include <cstdint>

// Element type codes of the managed type system that a location may hold.
enum ScriptFieldTypeCode : int32_t
{
    kScriptFieldBool = 2,
    kScriptFieldFloat = 12,
    kScriptFieldDouble = 13,
};

struct ScriptFieldLocation
{
    int32_t typeCode;
    // From the start of the object, header included.
    int32_t offset;
    int32_t reserved;
};

// False, with nothing written, when a part names no field or the last one is not a bool, float
// or double field.
bool ResolveScriptFieldPath(const char* path, ScriptingObjectPtr object, ScriptFieldLocation& location);
void WriteScriptFieldValue(const ScriptFieldLocation& location, void* objectData, float value);
