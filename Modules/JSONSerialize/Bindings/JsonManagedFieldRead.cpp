#include "Modules/JSONSerialize/Bindings/JsonManagedFieldRead.h"

#include "Modules/IMGUI/Public/GUIStyle.h"
#include "Modules/JSONSerialize/JsonDocumentRead.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Mono/ManagedNativeValueCopy.h"
#include "Runtime/Mono/ManagedTransferHandlers.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace
{
constexpr char kVectorType[] = "vector";
constexpr char kArrayType[] = "Array";
constexpr char kElementName[] = "data";
constexpr char kReferenceType[] = "PPtr<$>";
constexpr char kGenericElementType[] = "Generic Mono";

JsonDocumentRead& Reader(const ManagedTransferFrame& frame) { return FrameTransfer<JsonDocumentRead>(frame); }
ManagedArrayValue& ArrayValue(ManagedTransferFrame& frame) { return *static_cast<ManagedArrayFrame&>(frame).value; }

// The JSON array of that name into elements, each read by read(elements[i]); false when the
// member is absent. A member that is no array reads as an empty one ("Unexpected node type.").
template <typename Element, typename ReadElement>
bool ReadJsonArray(JsonDocumentRead& reader, const char* name, uint32_t metaFlags, std::vector<Element>& elements,
                   const ReadElement& read)
{
    const rapidjson::Value* node = JsonDocumentRead::FindMember(reader.GetCurrentNode(), name);
    if (node == nullptr)
        return false;
    elements.clear();
    int32_t count = 0;
    if (!reader.BeginArray(name, kVectorType, count, metaFlags, 0))
        return true;
    elements.resize(static_cast<size_t>(count));
    for (Element& element : elements)
        read(element);
    reader.EndArray();
    return true;
}

// ---- forms of the entries' values --------------------------------------------------------------
// A form reads one value of its entry from the member of the given name (or, inside an array,
// the next element) into a native value laid out as the managed one; false when absent.
template <typename T> struct PrimitiveForm
{
    using Value = T;
    static constexpr bool kIsPrimitive = true;
    static bool Read(JsonDocumentRead& reader, const char* name, uint32_t metaFlags, Value& value)
    {
        return reader.TransferBasic(name, value, metaFlags);
    }
};

// A value of an engine math type read by that type's own transfer: members that are absent keep
// their values.
template <typename Native> struct NativeForm
{
    using Value = Native;
    static constexpr bool kIsPrimitive = false;
    static bool Read(JsonDocumentRead& reader, const char* name, uint32_t metaFlags, Value& value)
    {
        return reader.Transfer(name, value, metaFlags);
    }
};

// Integer and byte components, each a member of its own.
template <typename Component, size_t Count, const char* TypeName, const char* const* Names> struct ComponentsForm
{
    using Value = std::array<Component, Count>;
    static constexpr bool kIsPrimitive = false;
    static bool Read(JsonDocumentRead& reader, const char* name, uint32_t metaFlags, Value& value)
    {
        if (!reader.BeginField(name, TypeName, metaFlags, value.data()))
            return false;
        for (size_t index = 0; index < Count; ++index)
            reader.TransferBasic(Names[index], value[index], 0);
        reader.EndField();
        return true;
    }
};
constexpr char kInt2Type[] = "int2_storage";
constexpr char kInt3Type[] = "int3_storage";
constexpr char kRectIntType[] = "RectInt";
constexpr char kColor32Type[] = "ColorRGBA";
constexpr char kPropertyNameType[] = "string";
constexpr const char* kRectNames[] = {"x", "y", "width", "height"};
constexpr const char* kPropertyNameNames[] = {"id"};
using Vector2IntForm = ComponentsForm<int32_t, 2, kInt2Type, kVectorComponentNames>;
using Vector3IntForm = ComponentsForm<int32_t, 3, kInt3Type, kVectorComponentNames>;
using RectIntForm = ComponentsForm<int32_t, 4, kRectIntType, kRectNames>;
using Color32Form = ComponentsForm<uint8_t, 4, kColor32Type, kColorComponentNames>;
using PropertyNameForm = ComponentsForm<int32_t, 1, kPropertyNameType, kPropertyNameNames>;

// Two three-component parts, each an object of its own.
template <typename Part, const char* TypeName, const char* FirstName, const char* SecondName> struct PartsForm
{
    using Value = std::array<typename Part::Value, 2>;
    static constexpr bool kIsPrimitive = false;
    static bool Read(JsonDocumentRead& reader, const char* name, uint32_t metaFlags, Value& value)
    {
        if (!reader.BeginField(name, TypeName, metaFlags, value.data()))
            return false;
        Part::Read(reader, FirstName, 0, value[0]);
        Part::Read(reader, SecondName, 0, value[1]);
        reader.EndField();
        return true;
    }
};
constexpr char kBoundsType[] = "AABB";
constexpr char kBoundsCenter[] = "m_Center";
constexpr char kBoundsExtent[] = "m_Extent";
constexpr char kBoundsIntType[] = "BoundsInt";
constexpr char kBoundsIntPosition[] = "m_Position";
constexpr char kBoundsIntSize[] = "m_Size";
using BoundsForm = PartsForm<NativeForm<Vector3f>, kBoundsType, kBoundsCenter, kBoundsExtent>;
using BoundsIntForm = PartsForm<Vector3IntForm, kBoundsIntType, kBoundsIntPosition, kBoundsIntSize>;

// ---- handlers of the value entries -------------------------------------------------------------
template <typename Form> struct FormHandlers
{
    using Value = typename Form::Value;

    static bool ReadElements(JsonDocumentRead& reader, const ManagedTransferCommand& command,
                             std::vector<Value>& elements)
    {
        return ReadJsonArray(reader, command.name, command.metaFlags, elements,
                             [&](Value& element) { Form::Read(reader, kElementName, command.metaFlags, element); });
    }

    // Straight into the field's memory: members that are absent keep their values.
    static void Field(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        uint8_t* address = frame.target.FieldAddress(command.offset);
        Value value;
        std::memcpy(&value, address, sizeof(value));
        if (Form::Read(Reader(frame), command.name, command.metaFlags, value))
            std::memcpy(address, &value, sizeof(value));
    }

    // The managed array is kept when its length is the new count, else replaced.
    static void Array(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        std::vector<Value> elements;
        if (!ReadElements(Reader(frame), command, elements))
            return;
        StoreReadValuesInArray(ArrayValue(frame), command.elementClass, elements.data(),
                               static_cast<int32_t>(elements.size()), sizeof(Value));
    }

    // The first min(count, capacity) elements land in the buffer; the others keep theirs.
    static void FixedBuffer(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        std::vector<Value> elements;
        if (ReadElements(Reader(frame), command, elements))
            StoreReadValuesInFixedBuffer(command, frame.target, elements.data(), elements.size(), sizeof(Value));
    }

    static ManagedEntryHandlers Entry() { return {&Field, &Array, Form::kIsPrimitive ? &FixedBuffer : nullptr}; }
};

// A System.Boolean holds 0 or 1 only.
struct BooleanForm
{
    using Value = uint8_t;
    static constexpr bool kIsPrimitive = true;
    static bool Read(JsonDocumentRead& reader, const char* name, uint32_t metaFlags, Value& value)
    {
        if (!reader.TransferBasic(name, value, metaFlags))
            return false;
        value = value != 0 ? 1 : 0;
        return true;
    }
};

// ---- values held by managed objects ------------------------------------------------------------
// The member is read by the record's own transfer into a default record, so members that are
// absent take the record's defaults, not the object's previous values.
template <typename Record> struct EngineBackedHandlers
{
    static void Field(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        Record record;
        if (Reader(frame).Transfer(command.name, record, command.metaFlags))
            StoreReadRecordInField(command, frame.target, record);
    }

    static void Array(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        JsonDocumentRead& reader = Reader(frame);
        std::vector<Record> records;
        if (!ReadJsonArray(reader, command.name, command.metaFlags, records,
                           [&](Record& record) { reader.Transfer(kElementName, record, 0); }))
            return;
        StoreReadRecordsInArray(records, ArrayValue(frame), command.elementClass);
    }

    static ManagedEntryHandlers Entry() { return {&Field, &Array, nullptr}; }
};

// ---- strings, references, callbacks, arrays, nested objects ------------------------------------
struct Kind
{
    static void StringField(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        JsonDocumentRead& reader = Reader(frame);
        EngineString text;
        if (reader.Transfer(command.name, text, command.metaFlags) && reader.DidReadLastField())
            StoreManagedObjectAt(frame.target, command.offset,
                                 reinterpret_cast<ScriptingObjectPtr>(ScriptingStringNew(text.c_str())));
    }

    static void StringArray(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        JsonDocumentRead& reader = Reader(frame);
        std::vector<EngineString> texts;
        if (!ReadJsonArray(reader, command.name, command.metaFlags, texts,
                           [&](EngineString& text) { reader.Transfer(kElementName, text, 0); }))
            return;
        dynamic_array<EngineString> strings{MemLabelId(kMemTempAlloc)};
        strings.assign(texts.data(), texts.data() + texts.size());
        CopyStringsToManagedArray(strings, ArrayValue(frame), command.elementClass);
    }

    static void ReferenceField(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        JsonDocumentRead& reader = Reader(frame);
        InstanceID id = kInstanceIDNone;
        if (reader.TransferObjectReference(command.name, kReferenceType, id, command.metaFlags))
            StoreManagedObjectAt(frame.target, command.offset,
                                 ResolveManagedObjectReference(id, reader.GetOptions(), command.klass));
    }

    static void ReferenceArray(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        JsonDocumentRead& reader = Reader(frame);
        std::vector<InstanceID> read;
        if (!ReadJsonArray(reader, command.name, command.metaFlags, read,
                           [&](InstanceID& id) { reader.TransferObjectReference(kElementName, kReferenceType, id); }))
            return;
        dynamic_array<InstanceID> ids{MemLabelId(kMemTempAlloc)};
        ids.assign(read.data(), read.data() + read.size());
        CopyIDsToManagedObjectArray(ids, reader.GetOptions(), ArrayValue(frame), command.elementClass);
    }

    static void Callback(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        if (command.isBeforeSerialize != 0 ||
            (Reader(frame).GetOptions() & kTransferOptionSkipSerializationCallbacks) != 0)
            return;
        InvokeManagedCallback(command, frame.target);
    }

    static void ArrayCommand(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        RunManagedArrayCommand(command, frame, true);
    }

    static const char* TypeNameOf(ScriptingClassPtr klass)
    {
        return klass != nullptr ? ScriptingClassGetName(klass) : kGenericElementType;
    }

    // The nested target comes first, so a null class field receives a new instance even when the
    // JSON lacks its member.
    static void NestedObject(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        const ManagedTransferTarget nested = NestedManagedTarget(command, frame.target);
        JsonDocumentRead& reader = Reader(frame);
        if (!reader.BeginField(command.name, TypeNameOf(command.klass), command.metaFlags, nullptr))
        {
            SkipNestedManagedCommands(command, *frame.cursor);
            return;
        }
        RunNestedManagedCommands(command, frame, nested);
        reader.EndField();
    }

    // null: the array becomes empty; an array: exactly as long, each element's commands run on
    // its object; anything else: "Unexpected node type.".
    static void NestedArray(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        const ManagedTransferCommand* first = SkipNestedManagedCommands(command, *frame.cursor);
        JsonDocumentRead& reader = Reader(frame);
        const rapidjson::Value* node = JsonDocumentRead::FindMember(reader.GetCurrentNode(), command.name);
        if (node == nullptr)
            return;
        ManagedArrayValue& value = ArrayValue(frame);
        if (node->IsNull())
        {
            if (value.count != 0)
                ResizeManagedArrayValue(value, command.elementClass, 0);
            return;
        }
        int32_t count = 0;
        if (!reader.BeginArray(command.name, kArrayType, count, command.metaFlags, 0))
            return;
        if (value.count != count)
            ResizeManagedArrayValue(value, command.elementClass, count);
        const char* elementType = TypeNameOf(command.elementClass);
        for (int32_t index = 0; index < count; ++index)
        {
            const ManagedTransferTarget element = ManagedArrayElementTarget(command.elementClass, value, index);
            if (!reader.BeginField(kElementName, elementType, 0, nullptr))
                continue;
            ManagedCommandCursor cursor = {first, first, first + command.nestedCount, command.nestedCount,
                                           command.nestedCount};
            RunManagedTransferCommands(cursor, frame.transfer, element);
            reader.EndField();
        }
        reader.EndArray();
    }
};

ManagedKindHandlers MakeJsonReadHandlers()
{
    ManagedKindHandlers handlers = {};
    ManagedEntryHandlers(&entries)[kManagedEntryCount] = handlers.entries;
    // Char and UInt16 read the same numbers.
    entries[kManagedEntryInt32] = FormHandlers<PrimitiveForm<int32_t>>::Entry();
    entries[kManagedEntryBoolean] = FormHandlers<BooleanForm>::Entry();
    entries[kManagedEntrySingle] = FormHandlers<PrimitiveForm<float>>::Entry();
    entries[kManagedEntryString] = {&Kind::StringField, &Kind::StringArray, nullptr};
    entries[kManagedEntryVector3] = FormHandlers<NativeForm<Vector3f>>::Entry();
    entries[kManagedEntryVector3Int] = FormHandlers<Vector3IntForm>::Entry();
    entries[kManagedEntryVector2] = FormHandlers<NativeForm<Vector2f>>::Entry();
    entries[kManagedEntryVector2Int] = FormHandlers<Vector2IntForm>::Entry();
    entries[kManagedEntryQuaternion] = FormHandlers<NativeForm<Quaternionf>>::Entry();
    entries[kManagedEntryColor] = FormHandlers<NativeForm<ColorRGBAf>>::Entry();
    entries[kManagedEntryBounds] = FormHandlers<BoundsForm>::Entry();
    entries[kManagedEntryBoundsInt] = FormHandlers<BoundsIntForm>::Entry();
    entries[kManagedEntryByte] = FormHandlers<PrimitiveForm<uint8_t>>::Entry();
    entries[kManagedEntryInt16] = FormHandlers<PrimitiveForm<int16_t>>::Entry();
    entries[kManagedEntryInt64] = FormHandlers<PrimitiveForm<int64_t>>::Entry();
    entries[kManagedEntryChar] = FormHandlers<PrimitiveForm<uint16_t>>::Entry();
    entries[kManagedEntryVector4] = FormHandlers<NativeForm<Vector4f>>::Entry();
    entries[kManagedEntryRect] = FormHandlers<NativeForm<Rectf>>::Entry();
    entries[kManagedEntryRectInt] = FormHandlers<RectIntForm>::Entry();
    entries[kManagedEntryMatrix4x4] = FormHandlers<NativeForm<Matrix4x4f>>::Entry();
    entries[kManagedEntryColor32] = FormHandlers<Color32Form>::Entry();
    // A bit field: older data widens bit 5.
    entries[kManagedEntryLayerMask] = FormHandlers<NativeForm<BitField>>::Entry();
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

void FillJsonReadHandlerTable(ManagedTransferHandlerTable& table)
{
    FillManagedHandlerTable(table, MakeJsonReadHandlers());
}
