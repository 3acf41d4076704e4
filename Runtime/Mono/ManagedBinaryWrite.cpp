// The binary write kind: fields in the layout the binary read kinds read, in the platform's byte
// order, with the OnBeforeSerialize callbacks run first.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Mono/ManagedTransferHandlers.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Serialize/BinaryStreamWrite.h"
#include "Runtime/Serialize/TransferOptions.h"

namespace
{
BlockCachedWriter& Writer(const ManagedTransferFrame& frame)
{
    return FrameTransfer<BinaryStreamWrite>(frame).GetCachedWriter();
}

struct BinaryWrite
{
    template <size_t Size, size_t SwapUnit> struct FixedSizeHandlers
    {
        static void Field(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
        {
            BlockCachedWriter& writer = Writer(frame);
            writer.WriteBytes(frame.target.FieldAddress(command.offset), Size);
            if (Size < 4)
                writer.Align4();
        }
        static void Array(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
        {
            const ManagedArrayValue& value = *static_cast<ManagedArrayFrame&>(frame).value;
            BlockCachedWriter& writer = Writer(frame);
            writer.Write(value.count);
            writer.WriteBytes(ScriptingArrayElementPtr(value.array, 0, Size), Size * static_cast<size_t>(value.count));
            writer.Align4();
        }
        // Always the whole buffer: its capacity as the count.
        static void FixedBuffer(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
        {
            const int32_t capacity = ScriptingClassArrayElementSize(command.klass) / static_cast<int32_t>(Size);
            BlockCachedWriter& writer = Writer(frame);
            writer.Write(capacity);
            writer.WriteBytes(frame.target.FieldAddress(command.offset), Size * static_cast<size_t>(capacity));
            writer.Align4();
        }
    };

    static void WriteString(BlockCachedWriter& writer, ScriptingStringPtr string)
    {
        const EngineString text = ScriptingStringToCore(string);
        writer.Write(static_cast<int32_t>(text.size()));
        writer.WriteBytes(text.c_str(), text.size());
        writer.Align4();
    }

    static void StringField(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        WriteString(Writer(frame), reinterpret_cast<ScriptingStringPtr>(ManagedObjectAt(frame.target, command.offset)));
    }

    static void StringArray(const ManagedTransferCommand&, ManagedTransferFrame& frame)
    {
        const ManagedArrayValue& value = *static_cast<ManagedArrayFrame&>(frame).value;
        BlockCachedWriter& writer = Writer(frame);
        writer.Write(value.count);
        for (int32_t index = 0; index < value.count; ++index)
            WriteString(writer,
                        reinterpret_cast<ScriptingStringPtr>(GetScriptingArrayObjectElement(value.array, index)));
        writer.Align4();
    }

    static void WriteReference(BinaryStreamWrite& transfer, ScriptingObjectPtr wrapper)
    {
        InstanceID id = GetInstanceIDFromScriptingWrapper(wrapper);
        transfer.TransferObjectReference(nullptr, nullptr, id);
    }

    static void ReferenceField(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        WriteReference(FrameTransfer<BinaryStreamWrite>(frame), ManagedObjectAt(frame.target, command.offset));
    }

    static void ReferenceArray(const ManagedTransferCommand&, ManagedTransferFrame& frame)
    {
        const ManagedArrayValue& value = *static_cast<ManagedArrayFrame&>(frame).value;
        BinaryStreamWrite& transfer = FrameTransfer<BinaryStreamWrite>(frame);
        transfer.GetCachedWriter().Write(value.count);
        for (int32_t index = 0; index < value.count; ++index)
            WriteReference(transfer, GetScriptingArrayObjectElement(value.array, index));
        transfer.GetCachedWriter().Align4();
    }

    static void Callback(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        if (command.isBeforeSerialize == 0 ||
            (FrameTransfer<BinaryStreamWrite>(frame).GetOptions() & kTransferOptionSkipSerializationCallbacks) != 0)
            return;
        InvokeManagedCallback(command, frame.target);
    }

    static void ArrayCommand(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        RunManagedArrayCommand(command, frame, false);
    }

    static void NestedObject(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        RunNestedManagedCommands(command, frame, NestedManagedTarget(command, frame.target));
    }

    static void NestedArray(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        ManagedArrayFrame& arrayFrame = static_cast<ManagedArrayFrame&>(frame);
        Writer(frame).Write(arrayFrame.value->count);
        RunManagedArrayElementCommands(command, arrayFrame);
    }
};
} // namespace

void FillBinaryWriteHandlerTable(ManagedTransferHandlerTable& table)
{
    FillManagedHandlerTable(table, MakeManagedKindHandlers<BinaryWrite>());
}
