/*
 * Provides the persistence that object code talks to when none is installed, so callers need no
 * null check. GetObjectPersistence looks for an installed one on each call, so a later
 * installation takes effect from the next call on.
 */
#include "Runtime/BaseClasses/Object.h"

namespace
{
// Before the persistent manager installs itself: no serialized identities, nothing to load.
class NoPersistentStorage final : public ObjectPersistence
{
  public:
    LocalSerializedObjectIdentifier InstanceIDToLocalIdentifier(InstanceID) override { return {}; }
    InstanceID LocalIdentifierToInstanceID(const LocalSerializedObjectIdentifier&) override { return kInstanceIDNone; }
    void MakeObjectUnpersistent(InstanceID id, int32_t) override
    {
        if (Object* object = Object::IDToPointerThreadSafe(id, kIDToPointerLocked))
            Object::SetIsPersistent(object, false);
    }
    Object* LoadObject(InstanceID) override { return nullptr; }
    Object* LoadObjectThreadSafe(InstanceID id) override
    {
        // With nothing installed, a miss in the table ends in FindObjectBeingLoaded below, which
        // gives null, so this returns registered objects only.
        return Object::IDToPointerThreadSafe(id, kIDToPointerLocked);
    }
    Object* FindObjectBeingLoaded(InstanceID) override { return nullptr; }
    bool CanProduceObject(InstanceID) override { return false; }
};
} // namespace

ObjectPersistence& GetObjectPersistence()
{
    static NoPersistentStorage none;
    ObjectPersistence* installed = GetInstalledObjectPersistence();
    return installed != nullptr ? *installed : none;
}
