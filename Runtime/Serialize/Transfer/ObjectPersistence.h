#pragma once
// What the object model and the transfers need of the persistent manager: the mapping between
// instance ids and serialized identities, and loading by id. The persistent manager installs
// itself here; until then nothing has a serialized identity and nothing can be loaded.
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstdint>

class Object;

// {0, 0} names no serialized object.
struct LocalSerializedObjectIdentifier
{
    int32_t localSerializedFileIndex = 0;
    int64_t localIdentifierInFile = 0;

    bool operator==(const LocalSerializedObjectIdentifier&) const = default;
};

class ObjectPersistence
{
  public:
    virtual ~ObjectPersistence() = default;

    virtual LocalSerializedObjectIdentifier InstanceIDToLocalIdentifier(InstanceID id) = 0;
    // Allocates and remembers a new id for a pair seen for the first time.
    virtual InstanceID LocalIdentifierToInstanceID(const LocalSerializedObjectIdentifier& identifier) = 0;
    // Forgets the id's identity and clears the object's persistent bit when it exists.
    virtual void MakeObjectUnpersistent(InstanceID id, int32_t mode) = 0;
    // Main thread: loads and integrates the object stored under the id.
    virtual Object* LoadObject(InstanceID id) = 0;
    // Any thread: the registered object (looked up under the object-creation lock) or a load.
    virtual Object* LoadObjectThreadSafe(InstanceID id) = 0;
    // An object a loading thread has made but not yet handed over.
    virtual Object* FindObjectBeingLoaded(InstanceID id) = 0;
    virtual bool CanProduceObject(InstanceID id) = 0;
};

// Null until the persistent manager installs itself; the object model supplies the in-memory
// behaviour for that case (GetObjectPersistence, Runtime/BaseClasses/Object.h).
ObjectPersistence* GetInstalledObjectPersistence();
// Null reinstalls the in-memory mapping. Main thread, while no load runs.
void SetObjectPersistence(ObjectPersistence* persistence);

// Through the installed persistence; without one, {0, 0} and kInstanceIDNone.
LocalSerializedObjectIdentifier InstanceIDToFileIDAndPathID(InstanceID id);
InstanceID FileIDAndPathIDToInstanceID(const LocalSerializedObjectIdentifier& identifier);
