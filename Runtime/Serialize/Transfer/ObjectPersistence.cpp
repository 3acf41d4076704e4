#include "Runtime/Serialize/Transfer/ObjectPersistence.h"

namespace
{
ObjectPersistence* g_InstalledPersistence = nullptr;
} // namespace

ObjectPersistence* GetInstalledObjectPersistence() { return g_InstalledPersistence; }

void SetObjectPersistence(ObjectPersistence* persistence) { g_InstalledPersistence = persistence; }

LocalSerializedObjectIdentifier InstanceIDToFileIDAndPathID(InstanceID id)
{
    return g_InstalledPersistence != nullptr ? g_InstalledPersistence->InstanceIDToLocalIdentifier(id)
                                             : LocalSerializedObjectIdentifier{};
}

InstanceID FileIDAndPathIDToInstanceID(const LocalSerializedObjectIdentifier& identifier)
{
    return g_InstalledPersistence != nullptr ? g_InstalledPersistence->LocalIdentifierToInstanceID(identifier)
                                             : kInstanceIDNone;
}
