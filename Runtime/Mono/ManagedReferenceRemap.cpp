// The reference remap kind: only fields that can hold engine object references are visited (the
// references-only list). A reference field is stored back after every pass, so one whose object
// is gone ends null; arrays are replaced by empty ones and stored back only when the pass writes
// back. OnBeforeSerialize runs before the references are visited, OnAfterDeserialize (writing
// passes only) after they were rewritten. Nothing is reported.
#include "Runtime/Mono/ManagedReferenceRemap.h"

#include "Modules/IMGUI/Public/GUIStyle.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Mono/ManagedNativeValueCopy.h"
#include "Runtime/Mono/ManagedTransferHandlers.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Serialize/Transfer/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"

#include <type_traits>
#include <vector>

namespace
{
// Keeps a command's nonzero meta flags on the transfer's flag stack for its scope.
class ScopedRemapFlags
{
  public:
    ScopedRemapFlags(ReferenceRemapTransfer& transfer, uint32_t metaFlags)
        : m_Transfer(metaFlags != 0 ? &transfer : nullptr)
    {
        if (m_Transfer != nullptr)
            m_Transfer->PushFlags(metaFlags);
    }
    ~ScopedRemapFlags()
    {
        if (m_Transfer != nullptr)
            m_Transfer->PopFlags();
    }
    ScopedRemapFlags(const ScopedRemapFlags&) = delete;
    ScopedRemapFlags& operator=(const ScopedRemapFlags&) = delete;

  private:
    ReferenceRemapTransfer* m_Transfer;
};

ReferenceRemapTransfer& Remap(const ManagedTransferFrame& frame)
{
    return FrameTransfer<ReferenceRemapTransfer>(frame);
}

// A field or element never receives an object that its declared class cannot hold: a mapped id of
// another class ends null, as one that no longer resolves does.
ScriptingObjectPtr ResolveReferenceOfClass(InstanceID id, const ReferenceRemapTransfer& transfer,
                                           ScriptingClassPtr declaredClass)
{
    return ResolveManagedObjectReference(id, transfer.GetOptions(), declaredClass);
}

// AnimationCurve, Gradient, RectOffset and the GUI style: the native record is copied out of the
// managed object and back, so a null field or element receives a new object holding a default
// record. Only the style holds references: its textures and font are visited in between, with
// the command's meta flags pushed around the style (or around the whole list of styles).
template <typename Record> struct EngineBackedHandlers
{
    static constexpr bool kHoldsReferences = std::is_same_v<Record, GUIStyle>;

    static void Field(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        if (frame.target.data == nullptr)
            return;
        ScriptingObjectPtr object = ManagedObjectAt(frame.target, command.offset);
        Record record;
        CopyFromManaged(command.elementClass, object, record);
        if constexpr (kHoldsReferences)
        {
            ReferenceRemapTransfer& transfer = Remap(frame);
            const ScopedRemapFlags flags(transfer, command.metaFlags);
            RemapGUIStyleReferences(record, transfer);
        }
        CopyToManaged(command.elementClass, record, object);
        StoreManagedObjectAt(frame.target, command.offset, object);
    }

    // The same array remains: its length does not change.
    static void Array(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        ManagedArrayValue& value = *static_cast<ManagedArrayFrame&>(frame).value;
        if (value.array == nullptr || value.count <= 0)
            return;
        std::vector<Record> records;
        CopyManagedArrayToNative(records, value);
        if constexpr (kHoldsReferences)
        {
            ReferenceRemapTransfer& transfer = Remap(frame);
            const ScopedRemapFlags flags(transfer, command.metaFlags);
            for (Record& record : records)
                RemapGUIStyleReferences(record, transfer);
        }
        CopyNativeArrayToManaged(records, value, command.elementClass);
    }
};

struct ReferenceRemap
{
    // Primitives, strings and plain value types hold no references.
    template <size_t Size, size_t SwapUnit> struct FixedSizeHandlers
    {
        static void Field(const ManagedTransferCommand&, ManagedTransferFrame&) {}
        static void Array(const ManagedTransferCommand&, ManagedTransferFrame&) {}
        static void FixedBuffer(const ManagedTransferCommand&, ManagedTransferFrame&) {}
    };
    static void StringField(const ManagedTransferCommand&, ManagedTransferFrame&) {}
    static void StringArray(const ManagedTransferCommand&, ManagedTransferFrame&) {}
    using CurveHandlers = EngineBackedHandlers<AnimationCurve>;
    using GradientHandlers = EngineBackedHandlers<Gradient>;
    using RectOffsetHandlers = EngineBackedHandlers<RectOffset>;
    using StyleHandlers = EngineBackedHandlers<GUIStyle>;

    static void ReferenceField(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        if (frame.target.data == nullptr)
            return;
        ReferenceRemapTransfer& transfer = Remap(frame);
        InstanceID id = GetInstanceIDFromScriptingWrapper(ManagedObjectAt(frame.target, command.offset));
        RemapInstanceID(transfer, id, command.metaFlags);
        StoreManagedObjectAt(frame.target, command.offset, ResolveReferenceOfClass(id, transfer, command.klass));
    }

    // The same array keeps its elements' places: element i becomes the object of the i-th id.
    static void ReferenceArray(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        const ManagedArrayValue& value = *static_cast<ManagedArrayFrame&>(frame).value;
        if (value.array == nullptr || value.count <= 0)
            return;
        ReferenceRemapTransfer& transfer = Remap(frame);
        dynamic_array<InstanceID> ids{MemLabelId(kMemTempAlloc)};
        ids.resize_uninitialized(static_cast<size_t>(value.count));
        for (int32_t index = 0; index < value.count; ++index)
            ids[static_cast<size_t>(index)] =
                GetInstanceIDFromScriptingWrapper(GetScriptingArrayObjectElement(value.array, index));
        RemapInstanceIDArray(transfer, ids, command.metaFlags);
        for (int32_t index = 0; index < value.count; ++index)
            SetScriptingArrayObjectElement(
                value.array, index,
                ResolveReferenceOfClass(ids[static_cast<size_t>(index)], transfer, command.elementClass));
    }

    static void Callback(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        const ReferenceRemapTransfer& transfer = Remap(frame);
        const bool runs = command.isAfterDeserialize != 0
                              ? transfer.IsWriteBack()
                              : (transfer.GetOptions() & kTransferOptionSkipSerializationCallbacks) == 0;
        if (runs)
            InvokeManagedCallback(command, frame.target);
    }

    // A missing array is visited as an empty one, and stored so only by a pass that writes back.
    static void ArrayCommand(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        RunManagedArrayCommand(command, frame, ManagedArrayCommandMode{true, Remap(frame).IsWriteBack()});
    }

    static void NestedObject(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        const ManagedTransferTarget nested = NestedManagedTarget(command, frame.target);
        const ScopedRemapFlags flags(Remap(frame), command.metaFlags);
        RunNestedManagedCommands(command, frame, nested);
    }

    // The array is neither resized nor replaced; null reference elements become new objects.
    static void NestedArray(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        const ScopedRemapFlags flags(Remap(frame), command.metaFlags);
        RunManagedArrayElementCommands(command, static_cast<ManagedArrayFrame&>(frame));
    }
};
} // namespace

void RemapInstanceID(ReferenceRemapTransfer& transfer, InstanceID& id, uint32_t metaFlags)
{
    transfer.TransferObjectReference(nullptr, nullptr, id, metaFlags);
}

void RemapInstanceIDArray(ReferenceRemapTransfer& transfer, dynamic_array<InstanceID>& ids, uint32_t metaFlags)
{
    const ScopedRemapFlags flags(transfer, metaFlags);
    for (InstanceID& id : ids)
        RemapInstanceID(transfer, id, 0);
}

void RemapGUIStyleReferences(GUIStyle& style, ReferenceRemapTransfer& transfer)
{
    for (GUIStyleState& state : style.m_States)
        RemapInstanceID(transfer, state.background, 0);
    RemapInstanceID(transfer, style.m_Font, 0);
}

void FillReferenceRemapHandlerTable(ManagedTransferHandlerTable& table)
{
    FillManagedHandlerTable(table, MakeManagedKindHandlers<ReferenceRemap>());
}
