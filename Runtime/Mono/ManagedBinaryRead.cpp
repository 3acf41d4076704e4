// The binary read kinds: kind 1 reads the layout the write kind writes in the platform's byte
// order, kind 2 the same layout with every multi-byte number byte-swapped. Counts from the
// stream are checked against the bytes left before anything is allocated. Temporaries (texts,
// id lists, records) live only for the handler that reads them.
#include "Modules/IMGUI/Public/GUIStyle.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Mono/ManagedBinaryReadPrimitives.h"
#include "Runtime/Mono/ManagedNativeValueCopy.h"
#include "Runtime/Mono/ManagedTransferHandlers.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialize/Transfer/BinaryStreamRead.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

namespace
{
// Returns the transfer's own cached reader by reference, so bytes taken through it move the same
// position that ReadCount and the record readers continue from.
BlockCachedReader& Reader(const ManagedTransferFrame& frame)
{
    return FrameTransfer<BinaryStreamRead>(frame).GetCachedReader();
}

// The minimum must not exceed what one element really takes in the stream, or valid data would be
// refused. A lower value only loosens the check: with 1, a count is held to the bytes left,
// however large the elements are. Callers size their storage from the result, so the count has to
// be read before they allocate.
template <bool Swapped> int32_t ReadCount(const ManagedTransferFrame& frame, size_t minElementSize)
{
    return ReadManagedCount<Swapped>(FrameTransfer<BinaryStreamRead>(frame), minElementSize);
}

// The byte-swapped counterpart of BinaryStreamRead for the records that transfer themselves
// (curves, gradients, rect offsets, styles): every multi-byte number is read and reversed on its
// own; counts are checked by the stream it reads from.
class SwappedRecordRead : public TransferBase<SwappedRecordRead>
{
  public:
    // Keeps a reference to the stream and has no position of its own, so it must not outlive the
    // stream, and reads made through either of them follow on from one another.
    explicit SwappedRecordRead(BinaryStreamRead& transfer) : m_Transfer(transfer) {}

    static constexpr bool IsReading() { return true; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsRemapping() { return false; }
    static constexpr bool kFillsEveryBasicElement = true;
    static constexpr bool IsBuildingTypeTree() { return false; }
    uint32_t GetOptions() const { return m_Transfer.GetOptions(); }
    // The version is ignored, so a record that sets one reads the same way as a record that
    // doesn't.
    void SetVersion(int32_t) {}
    void Align() { Reader().Align4(); }

    // Both numbers are read whatever the options say, because the 12 bytes (4 for the file, 8 for
    // the path) must be consumed for the next field to start in the right place. The pair is
    // mapped to an instance id only under kTransferOptionFileData; otherwise the first number is
    // itself the id and the second is dropped.
    bool TransferObjectReference(const char*, const char*, InstanceID& id, uint32_t = 0)
    {
        const int32_t fileID = ReadManagedInt32<true>(Reader());
        int64_t pathID = 0;
        ReadManagedBytes<true>(Reader(), &pathID, sizeof(pathID), sizeof(pathID));
        id = (GetOptions() & kTransferOptionFileData) != 0 ? FileIDAndPathIDToInstanceID({fileID, pathID}) : fileID;
        return true;
    }

    // TransferBase primitives.
    template <typename T> bool TransferBasic(const char*, T& value, uint32_t)
    {
        ReadManagedBytes<true>(Reader(), &value, sizeof(T), sizeof(T));
        return true;
    }
    // Nothing is stored around a field, so names are not checked and fields are matched purely by
    // the order in which the record asks for them.
    bool BeginField(const char*, const char*, uint32_t, const void*) { return true; }
    void EndField() {}
    // The count has to be swapped before it is checked: a stored 3 read without the swap is
    // 50331648. The result tells the record whether the count was accepted.
    bool BeginArray(const char*, const char*, int32_t& count, uint32_t, size_t minElementSize)
    {
        count = ReadManagedInt32<true>(Reader());
        return m_Transfer.CountFits(count, minElementSize);
    }
    // Arrays are padded to a 4-byte boundary, so five one-byte elements are followed by three
    // bytes that must be skipped before the next number.
    void EndArray() { Reader().Align4(); }
    // Reads all elements in one call and then reverses each on its own: three floats are one
    // 12-byte read and three 4-byte reversals. One-byte elements are left as they are.
    template <typename T> bool TransferBasicElements(const char*, T* elements, int32_t count)
    {
        ReadManagedBytes<true>(Reader(), elements, sizeof(T) * static_cast<size_t>(count), sizeof(T));
        return true;
    }

  private:
    BlockCachedReader& Reader() { return m_Transfer.GetCachedReader(); }

    BinaryStreamRead& m_Transfer;
};

// Every stored record of an engine-backed class takes at least 16 bytes.
constexpr size_t kMinStoredRecordSize = 16;

template <bool Swapped> struct Kind
{
    // Size is the bytes of a whole value and SwapUnit the bytes of one number inside it. A 12-byte
    // value made of three floats needs a unit of 4, so that each float is reversed in place and
    // their order is kept. Without swapping, the unit has no effect.
    template <size_t Size, size_t SwapUnit> struct FixedSizeHandlers
    {
        static void Field(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
        {
            BlockCachedReader& reader = Reader(frame);
            ReadManagedBytes<Swapped>(reader, frame.target.FieldAddress(command.offset), Size, SwapUnit);
            // One- and two-byte fields are padded in the stream: a 2-byte field at offset 8 ends
            // at 10, and the next read starts at 12. Larger sizes skip the call.
            if (Size < 4)
                reader.Align4();
        }
        // Reads into the array value's storage once its length matches the count.
        static void Array(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
        {
            // The cast holds only for a ManagedArrayFrame, so the Array handlers belong in a
            // command's elementHandler, not in its handler. The value is taken by reference
            // because a resize must reach the code that owns the frame.
            ManagedArrayValue& value = *static_cast<ManagedArrayFrame&>(frame).value;
            const int32_t count = ReadCount<Swapped>(frame, Size);
            if (value.count != count)
                ResizeManagedArray(value, command.elementClass, count);
            BlockCachedReader& reader = Reader(frame);
            // The element address is taken after the resize, which may have replaced the array.
            // When the length already matched, the existing array is overwritten in place and
            // whoever holds it sees the new elements.
            ReadManagedBytes<Swapped>(reader, ScriptingArrayElementPtr(value.array, 0, Size),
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
            // All stored elements are read, even those that won't fit, so that the stream ends up
            // past the whole array. Reading just the part that fits would leave the next field
            // starting inside this one.
            dynamic_array<uint8_t> elements{MemLabelId(kMemTempAlloc)};
            elements.resize_uninitialized(Size * static_cast<size_t>(count));
            ReadManagedBytes<Swapped>(reader, elements.data(), elements.size(), SwapUnit);
            reader.Align4();
            // The class's element size is here the byte size of the whole buffer. With 4-byte
            // elements and a 32-byte buffer the capacity is 8: a stored count of 10 reads 40 bytes
            // and copies 32, while a count of 3 copies 12 and leaves the last five elements as
            // they were.
            const int32_t capacity = ScriptingClassArrayElementSize(command.klass) / static_cast<int32_t>(Size);
            std::memcpy(frame.target.FieldAddress(command.offset), elements.data(),
                        Size * static_cast<size_t>(std::min(count, capacity)));
        }
    };

    // System.Boolean: the one-byte handlers, each stored byte then made 0 or 1.
    struct BooleanHandlers
    {
        using Bytes = FixedSizeHandlers<1, 1>;

        static void Field(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
        {
            Bytes::Field(command, frame);
            NormaliseManagedBooleans(static_cast<uint8_t*>(frame.target.FieldAddress(command.offset)), 1);
        }
        static void Array(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
        {
            Bytes::Array(command, frame);
            const ManagedArrayValue& value = *static_cast<ManagedArrayFrame&>(frame).value;
            // An empty array has no element 0 whose address could be taken.
            if (value.count > 0)
                NormaliseManagedBooleans(static_cast<uint8_t*>(ScriptingArrayElementPtr(value.array, 0, 1)),
                                         static_cast<size_t>(value.count));
        }
        static void FixedBuffer(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
        {
            Bytes::FixedBuffer(command, frame);
            // Covers the whole buffer, not just the elements read, since the stored count isn't
            // known here. Elements the stream didn't supply keep their truth value, and a second
            // pass over 0 or 1 changes nothing.
            NormaliseManagedBooleans(static_cast<uint8_t*>(frame.target.FieldAddress(command.offset)),
                                     static_cast<size_t>(ScriptingClassArrayElementSize(command.klass)));
        }
    };

    // Consumes the length, the bytes and the padding: from an aligned position, a 5-byte text
    // takes 4 + 5 + 3 = 12 bytes. A refused length comes back as 0 and gives an empty text.
    static EngineString ReadText(const ManagedTransferFrame& frame)
    {
        const int32_t length = ReadCount<Swapped>(frame, 1);
        EngineString text(kMemTempAlloc);
        text.resize(static_cast<size_t>(length));
        BlockCachedReader& reader = Reader(frame);
        reader.ReadBytes(text.data(), static_cast<size_t>(length));
        reader.Align4();
        return text;
    }

    // Unlike the texts of StringArray, this one goes straight to the slot, and a slot whose string
    // already holds the same text keeps that string object.
    static void StringField(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        ReadManagedText<Swapped>(FrameTransfer<BinaryStreamRead>(frame), frame.target.FieldAddress(command.offset));
    }

    static void StringArray(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        // Even an empty text stores its 4-byte length, so that is the least an element can take,
        // and the reserve below is bounded by the bytes left.
        const int32_t count = ReadCount<Swapped>(frame, sizeof(int32_t));
        dynamic_array<EngineString> texts{MemLabelId(kMemTempAlloc)};
        texts.reserve(static_cast<size_t>(count));
        for (int32_t index = 0; index < count; ++index)
            texts.push_back(ReadText(frame));
        Reader(frame).Align4();
        VectorToManagedStringArray(texts, *static_cast<ManagedArrayFrame&>(frame).value, command.elementClass);
    }

    static uint32_t Options(const ManagedTransferFrame& frame)
    {
        return FrameTransfer<BinaryStreamRead>(frame).GetOptions();
    }

    // Calls read with the kind's reader of records that transfer themselves: the stream itself,
    // or for kind 2 its swapping counterpart.
    template <typename Read> static void WithRecordReader(const ManagedTransferFrame& frame, Read read)
    {
        BinaryStreamRead& transfer = FrameTransfer<BinaryStreamRead>(frame);
        if constexpr (Swapped)
        {
            SwappedRecordRead swapped(transfer);
            read(swapped);
        }
        else
        {
            read(transfer);
        }
    }
    template <typename Record> static void ReadRecord(const ManagedTransferFrame& frame, Record& record)
    {
        WithRecordReader(frame, [&](auto& reader) { record.Transfer(reader); });
    }

    // AnimationCurve, Gradient, RectOffset and the GUI style: the stored form into a default
    // native record, which is then copied into the managed object's own (created when null).
    template <typename Record> struct EngineBackedHandlers
    {
        static void Field(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
        {
            // A new record for each read means that nothing of the managed object's previous state
            // can mix with what the stream supplies.
            Record record;
            ReadRecord(frame, record);
            StoreReadRecordInField(command, frame.target, record);
        }
        static void Array(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
        {
            ManagedArrayValue& value = *static_cast<ManagedArrayFrame&>(frame).value;
            // The records are constructed before the first is read, so the count check is what
            // bounds that allocation: with 160 bytes left, at most 10 records are accepted.
            const int32_t count = ReadCount<Swapped>(frame, kMinStoredRecordSize);
            std::vector<Record> records(static_cast<size_t>(count));
            for (Record& record : records)
                ReadRecord(frame, record);
            // Runs after the last record, so that the stream is aligned for the next command
            // before the records are stored.
            Reader(frame).Align4();
            StoreReadRecordsInArray(records, value, command.elementClass);
        }
    };

    static InstanceID ReadInstanceID(const ManagedTransferFrame& frame)
    {
        // Starts from the none id, so the value is defined before the reader fills it.
        InstanceID id = kInstanceIDNone;
        WithRecordReader(frame, [&](auto& reader) { reader.TransferObjectReference(nullptr, nullptr, id); });
        return id;
    }

    static void ReferenceField(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        StoreManagedObjectAt(frame.target, command.offset,
                             ResolveManagedObjectReference(ReadInstanceID(frame), Options(frame), command.klass));
    }

    static void ReferenceArray(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        // A stored reference is a 4-byte and an 8-byte number, so 12 bytes is the exact element
        // size and not just a lower bound.
        const int32_t count = ReadCount<Swapped>(frame, sizeof(int32_t) + sizeof(int64_t));
        dynamic_array<InstanceID> ids{MemLabelId(kMemTempAlloc)};
        // The ids are left unset here because the loop below assigns each of them before they are
        // used.
        ids.resize_uninitialized(static_cast<size_t>(count));
        for (InstanceID& id : ids)
            id = ReadInstanceID(frame);
        Reader(frame).Align4();
        CopyIDsToManagedObjectArray(ids, Options(frame), *static_cast<ManagedArrayFrame&>(frame).value,
                                    command.elementClass);
    }

    using CurveHandlers = EngineBackedHandlers<AnimationCurve>;
    using GradientHandlers = EngineBackedHandlers<Gradient>;
    using RectOffsetHandlers = EngineBackedHandlers<RectOffset>;
    using StyleHandlers = EngineBackedHandlers<GUIStyle>;

    // Takes no bytes from the stream, so returning early can't shift the reads that follow.
    // Commands for callbacks other than the after-deserialize one are passed over, as are all
    // callbacks when the skip option is set.
    static void Callback(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        if (command.isAfterDeserialize == 0 || (Options(frame) & kTransferOptionSkipSerializationCallbacks) != 0)
            return;
        InvokeManagedCallback(command, frame.target);
    }

    static void ArrayCommand(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        RunManagedArrayCommand(command, frame, true);
    }

    // The object has no header bytes of its own. Its commands read on from the same stream, and
    // only the target they write to changes.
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
        // The array must have its final length before the element commands run, because they write
        // into its elements.
        ResizeManagedArray(*arrayFrame.value, command.elementClass, count);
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

namespace
{
using Plain = Kind<false>;

// The field and array handler of every fixed-size layout, with its size.
struct FixedSizeHandlerSizes
{
    // Slots whose layout has size 0 hold null here and in the array table, and 0 as their size.
    ManagedFieldHandler field[kManagedEntryCount];
    ManagedFieldHandler array[kManagedEntryCount];
    uint32_t size[kManagedEntryCount];
};

// The index is a template argument because the layout picks which handler is instantiated, so it
// has to be known at compile time.
template <size_t Index> void AddFixedSizeHandlerSize(FixedSizeHandlerSizes& sizes)
{
    constexpr ManagedEntryLayout layout = kManagedEntryLayouts[Index];
    if constexpr (layout.size != 0)
    {
        using Entry = Plain::FixedSizeHandlers<layout.size, layout.swapUnit>;
        sizes.field[Index] = &Entry::Field;
        sizes.array[Index] = &Entry::Array;
        sizes.size[Index] = layout.size;
    }
}

const FixedSizeHandlerSizes& GetFixedSizeHandlerSizes()
{
    // Built on the first call and constant afterwards; the language makes this initialisation
    // happen once even when several threads arrive together.
    static const FixedSizeHandlerSizes s_Sizes = []
    {
        FixedSizeHandlerSizes sizes = {};
        // Expands to one AddFixedSizeHandlerSize call for each table index.
        [&]<size_t... Index>(std::index_sequence<Index...>) { (AddFixedSizeHandlerSize<Index>(sizes), ...); }
        (std::make_index_sequence<kManagedEntryCount>());
        return sizes;
    }();
    return s_Sizes;
}

// Finds a handler by its address. Layouts with equal size and swap unit share one handler, so the
// first match may belong to another entry, but its size is the same. A null or unlisted handler
// gives 0.
uint32_t FixedSizeOf(ManagedFieldHandler handler, const ManagedFieldHandler (&handlers)[kManagedEntryCount])
{
    const FixedSizeHandlerSizes& sizes = GetFixedSizeHandlerSizes();
    for (size_t index = 0; index < kManagedEntryCount; ++index)
        if (handler != nullptr && handlers[index] == handler)
            return sizes.size[index];
    return 0;
}
} // namespace

// Compares against the handlers of the unswapped kind, so a command filled for the swapped kind
// ends as kManagedReadCommands. So do curves, gradients, lists, callbacks, and arrays of strings
// or references. A float field, for example, is found in the field table and gives
// kManagedReadFixed with size 4.
ManagedReadShape DescribeManagedBinaryRead(const ManagedTransferCommand& command)
{
    const FixedSizeHandlerSizes& sizes = GetFixedSizeHandlerSizes();
    using Booleans = Plain::BooleanHandlers;
    // Booleans have handlers of their own that aren't in the size tables, so they are recognised
    // here, with the third value set to tell them from plain bytes.
    if (command.handler == &Booleans::Field)
        return {kManagedReadFixed, 1, true};
    if (command.handler == &Plain::ArrayCommand && command.elementHandler == &Booleans::Array &&
        !ScriptingClassIsCorlibList(command.klass))
        return {kManagedReadFixedArray, 1, true};
    if (const uint32_t size = FixedSizeOf(command.handler, sizes.field); size != 0)
        return {kManagedReadFixed, size};
    if (command.handler == &Plain::StringField)
        return {kManagedReadText, 0};
    if (command.handler == &Plain::ReferenceField)
        return {kManagedReadReference, 0};
    // Only value types qualify; a nested object of a reference class falls through to
    // kManagedReadCommands.
    if (command.handler == &Plain::NestedObject && command.isValueType != 0)
        return {kManagedReadValueStruct, 0};
    // Lists run through the same ArrayCommand handler as arrays, so the class has to be tested to
    // keep them out of this shape.
    if (command.handler == &Plain::ArrayCommand && !ScriptingClassIsCorlibList(command.klass))
        if (const uint32_t size = FixedSizeOf(command.elementHandler, sizes.array); size != 0)
            return {kManagedReadFixedArray, size};
    return {kManagedReadCommands, 0};
}
