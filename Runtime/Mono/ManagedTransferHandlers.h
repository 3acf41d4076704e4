#pragma once
// What a transfer kind supplies to fill its handler table, and the mechanics its handlers share:
// nested targets, array and list access, element targets.
#include "Runtime/Mono/ManagedFieldTransfer.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstddef>
#include <utility>

// The classes of every kind's entries, in table order.
enum ManagedHandlerEntryIndex
{
    kManagedEntryInt32,
    kManagedEntryBoolean,
    kManagedEntrySingle,
    kManagedEntryString,
    kManagedEntryVector3,
    kManagedEntryVector3Int,
    kManagedEntryVector2,
    kManagedEntryVector2Int,
    kManagedEntryQuaternion,
    kManagedEntryColor,
    kManagedEntryBounds,
    kManagedEntryBoundsInt,
    kManagedEntryByte,
    kManagedEntryInt16,
    kManagedEntryInt64,
    kManagedEntryChar,
    kManagedEntryVector4,
    kManagedEntryRect,
    kManagedEntryRectInt,
    kManagedEntryMatrix4x4,
    kManagedEntryColor32,
    kManagedEntryLayerMask,
    kManagedEntryPropertyName,
    kManagedEntryAnimationCurve,
    kManagedEntryGradient,
    kManagedEntryRectOffset,
    kManagedEntrySByte,
    kManagedEntryUInt16,
    kManagedEntryUInt32,
    kManagedEntryUInt64,
    kManagedEntryDouble,
    kManagedEntryCount
};

// The stored form of an entry's fixed-size values: size in bytes (0: not fixed-size), the width
// of the units a byte-swapped stream reverses (1: none), and whether it is a primitive, the only
// element types of fixed-size buffers. 1- and 2-byte single values are followed by alignment.
struct ManagedEntryLayout
{
    uint8_t size;
    uint8_t swapUnit;
    bool isPrimitive;
};
// A Color32 is four one-byte channels: a swapped stream keeps their order.
inline constexpr ManagedEntryLayout kManagedEntryLayouts[kManagedEntryCount] = {
    {4, 4, true},  {1, 1, true},   {4, 4, true},   {0, 1, false},  {12, 4, false}, {12, 4, false}, {8, 4, false},
    {8, 4, false}, {16, 4, false}, {16, 4, false}, {24, 4, false}, {24, 4, false}, {1, 1, true},   {2, 2, true},
    {8, 8, true},  {2, 2, true},   {16, 4, false}, {16, 4, false}, {16, 4, false}, {64, 4, false}, {4, 1, false},
    {4, 4, false}, {4, 4, false},  {0, 1, false},  {0, 1, false},  {0, 1, false},  {1, 1, true},   {2, 2, true},
    {4, 4, true},  {8, 8, true},   {8, 8, true}};

struct ManagedEntryHandlers
{
    ManagedFieldHandler fieldHandler;
    ManagedFieldHandler arrayHandler;
    ManagedFieldHandler fixedBufferHandler;
};

struct ManagedKindHandlers
{
    // A null field handler leaves fields of that class untransferred by the kind.
    ManagedEntryHandlers entries[kManagedEntryCount];
    // The entry of the immediate-mode GUI's style class, appended only while that module is
    // registered.
    ManagedEntryHandlers guiStyle;
    ManagedFieldHandler callbackHandler;
    ManagedFieldHandler arrayHandler;
    ManagedFieldHandler nestedFieldHandler;
    ManagedFieldHandler nestedArrayHandler;
    ManagedFieldHandler engineObjectFieldHandler;
    ManagedFieldHandler engineObjectArrayHandler;
};

// The handlers of one fixed-size entry; only fixed-size layouts instantiate a kind's templates,
// primitives alone with a fixed-buffer handler.
template <template <size_t Size, size_t SwapUnit> class Handlers, size_t Index>
void FillFixedSizeEntryHandler(ManagedEntryHandlers& entry)
{
    constexpr ManagedEntryLayout layout = kManagedEntryLayouts[Index];
    if constexpr (layout.size != 0)
    {
        using Entry = Handlers<layout.size, layout.swapUnit>;
        ManagedFieldHandler fixedBuffer = nullptr;
        if constexpr (layout.isPrimitive)
            fixedBuffer = &Entry::FixedBuffer;
        entry = {&Entry::Field, &Entry::Array, fixedBuffer};
    }
}

// The fixed-size entries of a kind from its handler templates, indexed by layout; the other
// entries are left to the kind.
template <template <size_t Size, size_t SwapUnit> class Handlers>
void FillFixedSizeEntryHandlers(ManagedEntryHandlers (&entries)[kManagedEntryCount])
{
    [&]<size_t... Index>(std::index_sequence<Index...>)
    {
        (FillFixedSizeEntryHandler<Handlers, Index>(entries[Index]), ...);
    }
    (std::make_index_sequence<kManagedEntryCount>());
}

// The field and array handler of an entry from a struct with static Field and Array handlers.
template <class Handlers> constexpr ManagedEntryHandlers EntryHandlersOf()
{
    return {&Handlers::Field, &Handlers::Array, nullptr};
}

// A kind's table-level handlers from a struct of static handlers: Callback, ArrayCommand,
// NestedObject, NestedArray, ReferenceField and ReferenceArray.
template <class Kind> void SetManagedTableLevelHandlers(ManagedKindHandlers& handlers)
{
    handlers.callbackHandler = &Kind::Callback;
    handlers.arrayHandler = &Kind::ArrayCommand;
    handlers.nestedFieldHandler = &Kind::NestedObject;
    handlers.nestedArrayHandler = &Kind::NestedArray;
    handlers.engineObjectFieldHandler = &Kind::ReferenceField;
    handlers.engineObjectArrayHandler = &Kind::ReferenceArray;
}

// A kind's handlers from a struct of static handlers: the table-level ones, StringField,
// StringArray, the template FixedSizeHandlers, optionally BooleanHandlers, and the entries of the engine-backed classes
// CurveHandlers, GradientHandlers, RectOffsetHandlers and StyleHandlers (each with Field and
// Array).
template <class Kind> ManagedKindHandlers MakeManagedKindHandlers()
{
    ManagedKindHandlers handlers = {};
    handlers.entries[kManagedEntryString] = {&Kind::StringField, &Kind::StringArray, nullptr};
    // A kind without them leaves the engine-backed classes' fields untransferred.
    if constexpr (requires { typename Kind::CurveHandlers; })
    {
        handlers.entries[kManagedEntryAnimationCurve] = EntryHandlersOf<typename Kind::CurveHandlers>();
        handlers.entries[kManagedEntryGradient] = EntryHandlersOf<typename Kind::GradientHandlers>();
        handlers.entries[kManagedEntryRectOffset] = EntryHandlersOf<typename Kind::RectOffsetHandlers>();
        handlers.guiStyle = EntryHandlersOf<typename Kind::StyleHandlers>();
    }
    FillFixedSizeEntryHandlers<Kind::template FixedSizeHandlers>(handlers.entries);
    // A reading kind makes every stored System.Boolean 0 or 1.
    if constexpr (requires { typename Kind::BooleanHandlers; })
        handlers.entries[kManagedEntryBoolean] = {&Kind::BooleanHandlers::Field, &Kind::BooleanHandlers::Array,
                                                  &Kind::BooleanHandlers::FixedBuffer};
    SetManagedTableLevelHandlers<Kind>(handlers);
    return handlers;
}

// Empties the table's entries, appends one per class in table order (the GUI style's last, when
// the immediate-mode GUI is registered) with the kind's handlers, then sets the table-level
// members. Every kind's Fill function goes through it.
void FillManagedHandlerTable(ManagedTransferHandlerTable& table, const ManagedKindHandlers& handlers);

void FillBinaryReadHandlerTable(ManagedTransferHandlerTable& table);
// What the binary read's (kind 1) handler of a command reads, for its compiled steps: the step
// kind and the size of a fixed-size value or element; kManagedReadCommands for any handler that
// only the interpreter runs.
struct ManagedReadShape
{
    ManagedReadStepKind kind;
    uint32_t size;
    // System.Boolean values (kManagedReadFixed, kManagedReadFixedArray): each made 0 or 1.
    bool boolean = false;
};
ManagedReadShape DescribeManagedBinaryRead(const ManagedTransferCommand& command);
void FillBinaryReadSwappedHandlerTable(ManagedTransferHandlerTable& table);
void FillBinaryWriteHandlerTable(ManagedTransferHandlerTable& table);
void FillTypeTreeBuildHandlerTable(ManagedTransferHandlerTable& table);
void FillTypeTreeCheckedReadHandlerTable(ManagedTransferHandlerTable& table);
void FillReferenceRemapHandlerTable(ManagedTransferHandlerTable& table);

// ---- shared handler mechanics ----------------------------------------------------------------
template <typename Transfer> Transfer& FrameTransfer(const ManagedTransferFrame& frame)
{
    return *static_cast<Transfer*>(frame.transfer);
}

ScriptingObjectPtr ManagedObjectAt(const ManagedTransferTarget& target, int32_t offset);
void StoreManagedObjectAt(const ManagedTransferTarget& target, int32_t offset, ScriptingObjectPtr object);

// The object in the field; a null field gets a new object of the field's class with its
// constructor run, stored into the field when store is set.
ManagedTransferTarget GetOrCreateNestedObject(ScriptingFieldPtr field, const ManagedTransferTarget& target, bool store);
// The target of a nested object's commands (the read and write kinds alike).
ManagedTransferTarget NestedManagedTarget(const ManagedTransferCommand& command, const ManagedTransferTarget& target);

// A T[] field, or a List<T> field with its items array and size.
struct ManagedArrayAccess
{
    ScriptingFieldPtr itemsField;
    ManagedTransferTarget holder;
    ScriptingClassPtr elementClass;
    int32_t isList;
    ScriptingFieldPtr listField;
    ManagedTransferTarget owner;

    void Init(const ManagedTransferTarget& target, const ManagedTransferCommand& command);
    ManagedArrayValue Get() const;
    void Set(const ManagedArrayValue& value) const;
};

// What an array command does around its element handler: first replace a missing array with an
// empty one of the element class, afterwards store the value back (unless its count is -1).
struct ManagedArrayCommandMode
{
    bool replaceMissing;
    bool storeBack;
};
// The array command handler of every kind: the element handler runs on the field's array value.
void RunManagedArrayCommand(const ManagedTransferCommand& command, ManagedTransferFrame& frame,
                            ManagedArrayCommandMode mode);
// The read kinds store the result back, the write kind first replaces a missing array.
void RunManagedArrayCommand(const ManagedTransferCommand& command, ManagedTransferFrame& frame, bool isReading);

// The value's array, replaced by a new zeroed one of the element class when its length differs.
void ResizeManagedArray(ManagedArrayValue& value, ScriptingClassPtr elementClass, int32_t count);

// The read kinds, with the values just read for an array of plain values: the array is kept when
// its length is the count, else replaced (ResizeManagedArray); then the values are copied in.
void StoreReadValuesInArray(ManagedArrayValue& value, ScriptingClassPtr elementClass, const void* values, int32_t count,
                            size_t valueSize);
// The read kinds, for a fixed-size buffer: the first min(count, capacity) values land in the
// command's field; the buffer's others keep theirs.
void StoreReadValuesInFixedBuffer(const ManagedTransferCommand& command, const ManagedTransferTarget& target,
                                  const void* values, size_t count, size_t valueSize);

// Moves the cursor past the command's nested commands; returns the first of them.
const ManagedTransferCommand* SkipNestedManagedCommands(const ManagedTransferCommand& command,
                                                        ManagedCommandCursor& cursor);

// The target of element index's commands: a value element in place, a reference element whose
// null slot first receives a new object of the element class (constructor run).
ManagedTransferTarget PrepareNestedArrayElement(ScriptingClassPtr elementClass, const ManagedArrayValue& value,
                                                int32_t index);

// Runs the element commands after the command once per element of the array value; null
// reference elements become new objects stored into the array. Moves the cursor past them.
void RunManagedArrayElementCommands(const ManagedTransferCommand& command, ManagedArrayFrame& frame);

// The managed wrapper of the engine object an instance id read from a stream names, or null (id
// 0, no such object, or an object the declared class of the field or element cannot hold, as
// written data may name). With kTransferOptionThreaded the object is looked up, or loaded, in the
// way a loading thread may.
ScriptingObjectPtr ResolveManagedObjectReference(InstanceID id, uint32_t options, ScriptingClassPtr declaredClass);
// The wrapper when the declared class can hold it, else null; a null class checks nothing.
ScriptingObjectPtr ManagedReferenceOfClass(ScriptingObjectPtr wrapper, ScriptingClassPtr declaredClass);

// Runs the callback on the target (the object, or the value in place); exceptions are logged.
void InvokeManagedCallback(const ManagedTransferCommand& command, const ManagedTransferTarget& target);
// After a style's values are read the managed style re-reads its record: its class's
// "InternalOnAfterDeserialize", when it has one, runs on the object (null: nothing); exceptions
// are logged.
void InvokeManagedStyleAfterDeserialize(ScriptingClassPtr styleClass, ScriptingObjectPtr style);
