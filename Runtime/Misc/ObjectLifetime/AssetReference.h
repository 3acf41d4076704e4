#pragma once
// Counted references that keep assets loaded: while an id's count is above zero, the collector of
// unused assets treats the object with that id as reachable. The counts live in one process-wide
// table from runtime start-up to shutdown; outside that time references count nothing. Main
// thread.
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstdint>

// Holds one count on an instance id; 0 holds nothing.
class AssetReference
{
  public:
    AssetReference() = default;
    explicit AssetReference(InstanceID id);
    ~AssetReference();
    AssetReference(AssetReference&& other) noexcept;
    AssetReference& operator=(AssetReference&& other) noexcept;
    AssetReference(const AssetReference&) = delete;
    AssetReference& operator=(const AssetReference&) = delete;

    InstanceID GetInstanceID() const { return m_InstanceID; }

  private:
    InstanceID m_InstanceID = kInstanceIDNone;
};

// Adds one count; id 0 is ignored.
void AcquireAssetReference(InstanceID id);
// Removes one count; the id leaves the table at 0. An id not in the table is ignored.
void ReleaseAssetReference(InstanceID id);
// 0 for an id not in the table.
int32_t GetAssetReferenceCount(InstanceID id);
