#pragma once
// The per-script-class record shared by the class's script asset and every behaviour of the
// class: the managed class, its script kind, its execution order and the method table the engine
// dispatches messages through (one indexed load, no name lookup). Once the first instance was
// transferred it also holds the managed field transfer cache.
//
// Reference counted: a cache is born with one reference, which the script manager's cache map
// takes over when the first holder retains it; when the last holder releases, the map lets go
// too and the record is freed under the script-manager label. Counts change atomically (main
// thread and loading thread); the map, the message table and the record's other fields are used
// without locks on the main thread and during loading. The transfer cache is published
// lock-free (any attached thread) and freed with the record.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Mono/ScriptKind.h"
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"
#include "Runtime/Utilities/CallbackArray.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

class Object;
struct ManagedTransferCache;

// The fixed slots of the method table; the engine messages follow them.
enum ScriptMessageSlot : uint32_t
{
    kScriptUpdate = 0,
    kScriptLateUpdate = 1,
    kScriptFixedUpdate = 2,
    kScriptAwake = 3,
    kScriptInternalAwake = 4,
    // Start and Main as ordinary methods only.
    kScriptStart = 5,
    kScriptMain = 6,
    kScriptOnRenderObject = 7,
    kScriptOnEnable = 8,
    kScriptOnDisable = 9,
    kScriptOnDisableInternal = 10,
    // Start and Main, coroutines or not.
    kScriptCoroutineStart = 11,
    kScriptCoroutineMain = 12,
    kScriptOnRenderImage = 13,
    kScriptOnDrawGizmos = 14,
    kScriptOnGUI = 15,
    kScriptOnValidate = 16,
    kScriptOnSerializeNetworkView = 17,
    kScriptOnNetworkInstantiate = 18,
    kScriptOnDestroy = 19,
    kScriptOnAudioFilterRead = 20,
    kScriptOnDidApplyAnimationProperties = 21,
    // Entries 22 to 28 are filled by modules at start-up (RegisterScriptCacheMessage).
    kScriptFirstModuleMessage = 22,
    kScriptMessageSlotCount = 29,
};

class MonoScriptCache
{
  public:
    MonoScriptCache(const MonoScriptCache&) = delete;
    MonoScriptCache& operator=(const MonoScriptCache&) = delete;

    // Null when the script's class was not found.
    ScriptingClassPtr GetClass() const { return m_Class; }
    int32_t GetScriptKind() const { return m_ScriptKind; }
    int32_t GetExecutionOrder() const { return m_ExecutionOrder; }
    void SetExecutionOrder(int32_t order) { m_ExecutionOrder = order; }
    // The script manager's map key: the complement of the class pointer.
    uint64_t GetKey() const { return m_Key; }

    // Set by the animation module's script-cache callback when the cache is created.
    bool DerivesFromStateMachineBehaviour() const { return m_DerivesFromStateMachineBehaviour; }
    bool HasSharedBetweenAnimatorsAttribute() const { return m_HasSharedBetweenAnimatorsAttribute; }
    void SetAnimationClassFlags(bool derivesFromStateMachineBehaviour, bool hasSharedBetweenAnimatorsAttribute)
    {
        m_DerivesFromStateMachineBehaviour = derivesFromStateMachineBehaviour;
        m_HasSharedBetweenAnimatorsAttribute = hasSharedBetweenAnimatorsAttribute;
    }

    // Empty unless the class is a script class; then kScriptMessageSlotCount fixed slots and one
    // slot per engine message, by message index. Null: not implemented.
    size_t GetMethodCount() const { return m_Methods.size(); }
    // The whole table, GetMethodCount() entries; behaviours copy the pointer when they bind.
    const ScriptingMethodPtr* GetMethodTable() const { return m_Methods.data(); }
    ScriptingMethodPtr GetMethod(size_t slot) const { return slot < m_Methods.size() ? m_Methods[slot] : nullptr; }
    ScriptingMethodPtr GetEngineMessageMethod(int32_t messageIndex) const
    {
        return messageIndex < 0 ? nullptr : GetMethod(kScriptMessageSlotCount + static_cast<size_t>(messageIndex));
    }

    // Takes a reference; enters the cache in the script manager's map when its key is free. When
    // no map keeps the reference the cache was born with, the first holder adopts that one.
    void Retain();
    // Drops a reference and returns the count left. At 0 the record is freed. When only the
    // map's reference is left, the map entry is erased and the record freed as well.
    int32_t Release();
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }

    // Null until published; never replaced afterwards.
    const ManagedTransferCache* GetTransferCache() const { return m_TransferCache.load(std::memory_order_acquire); }
    // Installs the cache when none is published yet; otherwise frees it. Returns the published one.
    const ManagedTransferCache* PublishTransferCache(ManagedTransferCache* cache) const;

  private:
    friend MonoScriptCache* CreateMonoScriptCache(ScriptingClassPtr klass, const Object* context,
                                                  int32_t executionOrder);

    MonoScriptCache(ScriptingClassPtr klass, int32_t executionOrder);
    ~MonoScriptCache();
    void Free();

    std::atomic<int32_t> m_RefCount{1};
    // Set until the map or the first holder owns the reference the record was born with.
    std::atomic<bool> m_CreationReferenceUnclaimed{true};
    ScriptingClassPtr m_Class;
    dynamic_array<ScriptingMethodPtr> m_Methods;
    int32_t m_ScriptKind = kScriptKindNotYetClassified;
    uint64_t m_Key;
    int32_t m_ExecutionOrder;
    bool m_DerivesFromStateMachineBehaviour = false;
    bool m_HasSharedBetweenAnimatorsAttribute = false;
    // Mutable: publishing fills a slot of a record that transfers only see as const.
    mutable std::atomic<ManagedTransferCache*> m_TransferCache{nullptr};
};

// Builds a new cache with one reference. Never fails: a missing, abstract, generic or non-script
// class is recorded in the kind and leaves the method table empty. The context object (the asset
// or behaviour that asked; may be null) gives the log entries their instance id. Main thread or
// loading thread.
MonoScriptCache* CreateMonoScriptCache(ScriptingClassPtr klass, const Object* context, int32_t executionOrder);
// The class's cache from the script manager's map, taking a non-zero order, or a new one. No
// reference is taken for the caller: it retains the cache itself.
MonoScriptCache* GetOrCreateMonoScriptCache(ScriptingClassPtr klass, const Object* context, int32_t executionOrder);

struct MonoScriptCacheReleaser
{
    void operator()(MonoScriptCache* cache) const { cache->Release(); }
};
using MonoScriptCacheHandle = std::unique_ptr<MonoScriptCache, MonoScriptCacheReleaser>;
// A cache of the class owned by the caller alone, outside the script manager's map.
MonoScriptCacheHandle CreateMonoScriptCache(ScriptingClassPtr klass);

// Called with each new cache, after its table is built (main thread or loading thread).
FixedCallbackList<MonoScriptCache*>& GetScriptCacheCreatedCallbacks();
// Calls each entry of that list with the cache, in order of registration.
void InvokeScriptCacheCreatedCallbacks(MonoScriptCache* cache);

// Legacy networking's hook: told the name of every instance method that carries the RPC
// attribute whenever a cache is built. Null when networking is not set up.
using RPCHook = void (*)(const char* methodName);
void SetRPCHook(RPCHook hook);
