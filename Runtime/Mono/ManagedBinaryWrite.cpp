// The binary write kind: fields in the layout the binary read kinds read, in the platform's byte
// order, with the OnBeforeSerialize callbacks run first. Temporaries (texts, id lists, records)
// live only for the handler that writes them.
#include "Modules/IMGUI/Public/GUIStyle.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Mono/ManagedNativeValueCopy.h"
#include "Runtime/Mono/ManagedTransferHandlers.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Serialize/Transfer/BinaryStreamWrite.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"

#include <vector>

namespace
{
// The frame has to come from a BinaryStreamWrite pass, because the transfer is fetched from it as
// that type.
BlockCachedWriter& Writer(const ManagedTransferFrame& frame)
{
    return FrameTransfer<BinaryStreamWrite>(frame).GetCachedWriter();
}

struct BinaryWrite
{
    template <size_t Size, size_t SwapUnit> struct FixedSizeHandlers
    {
        // The field's bytes are copied straight from the object's memory, so Size has to match the
        // managed field's layout exactly.
        static void Field(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
        {
            BlockCachedWriter& writer = Writer(frame);
            writer.WriteBytes(frame.target.FieldAddress(command.offset), Size);
            // A one-byte flag at an aligned position thus takes four bytes in the stream; sizes of
            // 4 and more get no alignment step here.
            if (Size < 4)
                writer.Align4();
        }
        // Runs as the element handler of an array command, which supplies the ManagedArrayFrame
        // the cast relies on. Three int32 elements give a count of 3 and 12 bytes; three one-byte
        // elements give the count, 3 bytes and the padding.
        static void Array(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
        {
            const ManagedArrayValue& value = *static_cast<ManagedArrayFrame&>(frame).value;
            BlockCachedWriter& writer = Writer(frame);
            writer.Write(value.count);
            // The elements go out as one block starting at element 0. With a count of 0 the length
            // is 0 and only the count is stored.
            writer.WriteBytes(ScriptingArrayElementPtr(value.array, 0, Size), Size * static_cast<size_t>(value.count));
            writer.Align4();
        }
        // Always the whole buffer: its capacity as the count.
        static void FixedBuffer(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
        {
            // command.klass is the buffer's own struct and Size the size of one element, so a
            // 16-byte struct of int32 elements gives a capacity of 4.
            const int32_t capacity = ScriptingClassArrayElementSize(command.klass) / static_cast<int32_t>(Size);
            BlockCachedWriter& writer = Writer(frame);
            writer.Write(capacity);
            writer.WriteBytes(frame.target.FieldAddress(command.offset), Size * static_cast<size_t>(capacity));
            writer.Align4();
        }
    };

    static void WriteText(BlockCachedWriter& writer, const EngineString& text)
    {
        // The count is in bytes of the converted text, not in characters, and no terminator
        // follows. "one" is stored as 3, its three bytes and one byte of padding.
        writer.Write(static_cast<int32_t>(text.size()));
        writer.WriteBytes(text.c_str(), text.size());
        writer.Align4();
    }

    // A null string is written as the empty text.
    static void StringField(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        WriteText(Writer(frame), ScriptingStringToCore(reinterpret_cast<ScriptingStringPtr>(
                                     ManagedObjectAt(frame.target, command.offset))));
    }

    static void StringArray(const ManagedTransferCommand&, ManagedTransferFrame& frame)
    {
        dynamic_array<EngineString> texts{MemLabelId(kMemTempAlloc)};
        // All texts are converted before the first is written, and the count is taken from the
        // converted list, so the count and the texts that follow agree.
        ManagedStringArrayToVector(texts, *static_cast<ManagedArrayFrame&>(frame).value);
        BlockCachedWriter& writer = Writer(frame);
        writer.Write(static_cast<int32_t>(texts.size()));
        for (const EngineString& text : texts)
            WriteText(writer, text);
        writer.Align4();
    }

    // AnimationCurve, Gradient, RectOffset and the GUI style: the stored form of a copy of the
    // managed object's native record. A null field is written as the record a new object of the
    // class gets from its constructor; that object is not stored.
    template <typename Record> struct EngineBackedHandlers
    {
        static void Field(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
        {
            ScriptingObjectPtr object = ManagedObjectAt(frame.target, command.offset);
            Record record;
            // The record is a local copy, so writing leaves the managed object's own native record
            // alone. For a plain field elementClass is the field's class, which is needed to build
            // the default when the object is null.
            CopyFromManaged(command.elementClass, object, record);
            record.Transfer(FrameTransfer<BinaryStreamWrite>(frame));
        }
        // Null elements are written as default records.
        static void Array(const ManagedTransferCommand&, ManagedTransferFrame& frame)
        {
            std::vector<Record> records;
            // The records are copied out for the whole array first; the count written below is the
            // number of copies.
            CopyManagedArrayToNative(records, *static_cast<ManagedArrayFrame&>(frame).value);
            BinaryStreamWrite& transfer = FrameTransfer<BinaryStreamWrite>(frame);
            transfer.GetCachedWriter().Write(static_cast<int32_t>(records.size()));
            for (Record& record : records)
                record.Transfer(transfer);
            transfer.GetCachedWriter().Align4();
        }
    };
    using CurveHandlers = EngineBackedHandlers<AnimationCurve>;
    using GradientHandlers = EngineBackedHandlers<Gradient>;
    using RectOffsetHandlers = EngineBackedHandlers<RectOffset>;
    using StyleHandlers = EngineBackedHandlers<GUIStyle>;

    static void ReferenceField(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        // The referenced object is not followed: only the instance id behind its wrapper reaches
        // the transfer.
        InstanceID id = GetInstanceIDFromScriptingWrapper(ManagedObjectAt(frame.target, command.offset));
        FrameTransfer<BinaryStreamWrite>(frame).TransferObjectReference(nullptr, nullptr, id);
    }

    static void ReferenceArray(const ManagedTransferCommand&, ManagedTransferFrame& frame)
    {
        // The transfer gets each id from this local list, so the managed array is not changed by
        // the write.
        dynamic_array<InstanceID> ids{MemLabelId(kMemTempAlloc)};
        CopyManagedObjectArrayToIDs(ids, *static_cast<ManagedArrayFrame&>(frame).value);
        BinaryStreamWrite& transfer = FrameTransfer<BinaryStreamWrite>(frame);
        transfer.GetCachedWriter().Write(static_cast<int32_t>(ids.size()));
        for (InstanceID& id : ids)
            transfer.TransferObjectReference(nullptr, nullptr, id);
        transfer.GetCachedWriter().Align4();
    }

    static void Callback(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        // The command list holds a command for OnBeforeSerialize ahead of the fields and one for
        // OnAfterDeserialize behind them. A write acts on the first kind only, and on neither when
        // the transfer options skip callbacks.
        if (command.isBeforeSerialize == 0 ||
            (FrameTransfer<BinaryStreamWrite>(frame).GetOptions() & kTransferOptionSkipSerializationCallbacks) != 0)
            return;
        InvokeManagedCallback(command, frame.target);
    }

    static void ArrayCommand(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        // This is the handler of the array command itself; the handlers that write a count and
        // elements are reached through the command's elementHandler.
        RunManagedArrayCommand(command, frame, false);
    }

    static void NestedObject(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        // The nested object's own commands directly follow this command in the list, and they run
        // against the nested object instead of the outer one.
        RunNestedManagedCommands(command, frame, NestedManagedTarget(command, frame.target));
    }

    static void NestedArray(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        ManagedArrayFrame& arrayFrame = static_cast<ManagedArrayFrame&>(frame);
        // The count has to come before the element commands run, since each element writes its
        // fields straight into the same stream. Two nested objects give a 2, the fields of the
        // first, then the fields of the second.
        Writer(frame).Write(arrayFrame.value->count);
        RunManagedArrayElementCommands(command, arrayFrame);
    }
};
} // namespace

void FillBinaryWriteHandlerTable(ManagedTransferHandlerTable& table)
{
    // The handlers are picked up from BinaryWrite as a template argument, so its member names and
    // signatures are part of the contract with MakeManagedKindHandlers.
    FillManagedHandlerTable(table, MakeManagedKindHandlers<BinaryWrite>());
}
