#pragma once
// How each value entry of the managed-object field transfer appears in JSON, for the read and the
// write kind alike: a form moves one value, laid out as the managed one, to or from the member of
// the given name (or, inside an array, the next element). Reading answers false when the member
// is absent.
#include "Modules/IMGUI/Public/GUIStyle.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/ManagedTransferHandlers.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialize/Transfer/BitFieldTransfer.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace JsonManagedFieldForms
{
template <typename T> struct PrimitiveForm
{
    using Value = T;
    static constexpr bool kIsPrimitive = true;
    template <typename TransferFunction>
    static bool Transfer(TransferFunction& transfer, const char* name, uint32_t metaFlags, Value& value)
    {
        return transfer.TransferBasic(name, value, metaFlags);
    }
};

// A value of an engine math type through that type's own transfer: members absent from what is
// read keep their values.
template <typename Native> struct NativeForm
{
    using Value = Native;
    static constexpr bool kIsPrimitive = false;
    template <typename TransferFunction>
    static bool Transfer(TransferFunction& transfer, const char* name, uint32_t metaFlags, Value& value)
    {
        return transfer.Transfer(name, value, metaFlags);
    }
};

// Integer and byte components, each a member of its own.
template <typename Component, size_t Count, const char* TypeName, const char* const* Names> struct ComponentsForm
{
    using Value = std::array<Component, Count>;
    static constexpr bool kIsPrimitive = false;
    template <typename TransferFunction>
    static bool Transfer(TransferFunction& transfer, const char* name, uint32_t metaFlags, Value& value)
    {
        if (!transfer.BeginField(name, TypeName, metaFlags, value.data()))
            return false;
        for (size_t index = 0; index < Count; ++index)
            transfer.TransferBasic(Names[index], value[index], 0);
        transfer.EndField();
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
    template <typename TransferFunction>
    static bool Transfer(TransferFunction& transfer, const char* name, uint32_t metaFlags, Value& value)
    {
        if (!transfer.BeginField(name, TypeName, metaFlags, value.data()))
            return false;
        Part::Transfer(transfer, FirstName, 0, value[0]);
        Part::Transfer(transfer, SecondName, 0, value[1]);
        transfer.EndField();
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

// A System.Boolean holds 0 or 1 only; other bytes read become 1.
struct BooleanForm
{
    using Value = uint8_t;
    static constexpr bool kIsPrimitive = true;
    template <typename TransferFunction>
    static bool Transfer(TransferFunction& transfer, const char* name, uint32_t metaFlags, Value& value)
    {
        if (!transfer.TransferBasic(name, value, metaFlags))
            return false;
        if constexpr (TransferFunction::IsReading())
            value = value != 0 ? 1 : 0;
        return true;
    }
};

inline constexpr char kVectorType[] = "vector";
inline constexpr char kArrayType[] = "Array";
inline constexpr char kReferenceType[] = "PPtr<$>";
inline constexpr char kElementName[] = "data";

// The type name of a nested object's node: its class's name, or "Generic Mono" without one.
inline const char* TypeNameOf(ScriptingClassPtr klass)
{
    return klass != nullptr ? ScriptingClassGetName(klass) : "Generic Mono";
}

// A nested object's node around its commands. Its target comes first, so a null class field
// receives a new instance even when reading finds no member.
template <typename Transfer>
void TransferNestedObject(Transfer& transfer, const ManagedTransferCommand& command, ManagedTransferFrame& frame)
{
    const ManagedTransferTarget nested = NestedManagedTarget(command, frame.target);
    if (!transfer.BeginField(command.name, TypeNameOf(command.klass), command.metaFlags, nullptr))
    {
        SkipNestedManagedCommands(command, *frame.cursor);
        return;
    }
    RunNestedManagedCommands(command, frame, nested);
    transfer.EndField();
}

// Runs the nested commands from `first` on each element of the array, each inside an element node
// named after the element class; a null class element becomes a new instance first.
template <typename Transfer>
void TransferNestedArrayElements(Transfer& transfer, const ManagedTransferCommand& command, ManagedTransferFrame& frame,
                                 const ManagedTransferCommand* first, const ManagedArrayValue& value)
{
    const char* elementType = TypeNameOf(command.elementClass);
    for (int32_t index = 0; index < value.count; ++index)
    {
        const ManagedTransferTarget element = PrepareNestedArrayElement(command.elementClass, value, index);
        if (!transfer.BeginField(kElementName, elementType, 0, nullptr))
            continue;
        ManagedCommandCursor cursor = {first, first, first + command.nestedCount, command.nestedCount,
                                       command.nestedCount};
        RunManagedTransferCommands(cursor, frame.transfer, element);
        transfer.EndField();
    }
}

// The value entries of both kinds: FormHandlers<Form> for the values held in place,
// RecordHandlers<Record> for the engine-backed classes. Char and UInt16 are the same numbers.
template <template <typename> class FormHandlers, template <typename> class RecordHandlers>
void FillJsonValueEntries(ManagedKindHandlers& handlers)
{
    ManagedEntryHandlers(&entries)[kManagedEntryCount] = handlers.entries;
    entries[kManagedEntryInt32] = FormHandlers<PrimitiveForm<int32_t>>::Entry();
    entries[kManagedEntryBoolean] = FormHandlers<BooleanForm>::Entry();
    entries[kManagedEntrySingle] = FormHandlers<PrimitiveForm<float>>::Entry();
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
    entries[kManagedEntryAnimationCurve] = RecordHandlers<AnimationCurve>::Entry();
    entries[kManagedEntryGradient] = RecordHandlers<Gradient>::Entry();
    entries[kManagedEntryRectOffset] = RecordHandlers<RectOffset>::Entry();
    entries[kManagedEntrySByte] = FormHandlers<PrimitiveForm<int8_t>>::Entry();
    entries[kManagedEntryUInt16] = FormHandlers<PrimitiveForm<uint16_t>>::Entry();
    entries[kManagedEntryUInt32] = FormHandlers<PrimitiveForm<uint32_t>>::Entry();
    entries[kManagedEntryUInt64] = FormHandlers<PrimitiveForm<uint64_t>>::Entry();
    entries[kManagedEntryDouble] = FormHandlers<PrimitiveForm<double>>::Entry();
    handlers.guiStyle = RecordHandlers<GUIStyle>::Entry();
}
} // namespace JsonManagedFieldForms
