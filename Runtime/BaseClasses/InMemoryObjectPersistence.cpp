/*
 * Hands out instance ids for file-local identifiers and answers lookups in both directions from
 * two maps that mirror each other. Asking for an unknown identifier creates its entry, while
 * asking for an unknown id only reports the default identifier. Making an object unpersistent
 * removes both entries and then clears the object's own flag.
 */
#include "Runtime/BaseClasses/InMemoryObjectPersistence.h"

#include "Runtime/BaseClasses/Object.h"

InMemoryObjectPersistence::InMemoryObjectPersistence() : m_IdentifierOfID(kMemBaseObject) {}

LocalSerializedObjectIdentifier InMemoryObjectPersistence::InstanceIDToLocalIdentifier(InstanceID id)
{
    Mutex::AutoLock lock(m_Mutex);
    auto found = m_IdentifierOfID.find(id);
    return found == m_IdentifierOfID.end() ? LocalSerializedObjectIdentifier{} : found->value;
}

InstanceID InMemoryObjectPersistence::LocalIdentifierToInstanceID(const LocalSerializedObjectIdentifier& identifier)
{
    // The default identifier means "none" and is never entered in the maps, matching what the
    // opposite lookup returns for an unknown id.
    if (identifier == LocalSerializedObjectIdentifier{})
        return kInstanceIDNone;
    Mutex::AutoLock lock(m_Mutex);
    const auto key = std::make_pair(identifier.localSerializedFileIndex, identifier.localIdentifierInFile);
    // One emplace both searches and reserves the slot. The first pair gets 2, a second one 4, and
    // asking for the first again gives 2. The counter never goes back, so a removed pair that is
    // asked for again gets a new id.
    auto [it, inserted] = m_IDOfIdentifier.emplace(key, kInstanceIDNone);
    if (inserted)
    {
        // Serialized objects get positive even ids.
        m_LastAllocatedID += 2;
        it->second = m_LastAllocatedID;
        m_IdentifierOfID.insert(m_LastAllocatedID, identifier);
    }
    return it->second;
}

void InMemoryObjectPersistence::MakeObjectUnpersistent(InstanceID id, int32_t)
{
    {
        Mutex::AutoLock lock(m_Mutex);
        auto found = m_IdentifierOfID.find(id);
        if (found != m_IdentifierOfID.end())
        {
            const LocalSerializedObjectIdentifier& identifier = found->value;
            // The identifier is a reference into the other map's entry, so the entry that owns it
            // must be erased last.
            m_IDOfIdentifier.erase(
                std::make_pair(identifier.localSerializedFileIndex, identifier.localIdentifierInFile));
            m_IdentifierOfID.erase(found);
        }
    }
    // The lock has been released by now, so no Object call runs under m_Mutex. This step also runs
    // for an id the maps did not hold.
    if (Object* object = Object::IDToPointerThreadSafe(id, kIDToPointerLocked))
        if (object->IsPersistent())
            Object::SetIsPersistent(object, false);
}

// No files behind the stand-in: nothing can be loaded or produced from one.
Object* InMemoryObjectPersistence::LoadObject(InstanceID)
{
    return nullptr;
}

Object* InMemoryObjectPersistence::LoadObjectThreadSafe(InstanceID id)
{
    // Finds just objects that already exist; an id that is merely mapped gives null.
    return Object::IDToPointerThreadSafe(id, kIDToPointerLocked);
}

Object* InMemoryObjectPersistence::FindObjectBeingLoaded(InstanceID)
{
    return nullptr;
}

bool InMemoryObjectPersistence::CanProduceObject(InstanceID)
{
    return false;
}
