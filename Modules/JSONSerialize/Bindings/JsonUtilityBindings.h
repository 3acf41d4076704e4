#pragma once
// JSON text into managed objects: JsonUtility.FromJson's internal call and the shared
// deserialisation behind it, through the kind-9 field transfer; managed objects into JSON text
// through the kind-8 transfer. The class's command list is built for each call. Runs on the
// calling managed thread.
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

// A new instance of the class (its parameterless constructor run; a struct comes back boxed)
// with the JSON's members read into its fields, or null with the parse error in `error`.
ScriptingObjectPtr DeserializeJsonToNewObject(const EngineString& text, ScriptingClassPtr klass, EngineString& error,
                                              uint32_t transferFlags);
// The same into an existing object; false with the parse error in `error`.
bool DeserializeJsonOverwrite(const EngineString& text, ScriptingObjectPtr object, EngineString& error,
                              uint32_t transferFlags);
// With an object it is filled, without one a new instance of the class is made. A parse error
// raises System.ArgumentException with its text.
namespace JsonUtility
{
ScriptingObjectPtr FromJsonInternal(ScriptingStringPtr json, ScriptingObjectPtr object, ScriptingClassPtr klass);
}
// The object's fields as a JSON object, compact or (bit 0 of `pretty`) indented; no script API
// reaches it.
EngineString SerializeManagedObjectToJson(ScriptingObjectPtr object, int32_t pretty, uint32_t transferFlags);
