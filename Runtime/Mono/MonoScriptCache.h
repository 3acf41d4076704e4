#pragma once
// The per-script-class record: the managed class and, once the first instance was transferred,
// its managed field transfer cache. The cache is published lock-free (any attached thread) and
// freed with the record.
#include "Runtime/Scripting/ScriptingTypes.h"

#include <atomic>
#include <memory>

struct ManagedTransferCache;

class MonoScriptCache
{
  public:
    explicit MonoScriptCache(ScriptingClassPtr klass) : m_Class(klass) {}
    ~MonoScriptCache();
    MonoScriptCache(const MonoScriptCache&) = delete;
    MonoScriptCache& operator=(const MonoScriptCache&) = delete;

    ScriptingClassPtr GetClass() const { return m_Class; }

    // Null until published; never replaced afterwards.
    const ManagedTransferCache* GetTransferCache() const { return m_TransferCache.load(std::memory_order_acquire); }
    // Installs the cache when none is published yet; otherwise frees it. Returns the published one.
    const ManagedTransferCache* PublishTransferCache(ManagedTransferCache* cache) const;

  private:
    ScriptingClassPtr m_Class;
    // Mutable: publishing fills a slot of a record that transfers only see as const.
    mutable std::atomic<ManagedTransferCache*> m_TransferCache{nullptr};
};

std::unique_ptr<MonoScriptCache> CreateMonoScriptCache(ScriptingClassPtr klass);
