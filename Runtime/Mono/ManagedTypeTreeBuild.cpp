// The type-tree kind: every command describes its field as type-tree nodes. The shape of a field
// never depends on its value, so arrays are never looked at (empty, null and full arrays give the
// same nodes), serialization callbacks never run and values wrapped by managed objects (curves,
// gradients, offsets, styles) are described from default native records. The only writes to the
// object are the nested objects that were null: they are created and kept in their fields.
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Mono/ManagedTransferHandlers.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilder.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstddef>
#include <utility>

namespace
{
// A node of a field's description. A field's own node takes the command's name and meta flags;
// its children carry their own.
struct NodeShape
{
    enum Form : uint8_t
    {
        kPlain,
        // Begun with BeginArrayTransfer: a "size" child comes first, the byte size is -1.
        kArray,
        // An object reference: "m_FileID" and "m_PathID" children.
        kReference,
    };

    const char* name;
    const char* typeName;
    // A leaf's byte size; inner nodes get the sum of their children from the builder.
    int32_t byteSize;
    // The child is begun with these.
    uint32_t metaFlags;
    // Ored into the node right after its Begin, so that its children inherit them.
    uint32_t ownFlags;
    // 0 keeps the builder's default.
    uint16_t version;
    Form form;
    // Align before the node's End.
    bool alignInside;
    // Align after the node's End (children only).
    bool alignAfter;
    // The value does not lie in place (the managed field holds an object): the children are
    // described without addresses, so no byte offsets are recorded for them.
    bool heldByReference;
    // From the start of the parent's value.
    int32_t offset;
    const NodeShape* children;
    int32_t childCount;
};

constexpr NodeShape Leaf(const char* name, const char* typeName, int32_t byteSize, int32_t offset = 0,
                         uint32_t metaFlags = 0)
{
    NodeShape shape = {};
    shape.name = name;
    shape.typeName = typeName;
    shape.byteSize = byteSize;
    shape.metaFlags = metaFlags;
    shape.offset = offset;
    return shape;
}

template <size_t Count> constexpr NodeShape Inner(const char* typeName, const NodeShape (&children)[Count])
{
    NodeShape shape = {};
    shape.typeName = typeName;
    shape.children = children;
    shape.childCount = static_cast<int32_t>(Count);
    return shape;
}

constexpr NodeShape Compact(NodeShape shape)
{
    shape.ownFlags |= kTransferMetaCompactLayout;
    return shape;
}

constexpr NodeShape Versioned(NodeShape shape, uint16_t version)
{
    shape.version = version;
    return shape;
}

constexpr NodeShape AlignedInside(NodeShape shape)
{
    shape.alignInside = true;
    return shape;
}

constexpr NodeShape AlignedAfter(NodeShape shape)
{
    shape.alignAfter = true;
    return shape;
}

constexpr NodeShape ByReference(NodeShape shape)
{
    shape.heldByReference = true;
    return shape;
}

constexpr NodeShape Child(NodeShape shape, const char* name, int32_t offset = 0)
{
    shape.name = name;
    shape.offset = offset;
    return shape;
}

constexpr NodeShape Reference(const char* name, const char* typeName)
{
    NodeShape shape = Leaf(name, typeName, 0);
    shape.form = NodeShape::kReference;
    return shape;
}

// ---- the nodes of the entries ----------------------------------------------------------------
constexpr NodeShape kInt = Leaf(nullptr, "int", 4);
constexpr NodeShape kUInt8 = Leaf(nullptr, "UInt8", 1);
constexpr NodeShape kFloat = Leaf(nullptr, "float", 4);
constexpr NodeShape kSInt16 = Leaf(nullptr, "SInt16", 2);
constexpr NodeShape kSInt64 = Leaf(nullptr, "SInt64", 8);
constexpr NodeShape kUInt16 = Leaf(nullptr, "UInt16", 2);
constexpr NodeShape kSInt8 = Leaf(nullptr, "SInt8", 1);
constexpr NodeShape kUnsignedInt = Leaf(nullptr, "unsigned int", 4);
constexpr NodeShape kUInt64 = Leaf(nullptr, "UInt64", 8);
constexpr NodeShape kDouble = Leaf(nullptr, "double", 8);

constexpr NodeShape kStringArrayChildren[] = {Leaf("data", "char", 1)};
constexpr NodeShape kStringArray = []
{
    NodeShape shape = Child(Inner("Array", kStringArrayChildren), "Array");
    shape.form = NodeShape::kArray;
    shape.metaFlags = kTransferMetaHideInEditor;
    return shape;
}();
constexpr NodeShape kStringChildren[] = {kStringArray};
constexpr NodeShape kString = ByReference(AlignedInside(Inner("string", kStringChildren)));

constexpr NodeShape kFloatXY[] = {Leaf("x", "float", 4, 0), Leaf("y", "float", 4, 4)};
constexpr NodeShape kFloatXYZ[] = {Leaf("x", "float", 4, 0), Leaf("y", "float", 4, 4), Leaf("z", "float", 4, 8)};
constexpr NodeShape kFloatXYZW[] = {Leaf("x", "float", 4, 0), Leaf("y", "float", 4, 4), Leaf("z", "float", 4, 8),
                                    Leaf("w", "float", 4, 12)};
constexpr NodeShape kIntXY[] = {Leaf("x", "int", 4, 0), Leaf("y", "int", 4, 4)};
constexpr NodeShape kIntXYZ[] = {Leaf("x", "int", 4, 0), Leaf("y", "int", 4, 4), Leaf("z", "int", 4, 8)};
constexpr NodeShape kFloatRGBA[] = {Leaf("r", "float", 4, 0), Leaf("g", "float", 4, 4), Leaf("b", "float", 4, 8),
                                    Leaf("a", "float", 4, 12)};
constexpr NodeShape kFloatRect[] = {Leaf("x", "float", 4, 0), Leaf("y", "float", 4, 4), Leaf("width", "float", 4, 8),
                                    Leaf("height", "float", 4, 12)};
constexpr NodeShape kIntRect[] = {Leaf("x", "int", 4, 0), Leaf("y", "int", 4, 4), Leaf("width", "int", 4, 8),
                                  Leaf("height", "int", 4, 12)};

constexpr NodeShape kVector2 = Compact(Inner("Vector2f", kFloatXY));
constexpr NodeShape kVector3 = Compact(Inner("Vector3f", kFloatXYZ));
constexpr NodeShape kVector4 = Compact(Inner("Vector4f", kFloatXYZW));
constexpr NodeShape kVector2Int = Compact(Inner("int2_storage", kIntXY));
constexpr NodeShape kVector3Int = Compact(Inner("int3_storage", kIntXYZ));
constexpr NodeShape kQuaternion = Compact(Inner("Quaternionf", kFloatXYZW));
constexpr NodeShape kColor = Compact(Inner("ColorRGBA", kFloatRGBA));
constexpr NodeShape kRect = Versioned(Inner("Rectf", kFloatRect), 2);
constexpr NodeShape kRectInt = Inner("RectInt", kIntRect);

constexpr NodeShape kBoundsChildren[] = {Child(kVector3, "m_Center", 0), Child(kVector3, "m_Extent", 12)};
constexpr NodeShape kBounds = Inner("AABB", kBoundsChildren);
constexpr NodeShape kBoundsIntChildren[] = {Child(kVector3Int, "m_Position", 0), Child(kVector3Int, "m_Size", 12)};
constexpr NodeShape kBoundsInt = Inner("BoundsInt", kBoundsIntChildren);

// "eRC" is row R, column C. The leaves follow the managed matrix's memory, its columns one after
// the other, because that is the order in which the binary kinds store the sixteen floats.
constexpr NodeShape MatrixElement(const char* name, int32_t row, int32_t column)
{
    return Leaf(name, "float", 4, (column * 4 + row) * 4);
}
constexpr NodeShape kMatrixElements[] = {
    MatrixElement("e00", 0, 0), MatrixElement("e10", 1, 0), MatrixElement("e20", 2, 0), MatrixElement("e30", 3, 0),
    MatrixElement("e01", 0, 1), MatrixElement("e11", 1, 1), MatrixElement("e21", 2, 1), MatrixElement("e31", 3, 1),
    MatrixElement("e02", 0, 2), MatrixElement("e12", 1, 2), MatrixElement("e22", 2, 2), MatrixElement("e32", 3, 2),
    MatrixElement("e03", 0, 3), MatrixElement("e13", 1, 3), MatrixElement("e23", 2, 3), MatrixElement("e33", 3, 3)};
constexpr NodeShape kMatrix4x4 = Inner("Matrix4x4f", kMatrixElements);

constexpr NodeShape kColor32Children[] = {Leaf("rgba", "unsigned int", 4, 0, kTransferMetaHideInEditor)};
constexpr NodeShape kColor32 = Versioned(Inner("ColorRGBA", kColor32Children), 2);
constexpr NodeShape kLayerMaskChildren[] = {Leaf("m_Bits", "unsigned int", 4, 0, 0x400001)};
constexpr NodeShape kLayerMask = Versioned(Inner("BitField", kLayerMaskChildren), 2);
constexpr NodeShape kPropertyNameChildren[] = {Leaf("id", "int", 4, 0)};
constexpr NodeShape kPropertyName = AlignedInside(Inner("string", kPropertyNameChildren));

constexpr NodeShape kRectOffsetChildren[] = {Leaf("m_Left", "int", 4), Leaf("m_Right", "int", 4),
                                             Leaf("m_Top", "int", 4), Leaf("m_Bottom", "int", 4)};
constexpr NodeShape kRectOffset = ByReference(Inner("RectOffset", kRectOffsetChildren));

constexpr NodeShape kGUIStyleStateChildren[] = {Reference("m_Background", "PPtr<Texture2D>"),
                                                Child(kColor, "m_TextColor")};
constexpr NodeShape kGUIStyleState = Inner("GUIStyleState", kGUIStyleStateChildren);
constexpr NodeShape kGUIStyleChildren[] = {
    AlignedAfter(Child(kString, "m_Name")),
    Child(kGUIStyleState, "m_Normal"),
    Child(kGUIStyleState, "m_Hover"),
    Child(kGUIStyleState, "m_Active"),
    Child(kGUIStyleState, "m_Focused"),
    Child(kGUIStyleState, "m_OnNormal"),
    Child(kGUIStyleState, "m_OnHover"),
    Child(kGUIStyleState, "m_OnActive"),
    Child(kGUIStyleState, "m_OnFocused"),
    Child(kRectOffset, "m_Border"),
    Child(kRectOffset, "m_Margin"),
    Child(kRectOffset, "m_Padding"),
    Child(kRectOffset, "m_Overflow"),
    Reference("m_Font", "PPtr<Font>"),
    Leaf("m_FontSize", "int", 4),
    Leaf("m_FontStyle", "int", 4),
    Leaf("m_Alignment", "int", 4),
    Leaf("m_WordWrap", "bool", 1),
    AlignedAfter(Leaf("m_RichText", "bool", 1)),
    Leaf("m_TextClipping", "int", 4),
    Leaf("m_ImagePosition", "int", 4),
    Child(kVector2, "m_ContentOffset"),
    Leaf("m_FixedWidth", "float", 4),
    Leaf("m_FixedHeight", "float", 4),
    Leaf("m_StretchWidth", "bool", 1),
    AlignedAfter(Leaf("m_StretchHeight", "bool", 1)),
};
constexpr NodeShape kGUIStyle = ByReference(Inner("GUIStyle", kGUIStyleChildren));

// ---- emitting --------------------------------------------------------------------------------
// address: where the value lies in the object being described, or null.
using NodeEmitter = void (*)(TypeTreeBuilder& builder, const char* name, const uint8_t* address, uint32_t metaFlags);

void EmitNode(TypeTreeBuilder& builder, const NodeShape& shape, const char* name, const uint8_t* address,
              uint32_t metaFlags)
{
    if (shape.form == NodeShape::kArray)
        builder.BeginArrayTransfer(name, shape.typeName, nullptr, metaFlags);
    else
        builder.BeginTransfer(name, shape.typeName, address, metaFlags);
    if (shape.ownFlags != 0)
        builder.AddMetaFlags(shape.ownFlags);
    if (shape.version != 0)
        builder.SetVersion(shape.version);
    if (shape.byteSize != 0)
        builder.SetByteSize(shape.byteSize);
    if (shape.form == NodeShape::kReference)
        builder.TransferObjectReferenceFields();
    for (int32_t index = 0; index < shape.childCount; ++index)
    {
        const NodeShape& child = shape.children[index];
        const uint8_t* childAddress = address != nullptr && !shape.heldByReference ? address + child.offset : nullptr;
        EmitNode(builder, child, child.name, childAddress, child.metaFlags);
        if (child.alignAfter)
            builder.Align();
    }
    if (shape.alignInside)
        builder.Align();
    if (shape.form == NodeShape::kArray)
        builder.EndArrayTransfer();
    else
        builder.EndTransfer();
}

template <const NodeShape& Shape>
void EmitShape(TypeTreeBuilder& builder, const char* name, const uint8_t* address, uint32_t metaFlags)
{
    EmitNode(builder, Shape, name, address, metaFlags);
}

// The native record's own type tree, from a default record, under a node of the entry's type.
template <typename Record>
void EmitNativeRecord(TypeTreeBuilder& builder, const char* name, const uint8_t* address, uint32_t metaFlags)
{
    Record record;
    builder.BeginTransfer(name, SerializeTraits<Record>::GetTypeString(), address, metaFlags);
    SerializeTraits<Record>::Transfer(record, builder);
    builder.EndTransfer();
}

// "vector" > "Array" > "data" (the element), then alignment; never looks at the array.
template <typename EmitElement>
void EmitVector(TypeTreeBuilder& builder, const ManagedTransferCommand& command, bool alignAfter,
                EmitElement emitElement)
{
    builder.BeginTransfer(command.name, CommonStringTable::Name("vector"), nullptr, command.metaFlags);
    builder.BeginArrayTransfer(CommonStringTable::Name("Array"), CommonStringTable::Name("Array"), nullptr, 0);
    emitElement(builder);
    builder.EndArrayTransfer();
    builder.Align();
    builder.EndTransfer();
    if (alignAfter)
        builder.Align();
}

TypeTreeBuilder& Builder(const ManagedTransferFrame& frame) { return FrameTransfer<TypeTreeBuilder>(frame); }

// Null without target data: nothing to record an offset for.
const uint8_t* FieldAddressOrNull(const ManagedTransferCommand& command, const ManagedTransferTarget& target)
{
    return target.data != nullptr ? target.FieldAddress(command.offset) : nullptr;
}

// 1- and 2-byte values are followed by alignment.
template <NodeEmitter Emit, bool AlignAfter> struct EntryHandlers
{
    static void Field(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        TypeTreeBuilder& builder = Builder(frame);
        Emit(builder, command.name, FieldAddressOrNull(command, frame.target), command.metaFlags);
        if (AlignAfter)
            builder.Align();
    }
    // Also the fixed-size buffer handler: a buffer is described as an array of its element type.
    static void Array(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        EmitVector(Builder(frame), command, AlignAfter,
                   [](TypeTreeBuilder& builder) { Emit(builder, CommonStringTable::Name("data"), nullptr, 0); });
    }
};

// Each entry's emitter, in table order. Boolean and Byte, Char and UInt16 share theirs, and so
// their handlers.
constexpr NodeEmitter kEntryEmitters[kManagedEntryCount] = {&EmitShape<kInt>,
                                                            &EmitShape<kUInt8>,
                                                            &EmitShape<kFloat>,
                                                            &EmitShape<kString>,
                                                            &EmitShape<kVector3>,
                                                            &EmitShape<kVector3Int>,
                                                            &EmitShape<kVector2>,
                                                            &EmitShape<kVector2Int>,
                                                            &EmitShape<kQuaternion>,
                                                            &EmitShape<kColor>,
                                                            &EmitShape<kBounds>,
                                                            &EmitShape<kBoundsInt>,
                                                            &EmitShape<kUInt8>,
                                                            &EmitShape<kSInt16>,
                                                            &EmitShape<kSInt64>,
                                                            &EmitShape<kUInt16>,
                                                            &EmitShape<kVector4>,
                                                            &EmitShape<kRect>,
                                                            &EmitShape<kRectInt>,
                                                            &EmitShape<kMatrix4x4>,
                                                            &EmitShape<kColor32>,
                                                            &EmitShape<kLayerMask>,
                                                            &EmitShape<kPropertyName>,
                                                            &EmitNativeRecord<AnimationCurve>,
                                                            &EmitNativeRecord<Gradient>,
                                                            &EmitShape<kRectOffset>,
                                                            &EmitShape<kSInt8>,
                                                            &EmitShape<kUInt16>,
                                                            &EmitShape<kUnsignedInt>,
                                                            &EmitShape<kUInt64>,
                                                            &EmitShape<kDouble>};

template <size_t Index> constexpr ManagedEntryHandlers MakeEntryHandlers()
{
    constexpr ManagedEntryLayout layout = kManagedEntryLayouts[Index];
    constexpr bool alignAfter = layout.isPrimitive && layout.size < 4;
    using Handlers = EntryHandlers<kEntryEmitters[Index], alignAfter>;
    return {&Handlers::Field, &Handlers::Array, layout.isPrimitive ? &Handlers::Array : nullptr};
}

// "Generic Mono" when the class cannot be named.
const char* ManagedTypeName(ScriptingClassPtr klass)
{
    const char* name = klass != nullptr ? ScriptingClassGetName(klass) : nullptr;
    return name != nullptr && name[0] != '\0' ? name : CommonStringTable::Name("Generic Mono");
}

// The name the command carries, else the class's.
const char* CommandTypeName(const char* name, ScriptingClassPtr klass)
{
    return name != nullptr && name[0] != '\0' ? name : ManagedTypeName(klass);
}

EngineString ObjectReferenceTypeName(const char* className)
{
    EngineString typeName("PPtr<$", kMemTempAlloc);
    typeName += className;
    typeName += '>';
    return typeName;
}

// The commands of one nested object, run once against a target without data; moves the running
// cursor past them.
void RunElementCommandsOnce(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
{
    ManagedCommandCursor& outer = *frame.cursor;
    const ManagedTransferCommand* first = outer.current;
    outer.current += command.nestedCount;
    outer.remaining = static_cast<int32_t>(outer.end - outer.current);
    ManagedCommandCursor elements = {first, first, first + command.nestedCount, command.nestedCount,
                                     command.nestedCount};
    RunManagedTransferCommands(elements, frame.transfer, {1, nullptr, command.elementClass, -1});
}

struct TypeTreeBuild
{
    // Building a type tree runs neither OnBeforeSerialize nor OnAfterDeserialize.
    static void Callback(const ManagedTransferCommand&, ManagedTransferFrame&) {}

    // The element handlers describe the element type only: the array is neither read, created
    // nor stored back.
    static void ArrayCommand(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        ManagedArrayValue value = {nullptr, -1};
        ManagedArrayFrame arrayFrame;
        static_cast<ManagedTransferFrame&>(arrayFrame) = frame;
        arrayFrame.value = &value;
        command.elementHandler(command, arrayFrame);
    }

    // A null reference-type field of a live object receives a new default object, which stays.
    static void NestedObject(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        TypeTreeBuilder& builder = Builder(frame);
        const ManagedTransferTarget nested = NestedManagedTarget(command, frame.target);
        builder.BeginTransfer(command.name, CommandTypeName(command.typeName, command.klass),
                              FieldAddressOrNull(command, frame.target), command.metaFlags);
        RunNestedManagedCommands(command, frame, nested);
        builder.EndTransfer();
    }

    // A node of the element class's type holding an "Array" of one "data" element of that type.
    static void NestedArray(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        TypeTreeBuilder& builder = Builder(frame);
        builder.BeginTransfer(command.name, CommandTypeName(command.elementClassName, command.elementClass), nullptr,
                              command.metaFlags);
        builder.BeginArrayTransfer(CommonStringTable::Name("Array"), CommonStringTable::Name("Array"), nullptr, 0);
        builder.BeginTransfer(CommonStringTable::Name("data"), ManagedTypeName(command.elementClass), nullptr, 0);
        RunElementCommandsOnce(command, frame);
        builder.EndTransfer();
        builder.EndArrayTransfer();
        builder.EndTransfer();
    }

    static void ReferenceField(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        TypeTreeBuilder& builder = Builder(frame);
        builder.BeginTransfer(command.name,
                              ObjectReferenceTypeName(CommandTypeName(command.typeName, command.klass)).c_str(),
                              FieldAddressOrNull(command, frame.target), command.metaFlags);
        builder.TransferObjectReferenceFields();
        builder.EndTransfer();
    }

    static void ReferenceArray(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        const EngineString typeName = ObjectReferenceTypeName(ManagedTypeName(command.elementClass));
        EmitVector(Builder(frame), command, false,
                   [&](TypeTreeBuilder& builder)
                   {
                       builder.BeginTransfer(CommonStringTable::Name("data"), typeName.c_str(), nullptr, 0);
                       builder.TransferObjectReferenceFields();
                       builder.EndTransfer();
                   });
    }
};

ManagedKindHandlers MakeTypeTreeBuildHandlers()
{
    ManagedKindHandlers handlers = {};
    [&]<size_t... Index>(std::index_sequence<Index...>)
    {
        ((handlers.entries[Index] = MakeEntryHandlers<Index>()), ...);
    }
    (std::make_index_sequence<kManagedEntryCount>());
    using GUIStyleHandlers = EntryHandlers<&EmitShape<kGUIStyle>, false>;
    handlers.guiStyle = {&GUIStyleHandlers::Field, &GUIStyleHandlers::Array, nullptr};
    SetManagedTableLevelHandlers<TypeTreeBuild>(handlers);
    return handlers;
}
} // namespace

void FillTypeTreeBuildHandlerTable(ManagedTransferHandlerTable& table)
{
    FillManagedHandlerTable(table, MakeTypeTreeBuildHandlers());
}
