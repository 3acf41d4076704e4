/*
 * Declares a two-way table between instance ids and file-local identifiers, filled as unknown
 * identifiers are asked for and reduced as objects become unpersistent.
 */
#pragma once
// The stand-in mapping: identities in memory, positive ids 2, 4, 6, ... for new pairs, nothing to
// load. Any thread.
#include "Runtime/BaseClasses/ObjectPersistence.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/EngineHashMap.h"

#include <map>
#include <utility>

class InMemoryObjectPersistence final : public ObjectPersistence
{
  public:
    InMemoryObjectPersistence();

    LocalSerializedObjectIdentifier InstanceIDToLocalIdentifier(InstanceID id) override;
    InstanceID LocalIdentifierToInstanceID(const LocalSerializedObjectIdentifier& identifier) override;
    void MakeObjectUnpersistent(InstanceID id, int32_t mode) override;
    Object* LoadObject(InstanceID id) override;
    Object* LoadObjectThreadSafe(InstanceID id) override;
    Object* FindObjectBeingLoaded(InstanceID id) override;
    bool CanProduceObject(InstanceID id) override;

  private:
    // Guards both maps and the counter, which have to change together: each entry in one map has
    // its inverse in the other.
    Mutex m_Mutex;
    EngineHashMap<InstanceID, LocalSerializedObjectIdentifier> m_IdentifierOfID;
    // Keyed by file index, then by the local id in that file.
    std::map<std::pair<int32_t, int64_t>, InstanceID> m_IDOfIdentifier;
    InstanceID m_LastAllocatedID = 0;
};
