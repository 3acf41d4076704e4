/*
 * Builds managed arrays from engine strings and plain values, and copies managed bytes into engine
 * memory. Both outgoing paths first fetch the element class from the script manager and raise an
 * exception if it is missing, so no array is created without a class. Strings are converted one by
 * one, while plain values and bytes move as a block.
 */
#include "Runtime/Mono/ScriptingArrayMarshalling.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

#include <cstring>

namespace
{
// The pointer to member lets the caller name the class before it is known whether a manager
// exists. A missing manager and an empty entry end in the same exception.
ScriptingClassPtr CommonElementClassOrRaise(ScriptingClassPtr CommonScriptingClasses::*member)
{
    MonoManager* manager = GetMonoManagerPtr();
    ScriptingClassPtr elementClass = manager != nullptr ? manager->GetCommonClasses().*member : nullptr;
    if (elementClass == nullptr)
        RaiseArgumentException("Cannot unmarshal. No scripting class type for element!");
    return elementClass;
}

ScriptingArrayPtr EngineStringsToScriptingArray(const EngineString* strings, size_t count)
{
    ScriptingClassPtr stringClass = CommonElementClassOrRaise(&CommonScriptingClasses::String);
    // The element size is that of a reference, since the array holds references and not the
    // characters.
    ScriptingArrayPtr array = ScriptingArrayNew(stringClass, sizeof(ScriptingStringPtr), count);
    for (size_t i = 0; i < count; ++i)
    {
        SetScriptingArrayObjectElement(
            array, i,
            reinterpret_cast<ScriptingObjectPtr>(ScriptingStringNewLength(strings[i].c_str(), strings[i].size())));
    }
    return array;
}
} // namespace

ScriptingArrayPtr StringVectorToScriptingArray(const std::vector<EngineString>& strings)
{
    return EngineStringsToScriptingArray(strings.data(), strings.size());
}

ScriptingArrayPtr StringVectorToScriptingArray(const dynamic_array<EngineString>& strings)
{
    return EngineStringsToScriptingArray(strings.data(), strings.size());
}

ScriptingArrayPtr ValuesToScriptingArray(ScriptingClassPtr CommonScriptingClasses::*elementClass, const void* values,
                                         size_t count, size_t valueSize)
{
    // valueSize must be the element size of the chosen class, as the bytes are copied unconverted:
    // three Int32 values of 4 bytes make one copy of 12.
    ScriptingArrayPtr array =
        ScriptingArrayNew(CommonElementClassOrRaise(elementClass), static_cast<int32_t>(valueSize), count);
    // With a count of zero, values may be null and the array has no first element to point at.
    if (count != 0)
        std::memcpy(ScriptingArrayElementPtr(array, 0, valueSize), values, count * valueSize);
    return array;
}

dynamic_array<uint8_t> ScriptingByteArrayToDynamicArray(ScriptingArrayPtr array)
{
    dynamic_array<uint8_t> bytes;
    // A null array counts as length 0, so it leaves by the same early return as an empty one.
    const uint32_t length = GetScriptingArraySize(array);
    if (length == 0)
        return bytes;
    // Clearing the new bytes would be wasted work, because the copy below overwrites all of them.
    bytes.resize_uninitialized(length);
    std::memcpy(bytes.data(), ScriptingArrayElementPtr(array, 0, 1), length);
    return bytes;
}
