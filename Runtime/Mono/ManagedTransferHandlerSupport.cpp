/*
 * Gives the transfer handlers common ways to reach managed memory through a ManagedTransferTarget,
 * which is either a whole object (isObject 1, valueOffset -1) or a value lying inside one
 * (isObject 0, valueOffset its distance from data). Array commands go through
 * RunManagedArrayCommand: ManagedArrayAccess finds the array, the command's element handler works
 * on a local ManagedArrayValue, and the result is stored back if the mode asks for it. Nested
 * commands sit directly after their command in the list, so whoever runs them must also move the
 * shared cursor past them.
 */
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mono/ManagedElementIterator.h"
#include "Runtime/Mono/ManagedTransferHandlers.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingLookups.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"

#include <algorithm>
#include <cstring>

ScriptingObjectPtr ManagedObjectAt(const ManagedTransferTarget& target, int32_t offset)
{
    ScriptingObjectPtr object;
    std::memcpy(&object, target.FieldAddress(offset), sizeof(object));
    return object;
}

void StoreManagedObjectAt(const ManagedTransferTarget& target, int32_t offset, ScriptingObjectPtr object)
{
    std::memcpy(target.FieldAddress(offset), &object, sizeof(object));
}

ManagedTransferTarget GetOrCreateNestedObject(ScriptingFieldPtr field, const ManagedTransferTarget& target, bool store)
{
    ScriptingClassPtr klass = ScriptingClassFromType(ScriptingFieldGetType(field));
    const int32_t offset = ScriptingFieldGetOffset(field);
    ScriptingObjectPtr object = ManagedObjectAt(target, offset);
    if (object == nullptr)
    {
        object = ScriptingObjectNewAndConstructLogged(klass);
        // Without store the new object is known only to the caller; ManagedArrayAccess::Init
        // relies on this and leaves the field null until Set.
        if (store)
            StoreManagedObjectAt(target, offset, object);
    }
    return {1, object, klass, -1};
}

ManagedTransferTarget NestedManagedTarget(const ManagedTransferCommand& command, const ManagedTransferTarget& target)
{
    // With no object to read from, a value type still gets a fresh instance to work on, while a
    // reference type yields a target with null data that carries only the class.
    if (target.data == nullptr)
        return {1, command.isValueType != 0 ? ScriptingObjectNew(command.klass) : nullptr, command.klass, -1};
    if (command.isValueType == 0)
        return GetOrCreateNestedObject(command.field, target, true);
    // Offsets of fields inside a value count its first byte as 16, so 16 comes off when the parent
    // is itself a value in place. For a parent at valueOffset 48 and a field at offset 24, the
    // nested value starts 24 + 48 - 16 = 56 bytes from data; in a whole object it would start at
    // 24.
    const int32_t valueOffset = target.isObject != 0 ? command.offset : command.offset + target.valueOffset - 16;
    return {0, target.data, command.klass, valueOffset};
}

void ManagedArrayAccess::Init(const ManagedTransferTarget& target, const ManagedTransferCommand& command)
{
    elementClass = command.elementClass;
    isList = ScriptingClassIsCorlibList(command.klass) ? 1 : 0;
    // For a plain array the target itself holds the array reference, so Get and Set work on the
    // command's field directly and owner stays empty.
    if (isList == 0)
    {
        itemsField = command.field;
        holder = target;
        listField = nullptr;
        owner = {};
        return;
    }
    // For a list the holder is the List object, and its items field takes the place of the
    // command's field. Null target data gives a null holder, which makes Get report no value and
    // Set do nothing.
    holder = target.data != nullptr ? GetOrCreateNestedObject(command.field, target, false)
                                    : ManagedTransferTarget{1, nullptr, command.klass, -1};
    itemsField = ScriptingListGetItemsField(command.klass);
    listField = command.field;
    owner = target;
}

namespace
{
// The List's int32 size follows its items array.
int32_t ListSizeOffset(ScriptingFieldPtr itemsField)
{
    return ScriptingFieldGetOffset(itemsField) + static_cast<int32_t>(sizeof(ScriptingArrayPtr));
}
} // namespace

ManagedArrayValue ManagedArrayAccess::Get() const
{
    // A count of -1 means there is no array at all, as opposed to 0 for an empty one;
    // RunManagedArrayCommand skips the store while it stays -1.
    if (holder.data == nullptr)
        return {nullptr, -1};
    ScriptingArrayPtr array =
        reinterpret_cast<ScriptingArrayPtr>(ManagedObjectAt(holder, ScriptingFieldGetOffset(itemsField)));
    if (array == nullptr)
        return {nullptr, -1};
    if (isList == 0)
        return {array, static_cast<int32_t>(ScriptingArrayGetLength(array))};
    // A list's size may be below the length of its items array: eight slots with three in use give
    // a count of 3, not 8.
    int32_t size;
    std::memcpy(&size, holder.FieldAddress(ListSizeOffset(itemsField)), sizeof(size));
    return {array, size};
}

void ManagedArrayAccess::Set(const ManagedArrayValue& value) const
{
    if (holder.data == nullptr)
        return;
    StoreManagedObjectAt(holder, ScriptingFieldGetOffset(itemsField),
                         reinterpret_cast<ScriptingObjectPtr>(value.array));
    if (isList == 0)
        return;
    std::memcpy(holder.FieldAddress(ListSizeOffset(itemsField)), &value.count, sizeof(value.count));
    // The list itself is stored last, with items and size already set; this is what puts a list
    // newly created by Init into its field.
    StoreManagedObjectAt(owner, ScriptingFieldGetOffset(listField), static_cast<ScriptingObjectPtr>(holder.data));
}

void RunManagedArrayCommand(const ManagedTransferCommand& command, ManagedTransferFrame& frame,
                            ManagedArrayCommandMode mode)
{
    ManagedArrayAccess access;
    access.Init(frame.target, command);
    ManagedArrayValue value = access.Get();
    // The empty array exists only in the local value, so unless storeBack is also set the object's
    // field remains null.
    if (mode.replaceMissing && value.array == nullptr)
        value = {ScriptingArrayNew(command.elementClass, ScriptingClassArrayElementSize(command.elementClass), 0), 0};
    ManagedArrayFrame arrayFrame;
    // The copied frame points to the same cursor as the caller's, so commands the element handler
    // skips are skipped for the caller too.
    static_cast<ManagedTransferFrame&>(arrayFrame) = frame;
    arrayFrame.value = &value;
    command.elementHandler(command, arrayFrame);
    if (mode.storeBack && value.count != -1)
        access.Set(value);
}

void RunManagedArrayCommand(const ManagedTransferCommand& command, ManagedTransferFrame& frame, bool isReading)
{
    // Exactly one of the two steps is active: reading stores back without replacing, writing
    // replaces without storing.
    RunManagedArrayCommand(command, frame, ManagedArrayCommandMode{!isReading, isReading});
}

void ResizeManagedArray(ManagedArrayValue& value, ScriptingClassPtr elementClass, int32_t count)
{
    // The test uses the array's real length, not value.count. A list with eight slots and three in
    // use, resized to 5, gets a new array of 5, and the old elements are not carried over.
    if (value.array == nullptr || static_cast<int32_t>(ScriptingArrayGetLength(value.array)) != count)
        value.array = ScriptingArrayNew(elementClass, ScriptingClassArrayElementSize(elementClass), count);
    value.count = count;
}

void StoreReadValuesInArray(ManagedArrayValue& value, ScriptingClassPtr elementClass, const void* values, int32_t count,
                            size_t valueSize)
{
    // Here the counts are compared, so a list holding 3 of 8 slots keeps its array when 3 values
    // arrive. A missing array has count -1 and therefore always gets one, even for zero values,
    // which turns null into an empty array.
    if (value.count != count)
        ResizeManagedArray(value, elementClass, count);
    if (count > 0)
        std::memcpy(ScriptingArrayElementPtr(value.array, 0, valueSize), values,
                    valueSize * static_cast<size_t>(count));
}

void StoreReadValuesInFixedBuffer(const ManagedTransferCommand& command, const ManagedTransferTarget& target,
                                  const void* values, size_t count, size_t valueSize)
{
    // The capacity comes from the size of the buffer's class: 32 bytes of 4-byte values hold 8, so
    // of 10 values read the first 8 are copied.
    const size_t capacity = static_cast<size_t>(ScriptingClassArrayElementSize(command.klass)) / valueSize;
    if (count > 0)
        std::memcpy(target.FieldAddress(command.offset), values, valueSize * std::min(count, capacity));
}

const ManagedTransferCommand* SkipNestedManagedCommands(const ManagedTransferCommand& command,
                                                        ManagedCommandCursor& cursor)
{
    // The cursor must already stand just past the command itself. With current at index 3, end at
    // 10 and four nested commands, this returns command 3 and leaves current at 7 with 3
    // remaining.
    const ManagedTransferCommand* first = cursor.current;
    cursor.current += command.nestedCount;
    cursor.remaining = static_cast<int32_t>(cursor.end - cursor.current);
    return first;
}

ManagedTransferTarget PrepareNestedArrayElement(ScriptingClassPtr elementClass, const ManagedArrayValue& value,
                                                int32_t index)
{
    if (ScriptingClassIsValueType(elementClass))
    {
        // The target keeps the array as its data and locates the element by offset alone. If
        // elements begin 32 bytes into the array and are 12 bytes each, index 2 gives 32 + 24 =
        // 56.
        const size_t elementSize = static_cast<size_t>(ScriptingClassArrayElementSize(elementClass));
        uint8_t* address = static_cast<uint8_t*>(ScriptingArrayElementPtr(value.array, index, elementSize));
        // The element's value starts at array + valueOffset.
        const int32_t valueOffset = static_cast<int32_t>(address - reinterpret_cast<uint8_t*>(value.array));
        return {0, value.array, elementClass, valueOffset};
    }
    ScriptingObjectPtr object = GetScriptingArrayObjectElement(value.array, index);
    if (object == nullptr)
    {
        object = ScriptingObjectNewAndConstructLogged(elementClass);
        SetScriptingArrayObjectElement(value.array, index, object);
    }
    return {1, object, elementClass, -1};
}

void RunManagedArrayElementCommands(const ManagedTransferCommand& command, ManagedArrayFrame& frame)
{
    // The outer cursor moves before any element runs, so an empty or missing array still leaves
    // the caller at the right command. The elements use a separate cursor that covers just the
    // nested commands.
    const ManagedTransferCommand* first = SkipNestedManagedCommands(command, *frame.cursor);
    ManagedCommandCursor cursor = {first, first, first + command.nestedCount, command.nestedCount, command.nestedCount};
    ManagedElementIterator elements(*frame.value, command.elementClass, cursor);
    while (elements.Next())
        RunManagedTransferCommands(cursor, frame.transfer, elements.GetTarget());
}

ScriptingObjectPtr ManagedReferenceOfClass(ScriptingObjectPtr wrapper, ScriptingClassPtr declaredClass)
{
    if (wrapper == nullptr || declaredClass == nullptr)
        return wrapper;
    // A wrapper of the declared class itself, the usual case, needs no walk of the hierarchy.
    const ScriptingClassPtr wrapperClass = ScriptingObjectGetClass(wrapper);
    if (wrapperClass == declaredClass || ScriptingClassIsSubclassOf(wrapperClass, declaredClass))
        return wrapper;
    return nullptr;
}

ScriptingObjectPtr ResolveManagedObjectReference(InstanceID id, uint32_t options, ScriptingClassPtr declaredClass)
{
    // The class check comes last, on the wrapper, so an object of an unsuitable class reads as
    // null instead of landing in a field that cannot hold it.
    return ManagedReferenceOfClass(
        ScriptingWrapperForObject(Object::ResolveForTransfer(id, (options & kTransferOptionThreaded) != 0)),
        declaredClass);
}

void InvokeManagedCallback(const ManagedTransferCommand& command, const ManagedTransferTarget& target)
{
    if (target.data == nullptr)
        return;
    ScriptingInvocation invocation(command.callbackMethod);
    // A value is passed by its address in place, so changes the callback makes reach the
    // containing object; offset 16 is the value's first byte, as in NestedManagedTarget.
    if (target.isObject != 0)
        invocation.object = static_cast<ScriptingObjectPtr>(target.data);
    else
        invocation.structTarget = target.FieldAddress(16);
    ScriptingObjectPtr exception = nullptr;
    invocation.Invoke(&exception);
}

void InvokeManagedStyleAfterDeserialize(ScriptingClassPtr styleClass, ScriptingObjectPtr style)
{
    if (style == nullptr)
        return;
    // The method is searched for by name in the class passed in, on each call, so styleClass has
    // to be the class that declares it for this object.
    ScriptingMethodPtr method = ScriptingClassFindMethodByName(styleClass, "InternalOnAfterDeserialize");
    if (method == nullptr)
        return;
    ScriptingInvocation invocation(method);
    invocation.object = style;
    ScriptingObjectPtr exception = nullptr;
    invocation.Invoke(&exception);
}
