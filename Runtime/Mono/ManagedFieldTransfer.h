#pragma once
// The managed fields of script instances, transferred through command lists: for each script
// class and transfer key a flat list of commands (one per field, nested objects and array
// elements inlined) is built once from the class's metadata and run by an interpreter against
// an instance. Each transfer kind has a table of handlers that says how it transfers each field
// type. Tables are filled during scripting set-up on the main thread and only read afterwards;
// command lists may be requested from any attached thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

#include <cstddef>
#include <cstdint>

struct CoreScriptingClasses;
class MonoScriptCache;
class BinaryStreamRead;
class BinaryStreamWrite;
class TypeTreeBuilder;
class TypeTreeCheckedRead;
class ReferenceRemapTransfer;

// The index into the table array and the low byte of every key.
enum ManagedTransferKind : uint8_t
{
    kManagedBinaryRead = 1,
    kManagedBinaryReadSwapped = 2,
    kManagedBinaryWrite = 3,
    kManagedTypeTreeCheckedRead = 5,
    kManagedTypeTreeBuild = 6,
    kManagedReferenceRemap = 7,
    // The JSON module's kinds: kind 8 writes JSON and has no table yet, kind 9 reads it.
    kManagedJsonWrite = 8,
    kManagedJsonRead = 9,
};

// Low byte the kind, high byte 1 when only fields that can hold engine object references are kept.
using ManagedTransferKey = uint16_t;
inline constexpr ManagedTransferKey kManagedReferencesOnly = 0x100;
constexpr ManagedTransferKind ManagedTransferKeyKind(ManagedTransferKey key)
{
    return static_cast<ManagedTransferKind>(key & 0xff);
}
constexpr bool ManagedTransferKeyReferencesOnly(ManagedTransferKey key) { return (key & kManagedReferencesOnly) != 0; }

// Transfer meta flags the entries add to their commands.
inline constexpr uint32_t kManagedMetaBoolean = 0x100;
inline constexpr uint32_t kManagedMetaChar = 0x2000000;
inline constexpr uint32_t kManagedMetaFixedBuffer = 0x8000000;

// Class, array and list fields nested this deep are not transferred.
inline constexpr int32_t kManagedSerializationDepthLimit = 7;

class RenamedNameSet;
struct ManagedTransferCommand;
struct ManagedTransferFrame;
using ManagedFieldHandler = void (*)(const ManagedTransferCommand& command, ManagedTransferFrame& frame);

struct ManagedTransferCommand
{
    ManagedFieldHandler handler;
    ScriptingFieldPtr field;
    const char* name;
    const char* typeName;
    // For an array or list field, the array class or the List class.
    ScriptingClassPtr klass;
    int32_t typeCode;
    // From the start of an object of the declaring class, its 16-byte header included.
    int32_t offset;
    uint32_t metaFlags;
    ScriptingClassPtr elementClass;
    int32_t elementTypeCode;
    const char* elementClassName;
    ManagedFieldHandler elementHandler;
    // Commands that follow this one and belong to its nested object.
    int32_t nestedCount;
    uint8_t isValueType;
    ScriptingMethodPtr callbackMethod;
    uint8_t isBeforeSerialize;
    uint8_t isAfterDeserialize;
    // The names the field's FormerlySerializedAs attributes give, for the checked read; null for
    // none.
    const RenamedNameSet* formerNames;
};

using ManagedCommandArray = dynamic_array<ManagedTransferCommand>;

// A list under construction; the depth warning is logged at most once per build.
struct ManagedCommandList
{
    ManagedCommandArray commands;
    uint8_t depthErrorReported = 0;
};

// What a handler transfers into or out of. A field at offset f lies at data + f for objects, at
// data + f + valueOffset - 16 for value-type data.
struct ManagedTransferTarget
{
    uint8_t isObject;
    void* data;
    ScriptingClassPtr klass;
    int32_t valueOffset;

    uint8_t* FieldAddress(int32_t offset) const
    {
        uint8_t* base = static_cast<uint8_t*>(data);
        return isObject != 0 ? base + offset : base + offset + valueOffset - 16;
    }
};

struct ManagedCommandCursor
{
    const ManagedTransferCommand* begin;
    const ManagedTransferCommand* current;
    const ManagedTransferCommand* end;
    int32_t remaining;
    int32_t count;
};

struct ManagedTransferFrame
{
    ManagedTransferTarget target;
    ManagedCommandCursor* cursor;
    void* transfer;
};

// count is -1 when there is no array.
struct ManagedArrayValue
{
    ScriptingArrayPtr array;
    int32_t count;
};

// The frame of element handlers.
struct ManagedArrayFrame : ManagedTransferFrame
{
    ManagedArrayValue* value;
};

struct ManagedTransferHandlerEntry
{
    ScriptingClassPtr klass;
    ManagedFieldHandler fieldHandler;
    ManagedFieldHandler arrayHandler;
    ManagedFieldHandler fixedBufferHandler;
    uint32_t metaFlags;
    uint8_t holdsReferences;
};

struct ManagedTransferHandlerTable
{
    // Searched linearly by class pointer; every kind lists the same classes in the same order.
    dynamic_array<ManagedTransferHandlerEntry> entries;
    ManagedFieldHandler callbackHandler;
    ManagedFieldHandler arrayHandler;
    ManagedTransferHandlerEntry nestedEntry;
    ManagedTransferHandlerEntry engineObjectEntry;
};

// The steps of a class's binary read compiled from its list (see ManagedBinaryFieldReader.cpp).
enum ManagedReadStepKind : uint8_t
{
    // A fixed-size value of `size` bytes, followed by alignment when shorter than 4.
    kManagedReadFixed,
    // The `commandCount` kManagedReadFixed steps that follow, lying back to back in the stream and
    // in the instance: read as one copy of `size` bytes when the reader's block holds them all,
    // else step by step.
    kManagedReadFixedRun,
    kManagedReadText,
    // A T[] field of fixed-size elements of `size` bytes (not a List).
    kManagedReadFixedArray,
    kManagedReadReference,
    // A value-type struct field; its commands become steps of their own. Never a step.
    kManagedReadValueStruct,
    // `commandCount` commands run through the interpreter.
    kManagedReadCommands,
};

struct ManagedReadStep
{
    ManagedReadStepKind kind;
    // kManagedReadCommands: whether the target is the instance itself, not a struct in it.
    uint8_t targetIsObject;
    // kManagedReadFixedRun: whether its last value is followed by alignment.
    uint8_t alignAfter;
    // kManagedReadFixed and kManagedReadFixedArray: System.Boolean values, each made 0 or 1;
    // kManagedReadFixedRun: its last value is one.
    uint8_t boolean;
    uint32_t size;
    // From the start of the instance: the field's address, or for kManagedReadCommands on a struct
    // the struct's value offset.
    int32_t offset;
    // kManagedReadCommands: the commands run; kManagedReadFixedRun: the steps it stands for.
    int32_t commandCount;
    // kManagedReadFixedArray: the element class; kManagedReadReference: the field's class;
    // kManagedReadCommands on a struct: its class.
    ScriptingClassPtr klass;
    const ManagedTransferCommand* commands;
};

using ManagedReadStepArray = dynamic_array<ManagedReadStep>;

// One per script class, reached through its MonoScriptCache; never changed once published.
inline constexpr int32_t kManagedTransferCacheSlots = 9;
struct alignas(16) ManagedTransferCache
{
    struct Slot
    {
        ManagedTransferKey key = 0;
        ManagedCommandArray commands;
    };
    int32_t count = 0;
    Slot slots[kManagedTransferCacheSlots];
    // The binary read's list compiled; its steps point into that slot's commands.
    ManagedReadStepArray binaryReadSteps;
    bool hasBinaryReadSteps = false;
};

// ---- handler tables -------------------------------------------------------------------------
ManagedTransferHandlerTable* GetManagedTransferHandlerTable(ManagedTransferKey key);
// Takes ownership and frees the table it replaces; storing past the end grows the table array
// with null slots.
void SetManagedTransferHandlerTable(ManagedTransferKind kind, ManagedTransferHandlerTable* table);
// Creates the tables of the transfer kinds from the class tables, replacing those of an earlier
// load; called once the managed class tables exist. DestroyManagedTransferHandlerTables frees
// every table.
void CreateManagedTransferHandlerTables();
void DestroyManagedTransferHandlerTables();

// ---- command lists --------------------------------------------------------------------------
struct ManagedCommandBuildContext
{
    ScriptingClassPtr currentClass;
    ScriptingClassPtr rootClass;
    const CoreScriptingClasses* coreClasses;
    int32_t depth;
    ManagedTransferKey key;
    const ManagedTransferHandlerTable* table;
};

struct ManagedFieldInfo
{
    ScriptingFieldPtr field;
    ScriptingClassPtr klass;
    ScriptingTypePtr type;
    int32_t typeCode;
    int32_t fieldAttributes;
    const char* name;
    ManagedTransferKey key;
    uint32_t metaFlags;
    int32_t depth;
    const CoreScriptingClasses* coreClasses;
    const ManagedFieldInfo* parent;
};

// Appends the commands of context.currentClass: its bases' fields first, then its own; the
// serialization callbacks around them unless this is a base pass.
void BuildManagedCommandList(const ManagedCommandBuildContext& context, ManagedCommandList& list, bool isBasePass,
                             const ManagedFieldInfo* parent);

// The key's prebuilt list of the class behind the record, building and publishing the class's
// cache on first use; null without a record or without a list for the key. *depthErrorReported
// receives whether the cache build logged the depth warning.
const ManagedCommandArray* GetManagedTransferCommands(const MonoScriptCache* cache, ManagedTransferKey key,
                                                      uint8_t* depthErrorReported);

// Builds the prebuilt keys, then lets every registered cache builder add its lists.
ManagedTransferCache* BuildManagedTransferCache(ScriptingClassPtr klass, uint8_t* depthErrorReported);
void DestroyManagedTransferCache(ManagedTransferCache* cache);

// Builders add lists with BuildExtraCommandList. A builder that would fill a tenth slot is
// refused with an error; the key then falls back to a list built per transfer.
using ManagedTransferCacheBuilder = void (*)(ScriptingClassPtr klass, ManagedTransferCache& cache,
                                             uint8_t* depthErrorReported);
bool RegisterManagedTransferCacheBuilder(ManagedTransferCacheBuilder builder);
bool UnregisterManagedTransferCacheBuilder(ManagedTransferCacheBuilder builder);
bool BuildExtraCommandList(ManagedTransferKey key, ScriptingClassPtr klass, ManagedTransferCache& cache,
                           uint8_t* depthErrorReported);

// Compiles a binary read (kind 1) list into steps that run the same reads: plain fields become
// steps at offsets from the instance, the fields of value-type structs are inlined, and every
// other command runs through the interpreter with the commands nested in it.
void CompileManagedBinaryRead(const ManagedCommandArray& commands, ManagedReadStepArray& steps);
void RunManagedReadSteps(const ManagedReadStepArray& steps, BinaryStreamRead& transfer, ScriptingObjectPtr instance,
                         ScriptingClassPtr klass);

// ---- running --------------------------------------------------------------------------------
void RunManagedTransferCommands(ManagedCommandCursor& cursor, void* transfer, const ManagedTransferTarget& target);
// Runs the nested commands that follow the command at the cursor against the nested target.
void RunNestedManagedCommands(const ManagedTransferCommand& command, ManagedTransferFrame& frame,
                              const ManagedTransferTarget& nested);

// The managed half of a script object's transfer; without a prebuilt list for the key the list
// is built for this transfer only.
void RunManagedFieldTransfer(BinaryStreamWrite& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                             const MonoScriptCache* cache);
void RunManagedFieldTransfer(BinaryStreamRead& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                             const MonoScriptCache* cache);
// Describes the fields as type-tree nodes under the builder's current node; null nested objects
// of the instance are created and kept.
void RunManagedFieldTransfer(TypeTreeBuilder& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                             const MonoScriptCache* cache);
// Visits the engine object references of the fields through the references-only list.
void RunManagedFieldTransfer(ReferenceRemapTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                             const MonoScriptCache* cache);
// The byte-swapped read of the same layout (no caller selects it yet).
void RunManagedFieldTransferSwapped(BinaryStreamRead& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                                    const MonoScriptCache* cache);
// Reads the fields through the stored type tree of the node the reader stands in (the script
// data of the class className was stored as): fields are matched by name, converted when stored
// as another basic type, and keep their values when not stored.
void RunManagedFieldTransfer(const char* className, TypeTreeCheckedRead& transfer, ScriptingObjectPtr instance,
                             ScriptingClassPtr klass, const MonoScriptCache* cache);
