// The managed-field transfer's tables and caches: the kind tables and their entry classes, the load
// sequence and reload, the command list's order, filters and nesting, private fields, the cache's
// keys under racing threads, the depth cut of cycles and its warning, the list limit and the cache
// builders' kinds.
#include "Runtime/Mono/ManagedFieldTransferTestScripts.h"

#include <gtest/gtest.h>

namespace ManagedFieldTransferCacheTests
{
using namespace ManagedFieldTransferTesting;

// Checks what the list builder makes of a class's metadata by asking for its lists and comparing
// names, flags, counts and log messages with fixed expectations. Creating a script cache builds
// nothing yet: the first GetManagedTransferCommands call builds and publishes the lists of the
// class, running the registered builders as it does so. Tests therefore set up tables, builders
// and log captures before that first request. Handler tables and registered builders are shared by
// the whole process, so a test that registers a builder also unregisters it.
TEST_F(ManagedFieldTransferTest, TheKindTablesListTheSameClassesAndShareHandlersOfEqualForms)
{
    const ManagedTransferHandlerTable* write = GetManagedTransferHandlerTable(kManagedBinaryWrite);
    ASSERT_NE(write, nullptr);
    for (ManagedTransferKind kind :
         {kManagedBinaryRead, kManagedBinaryReadSwapped, kManagedBinaryWrite, kManagedTypeTreeBuild})
    {
        SCOPED_TRACE(static_cast<int>(kind));
        const ManagedTransferHandlerTable& table = *GetManagedTransferHandlerTable(kind);
        ASSERT_EQ(table.entries.size(), write->entries.size());
        // A fixed index has to mean the same class in these four tables, because the checks below
        // use plain numbers such as 1, 12 and 15 for each of them.
        for (size_t index = 0; index < table.entries.size(); ++index)
            EXPECT_EQ(table.entries[index].klass, write->entries[index].klass);
        // Boolean and Byte, Char and UInt16 store the same bytes; the reads make a Boolean 0 or 1.
        EXPECT_STREQ(ScriptingClassGetName(table.entries[1].klass), "Boolean");
        // For kind 3 `reads` is false, so entries 1 and 12 must share their handlers; for kinds 1
        // and 2 it is true and the handlers must differ, since a read that turned a Byte into 0 or
        // 1 would lose its value.
        const bool reads = kind == kManagedBinaryRead || kind == kManagedBinaryReadSwapped;
        EXPECT_EQ(table.entries[1].fieldHandler == table.entries[12].fieldHandler, !reads);
        EXPECT_EQ(table.entries[1].arrayHandler == table.entries[12].arrayHandler, !reads);
        EXPECT_EQ(table.entries[15].fieldHandler, table.entries[27].fieldHandler);
        EXPECT_EQ(table.entries[1].metaFlags, kManagedMetaBoolean);
        // Entries 15 and 27 run the same handler, so the meta flag is what marks a command as a
        // Char.
        EXPECT_EQ(table.entries[15].metaFlags, kManagedMetaChar);
        EXPECT_NE(table.entries[0].fixedBufferHandler, nullptr);
        EXPECT_EQ(table.entries[4].fixedBufferHandler, nullptr) << "only primitives have fixed buffers";
        EXPECT_EQ(table.nestedEntry.klass, nullptr);
        EXPECT_EQ(table.engineObjectEntry.holdsReferences, 1);
    }
    // Kind 4 lies between used kinds, so its slot in the array is null. 0x40 is kind 64, beyond
    // every declared kind, and the lookup has to answer null for it too.
    EXPECT_EQ(GetManagedTransferHandlerTable(4), nullptr) << "kind 4 has no table";
    EXPECT_EQ(GetManagedTransferHandlerTable(0x40), nullptr);
}

TEST_F(ManagedFieldTransferTest, EveryEntryClassIsDeclaredByCompiledCode)
{
    const ManagedTransferHandlerTable& table = *GetManagedTransferHandlerTable(kManagedBinaryRead);
    // At least, not exactly: a table can hold a further entry after the fixed ones, as it does
    // while a GUI module with a style class is registered.
    ASSERT_GE(table.entries.size(), size_t(kManagedEntryCount));
    for (int32_t index = 0; index < kManagedEntryCount; ++index)
    {
        ScriptingClassPtr klass = table.entries[index].klass;
        // Stops the test on a null class, because the next check reads through the pointer.
        ASSERT_NE(klass, nullptr) << index;
        EXPECT_NE(klass->declaration, nullptr) << ScriptingClassGetName(klass) << " is a run-time shell";
    }
    EXPECT_EQ(table.entries[kManagedEntryBoundsInt].klass, GetCoreScriptingClasses()->BoundsInt);
    EXPECT_TRUE(ScriptingClassIsValueType(table.entries[kManagedEntryRectInt].klass));
}

TEST_F(ManagedFieldTransferTest, AfterTheLoadSequenceScriptObjectsTransferTheirManagedFields)
{
    // The load sequence installs these two function pointers, and TransferScriptingObject is
    // expected to reach the managed fields through them. The bytes it writes are compared with
    // those of a direct Write of the same instance.
    const ScriptTransferBackends& installed = GetScriptTransferBackends();
    EXPECT_NE(installed.write, nullptr);
    EXPECT_NE(installed.read, nullptr);
    const auto cache = CreateMonoScriptCache(TestClass("Item"));
    Item* source = NewInstance<Item>("Item");
    source->id = 31;
    const Bytes bytes = InMemoryTransfer::WriteStreamOf(
        [&](BinaryStreamWrite& write) {
            TransferScriptingObject(write, reinterpret_cast<ScriptingObjectPtr>(source), TestClass("Item"),
                                    cache.get());
        });
    EXPECT_EQ(bytes, Write(source, cache.get()));

    Item* target = NewInstance<Item>("Item");
    bool failed = false;
    InMemoryTransfer::ReadStreamOf(
        bytes,
        [&](BinaryStreamRead& read) {
            TransferScriptingObject(read, reinterpret_cast<ScriptingObjectPtr>(target), TestClass("Item"), cache.get());
        },
        0, &failed);
    EXPECT_FALSE(failed);
    EXPECT_EQ(target->id, 31);
    EXPECT_EQ(TextOf(target->label), "saved");
    // One call shows that the installed read path runs the callback once for the object and not
    // again on top of the command list's own callback.
    EXPECT_EQ(target->afterDeserializeCalls, 1);
}

TEST_F(ManagedFieldTransferTest, AReloadRebuildsTheTablesAndFreesTheOnesItReplaces)
{
    // The handler tables are allocated under this label, so its allocation count shows whether a
    // replaced table was freed.
    const BaseAllocator* allocator = GetMemoryManager().GetAllocatorForLabel(MemLabelId(kMemSerialization));
    const auto reload = [this]
    {
        LogCapture quiet;
        m_Manager->OnCreatedOrLoaded(0);
    };
    const ManagedTransferHandlerTable* first = GetManagedTransferHandlerTable(kManagedBinaryWrite);
    ASSERT_NE(first, nullptr);
    reload();
    const ManagedTransferHandlerTable* second = GetManagedTransferHandlerTable(kManagedBinaryWrite);
    ASSERT_NE(second, nullptr);
    // The two addresses can be compared because the old table is freed only after the new one
    // exists; freed earlier, its memory could be handed out again and the pointers could be equal.
    EXPECT_NE(second, first) << "the new table is built while the old one still lives";
    // Counted after one reload, so that the second reload replaces tables built in the same way
    // and must leave the count where it was.
    const int32_t allocations = allocator->GetAllocationCount();
    reload();
    EXPECT_EQ(allocator->GetAllocationCount(), allocations) << "each reload frees what the one before built";

    Item* item = NewInstance<Item>("Item");
    item->id = 9;
    // Without a cache the list is built for this transfer, so it takes its handlers from the
    // rebuilt tables and not from a list made before the reload.
    const Bytes bytes = Write(item, nullptr);
    ASSERT_GE(bytes.size(), 4u) << "the rebuilt tables transfer the fields";
    // The id is the first field of Item, and its low byte comes first in the stream.
    EXPECT_EQ(bytes[0], 9);
}

std::vector<std::string> CommandNames(const ManagedCommandArray& commands)
{
    std::vector<std::string> names;
    // Callback commands carry no field name. They become "(before)" or "(after)", so that
    // comparing names also checks where the callbacks stand around the fields of their object.
    for (const ManagedTransferCommand& command : commands)
        names.push_back(command.name != nullptr          ? command.name
                        : command.isBeforeSerialize != 0 ? "(before)"
                                                         : "(after)");
    return names;
}

TEST_F(ManagedFieldTransferTest, TheListKeepsBaseFieldsFirstAndFiltersAndInlinesNestedCommands)
{
    // The capture starts before the first request, because the refused enum is reported while the
    // lists are built.
    LogCapture log;
    const auto cache = CreateMonoScriptCache(TestClass("Script"));
    const ManagedCommandArray* commands = GetManagedTransferCommands(cache.get(), kManagedBinaryRead, nullptr);
    ASSERT_NE(commands, nullptr);
    // The Int64 enum is refused with its message; private, static, init-only, not-serialized and
    // own-class fields are left out; the private field marked SerializeField stays.
    const std::vector<std::string> expected = {
        "baseValue",  "flag",  "number",  "shortValue", "letter",   "big",    "unsignedBig", "ratio",   "single",
        "signedByte", "mask",  "small",   "text",       "position", "tint",   "numbers",     "names",   "path",
        "list",       "point", "flag",    "small",      "x",        "holder", "values",      "item",    "(before)",
        "id",         "label", "(after)", "items",      "(before)", "id",     "label",       "(after)", "points",
        "flag",       "small", "x",       "empties",    "kept"};
    EXPECT_EQ(CommandNames(*commands), expected);
    // Once for each prebuilt list whose kind has a table.
    size_t listsWithTables = 0;
    // A kind without a table gives an empty list and visits no field, so it adds no message. With
    // tables for all five kinds the message is expected five times, once for each list.
    for (ManagedTransferKey key : {0x0001, 0x0003, 0x0006, 0x0107, 0x0005})
        listsWithTables += GetManagedTransferHandlerTable(key) != nullptr ? 1 : 0;
    EXPECT_EQ(log.CountMessage("Unsupported enum type 'Fields.Wide' used for field 'wide' in class 'Script'"),
              listsWithTables);
    EXPECT_EQ((*commands)[1].metaFlags, 0u) << "a byte field carries no Boolean flag";
    EXPECT_EQ((*commands)[4].metaFlags, kManagedMetaChar);
    EXPECT_EQ((*commands)[24].metaFlags, kManagedMetaFixedBuffer);
    // Command 19 is `point`; its three nested commands are 20 to 22, `flag`, `small` and `x`. A
    // runner depends on this count to step over or run exactly the commands of the nested object.
    EXPECT_EQ((*commands)[19].nestedCount, 3);
}

TEST_F(ManagedFieldTransferTest, AClassMarkedSerializePrivateVariablesStoresItsPrivateFields)
{
    const auto cache = CreateMonoScriptCache(TestClass("PrivateScript"));
    const ManagedCommandArray* commands = GetManagedTransferCommands(cache.get(), kManagedBinaryRead, nullptr);
    ASSERT_NE(commands, nullptr);
    // Here `hidden` needs no attribute of its own, while the plain private fields of Script are
    // left out of its list.
    EXPECT_EQ(CommandNames(*commands), (std::vector<std::string>{"visible", "hidden"}));
}

TEST_F(ManagedFieldTransferTest, TheCachePrebuildsItsKeysInOrderAndRacingThreadsLeaveOne)
{
    const auto cache = CreateMonoScriptCache(TestClass("Item"));
    const ManagedCommandArray* seen[2] = {};
    auto request = [&](int index)
    {
        // A thread has to be attached to the scripting domain before it may build a list from
        // class metadata, and it detaches again before it ends.
        ScriptingThreadPtr thread = ScriptingThreadAttach(ScriptingDomainGet());
        seen[index] = GetManagedTransferCommands(cache.get(), kManagedBinaryWrite, nullptr);
        ScriptingThreadDetach(thread);
    };
    std::thread first(request, 0);
    std::thread second(request, 1);
    first.join();
    second.join();
    ASSERT_NE(seen[0], nullptr);
    // Both threads may find no cache and build one, but only one result is published. Equal
    // pointers show that the two callers were given the same list.
    EXPECT_EQ(seen[0], seen[1]);
    const ManagedTransferCache* published = cache->GetTransferCache();
    ASSERT_NE(published, nullptr);
    const ManagedTransferKey keys[] = {0x0001, 0x0003, 0x0006, 0x0107, 0x0005};
    ASSERT_EQ(published->count, 5);
    for (int32_t index = 0; index < 5; ++index)
        EXPECT_EQ(published->slots[index].key, keys[index]);
    // Slot 1 holds key 0x0003, the binary write that both threads asked for.
    EXPECT_EQ(&published->slots[1].commands, seen[0]);
    EXPECT_EQ(GetManagedTransferCommands(cache.get(), kManagedBinaryReadSwapped, nullptr), nullptr)
        << "kind 2 is not prebuilt";
}

TEST_F(ManagedFieldTransferTest, ACycleIsCutAtDepthEightWithOneWarningPerCacheBuild)
{
    LogCapture log;
    const auto cache = CreateMonoScriptCache(TestClass("CycleScript"));
    uint8_t reported = 0;
    const ManagedCommandArray* commands = GetManagedTransferCommands(cache.get(), kManagedBinaryRead, &reported);
    ASSERT_NE(commands, nullptr);
    // The flag tells the caller that this request built the cache and logged the warning.
    EXPECT_EQ(reported, 1);
    // start (depth 0) and seven more levels of next; the eighth is cut.
    EXPECT_EQ(commands->size(), 8u);
    const std::vector<CapturedLogEntry> entries = log.GetEntries();
    // Several lists are built for the class and each meets the same cycle, yet one warning is
    // logged for the whole cache build.
    ASSERT_EQ(entries.size(), 1u);
    const std::string message = entries[0].message;
    // A result of 0 from this rfind means that the message starts with the text. The hierarchy
    // after it runs from the cut field up to the root: depth 8 is CycleB.next, depth 7
    // CycleA.next, and so on down to `start` at depth 0.
    EXPECT_EQ(message.rfind("Serialization depth limit 7 exceeded at 'Fields::CycleB.next'.", 0), 0u) << message;
    EXPECT_NE(message.find("Serialization hierarchy:\n8: Fields::CycleB.next\n7: Fields::CycleA.next\n"),
              std::string::npos);
    EXPECT_NE(message.find("\n0: Fields::CycleScript.start\n"), std::string::npos);
    EXPECT_EQ(entries[0].instanceID, kInstanceIDNone) << "no script manager lists the declaring class";
}

TEST_F(ManagedFieldTransferTest, TheDepthWarningNamesTheScriptOfTheFieldsDeclaringClass)
{
    MonoManager* manager = GetMonoManagerPtr();
    ASSERT_NE(manager, nullptr);
    MonoScript* other = static_cast<MonoScript*>(
        Object::Produce(nullptr, MonoScript::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    MonoScript* declaring = static_cast<MonoScript*>(
        Object::Produce(nullptr, MonoScript::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    // The field cut at depth 8 is CycleB.next, so the warning has to name the script of CycleB.
    // The script of CycleA is put in the list ahead of it, so taking the first script of the cycle
    // would fail the test.
    other->RebuildScriptCache(TestClass("CycleA"));
    declaring->RebuildScriptCache(TestClass("CycleB"));
    const size_t listed = manager->GetScripts().size();
    manager->GetScripts().push_back(other->GetInstanceID());
    manager->GetScripts().push_back(declaring->GetInstanceID());
    {
        LogCapture log;
        const auto cache = CreateMonoScriptCache(TestClass("CycleScript"));
        uint8_t reported = 0;
        ASSERT_NE(GetManagedTransferCommands(cache.get(), kManagedBinaryRead, &reported), nullptr);
        const std::vector<CapturedLogEntry> entries = log.GetEntries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].instanceID, declaring->GetInstanceID()) << entries[0].message;
    }
    // Cuts the list back to its earlier length, which drops the two ids added at its end before
    // their objects are destroyed.
    manager->GetScripts().resize_uninitialized(listed);
    DestroySingleObject(declaring);
    DestroySingleObject(other);
}

// Adds five lists: the fifth would be the tenth of the cache.
uint8_t g_ExtraListsStored = 0;
void AddFiveLists(ScriptingClassPtr klass, ManagedTransferCache& cache, uint8_t* depthErrorReported)
{
    // Five prebuilt lists and the first four of these fill the nine slots. Kind 2 stands last so
    // that it is the refused one, which the test then reads with.
    for (ManagedTransferKey key : {0x0008, 0x0009, 0x0108, 0x0109, 0x0002})
        g_ExtraListsStored += BuildExtraCommandList(key, klass, cache, depthErrorReported) ? 1 : 0;
}

TEST_F(ManagedFieldTransferTest, ATenthListIsRefusedAndItsKeyFallsBackToATemporaryList)
{
    ASSERT_TRUE(RegisterManagedTransferCacheBuilder(&AddFiveLists));
    // A builder is registered at most once, so a single unregister removes it and the second one
    // returns false.
    EXPECT_FALSE(RegisterManagedTransferCacheBuilder(&AddFiveLists));
    g_ExtraListsStored = 0;
    const auto cache = CreateMonoScriptCache(TestClass("Point"));
    {
        LogCapture log;
        // This first request runs the builder, so the error for the refused list falls inside the
        // capture and is the one message logged.
        EXPECT_NE(GetManagedTransferCommands(cache.get(), kManagedBinaryRead, nullptr), nullptr);
        EXPECT_EQ(log.GetCount(), 1u);
    }
    EXPECT_TRUE(UnregisterManagedTransferCacheBuilder(&AddFiveLists));
    EXPECT_FALSE(UnregisterManagedTransferCacheBuilder(&AddFiveLists));
    EXPECT_EQ(g_ExtraListsStored, 4);
    EXPECT_EQ(cache->GetTransferCache()->count, kManagedTransferCacheSlots);
    EXPECT_EQ(GetManagedTransferCommands(cache.get(), kManagedBinaryReadSwapped, nullptr), nullptr);

    // Kind 2 still reads, through a list built for the transfer.
    const Bytes stream = StreamOf(
        [](BlockCachedWriter& writer)
        {
            // Stored as the bytes 00 00 00 05: the flag is 0 and the 5 lies in its padding, which
            // the read must skip. The next four bytes are `small` with its padding, then comes `x`
            // with its bytes reversed.
            writer.Write(uint32_t{0x05000000});
            writer.Write(uint32_t{0});
            writer.Write(__builtin_bswap32(uint32_t{77}));
        });
    ScriptingObjectPtr boxed = ScriptingObjectNew(TestClass("Point"));
    InMemoryTransfer::ReadStreamOf(stream, [&](BinaryStreamRead& read)
                                   { RunManagedFieldTransferSwapped(read, boxed, TestClass("Point"), cache.get()); });
    EXPECT_EQ(static_cast<Point*>(ScriptingObjectUnbox(boxed))->x, 77);
}

// Adds the lists of kinds 9 and 8 to every class's cache, as a serialization module would.
void AddKindsNineAndEight(ScriptingClassPtr klass, ManagedTransferCache& cache, uint8_t* depthErrorReported)
{
    // The result can be ignored here: five prebuilt lists and these two take seven of the nine
    // slots.
    for (ManagedTransferKey key : {0x0009, 0x0008})
        BuildExtraCommandList(key, klass, cache, depthErrorReported);
}

TEST_F(ManagedFieldTransferTest, ACacheBuilderAddsItsKeysWithTheTablesOfTheirKinds)
{
    // Kind 9 shares kind 1's handlers; kind 8 has no table and gets an empty list.
    auto* nine = VORUN_NEW(ManagedTransferHandlerTable, kMemSerialization)();
    nine->entries = dynamic_array<ManagedTransferHandlerEntry>(MemLabelId(kMemSerialization));
    FillBinaryReadHandlerTable(*nine);
    // Hands the table over to the table array. It has to be in place before the cache is built,
    // because the commands store the handlers found at that time.
    SetManagedTransferHandlerTable(static_cast<ManagedTransferKind>(9), nine);
    ASSERT_TRUE(RegisterManagedTransferCacheBuilder(&AddKindsNineAndEight));
    const auto cache = CreateMonoScriptCache(TestClass("Item"));
    // This request builds every list, including those of the builder; the two after it only look
    // up their slots.
    const ManagedCommandArray* read = GetManagedTransferCommands(cache.get(), kManagedBinaryRead, nullptr);
    const ManagedCommandArray* extra = GetManagedTransferCommands(cache.get(), 0x0009, nullptr);
    const ManagedCommandArray* empty = GetManagedTransferCommands(cache.get(), 0x0008, nullptr);
    EXPECT_TRUE(UnregisterManagedTransferCacheBuilder(&AddKindsNineAndEight));
    ASSERT_NE(extra, nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(cache->GetTransferCache()->count, 7);
    EXPECT_EQ(cache->GetTransferCache()->slots[5].key, 0x0009);
    EXPECT_EQ(cache->GetTransferCache()->slots[6].key, 0x0008);
    EXPECT_EQ(CommandNames(*extra), CommandNames(*read));
    // An empty list is not the same as a null one: null means that the cache has no slot for the
    // key, empty that there is a slot with nothing to transfer.
    EXPECT_TRUE(empty->empty());
    EXPECT_EQ(GetManagedTransferCommands(cache.get(), 0x0109, nullptr), nullptr) << "both key bytes are compared";
}
} // namespace ManagedFieldTransferCacheTests
