// The binary read kinds: kind 1 reads the layout the write kind writes in the platform's byte
// order, kind 2 the same layout with every multi-byte number byte-swapped. Counts from the
// stream are checked against the bytes left before anything is allocated.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Mono/ManagedTransferHandlers.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Serialize/BinaryStreamRead.h"
#include "Runtime/Serialize/TransferOptions.h"

#include <algorithm>
#include <cstring>

namespace
{
// Elements that store no data at all (nested classes without serialized fields) are refused
// beyond this count; any other element takes at least one byte of what is left.
constexpr int32_t kMaxEmptyElementCount = 1048576;

BlockCachedReader& Reader(const ManagedTransferFrame& frame)
{
    return FrameTransfer<BinaryStreamRead>(frame).GetCachedReader();
}

void SwapUnits(uint8_t* bytes, size_t size, size_t unit)
{
    if (unit < 2)
        return;
    for (size_t start = 0; start + unit <= size; start += unit)
        std::reverse(bytes + start, bytes + start + unit);
}

template <bool Swapped> void ReadBytes(BlockCachedReader& reader, void* destination, size_t size, size_t unit)
{
    reader.ReadBytes(destination, size);
    if (Swapped)
        SwapUnits(static_cast<uint8_t*>(destination), size, unit);
}

template <bool Swapped> int32_t ReadInt32(BlockCachedReader& reader)
{
    int32_t value = 0;
    ReadBytes<Swapped>(reader, &value, sizeof(value), sizeof(value));
    return value;
}

// A checked element count; 0 after a refusal, which the stream reports.
template <bool Swapped> int32_t ReadCount(const ManagedTransferFrame& frame, size_t minElementSize)
{
    BinaryStreamRead& transfer = FrameTransfer<BinaryStreamRead>(frame);
    int32_t count = ReadInt32<Swapped>(transfer.GetCachedReader());
    // A count past the cap is refused as a negative one would be.
    if (minElementSize == 0 && count > kMaxEmptyElementCount)
        count = -1;
    transfer.CountFits(count, minElementSize);
    return count;
}

template <bool Swapped> struct Kind
{
    template <size_t Size, size_t SwapUnit> struct FixedSizeHandlers
    {
        static void Field(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
        {
            BlockCachedReader& reader = Reader(frame);
            ReadBytes<Swapped>(reader, frame.target.FieldAddress(command.offset), Size, SwapUnit);
            if (Size < 4)
                reader.Align4();
        }
        // Reads into the array value's storage once its length matches the count.
        static void Array(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
        {
            ManagedArrayValue& value = *static_cast<ManagedArrayFrame&>(frame).value;
            const int32_t count = ReadCount<Swapped>(frame, Size);
            if (value.count != count)
                ResizeManagedArrayValue(value, command.elementClass, count);
            BlockCachedReader& reader = Reader(frame);
            ReadBytes<Swapped>(reader, ScriptingArrayElementPtr(value.array, 0, Size),
                               Size * static_cast<size_t>(count), SwapUnit);
            reader.Align4();
        }
        // min(count, capacity) elements land in the buffer; the rest of the stream's are dropped.
        static void FixedBuffer(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
        {
            const int32_t count = ReadCount<Swapped>(frame, Size);
            BlockCachedReader& reader = Reader(frame);
            // An empty or failed count leaves the buffer as it was; no empty element storage (a null
            // pointer) reaches the reader or memcpy.
            if (count <= 0)
            {
                reader.Align4();
                return;
            }
            dynamic_array<uint8_t> elements{MemLabelId(kMemTempAlloc)};
            elements.resize_uninitialized(Size * static_cast<size_t>(count));
            ReadBytes<Swapped>(reader, elements.data(), elements.size(), SwapUnit);
            reader.Align4();
            const int32_t capacity = ScriptingClassArrayElementSize(command.klass) / static_cast<int32_t>(Size);
            std::memcpy(frame.target.FieldAddress(command.offset), elements.data(),
                        Size * static_cast<size_t>(std::min(count, capacity)));
        }
    };

    // The text ends at its first NUL byte.
    static ScriptingStringPtr ReadString(const ManagedTransferFrame& frame)
    {
        const int32_t length = ReadCount<Swapped>(frame, 1);
        dynamic_array<char> text{MemLabelId(kMemTempAlloc)};
        text.resize_initialized(static_cast<size_t>(length) + 1, '\0');
        BlockCachedReader& reader = Reader(frame);
        reader.ReadBytes(text.data(), static_cast<size_t>(length));
        reader.Align4();
        return ScriptingStringNew(text.data());
    }

    static void StringField(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        StoreManagedObjectAt(frame.target, command.offset, reinterpret_cast<ScriptingObjectPtr>(ReadString(frame)));
    }

    static void StringArray(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        ManagedArrayValue& value = *static_cast<ManagedArrayFrame&>(frame).value;
        const int32_t count = ReadCount<Swapped>(frame, sizeof(int32_t));
        if (value.count != count)
            ResizeManagedArrayValue(value, command.elementClass, count);
        for (int32_t index = 0; index < count; ++index)
            SetScriptingArrayObjectElement(value.array, index, reinterpret_cast<ScriptingObjectPtr>(ReadString(frame)));
        Reader(frame).Align4();
    }

    // Kind 1 takes the back-end's own reference read; kind 2 swaps the file id and the path id.
    static ScriptingObjectPtr ReadReference(const ManagedTransferFrame& frame)
    {
        BinaryStreamRead& transfer = FrameTransfer<BinaryStreamRead>(frame);
        InstanceID id = kInstanceIDNone;
        if (!Swapped)
            transfer.TransferObjectReference(nullptr, nullptr, id);
        else
        {
            BlockCachedReader& reader = transfer.GetCachedReader();
            int32_t fileID = ReadInt32<true>(reader);
            int64_t pathID = 0;
            ReadBytes<true>(reader, &pathID, sizeof(pathID), sizeof(pathID));
            id = (transfer.GetOptions() & kTransferOptionFileData) != 0 ? FileIDAndPathIDToInstanceID({fileID, pathID})
                                                                        : fileID;
        }
        return ResolveManagedObjectReference(id, transfer.GetOptions());
    }

    static void ReferenceField(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        StoreManagedObjectAt(frame.target, command.offset, ReadReference(frame));
    }

    static void ReferenceArray(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        ManagedArrayValue& value = *static_cast<ManagedArrayFrame&>(frame).value;
        const int32_t count = ReadCount<Swapped>(frame, sizeof(int32_t) + sizeof(int64_t));
        if (value.count != count)
            ResizeManagedArrayValue(value, command.elementClass, count);
        for (int32_t index = 0; index < count; ++index)
            SetScriptingArrayObjectElement(value.array, index, ReadReference(frame));
        Reader(frame).Align4();
    }

    static void Callback(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        if (command.isAfterDeserialize == 0 ||
            (FrameTransfer<BinaryStreamRead>(frame).GetOptions() & kTransferOptionSkipSerializationCallbacks) != 0)
            return;
        InvokeManagedCallback(command, frame.target);
    }

    static void ArrayCommand(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        RunManagedArrayCommand(command, frame, true);
    }

    static void NestedObject(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        RunNestedManagedCommands(command, frame, NestedManagedTarget(command, frame.target));
    }

    // Whether an element of the nested commands stores anything: every command but callbacks and
    // nested-object headers takes at least one byte.
    static size_t NestedElementMinSize(const ManagedTransferCommand& command, const ManagedTransferFrame& frame)
    {
        const ManagedTransferCommand* first = frame.cursor->current;
        for (const ManagedTransferCommand* at = first; at != first + command.nestedCount; ++at)
            if (at->callbackMethod == nullptr && at->handler != &NestedObject)
                return 1;
        return 0;
    }

    static void NestedArray(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        ManagedArrayFrame& arrayFrame = static_cast<ManagedArrayFrame&>(frame);
        const int32_t count = ReadCount<Swapped>(frame, NestedElementMinSize(command, frame));
        ResizeManagedArrayValue(*arrayFrame.value, command.elementClass, count);
        RunManagedArrayElementCommands(command, arrayFrame);
    }
};
} // namespace

void FillBinaryReadHandlerTable(ManagedTransferHandlerTable& table)
{
    FillManagedHandlerTable(table, MakeManagedKindHandlers<Kind<false>>());
}

void FillBinaryReadSwappedHandlerTable(ManagedTransferHandlerTable& table)
{
    FillManagedHandlerTable(table, MakeManagedKindHandlers<Kind<true>>());
}
