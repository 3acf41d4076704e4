/*
 * Returns the persistence installed last or, while none is installed, an in-memory one built on
 * first use. The installed pointer is not owned, so its owner must install null before destroying
 * it.
 */
#include "Runtime/BaseClasses/ObjectPersistence.h"

#include "Runtime/BaseClasses/InMemoryObjectPersistence.h"

namespace
{
ObjectPersistence* g_InstalledPersistence = nullptr;

InMemoryObjectPersistence& GetInMemoryPersistence()
{
    static InMemoryObjectPersistence persistence;
    return persistence;
}
} // namespace

ObjectPersistence& GetObjectPersistence()
{
    return g_InstalledPersistence ? *g_InstalledPersistence : GetInMemoryPersistence();
}

void SetObjectPersistence(ObjectPersistence* persistence)
{
    g_InstalledPersistence = persistence;
}
