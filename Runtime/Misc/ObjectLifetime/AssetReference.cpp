/*
 * Keeps a table of instance ids with their counts and reports the ids as reachable when the
 * collector of unused assets runs its extra roots. AssetReference and the free functions all reach
 * the table through one static slot, and they do nothing when the slot gives null. The table
 * registers its own mark callback on construction and removes it on destruction. An id stays in
 * the table only while its count is above zero, so marking never has to look at the counts.
 */
#include "Runtime/Misc/ObjectLifetime/AssetReference.h"

#include "Runtime/Misc/ObjectLifetime/GarbageCollectSharedAssets.h"
#include "Runtime/Utilities/EngineHashMap.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/StaticObjectSlot.h"

#include <utility>

namespace
{
void MarkAssetReferences(const void* userData, GenericSlowGarbageCollector& collector);

// Instance id to reference count. It is a root of the collector for as long as it exists.
struct AssetReferenceStorage
{
    AssetReferenceStorage() : counts(kMemAssetReference)
    {
        GlobalCallbacks::Get().extraUnusedAssetRoots.Register(&MarkAssetReferences, this);
    }
    ~AssetReferenceStorage() { GlobalCallbacks::Get().extraUnusedAssetRoots.Unregister(&MarkAssetReferences, this); }
    // The registered callback holds this object's address. A copy would keep counts that the
    // collector never sees, and its destructor would unregister a pair that was never registered.
    AssetReferenceStorage(const AssetReferenceStorage&) = delete;
    AssetReferenceStorage& operator=(const AssetReferenceStorage&) = delete;

    EngineHashMap<InstanceID, int32_t> counts;
};

// Constant initialization makes the slot itself usable before any dynamic initializer runs, among
// them the setup object below.
constinit StaticObjectSlot<AssetReferenceStorage> g_AssetReferenceStorage(kMemAssetReference);

struct AssetReferenceStorageSetup
{
    AssetReferenceStorageSetup()
    {
        g_AssetReferenceStorage.Setup("AssetReferenceStorage", "", StaticObjectSlotBase::kCreateAtStartup, 0);
    }
} g_AssetReferenceStorageSetup;

void MarkAssetReferences(const void* userData, GenericSlowGarbageCollector& collector)
{
    const AssetReferenceStorage& storage = *static_cast<const AssetReferenceStorage*>(userData);
    for (const auto& bucket : storage.counts)
        MarkInstanceIDReachable(bucket.key, collector);
}
} // namespace

AssetReference::AssetReference(InstanceID id) : m_InstanceID(id) { AcquireAssetReference(id); }

AssetReference::~AssetReference()
{
    if (m_InstanceID != kInstanceIDNone)
        ReleaseAssetReference(m_InstanceID);
}

AssetReference::AssetReference(AssetReference&& other) noexcept
    : m_InstanceID(std::exchange(other.m_InstanceID, kInstanceIDNone))
{
}

// Without the self check the object would give up its count and still keep the id, so its
// destructor would release a second time.
AssetReference& AssetReference::operator=(AssetReference&& other) noexcept
{
    if (this != &other)
    {
        if (m_InstanceID != kInstanceIDNone)
            ReleaseAssetReference(m_InstanceID);
        m_InstanceID = std::exchange(other.m_InstanceID, kInstanceIDNone);
    }
    return *this;
}

void AcquireAssetReference(InstanceID id)
{
    AssetReferenceStorage* storage = g_AssetReferenceStorage.Get();
    if (id == kInstanceIDNone || storage == nullptr)
        return;
    ++storage->counts[id];
}

void ReleaseAssetReference(InstanceID id)
{
    AssetReferenceStorage* storage = g_AssetReferenceStorage.Get();
    if (storage == nullptr)
        return;
    auto found = storage->counts.find(id);
    if (found == storage->counts.end())
        return;
    // A count of 2 drops to 1 and the id stays a root; a count of 1 drops to 0 and the entry goes,
    // which ends the marking.
    if (--found->value <= 0)
        storage->counts.erase(found);
}

int32_t GetAssetReferenceCount(InstanceID id)
{
    const AssetReferenceStorage* storage = g_AssetReferenceStorage.Get();
    if (storage == nullptr)
        return 0;
    auto found = storage->counts.find(id);
    return found == storage->counts.end() ? 0 : found->value;
}
