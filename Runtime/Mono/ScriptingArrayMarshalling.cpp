#include "Runtime/Mono/ScriptingArrayMarshalling.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

#include <cstring>

ScriptingArrayPtr StringVectorToScriptingArray(const std::vector<EngineString>& strings)
{
    MonoManager* manager = GetMonoManagerPtr();
    ScriptingClassPtr stringClass = manager != nullptr ? manager->GetCommonClasses().String : nullptr;
    if (stringClass == nullptr)
        RaiseArgumentException("Cannot unmarshal. No scripting class type for element!");
    ScriptingArrayPtr array = ScriptingArrayNew(stringClass, sizeof(ScriptingStringPtr), strings.size());
    for (size_t i = 0; i < strings.size(); ++i)
    {
        SetScriptingArrayObjectElement(
            array, i,
            reinterpret_cast<ScriptingObjectPtr>(ScriptingStringNewLength(strings[i].c_str(), strings[i].size())));
    }
    return array;
}

dynamic_array<uint8_t> ScriptingByteArrayToDynamicArray(ScriptingArrayPtr array)
{
    dynamic_array<uint8_t> bytes;
    const uint32_t length = GetScriptingArraySize(array);
    if (length == 0)
        return bytes;
    bytes.resize_uninitialized(length);
    std::memcpy(bytes.data(), ScriptingArrayElementPtr(array, 0, 1), length);
    return bytes;
}
