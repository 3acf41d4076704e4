#include "Runtime/Mono/MonoScriptCache.h"

#include "Runtime/Mono/ManagedFieldTransfer.h"

MonoScriptCache::~MonoScriptCache() { DestroyManagedTransferCache(m_TransferCache.load(std::memory_order_acquire)); }

const ManagedTransferCache* MonoScriptCache::PublishTransferCache(ManagedTransferCache* cache) const
{
    ManagedTransferCache* expected = nullptr;
    if (m_TransferCache.compare_exchange_strong(expected, cache, std::memory_order_acq_rel, std::memory_order_acquire))
        return cache;
    // Another thread installed its cache first; ours was never seen by anyone.
    DestroyManagedTransferCache(cache);
    return expected;
}

std::unique_ptr<MonoScriptCache> CreateMonoScriptCache(ScriptingClassPtr klass)
{
    return std::make_unique<MonoScriptCache>(klass);
}
