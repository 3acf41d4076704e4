/*
 * Reads JSON members into the fields of managed objects. The handler table maps each kind of field
 * to a handler, which gets the command describing the field and a frame holding the reader and the
 * target object. Values are first read into native temporaries and stored in the managed object
 * only if the member was there, so absent members generally leave the field alone. Array handlers
 * share one helper that collects the elements before the managed array is touched. Nested objects
 * and arrays instead run their own commands directly on the target.
 */
#include "Modules/JSONSerialize/Bindings/JsonManagedFieldRead.h"

#include "Modules/JSONSerialize/Bindings/JsonManagedFieldForms.h"
#include "Modules/JSONSerialize/JsonDocumentRead.h"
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
using namespace JsonManagedFieldForms;

JsonDocumentRead& Reader(const ManagedTransferFrame& frame) { return FrameTransfer<JsonDocumentRead>(frame); }
// The cast is unchecked, so only handlers that are run with a ManagedArrayFrame may call this;
// with a plain frame it is undefined behaviour.
ManagedArrayValue& ArrayValue(ManagedTransferFrame& frame) { return *static_cast<ManagedArrayFrame&>(frame).value; }

// The JSON array of that name (or of a former name of the field) into elements, each read by
// read(elements[i]); false when the member is absent. A member that is no array reads as an empty
// one ("Unexpected node type.").
template <typename Element, typename ReadElement>
bool ReadJsonArray(JsonDocumentRead& reader, const char* name, uint32_t metaFlags, std::vector<Element>& elements,
                   const ReadElement& read)
{
    elements.clear();
    int32_t count = 0;
    // False has two causes, told apart by DidReadLastField. An absent member gives false and the
    // caller stores nothing; a member of another type gives true with no elements, so the caller
    // stores an empty array. EndArray belongs only to a BeginArray that succeeded.
    if (!reader.BeginArray(name, kVectorType, count, metaFlags, 0))
        return reader.DidReadLastField();
    // Sized before reading, so the result has the JSON's element count even when some elements
    // cannot be read; a number that is not read stays 0.
    elements.resize(static_cast<size_t>(count));
    for (Element& element : elements)
        read(element);
    reader.EndArray();
    return true;
}

// ---- handlers of the value entries -------------------------------------------------------------
template <typename Form> struct FormHandlers
{
    using Value = typename Form::Value;

    // The result of each element's transfer is dropped on purpose of the count: a bad element
    // keeps its initial value and does not shift those after it.
    static bool ReadElements(JsonDocumentRead& reader, const ManagedTransferCommand& command,
                             std::vector<Value>& elements)
    {
        return ReadJsonArray(reader, command.name, command.metaFlags, elements,
                             [&](Value& element) { Form::Transfer(reader, kElementName, command.metaFlags, element); });
    }

    // Straight into the field's memory: members that are absent keep their values.
    static void Field(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        uint8_t* address = frame.target.FieldAddress(command.offset);
        Value value;
        // The current value is loaded first so that a partial member changes only what it names:
        // {"x": 5} read over the vector (1, 2, 3) gives (5, 2, 3). The copy through a local also
        // avoids treating the field's raw address as a Value.
        std::memcpy(&value, address, sizeof(value));
        if (Form::Transfer(Reader(frame), command.name, command.metaFlags, value))
            std::memcpy(address, &value, sizeof(value));
    }

    // The managed array is kept when its length is the new count, else replaced.
    static void Array(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        std::vector<Value> elements;
        // An absent member returns here and the managed array stays as it is, whereas an empty
        // JSON array goes on and stores zero elements.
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

    // Only primitive forms get a fixed buffer handler; for the others the entry is null.
    static ManagedEntryHandlers Entry() { return {&Field, &Array, Form::kIsPrimitive ? &FixedBuffer : nullptr}; }
};

// ---- values held by managed objects ------------------------------------------------------------
// The member is read by the record's own transfer into a default record, so members that are
// absent take the record's defaults, not the object's previous values.
template <typename Record> struct EngineBackedHandlers
{
    static void Field(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        // Built anew for each call, unlike the value fields above, which start from the field's
        // current contents. An absent member still leaves the object alone, as the store is then
        // skipped.
        Record record;
        if (Reader(frame).Transfer(command.name, record, command.metaFlags))
            StoreReadRecordInField(command, frame.target, record);
    }

    static void Array(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        JsonDocumentRead& reader = Reader(frame);
        std::vector<Record> records;
        // Each element is likewise read into a default record, so nothing carries over from the
        // array's previous objects.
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
        // Both conditions must hold before a managed string is created. If either fails, the field
        // keeps its old string and is not overwritten with the empty text.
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
        // The elements are read into a std::vector, as ReadJsonArray requires, and copied here
        // into the container the managed conversion takes. It uses the temporary allocator because
        // it lives only until this handler returns.
        dynamic_array<EngineString> strings{MemLabelId(kMemTempAlloc)};
        strings.assign(texts.data(), texts.data() + texts.size());
        VectorToManagedStringArray(strings, ArrayValue(frame), command.elementClass);
    }

    static void ReferenceField(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        JsonDocumentRead& reader = Reader(frame);
        InstanceID id = kInstanceIDNone;
        // The member yields an instance ID, which is resolved to an object of the field's class.
        // When the member is absent the previous reference stays, so the initial kInstanceIDNone
        // is never stored for it.
        if (reader.TransferObjectReference(command.name, kReferenceType, id, command.metaFlags))
            StoreManagedObjectAt(frame.target, command.offset,
                                 ResolveManagedObjectReference(id, reader.GetOptions(), command.klass));
    }

    static void ReferenceArray(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        JsonDocumentRead& reader = Reader(frame);
        std::vector<InstanceID> read;
        // All IDs are gathered before one conversion fills the managed array, so an absent member
        // leaves the existing references in place.
        if (!ReadJsonArray(reader, command.name, command.metaFlags, read,
                           [&](InstanceID& id) { reader.TransferObjectReference(kElementName, kReferenceType, id); }))
            return;
        dynamic_array<InstanceID> ids{MemLabelId(kMemTempAlloc)};
        ids.assign(read.data(), read.data() + read.size());
        CopyIDsToManagedObjectArray(ids, reader.GetOptions(), ArrayValue(frame), command.elementClass);
    }

    static void Callback(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        // Reading runs only the callbacks that are not meant for before serialization, and the
        // reader's options can turn those off too.
        if (command.isBeforeSerialize != 0 ||
            (Reader(frame).GetOptions() & kTransferOptionSkipSerializationCallbacks) != 0)
            return;
        InvokeManagedCallback(command, frame.target);
    }

    static void ArrayCommand(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        RunManagedArrayCommand(command, frame, true);
    }

    // The nested target comes first, so a null class field receives a new instance even when the
    // JSON lacks its member.
    static void NestedObject(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        // When the member is absent, the shared helper moves the cursor past the nested commands,
        // so that the next command applied to this object is its own and not one of the nested
        // object's.
        TransferNestedObject(Reader(frame), command, frame);
    }

    static void NestedArray(const ManagedTransferCommand& command, ManagedTransferFrame& frame)
    {
        // Must come before the early return: the nested commands follow this one in the list, and
        // leaving them there would run them against the outer object. The pointer to the first of
        // them is kept so that they can be run again for each element.
        const ManagedTransferCommand* first = SkipNestedManagedCommands(command, *frame.cursor);
        JsonDocumentRead& reader = Reader(frame);
        // A null member counts no elements, so the array becomes empty.
        int32_t count = 0;
        // On false the managed array is left untouched, and EndArray is not called.
        if (!reader.BeginArray(command.name, kArrayType, count, command.metaFlags, 0))
            return;
        ManagedArrayValue& value = ArrayValue(frame);
        // An array that already has the right length is kept along with its elements, so members
        // missing from the JSON keep their values in them. With 3 elements and a JSON array of 3,
        // the objects are updated in place; with 2, the array is resized first.
        if (value.count != count)
            ResizeManagedArray(value, command.elementClass, count);
        TransferNestedArrayElements(reader, command, frame, first, value);
        reader.EndArray();
    }
};

ManagedKindHandlers MakeJsonReadHandlers()
{
    // Zeroed first, so an entry that nothing below fills stays null.
    ManagedKindHandlers handlers = {};
    FillJsonValueEntries<FormHandlers, EngineBackedHandlers>(handlers);
    // Strings are set separately because FillJsonValueEntries leaves that entry alone; they have
    // no fixed buffer form.
    handlers.entries[kManagedEntryString] = {&Kind::StringField, &Kind::StringArray, nullptr};
    SetManagedTableLevelHandlers<Kind>(handlers);
    return handlers;
}
} // namespace

void FillJsonReadHandlerTable(ManagedTransferHandlerTable& table)
{
    FillManagedHandlerTable(table, MakeJsonReadHandlers());
}
