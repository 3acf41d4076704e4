/*
 * Writes managed fields as JSON through a table of handlers, picked by the kind of value and by
 * its shape: single field, array or fixed buffer. A handler gets the field's command and the
 * transfer frame, takes the JsonDocumentWrite out of the frame, copies the managed value into a
 * native one and passes it on under the command's name. Array handlers read their array from the
 * frame and share one loop that opens and closes the JSON array, except for nested objects, whose
 * commands run again per element. FillJsonWriteHandlerTable builds the entries and puts them into
 * the caller's table.
 */
#include "Modules/JSONSerialize/Bindings/JsonManagedFieldWrite.h"

#include "Modules/JSONSerialize/Bindings/JsonManagedFieldForms.h"
#include "Modules/JSONSerialize/JsonDocumentWrite.h"
#include "Runtime/Mono/ManagedNativeValueCopy.h"
#include "Runtime/Mono/ManagedTransferHandlers.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"

#include <cstring>
#include <vector>

namespace
{
using namespace JsonManagedFieldForms;

// The frame does not carry the transfer's type, so these handlers fit only a run started with a
// JsonDocumentWrite, as SerializeManagedObjectToJson starts it.
JsonDocumentWrite& Writer(const ManagedTransferFrame& frame) { return FrameTransfer<JsonDocumentWrite>(frame); }
// An unchecked downcast: the frame must really be a ManagedArrayFrame, so this may be called only
// from handlers that run for an array.
const ManagedArrayValue& WriteArrayValue(ManagedTransferFrame& frame)
{
    return *static_cast<ManagedArrayFrame&>(frame).value;
}

// A JSON array of that name holding count elements, each written by write(i).
template <typename WriteElement>
void WriteJsonArray(JsonDocumentWrite& writer, const char* name, uint32_t metaFlags, int32_t count,
                    const WriteElement& write)
{
    // EndArray pairs only with a BeginArray that returned true; after false neither the elements
    // nor the end are written.
    if (!writer.BeginArray(name, kVectorType, count, metaFlags, 0))
        return;
    // A count of 0 skips the loop but still opens and closes the array, which gives [] in the
    // text.
    for (int32_t index = 0; index < count; ++index)
        write(index);
    writer.EndArray();
}

// The handlers for one value form. The form supplies the native Value type, the Transfer call that
// writes it and kIsPrimitive, so a new form needs no handler code here.
template <typename Form> struct WriteFormHandlers
{
    using Value = typename Form::Value;

    // Copied out first: field memory need not be aligned for the value.
    static void WriteValueAt(JsonDocumentWrite& writer, const char* name, uint32_t metaFlags, const void* address)
    {
        Value value;
        std::memcpy(&value, address, sizeof(value));
        Form::Transfer(writer, name, metaFlags, value);
    }

    static void Field(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        WriteValueAt(Writer(frame), command.name, command.metaFlags, frame.target.FieldAddress(command.offset));
    }

    static void Array(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        const ManagedArrayValue& value = WriteArrayValue(frame);
        JsonDocumentWrite& writer = Writer(frame);
        // The elements get the field's own meta flags again, but the shared element name in place
        // of the field's name.
        WriteJsonArray(writer, command.name, command.metaFlags, value.count,
                       [&](int32_t index)
                       {
                           WriteValueAt(writer, kElementName, command.metaFlags,
                                        ScriptingArrayElementPtr(value.array, index, sizeof(Value)));
                       });
    }

    // Always the whole buffer.
    static void FixedBuffer(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        // The length is worked out from sizes: a buffer of four Int32 takes 16 bytes, and 16 / 4
        // gives 4 elements. sizeof(Value) must therefore equal the size of the managed element.
        const int32_t capacity = ScriptingClassArrayElementSize(command.klass) / static_cast<int32_t>(sizeof(Value));
        const uint8_t* buffer = frame.target.FieldAddress(command.offset);
        JsonDocumentWrite& writer = Writer(frame);
        // The elements lie inside the field itself, with no array object to ask, so the address is
        // computed: element 3 of an Int32 buffer is 12 bytes past the field's start.
        WriteJsonArray(writer, command.name, command.metaFlags, capacity,
                       [&](int32_t index) {
                           WriteValueAt(writer, kElementName, command.metaFlags,
                                        buffer + sizeof(Value) * static_cast<size_t>(index));
                       });
    }

    // Fixed-size buffers can hold only primitive types, so other forms leave that slot null.
    static ManagedEntryHandlers Entry() { return {&Field, &Array, Form::kIsPrimitive ? &FixedBuffer : nullptr}; }
};

// A copy of the managed object's native record; a null field is written as the record a new
// object of the class gets from its constructor, and that object is not stored.
template <typename Record> struct EngineBackedWriteHandlers
{
    static void Field(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        ScriptingObjectPtr object = ManagedObjectAt(frame.target, command.offset);
        Record record;
        // The class comes from the command and not from the object, because a null object has no
        // class to ask.
        CopyFromManaged(command.elementClass, object, record);
        Writer(frame).Transfer(command.name, record, command.metaFlags);
    }

    // Null elements are written as default records.
    static void Array(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        std::vector<Record> records;
        // The managed elements are first copied into native records, and the count written is that
        // of the copies.
        CopyManagedArrayToNative(records, WriteArrayValue(frame));
        JsonDocumentWrite& writer = Writer(frame);
        // The command's meta flags go to the array alone; the records are transferred with the
        // default flags.
        WriteJsonArray(writer, command.name, command.metaFlags, static_cast<int32_t>(records.size()),
                       [&](int32_t index) { writer.Transfer(kElementName, records[static_cast<size_t>(index)]); });
    }

    static ManagedEntryHandlers Entry() { return {&Field, &Array, nullptr}; }
};

// The handlers that depend on no value form. SetManagedTableLevelHandlers receives this struct as
// a type and can reach its handlers only by their names, so a renamed member no longer fits.
struct WriteKind
{
    // A null string is written as the empty text.
    static void StringField(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        EngineString text =
            ScriptingStringToCore(reinterpret_cast<ScriptingStringPtr>(ManagedObjectAt(frame.target, command.offset)));
        Writer(frame).Transfer(command.name, text, command.metaFlags);
    }

    static void StringArray(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        // The strings are held under the temporary memory label and live only until the handler
        // returns.
        dynamic_array<EngineString> texts{MemLabelId(kMemTempAlloc)};
        ManagedStringArrayToVector(texts, WriteArrayValue(frame));
        JsonDocumentWrite& writer = Writer(frame);
        WriteJsonArray(writer, command.name, command.metaFlags, static_cast<int32_t>(texts.size()),
                       [&](int32_t index) { writer.Transfer(kElementName, texts[static_cast<size_t>(index)]); });
    }

    static void ReferenceField(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        // The referenced object is reduced to its instance ID here; its fields are not followed,
        // so objects that refer to each other cannot cause a loop.
        InstanceID id = GetInstanceIDFromScriptingWrapper(ManagedObjectAt(frame.target, command.offset));
        Writer(frame).TransferObjectReference(command.name, kReferenceType, id, command.metaFlags);
    }

    static void ReferenceArray(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        dynamic_array<InstanceID> ids{MemLabelId(kMemTempAlloc)};
        CopyManagedObjectArrayToIDs(ids, WriteArrayValue(frame));
        JsonDocumentWrite& writer = Writer(frame);
        WriteJsonArray(
            writer, command.name, command.metaFlags, static_cast<int32_t>(ids.size()),
            [&](int32_t index)
            { writer.TransferObjectReference(kElementName, kReferenceType, ids[static_cast<size_t>(index)]); });
    }

    // OnBeforeSerialize, unless the transfer skips the callbacks.
    static void Callback(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        // Commands for the other callback direction also come through here and are passed over,
        // since writing must not run the after-read callback.
        if (command.isBeforeSerialize == 0 ||
            (Writer(frame).GetOptions() & kTransferOptionSkipSerializationCallbacks) != 0)
            return;
        InvokeManagedCallback(command, frame.target);
    }

    // A field without an array is written as an empty one.
    static void ArrayCommand(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        RunManagedArrayCommand(command, frame, false);
    }

    // A null class field gets a new instance first, as reading gives it.
    static void NestedObject(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        TransferNestedObject(Writer(frame), command, frame);
    }

    static void NestedArray(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        // The nested commands are stepped over before BeginArray can return early, so the cursor
        // stands behind them whether or not the array is written. The returned position is where
        // they begin, from which they are run for the elements.
        const ManagedTransferCommand* first = SkipNestedManagedCommands(command, *frame.cursor);
        const ManagedArrayValue& value = WriteArrayValue(frame);
        JsonDocumentWrite& writer = Writer(frame);
        int32_t count = value.count;
        if (!writer.BeginArray(command.name, kArrayType, count, command.metaFlags, 0))
            return;
        TransferNestedArrayElements(writer, command, frame, first, value);
        writer.EndArray();
    }
};

ManagedKindHandlers MakeJsonWriteHandlers()
{
    // Zeroed first, so that an entry or slot which nothing below fills holds null handlers.
    ManagedKindHandlers handlers = {};
    FillJsonValueEntries<WriteFormHandlers, EngineBackedWriteHandlers>(handlers);
    // Strings have no form of their own and are entered by hand, without a fixed buffer handler.
    handlers.entries[kManagedEntryString] = {&WriteKind::StringField, &WriteKind::StringArray, nullptr};
    SetManagedTableLevelHandlers<WriteKind>(handlers);
    return handlers;
}
} // namespace

void FillJsonWriteHandlerTable(ManagedTransferHandlerTable& table)
{
    FillManagedHandlerTable(table, MakeJsonWriteHandlers());
}
