/*
 * Builds the shared record of a script class and settles who owns it. GetOrCreateMonoScriptCache
 * asks the script manager's map by key and falls back to CreateMonoScriptCache, which classifies
 * the class, fills the method table and then tells the callbacks. Neither adds a reference: the
 * first Retain decides whether the map or the holder owns the one the record was born with, and
 * Release undoes that. PublishTransferCache can add the transfer cache later from another thread.
 */
#include "Runtime/Mono/MonoScriptCache.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Mono/ManagedAttributeManager.h"
#include "Runtime/Mono/ManagedFieldTransfer.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCacheMessages.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <new>

namespace
{
FixedCallbackList<MonoScriptCache*> g_ScriptCacheCreatedCallbacks;
std::atomic<RPCHook> g_RPCHook{nullptr};

// A null class gives the key with all 64 bits set, so scripts whose class is missing share one
// mapped record.
uint64_t ScriptCacheKey(ScriptingClassPtr klass) { return ~static_cast<uint64_t>(reinterpret_cast<uintptr_t>(klass)); }

// The first match wins: an abstract or generic class gets that kind even when it derives from
// MonoBehaviour.
int32_t ClassifyScriptClass(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return kScriptKindMissingClass;
    if (ScriptingClassIsAbstract(klass) || ScriptingClassIsInterface(klass))
        return kScriptKindAbstract;
    if (ScriptingClassIsGeneric(klass) || ScriptingClassIsInflatedGeneric(klass))
        return kScriptKindGeneric;
    const CoreScriptingClasses* core = GetCoreScriptingClasses();
    if (core->MonoBehaviour != nullptr && ScriptingClassIsSubclassOf(klass, core->MonoBehaviour))
        return kScriptKindBehaviour;
    if (core->ScriptableObject != nullptr && ScriptingClassIsSubclassOf(klass, core->ScriptableObject))
        return kScriptKindScriptableObject;
    return kScriptKindNotDerived;
}

// The RPC-attributed instance methods of the class and its bases up to VorunEngine.Object.
void ReportRPCMethods(ScriptingClassPtr klass)
{
    // The hook is read once, so a concurrent SetRPCHook cannot turn it null between the test and
    // the calls.
    const RPCHook hook = g_RPCHook.load(std::memory_order_acquire);
    const CoreScriptingClasses* core = GetCoreScriptingClasses();
    if (hook == nullptr || core->RPC == nullptr)
        return;
    dynamic_array<ScriptingMethodPtr> methods{MemLabelId(kMemTempAlloc)};
    CollectScriptMethods(klass, methods);
    for (ScriptingMethodPtr method : methods)
    {
        if (ScriptingMethodIsInstance(method) && ScriptingMethodHasAttribute(method, core->RPC))
            hook(ScriptingMethodGetName(method));
    }
}
} // namespace

MonoScriptCache::MonoScriptCache(ScriptingClassPtr klass, int32_t executionOrder)
    : m_Class(klass), m_Methods(MemLabelId(kMemDynamicArray)), m_Key(ScriptCacheKey(klass)),
      m_ExecutionOrder(executionOrder)
{
}

MonoScriptCache::~MonoScriptCache() { DestroyManagedTransferCache(m_TransferCache.load(std::memory_order_acquire)); }

void MonoScriptCache::Free()
{
    this->~MonoScriptCache();
    FreeWithLabel(this, kMemScriptManager);
}

void MonoScriptCache::Retain()
{
    ScriptingManager* manager = GetMonoManagerPtr();
    // With a free key the count goes from 1 to 2, one for the map and one for the holder. Without
    // a map the first holder leaves it at 1 and the second raises it to 2.
    const bool mapTakesIt = manager != nullptr && manager->FindScriptCache(m_Key) == nullptr;
    // Without a map to keep it (no script manager, or another cache under the key) the first
    // holder adopts the creation reference, so its release frees the record.
    if (!mapTakesIt && m_CreationReferenceUnclaimed.exchange(false, std::memory_order_acq_rel))
        return;
    m_RefCount.fetch_add(1, std::memory_order_acq_rel);
    if (mapTakesIt)
    {
        manager->RegisterScriptCache(m_Key, this);
        // Cleared so that a later Retain that finds the key taken adds a count instead of adopting
        // the map's reference.
        m_CreationReferenceUnclaimed.store(false, std::memory_order_release);
    }
}

int32_t MonoScriptCache::Release()
{
    const int32_t left = m_RefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0)
    {
        Free();
        return 0;
    }
    // Only the map's reference left: the map lets go, which frees the record.
    ScriptingManager* manager = GetMonoManagerPtr();
    // With two holders and the map the count is 3. The first release leaves 2 and the entry stays;
    // the second leaves 1, so the entry is erased and then the record freed. The caller still gets
    // 1 back, and this object may be gone by then.
    MonoScriptCache* mapped = manager != nullptr ? manager->FindScriptCache(m_Key) : nullptr;
    if (mapped != nullptr && mapped->GetRefCount() <= 1)
    {
        manager->EraseScriptCache(m_Key);
        mapped->Release();
    }
    return left;
}

const ManagedTransferCache* MonoScriptCache::PublishTransferCache(ManagedTransferCache* cache) const
{
    ManagedTransferCache* expected = nullptr;
    if (m_TransferCache.compare_exchange_strong(expected, cache, std::memory_order_acq_rel, std::memory_order_acquire))
        return cache;
    // Another thread installed its cache first; ours was never seen by anyone.
    DestroyManagedTransferCache(cache);
    // The failed exchange has written the winning pointer into expected.
    return expected;
}

MonoScriptCache* CreateMonoScriptCache(ScriptingClassPtr klass, const Object* context, int32_t executionOrder)
{
    MonoScriptCache* cache = VORUN_NEW(MonoScriptCache, kMemScriptManager)(klass, executionOrder);
    cache->m_ScriptKind = ClassifyScriptClass(klass);
    // A rejected kind returns before the table, the RPC report and the callbacks, so listeners are
    // not told of such a record.
    if (!IsValidScriptKind(cache->m_ScriptKind))
        return cache;

    FillScriptMethodTable(klass, context, cache->m_Methods);
    ReportRPCMethods(klass);
    // Order 0 counts as unset; only then is the attribute manager asked for a default.
    if (cache->m_ExecutionOrder == 0)
    {
        if (ManagedAttributeManager* attributes = GetManagedAttributeManager())
            cache->m_ExecutionOrder = attributes->GetDefaultExecutionOrderFor(klass);
    }
    InvokeScriptCacheCreatedCallbacks(cache);
    return cache;
}

MonoScriptCache* GetOrCreateMonoScriptCache(ScriptingClassPtr klass, const Object* context, int32_t executionOrder)
{
    const ScriptingManager* manager = GetMonoManagerPtr();
    if (MonoScriptCache* existing = manager != nullptr ? manager->FindScriptCache(ScriptCacheKey(klass)) : nullptr)
    {
        // An existing record is not rebuilt, so its script errors are not logged again; an order
        // of 0 leaves the stored one alone.
        if (executionOrder != 0)
            existing->SetExecutionOrder(executionOrder);
        return existing;
    }
    return CreateMonoScriptCache(klass, context, executionOrder);
}

MonoScriptCacheHandle CreateMonoScriptCache(ScriptingClassPtr klass)
{
    // The handle owns the birth reference without a Retain, so its release takes the count from 1
    // to 0 and frees the record.
    return MonoScriptCacheHandle(CreateMonoScriptCache(klass, nullptr, 0));
}

FixedCallbackList<MonoScriptCache*>& GetScriptCacheCreatedCallbacks() { return g_ScriptCacheCreatedCallbacks; }

void InvokeScriptCacheCreatedCallbacks(MonoScriptCache* cache) { g_ScriptCacheCreatedCallbacks.Invoke(cache); }

void SetRPCHook(RPCHook hook) { g_RPCHook.store(hook, std::memory_order_release); }
