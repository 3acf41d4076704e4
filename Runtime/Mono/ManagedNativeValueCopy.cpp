#include "Runtime/Mono/ManagedNativeValueCopy.h"

#include "Modules/IMGUI/Public/GUIStyle.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Mono/ManagedTransferHandlers.h"
#include "Runtime/Scripting/GCHandle/ScriptingGCHandle.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <type_traits>

namespace
{
ScriptingObjectPtr ObjectInSlot(ScriptingClassPtr klass, ScriptingObjectPtr& slot)
{
    if (slot == nullptr)
        slot = ScriptingObjectNewAndConstructLogged(klass);
    return slot;
}

// The value's array, replaced by a new one of count elements when its count differs.
void MatchManagedArrayCount(ManagedArrayValue& value, ScriptingClassPtr elementClass, int32_t count)
{
    if (value.array == nullptr || value.count != count)
        ResizeManagedArray(value, elementClass, count);
}

int32_t ListCount(size_t size) { return static_cast<int32_t>(size); }

size_t ValueCount(const ManagedArrayValue& value)
{
    return value.array == nullptr || value.count < 0 ? 0 : static_cast<size_t>(value.count);
}
} // namespace

template <typename T> T* GetManagedNativeRecord(ScriptingObjectPtr object)
{
    return static_cast<T*>(ScriptingObjectGetCachedPtr(object));
}

template <typename T> void CopyFromManaged(ScriptingClassPtr klass, ScriptingObjectPtr& slot, T& out)
{
    if (const T* record = GetManagedNativeRecord<T>(ObjectInSlot(klass, slot)))
        out = *record;
}

template <typename T> void CopyToManaged(ScriptingClassPtr klass, const T& value, ScriptingObjectPtr& slot)
{
    if (T* record = GetManagedNativeRecord<T>(ObjectInSlot(klass, slot)))
        *record = value;
}

template <typename T> void CopyManagedArrayToNative(std::vector<T>& out, const ManagedArrayValue& value)
{
    out.clear();
    out.resize(ValueCount(value));
    for (size_t index = 0; index < out.size(); ++index)
        if (const T* record = GetManagedNativeRecord<T>(GetScriptingArrayObjectElement(value.array, index)))
            out[index] = *record;
}

template <typename T>
void CopyNativeArrayToManaged(const std::vector<T>& list, ManagedArrayValue& value, ScriptingClassPtr elementClass)
{
    MatchManagedArrayCount(value, elementClass, ListCount(list.size()));
    for (size_t index = 0; index < list.size(); ++index)
    {
        ScriptingObjectPtr element = GetScriptingArrayObjectElement(value.array, index);
        CopyToManaged(elementClass, list[index], element);
        SetScriptingArrayObjectElement(value.array, index, element);
    }
}

template <typename T>
void StoreReadRecordInField(const ManagedTransferCommand& command, const ManagedTransferTarget& target, const T& record)
{
    ScriptingObjectPtr object = ManagedObjectAt(target, command.offset);
    CopyToManaged(command.elementClass, record, object);
    StoreManagedObjectAt(target, command.offset, object);
    if constexpr (std::is_same_v<T, GUIStyle>)
        InvokeManagedStyleAfterDeserialize(command.elementClass, object);
}

template <typename T>
void StoreReadRecordsInArray(const std::vector<T>& records, ManagedArrayValue& value, ScriptingClassPtr elementClass)
{
    CopyNativeArrayToManaged(records, value, elementClass);
    if constexpr (std::is_same_v<T, GUIStyle>)
        for (int32_t index = 0; index < value.count; ++index)
            InvokeManagedStyleAfterDeserialize(elementClass, GetScriptingArrayObjectElement(value.array, index));
}

#define VORUN_INSTANTIATE_NATIVE_VALUE_COPY(T)                                                                         \
    template T* GetManagedNativeRecord<T>(ScriptingObjectPtr object);                                                  \
    template void CopyFromManaged<T>(ScriptingClassPtr klass, ScriptingObjectPtr & slot, T & out);                     \
    template void CopyToManaged<T>(ScriptingClassPtr klass, const T& value, ScriptingObjectPtr& slot);                 \
    template void CopyManagedArrayToNative<T>(std::vector<T> & out, const ManagedArrayValue& value);                   \
    template void CopyNativeArrayToManaged<T>(const std::vector<T>& list, ManagedArrayValue& value,                    \
                                              ScriptingClassPtr elementClass);                                         \
    template void StoreReadRecordInField<T>(const ManagedTransferCommand& command,                                     \
                                            const ManagedTransferTarget& target, const T& record);                     \
    template void StoreReadRecordsInArray<T>(const std::vector<T>& records, ManagedArrayValue& value,                  \
                                             ScriptingClassPtr elementClass)
VORUN_INSTANTIATE_NATIVE_VALUE_COPY(AnimationCurve);
VORUN_INSTANTIATE_NATIVE_VALUE_COPY(Gradient);
VORUN_INSTANTIATE_NATIVE_VALUE_COPY(RectOffset);
VORUN_INSTANTIATE_NATIVE_VALUE_COPY(GUIStyle);
#undef VORUN_INSTANTIATE_NATIVE_VALUE_COPY

void CopyManagedObjectArrayToIDs(dynamic_array<InstanceID>& out, const ManagedArrayValue& value)
{
    out.resize_uninitialized(ValueCount(value));
    for (size_t index = 0; index < out.size(); ++index)
        out[index] = GetInstanceIDFromScriptingWrapper(GetScriptingArrayObjectElement(value.array, index));
}

void CopyIDsToManagedObjectArray(const dynamic_array<InstanceID>& ids, uint32_t transferOptions,
                                 ManagedArrayValue& value, ScriptingClassPtr elementClass)
{
    MatchManagedArrayCount(value, elementClass, ListCount(ids.size()));
    for (size_t index = 0; index < ids.size(); ++index)
        SetScriptingArrayObjectElement(value.array, index,
                                       ResolveManagedObjectReference(ids[index], transferOptions, elementClass));
}

void VectorToManagedStringArray(const dynamic_array<EngineString>& strings, ManagedArrayValue& value,
                                ScriptingClassPtr elementClass)
{
    MatchManagedArrayCount(value, elementClass, ListCount(strings.size()));
    for (size_t index = 0; index < strings.size(); ++index)
        SetScriptingArrayObjectElement(
            value.array, index, reinterpret_cast<ScriptingObjectPtr>(ScriptingStringNew(strings[index].c_str())));
}

void ManagedStringArrayToVector(dynamic_array<EngineString>& out, const ManagedArrayValue& value)
{
    out.clear();
    const size_t count = ValueCount(value);
    out.reserve(count);
    for (size_t index = 0; index < count; ++index)
        out.push_back(ScriptingStringToCore(
            reinterpret_cast<ScriptingStringPtr>(GetScriptingArrayObjectElement(value.array, index))));
}
