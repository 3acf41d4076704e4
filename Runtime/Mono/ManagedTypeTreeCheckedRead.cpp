// The read through a stored type tree: data written by an older or newer version of the script
// class. Each handler looks its field up by name among the stored children of the current node;
// a field that is not stored keeps its value, a basic value stored as another basic type goes
// through the reader's converter, and everything else is matched by name alone. The reader
// positions every value itself and swaps multi-byte values of the other byte order.
#include "Modules/IMGUI/Public/GUIStyle.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Mono/ManagedBinaryReadPrimitives.h"
#include "Runtime/Mono/ManagedNativeValueCopy.h"
#include "Runtime/Mono/ManagedTransferHandlers.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"
#include "Runtime/Serialize/Transfer/TypeTreeCheckedRead.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace
{
using FieldMatch = TypeTreeCheckedRead::FieldMatch;

// Elements that store no bytes at all (nested classes without serialized fields) are refused
// beyond this count; any other element takes at least one byte of what is left.
constexpr int32_t kMaxEmptyElementCount = 1048576;

const char* const kVectorType = CommonStringTable::Name("vector");
const char* const kArrayName = CommonStringTable::Name("Array");
const char* const kDataName = CommonStringTable::Name("data");
const char* const kStringType = CommonStringTable::Name("string");
// Any stored reference type is accepted.
constexpr char kReferenceType[] = "PPtr<$>";
constexpr char kGenericElementType[] = "Generic Mono";

TypeTreeCheckedRead& Reader(const ManagedTransferFrame& frame) { return FrameTransfer<TypeTreeCheckedRead>(frame); }
// The reader, told the former names of the command's field for the field's own BeginTransfer.
TypeTreeCheckedRead& Reader(const ManagedTransferCommand& command, const ManagedTransferFrame& frame)
{
    TypeTreeCheckedRead& reader = Reader(frame);
    reader.SetNextFieldFormerNames(command.formerNames);
    return reader;
}

ManagedArrayValue& ArrayValue(ManagedTransferFrame& frame) { return *static_cast<ManagedArrayFrame&>(frame).value; }

// With the node of an array field current: reads the stored "Array" into elements (resized to
// the stored count, new elements zeroed) through read(elements, count). A count that cannot fit
// in the bytes left reads as empty.
template <typename Elements, typename ReadElements>
void ReadStoredArray(TypeTreeCheckedRead& reader, Elements& elements, const ReadElements& read)
{
    int32_t count = 0;
    if (!reader.BeginArrayTransfer(kArrayName, kArrayName, count))
        return;
    reader.StoredCountFits(count, kMaxEmptyElementCount);
    TransferContainerTraits<Elements>::Resize(elements, static_cast<size_t>(count));
    if (count > 0)
        read(elements.data(), count);
    reader.EndArrayTransfer();
}

// The stored "vector" field of that name into elements; false when it is not stored.
template <typename Elements, typename ReadElements>
bool ReadStoredVector(TypeTreeCheckedRead& reader, const char* name, Elements& elements, const ReadElements& read)
{
    if (reader.BeginTransfer(name, kVectorType, nullptr, true) == FieldMatch::kFieldAbsent)
        return false;
    ReadStoredArray(reader, elements, read);
    reader.EndTransfer();
    return true;
}

// Element by element, each a "data" lookup of its own.
template <typename Form> struct ReadEachElement
{
    TypeTreeCheckedRead& reader;
    template <typename Value> void operator()(Value* elements, int32_t count) const
    {
        for (int32_t index = 0; index < count; ++index)
            Form::Read(reader, kDataName, elements[index]);
    }
};

// ---- forms of the entries' values --------------------------------------------------------------
// A form reads one value of its entry from the stored node of the given name into a native
// value laid out as the managed one; false when the node is not stored. Primitives convert.
template <typename T> struct PrimitiveForm
{
    using Value = T;
    static constexpr bool kIsPrimitive = true;
    static bool Read(TypeTreeCheckedRead& reader, const char* name, Value& value)
    {
        return reader.TransferBasic(name, value, 0);
    }
    // Back to back in one read when stored as the same fixed-size type.
    struct ReadElements
    {
        TypeTreeCheckedRead& reader;
        void operator()(Value* elements, int32_t count) const
        {
            reader.TransferBasicElements(kDataName, elements, count);
        }
    };
};

// A System.Boolean is stored as a byte and holds 0 or 1 only: any other stored byte reads as true.
struct BooleanForm
{
    using Value = uint8_t;
    static constexpr bool kIsPrimitive = true;
    static bool Read(TypeTreeCheckedRead& reader, const char* name, Value& value)
    {
        if (!PrimitiveForm<uint8_t>::Read(reader, name, value))
            return false;
        NormaliseManagedBooleans(&value, 1);
        return true;
    }
    struct ReadElements
    {
        TypeTreeCheckedRead& reader;
        void operator()(Value* elements, int32_t count) const
        {
            PrimitiveForm<uint8_t>::ReadElements{reader}(elements, count);
            NormaliseManagedBooleans(elements, static_cast<size_t>(count));
        }
    };
};

// A node of basic children read in place; a child that is not stored keeps its value.
template <typename Component, size_t Count> struct ComponentsForm
{
    using Value = std::array<Component, Count>;
    static constexpr bool kIsPrimitive = false;
    static bool ReadNamed(TypeTreeCheckedRead& reader, const char* name, const char* typeName,
                          const char* const (&children)[Count], Component* values)
    {
        if (reader.BeginTransfer(name, typeName, nullptr, true) == FieldMatch::kFieldAbsent)
            return false;
        for (size_t index = 0; index < Count; ++index)
            reader.TransferBasic(children[index], values[index], 0);
        reader.EndTransfer();
        return true;
    }
};

template <typename... Names> constexpr size_t CountOf(Names...) { return sizeof...(Names); }

// Defines a components form: its node's type name and its children in the value's memory order.
#define VORUN_COMPONENTS_FORM(FORM, COMPONENT, TYPE_NAME, ...)                                                         \
    struct FORM : ComponentsForm<COMPONENT, CountOf(__VA_ARGS__)>                                                      \
    {                                                                                                                  \
        using ReadElements = ReadEachElement<FORM>;                                                                    \
        static bool Read(TypeTreeCheckedRead& reader, const char* name, Value& value)                                  \
        {                                                                                                              \
            static const char* const kChildren[] = {__VA_ARGS__};                                                      \
            return ReadNamed(reader, name, TYPE_NAME, kChildren, value.data());                                        \
        }                                                                                                              \
    }
VORUN_COMPONENTS_FORM(Vector2Form, float, "Vector2f", "x", "y");
VORUN_COMPONENTS_FORM(Vector3Form, float, "Vector3f", "x", "y", "z");
VORUN_COMPONENTS_FORM(Vector4Form, float, "Vector4f", "x", "y", "z", "w");
VORUN_COMPONENTS_FORM(QuaternionForm, float, "Quaternionf", "x", "y", "z", "w");
VORUN_COMPONENTS_FORM(ColorForm, float, "ColorRGBA", "r", "g", "b", "a");
VORUN_COMPONENTS_FORM(RectForm, float, "Rectf", "x", "y", "width", "height");
// Column-major: element (row r, column c) is stored as "e" r c.
VORUN_COMPONENTS_FORM(Matrix4x4Form, float, "Matrix4x4f", "e00", "e10", "e20", "e30", "e01", "e11", "e21", "e31", "e02",
                      "e12", "e22", "e32", "e03", "e13", "e23", "e33");
VORUN_COMPONENTS_FORM(Vector2IntForm, int32_t, "int2_storage", "x", "y");
VORUN_COMPONENTS_FORM(Vector3IntForm, int32_t, "int3_storage", "x", "y", "z");
VORUN_COMPONENTS_FORM(RectIntForm, int32_t, "RectInt", "x", "y", "width", "height");
VORUN_COMPONENTS_FORM(LayerMaskForm, uint32_t, "BitField", "m_Bits");
VORUN_COMPONENTS_FORM(PropertyNameForm, int32_t, "string", "id");
#undef VORUN_COMPONENTS_FORM

// Two three-component parts, each a node of its own.
template <typename Part, const char* TypeName, const char* FirstName, const char* SecondName> struct PartsForm
{
    using Value = std::array<typename Part::Value::value_type, 6>;
    static constexpr bool kIsPrimitive = false;
    using ReadElements = ReadEachElement<PartsForm>;
    static bool Read(TypeTreeCheckedRead& reader, const char* name, Value& value)
    {
        if (reader.BeginTransfer(name, TypeName, nullptr, true) == FieldMatch::kFieldAbsent)
            return false;
        typename Part::Value first, second;
        std::memcpy(first.data(), value.data(), sizeof(first));
        std::memcpy(second.data(), value.data() + 3, sizeof(second));
        Part::Read(reader, FirstName, first);
        Part::Read(reader, SecondName, second);
        std::memcpy(value.data(), first.data(), sizeof(first));
        std::memcpy(value.data() + 3, second.data(), sizeof(second));
        reader.EndTransfer();
        return true;
    }
};
constexpr char kBoundsType[] = "AABB";
constexpr char kBoundsCenter[] = "m_Center";
constexpr char kBoundsExtent[] = "m_Extent";
constexpr char kBoundsIntType[] = "BoundsInt";
constexpr char kBoundsIntPosition[] = "m_Position";
constexpr char kBoundsIntSize[] = "m_Size";
using BoundsForm = PartsForm<Vector3Form, kBoundsType, kBoundsCenter, kBoundsExtent>;
using BoundsIntForm = PartsForm<Vector3IntForm, kBoundsIntType, kBoundsIntPosition, kBoundsIntSize>;

// One "rgba" value whose four bytes are the channels: data of the other byte order keeps them in
// the stored order r, g, b, a.
struct Color32Form
{
    using Value = uint32_t;
    static constexpr bool kIsPrimitive = false;
    using ReadElements = ReadEachElement<Color32Form>;
    static bool Read(TypeTreeCheckedRead& reader, const char* name, Value& value)
    {
        if (reader.BeginTransfer(name, "ColorRGBA", nullptr, true) == FieldMatch::kFieldAbsent)
            return false;
        ConversionFunction converter = nullptr;
        const int32_t match = reader.BeginTransfer("rgba", BasicTypeName<uint32_t>::kName, &converter);
        if (match > 0)
        {
            const uint32_t stored = reader.ReadCurrentValue<uint32_t>();
            value = reader.SwapsEndian() ? SwapBytes(stored) : stored;
        }
        else if (match == FieldMatch::kFieldOtherType && converter != nullptr)
            converter(&value, reader);
        if (match != FieldMatch::kFieldAbsent)
            reader.EndTransfer();
        reader.EndTransfer();
        return true;
    }
};

// ---- handlers of the value entries -------------------------------------------------------------
template <typename Form> struct FormHandlers
{
    using Value = typename Form::Value;

    static bool ReadVector(TypeTreeCheckedRead& reader, const char* name, dynamic_array<Value>& elements)
    {
        return ReadStoredVector(reader, name, elements, typename Form::ReadElements{reader});
    }

    // The field's memory is the value: children that are not stored keep theirs.
    static void Field(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        uint8_t* address = frame.target.FieldAddress(command.offset);
        Value value;
        std::memcpy(&value, address, sizeof(value));
        if (Form::Read(Reader(command, frame), command.name, value))
            std::memcpy(address, &value, sizeof(value));
    }

    // The managed array is kept when its count is the stored one, else replaced.
    static void Array(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        dynamic_array<Value> elements{MemLabelId(kMemTempAlloc)};
        if (!ReadVector(Reader(command, frame), command.name, elements))
            return;
        StoreReadValuesInArray(ArrayValue(frame), command.elementClass, elements.data(),
                               static_cast<int32_t>(elements.size()), sizeof(Value));
    }

    // min(stored count, capacity) elements land in the buffer; the buffer's others keep theirs.
    static void FixedBuffer(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        dynamic_array<Value> elements{MemLabelId(kMemTempAlloc)};
        if (ReadVector(Reader(command, frame), command.name, elements))
            StoreReadValuesInFixedBuffer(command, frame.target, elements.data(), elements.size(), sizeof(Value));
    }

    static ManagedEntryHandlers Entry() { return {&Field, &Array, Form::kIsPrimitive ? &FixedBuffer : nullptr}; }
};

// ---- values held by managed objects ------------------------------------------------------------
// AnimationCurve, Gradient, RectOffset and the GUI style: the stored node is read by the native
// record's own transfer into a default record, so children that are not stored take the record's
// defaults rather than the object's previous values. The record is then copied into the managed
// object (created when null); a field that is not stored is left untouched.
template <typename Record> struct EngineBackedHandlers
{
    // Matched by name alone; the record's own children are matched by name and type.
    struct RecordForm
    {
        static bool Read(TypeTreeCheckedRead& reader, const char* name, Record& record)
        {
            if (reader.BeginTransfer(name, SerializeTraits<Record>::GetTypeString(), nullptr, true) ==
                FieldMatch::kFieldAbsent)
                return false;
            SerializeTraits<Record>::Transfer(record, reader);
            reader.EndTransfer();
            return true;
        }
    };

    static void Field(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        Record record;
        if (!RecordForm::Read(Reader(command, frame), command.name, record))
            return;
        StoreReadRecordInField(command, frame.target, record);
    }

    // Elements not stored stay default records; null elements become new objects.
    static void Array(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        TypeTreeCheckedRead& reader = Reader(command, frame);
        std::vector<Record> records;
        if (!ReadStoredVector(reader, command.name, records, ReadEachElement<RecordForm>{reader}))
            return;
        StoreReadRecordsInArray(records, ArrayValue(frame), command.elementClass);
    }

    static ManagedEntryHandlers Entry() { return {&Field, &Array, nullptr}; }
};

// ---- strings -----------------------------------------------------------------------------------
struct CheckedReadStrings
{
    // With the "string" node current: its "Array" of "char".
    static void ReadStringChars(TypeTreeCheckedRead& reader, EngineString& text)
    {
        ReadStoredArray(reader, text,
                        [&](char* chars, int32_t count) { reader.TransferBasicElements(kDataName, chars, count); });
    }

    // True when the field counts as read: stored as a string, or as another type (through its
    // converter when there is one, else as an empty string).
    static bool ReadString(TypeTreeCheckedRead& reader, const char* name, EngineString& text)
    {
        ConversionFunction converter = nullptr;
        const int32_t match = reader.BeginTransfer(name, kStringType, &converter);
        if (match == FieldMatch::kFieldAbsent)
            return false;
        if (match > 0)
            ReadStringChars(reader, text);
        else if (converter != nullptr)
            converter(&text, reader);
        reader.EndTransfer();
        return true;
    }
    struct StringElementForm
    {
        static bool Read(TypeTreeCheckedRead& reader, const char* name, EngineString& text)
        {
            return ReadString(reader, name, text);
        }
    };

    // The text ends at its first NUL byte.
    static ScriptingObjectPtr NewManagedString(const EngineString& text)
    {
        return reinterpret_cast<ScriptingObjectPtr>(ScriptingStringNew(text.c_str()));
    }

    static void StringField(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        EngineString text;
        if (ReadString(Reader(command, frame), command.name, text))
            StoreManagedObjectAt(frame.target, command.offset, NewManagedString(text));
    }

    static void StringArray(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        TypeTreeCheckedRead& reader = Reader(command, frame);
        std::vector<EngineString> texts;
        if (!ReadStoredVector(reader, command.name, texts, ReadEachElement<StringElementForm>{reader}))
            return;
        ManagedArrayValue& value = ArrayValue(frame);
        const int32_t count = static_cast<int32_t>(texts.size());
        if (value.count != count)
            ResizeManagedArray(value, command.elementClass, count);
        for (int32_t index = 0; index < count; ++index)
            SetScriptingArrayObjectElement(value.array, index, NewManagedString(texts[index]));
    }
};

// ---- references to engine objects --------------------------------------------------------------
struct CheckedReadReferences
{
    // "m_FileID" and "m_PathID", an instance id once the reader has mapped them.
    static bool ReadObjectReference(TypeTreeCheckedRead& reader, const char* name, InstanceID& id)
    {
        return reader.TransferObjectReference(name, kReferenceType, id);
    }
    struct ReferenceElementForm
    {
        static bool Read(TypeTreeCheckedRead& reader, const char* name, InstanceID& id)
        {
            return ReadObjectReference(reader, name, id);
        }
    };
    // The stored "vector" whose elements are "data" references; false when it is not stored.
    static bool ReadObjectReferenceArray(TypeTreeCheckedRead& reader, const char* name, dynamic_array<InstanceID>& ids)
    {
        return ReadStoredVector(reader, name, ids, ReadEachElement<ReferenceElementForm>{reader});
    }

    static void ReferenceField(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        InstanceID id = kInstanceIDNone;
        if (ReadObjectReference(Reader(command, frame), command.name, id))
            StoreManagedObjectAt(frame.target, command.offset,
                                 ManagedReferenceOfClass(ScriptingWrapperForInstanceID(id), command.klass));
    }

    static void ReferenceArray(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        TypeTreeCheckedRead& reader = Reader(command, frame);
        dynamic_array<InstanceID> ids{MemLabelId(kMemTempAlloc)};
        if (!ReadObjectReferenceArray(reader, command.name, ids))
            return;
        ManagedArrayValue& value = ArrayValue(frame);
        const int32_t count = static_cast<int32_t>(ids.size());
        if (value.count != count)
            ResizeManagedArray(value, command.elementClass, count);
        for (int32_t index = 0; index < count; ++index)
            SetScriptingArrayObjectElement(
                value.array, index,
                ManagedReferenceOfClass(ScriptingWrapperForInstanceID(ids[index]), command.elementClass));
    }
};

// ---- callbacks, arrays, nested objects ---------------------------------------------------------
// The table-level handlers, the engine-object ones among them.
struct Kind : CheckedReadReferences
{
    static void Callback(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        if (command.isAfterDeserialize == 0 ||
            (Reader(frame).GetOptions() & kTransferOptionSkipSerializationCallbacks) != 0)
            return;
        InvokeManagedCallback(command, frame.target);
    }

    static void ArrayCommand(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        RunManagedArrayCommand(command, frame, true);
    }

    // The nested target is derived first, so a null reference field receives a new object even
    // when the stored data lacks it.
    static void NestedObject(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        const ManagedTransferTarget nested = NestedManagedTarget(command, frame.target);
        TypeTreeCheckedRead& reader = Reader(command, frame);
        if (reader.BeginTransfer(command.name, command.typeName, nullptr, true) == FieldMatch::kFieldAbsent)
        {
            SkipNestedManagedCommands(command, *frame.cursor);
            return;
        }
        RunNestedManagedCommands(command, frame, nested);
        reader.EndTransfer();
    }

    // One element's stored "data": the element commands (from first) run against it.
    static void ReadManagedElement(const ManagedTransferCommand& command, ManagedTransferFrame& frame,
                                   const ManagedTransferCommand* first, const char* elementType,
                                   const ManagedTransferTarget& element)
    {
        TypeTreeCheckedRead& reader = Reader(command, frame);
        if (reader.BeginTransfer(kDataName, elementType, nullptr, true) == FieldMatch::kFieldAbsent)
            return;
        ManagedCommandCursor cursor = {first, first, first + command.nestedCount, command.nestedCount,
                                       command.nestedCount};
        RunManagedTransferCommands(cursor, frame.transfer, element);
        reader.EndTransfer();
    }

    // With the array field's node current: the managed array becomes exactly as long as the
    // stored "Array", and each element is read from its stored "data".
    static void ReadManagedElementArray(const ManagedTransferCommand& command, ManagedTransferFrame& frame,
                                        const ManagedTransferCommand* first)
    {
        TypeTreeCheckedRead& reader = Reader(command, frame);
        int32_t count = 0;
        if (!reader.BeginArrayTransfer(kArrayName, kArrayName, count))
            return;
        reader.StoredCountFits(count, kMaxEmptyElementCount);
        ManagedArrayValue& value = ArrayValue(frame);
        ResizeManagedArray(value, command.elementClass, count);
        const char* elementType =
            command.elementClass != nullptr ? ScriptingClassGetName(command.elementClass) : kGenericElementType;
        for (int32_t index = 0; index < count; ++index)
            ReadManagedElement(command, frame, first, elementType,
                               PrepareNestedArrayElement(command.elementClass, value, index));
        reader.EndArrayTransfer();
    }

    static void NestedArray(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        const ManagedTransferCommand* first = SkipNestedManagedCommands(command, *frame.cursor);
        TypeTreeCheckedRead& reader = Reader(command, frame);
        if (reader.BeginTransfer(command.name, command.elementClassName, nullptr, true) == FieldMatch::kFieldAbsent)
            return;
        ReadManagedElementArray(command, frame, first);
        reader.EndTransfer();
    }
};

ManagedKindHandlers MakeTypeTreeCheckedReadHandlers()
{
    ManagedKindHandlers handlers = {};
    ManagedEntryHandlers(&entries)[kManagedEntryCount] = handlers.entries;
    // Char and UInt16 read the same stored values.
    entries[kManagedEntryInt32] = FormHandlers<PrimitiveForm<int32_t>>::Entry();
    entries[kManagedEntryBoolean] = FormHandlers<BooleanForm>::Entry();
    entries[kManagedEntrySingle] = FormHandlers<PrimitiveForm<float>>::Entry();
    entries[kManagedEntryString] = {&CheckedReadStrings::StringField, &CheckedReadStrings::StringArray, nullptr};
    entries[kManagedEntryVector3] = FormHandlers<Vector3Form>::Entry();
    entries[kManagedEntryVector3Int] = FormHandlers<Vector3IntForm>::Entry();
    entries[kManagedEntryVector2] = FormHandlers<Vector2Form>::Entry();
    entries[kManagedEntryVector2Int] = FormHandlers<Vector2IntForm>::Entry();
    entries[kManagedEntryQuaternion] = FormHandlers<QuaternionForm>::Entry();
    entries[kManagedEntryColor] = FormHandlers<ColorForm>::Entry();
    entries[kManagedEntryBounds] = FormHandlers<BoundsForm>::Entry();
    entries[kManagedEntryBoundsInt] = FormHandlers<BoundsIntForm>::Entry();
    entries[kManagedEntryByte] = FormHandlers<PrimitiveForm<uint8_t>>::Entry();
    entries[kManagedEntryInt16] = FormHandlers<PrimitiveForm<int16_t>>::Entry();
    entries[kManagedEntryInt64] = FormHandlers<PrimitiveForm<int64_t>>::Entry();
    entries[kManagedEntryChar] = FormHandlers<PrimitiveForm<uint16_t>>::Entry();
    entries[kManagedEntryVector4] = FormHandlers<Vector4Form>::Entry();
    entries[kManagedEntryRect] = FormHandlers<RectForm>::Entry();
    entries[kManagedEntryRectInt] = FormHandlers<RectIntForm>::Entry();
    entries[kManagedEntryMatrix4x4] = FormHandlers<Matrix4x4Form>::Entry();
    entries[kManagedEntryColor32] = FormHandlers<Color32Form>::Entry();
    entries[kManagedEntryLayerMask] = FormHandlers<LayerMaskForm>::Entry();
    entries[kManagedEntryPropertyName] = FormHandlers<PropertyNameForm>::Entry();
    entries[kManagedEntryAnimationCurve] = EngineBackedHandlers<AnimationCurve>::Entry();
    entries[kManagedEntryGradient] = EngineBackedHandlers<Gradient>::Entry();
    entries[kManagedEntryRectOffset] = EngineBackedHandlers<RectOffset>::Entry();
    entries[kManagedEntrySByte] = FormHandlers<PrimitiveForm<int8_t>>::Entry();
    entries[kManagedEntryUInt16] = FormHandlers<PrimitiveForm<uint16_t>>::Entry();
    entries[kManagedEntryUInt32] = FormHandlers<PrimitiveForm<uint32_t>>::Entry();
    entries[kManagedEntryUInt64] = FormHandlers<PrimitiveForm<uint64_t>>::Entry();
    entries[kManagedEntryDouble] = FormHandlers<PrimitiveForm<double>>::Entry();
    handlers.guiStyle = EngineBackedHandlers<GUIStyle>::Entry();
    SetManagedTableLevelHandlers<Kind>(handlers);
    return handlers;
}
} // namespace

void FillTypeTreeCheckedReadHandlerTable(ManagedTransferHandlerTable& table)
{
    FillManagedHandlerTable(table, MakeTypeTreeCheckedReadHandlers());
}
