/*
 * Turns a script class's managed fields into flat command lists, one per transfer key, and runs a
 * list against an instance. Each typed entry point picks its key and takes the list from the class
 * record's cache, which is built and published on first use; without a record or a matching slot
 * it builds a temporary list. A cursor walks the list, and handlers that own nested commands run
 * them on a cursor of their own. Binary reads can instead run steps compiled from the cached list.
 * Registered builders add lists only while a cache is being built, so one registered later does
 * not change a published cache.
 */
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Mono/ManagedTransferHandlers.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

namespace
{
constexpr ManagedTransferKey kPrebuiltKeys[] = {kManagedBinaryRead, kManagedBinaryWrite, kManagedTypeTreeBuild,
                                                kManagedReferenceRemap | kManagedReferencesOnly,
                                                kManagedTypeTreeCheckedRead};

// Ordered by address; registered and unregistered by modules at their start-up and shutdown.
dynamic_array<ManagedTransferCacheBuilder> g_CacheBuilders{MemLabelId(kMemSerialization)};

// Builds the key's list with its kind's table; a kind without a table gives an empty list.
ManagedCommandList BuildKeyList(ManagedTransferKey key, ScriptingClassPtr klass, uint8_t depthErrorReported)
{
    ManagedCommandList list;
    list.depthErrorReported = depthErrorReported;
    const ManagedTransferHandlerTable* table = GetManagedTransferHandlerTable(key);
    // The empty list is still stored in a slot, so a later lookup finds zero commands to run
    // instead of a miss that would rebuild the list for each transfer.
    if (table == nullptr)
        return list;
    const ManagedCommandBuildContext context = {klass, klass, GetCoreScriptingClasses(), 0, key, table};
    BuildManagedCommandList(context, list, false, nullptr);
    return list;
}

bool StoreInNextSlot(ManagedTransferCache& cache, ManagedTransferKey key, const ManagedCommandList& list)
{
    if (cache.count >= kManagedTransferCacheSlots)
    {
        ErrorString("The managed transfer cache has no free slot; the list is built for each transfer instead.");
        return false;
    }
    ManagedTransferCache::Slot& slot = cache.slots[cache.count++];
    slot.key = key;
    slot.commands = ManagedCommandArray(MemLabelId(kMemDynamicArray));
    slot.commands.assign(list.commands.begin(), list.commands.end());
    return true;
}

// Null means that no slot has the key, which differs from a pointer to an empty list. Slots are
// scanned in the order they were filled, so if a key was stored twice the earlier list wins.
const ManagedCommandArray* FindSlotCommands(const ManagedTransferCache& cache, ManagedTransferKey key)
{
    for (int32_t index = 0; index < cache.count; ++index)
        if (cache.slots[index].key == key)
            return &cache.slots[index].commands;
    return nullptr;
}

// The record's cache, built and published on first use.
const ManagedTransferCache* GetPublishedTransferCache(const MonoScriptCache& cache, uint8_t* depthErrorReported)
{
    const ManagedTransferCache* published = cache.GetTransferCache();
    if (published == nullptr)
    {
        // The build starts from a clear flag, and its result is then merged into the caller's with
        // OR. When the cache is already published, the caller's flag stays untouched.
        uint8_t reported = 0;
        published = cache.PublishTransferCache(BuildManagedTransferCache(cache.GetClass(), &reported));
        if (depthErrorReported != nullptr)
            *depthErrorReported |= reported;
    }
    return published;
}

template <typename Transfer>
void RunFieldTransfer(Transfer& transfer, ManagedTransferKey key, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                      const MonoScriptCache* cache)
{
    uint8_t depthErrorReported = 0;
    const ManagedCommandArray* commands = GetManagedTransferCommands(cache, key, &depthErrorReported);
    // Declared outside the branch because commands may point into it until the run has ended.
    ManagedCommandList temporary;
    if (commands == nullptr)
    {
        temporary = BuildKeyList(key, klass, 0);
        commands = &temporary.commands;
    }
    ManagedCommandCursor cursor = {commands->begin(), commands->begin(), commands->end(),
                                   static_cast<int32_t>(commands->size()), static_cast<int32_t>(commands->size())};
    RunManagedTransferCommands(cursor, &transfer, {1, instance, klass, -1});
}
} // namespace

// The caller owns the result, and DestroyManagedTransferCache frees it under the same memory
// label. The flag is read as well as written, so unlike in GetPublishedTransferCache it must not
// be null.
ManagedTransferCache* BuildManagedTransferCache(ScriptingClassPtr klass, uint8_t* depthErrorReported)
{
    ManagedTransferCache* cache = VORUN_NEW(ManagedTransferCache, kMemMono)();
    uint8_t reported = *depthErrorReported;
    for (ManagedTransferKey key : kPrebuiltKeys)
    {
        // The flag is threaded through the loop: a depth error reported for one key is already set
        // when the next key's list is built.
        const ManagedCommandList list = BuildKeyList(key, klass, reported);
        reported |= list.depthErrorReported;
        StoreInNextSlot(*cache, key, list);
    }
    *depthErrorReported = reported;
    // Builders run after the prebuilt keys have taken their slots and share whatever slots are
    // left. A builder must not register or unregister builders here, since that would change the
    // array being iterated.
    for (ManagedTransferCacheBuilder builder : g_CacheBuilders)
        builder(klass, *cache, depthErrorReported);
    if (const ManagedCommandArray* read = FindSlotCommands(*cache, kManagedBinaryRead))
    {
        CompileManagedBinaryRead(*read, cache->binaryReadSteps);
        cache->hasBinaryReadSteps = true;
    }
    return cache;
}

void DestroyManagedTransferCache(ManagedTransferCache* cache) { VORUN_DELETE(cache, kMemMono); }

// The returned array belongs to the cache and must not be used after that cache is destroyed. Null
// tells the caller to build a list of its own.
const ManagedCommandArray* GetManagedTransferCommands(const MonoScriptCache* cache, ManagedTransferKey key,
                                                      uint8_t* depthErrorReported)
{
    if (cache == nullptr)
        return nullptr;
    const ManagedTransferCache* published = GetPublishedTransferCache(*cache, depthErrorReported);
    return FindSlotCommands(*published, key);
}

bool RegisterManagedTransferCacheBuilder(ManagedTransferCacheBuilder builder)
{
    // The search yields either the equal entry or the place that keeps the order. With builders at
    // 0x10 and 0x30, 0x20 goes in before 0x30, while 0x30 again is refused as a duplicate.
    auto at = std::lower_bound(g_CacheBuilders.begin(), g_CacheBuilders.end(), builder);
    if (at != g_CacheBuilders.end() && *at == builder)
        return false;
    g_CacheBuilders.insert(at, builder);
    return true;
}

bool UnregisterManagedTransferCacheBuilder(ManagedTransferCacheBuilder builder)
{
    auto at = std::find(g_CacheBuilders.begin(), g_CacheBuilders.end(), builder);
    if (at == g_CacheBuilders.end())
        return false;
    g_CacheBuilders.erase(at);
    return true;
}

bool BuildExtraCommandList(ManagedTransferKey key, ScriptingClassPtr klass, ManagedTransferCache& cache,
                           uint8_t* depthErrorReported)
{
    // A full cache is detected before the costly build; the empty list is passed only to get the
    // error message and the false result.
    if (cache.count >= kManagedTransferCacheSlots)
        return StoreInNextSlot(cache, key, {});
    const ManagedCommandList list = BuildKeyList(key, klass, *depthErrorReported);
    *depthErrorReported |= list.depthErrorReported;
    return StoreInNextSlot(cache, key, list);
}

void RunManagedTransferCommands(ManagedCommandCursor& cursor, void* transfer, const ManagedTransferTarget& target)
{
    ManagedTransferFrame frame = {target, &cursor, transfer};
    while (cursor.current != cursor.end)
    {
        // The cursor moves on before the handler runs, so the handler sees it at the command after
        // its own and can move it past nested ones. It must not go beyond the end, because the
        // loop stops only on equality.
        const ManagedTransferCommand& command = *cursor.current++;
        cursor.remaining = static_cast<int32_t>(cursor.end - cursor.current);
        command.handler(command, frame);
    }
}

void RunNestedManagedCommands(const ManagedTransferCommand& command, ManagedTransferFrame& frame,
                              const ManagedTransferTarget& nested)
{
    // Nested commands directly follow their owner. If command 1 of 5 has a nestedCount of 2, the
    // inner cursor covers commands 2 and 3, and the outer loop has to resume at 4. A count of 0
    // gives an empty range and runs nothing.
    const ManagedTransferCommand* first = SkipNestedManagedCommands(command, *frame.cursor);
    ManagedCommandCursor inner = {first, first, first + command.nestedCount, command.nestedCount, command.nestedCount};
    RunManagedTransferCommands(inner, frame.transfer, nested);
}

void RunManagedFieldTransfer(BinaryStreamWrite& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                             const MonoScriptCache* cache)
{
    RunFieldTransfer(transfer, kManagedBinaryWrite, instance, klass, cache);
}

void RunManagedFieldTransfer(BinaryStreamRead& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                             const MonoScriptCache* cache)
{
    const ManagedTransferCache* published = cache != nullptr ? GetPublishedTransferCache(*cache, nullptr) : nullptr;
    // Compiled steps need an instance; a null one goes through the command list, as does a class
    // without a record.
    if (published != nullptr && published->hasBinaryReadSteps && instance != nullptr)
        RunManagedReadSteps(published->binaryReadSteps, transfer, instance, klass);
    else
        RunFieldTransfer(transfer, kManagedBinaryRead, instance, klass, cache);
}

void RunManagedFieldTransfer(TypeTreeBuilder& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                             const MonoScriptCache* cache)
{
    RunFieldTransfer(transfer, kManagedTypeTreeBuild, instance, klass, cache);
}

void RunManagedFieldTransfer(ReferenceRemapTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                             const MonoScriptCache* cache)
{
    // Slots match on the whole key, so this combination must equal the prebuilt one; dropping a
    // flag would miss the slot and build a list on each transfer.
    RunFieldTransfer(transfer, kManagedReferenceRemap | kManagedReferencesOnly, instance, klass, cache);
}

void RunManagedFieldTransferSwapped(BinaryStreamRead& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                                    const MonoScriptCache* cache)
{
    // This key is not among the prebuilt ones, so a cached list exists only if a registered
    // builder added it. The compiled steps are never used here, as they come from the
    // kManagedBinaryRead list.
    RunFieldTransfer(transfer, kManagedBinaryReadSwapped, instance, klass, cache);
}

void RunManagedFieldTransfer(const char* className, TypeTreeCheckedRead& transfer, ScriptingObjectPtr instance,
                             ScriptingClassPtr klass, const MonoScriptCache* cache)
{
    // The stored class name is the node the reader already stands in; the fields need nothing more.
    static_cast<void>(className);
    RunFieldTransfer(transfer, kManagedTypeTreeCheckedRead, instance, klass, cache);
}
