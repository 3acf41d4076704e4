#pragma once
// Arrays across the internal-call boundary: engine strings out as a System.String array,
// managed arrays of plain values in as views (nothing copied) or, where the engine keeps the
// bytes beyond the call, as an owned copy.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>
#include <vector>

struct CommonScriptingClasses;

// One managed string per engine string, in order. Without the core library's String class
// raises System.ArgumentException "Cannot unmarshal. No scripting class type for element!".
ScriptingArrayPtr StringVectorToScriptingArray(const std::vector<EngineString>& strings);
ScriptingArrayPtr StringVectorToScriptingArray(const dynamic_array<EngineString>& strings);

// A new array of count plain values of valueSize bytes, copied in one block, whose element class
// is that entry of the script manager's common classes; without it (or without the manager)
// raises the same System.ArgumentException.
ScriptingArrayPtr ValuesToScriptingArray(ScriptingClassPtr CommonScriptingClasses::*elementClass, const void* values,
                                         size_t count, size_t valueSize);

// An owned copy of a managed byte array; a null or empty array gives an empty one.
dynamic_array<uint8_t> ScriptingByteArrayToDynamicArray(ScriptingArrayPtr array);

// A non-owned view over the elements of a managed array of plain values (its capacity carries
// the not-owned bit, so the view never frees them). A null array gives an empty view.
template <typename T> dynamic_array<T> ScriptingArrayToDynamicArrayView(ScriptingArrayPtr array)
{
    dynamic_array<T> view;
    if (array != nullptr)
    {
        T* first = static_cast<T*>(ScriptingArrayElementPtr(array, 0, sizeof(T)));
        view.assign_external(first, first + ScriptingArrayGetLength(array));
    }
    return view;
}
