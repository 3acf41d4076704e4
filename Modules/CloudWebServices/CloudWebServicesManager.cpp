/*
 * Creates the session containers on demand, one per service type, and drives the listed ones from
 * the player loop. InitializeClass installs a free function in the early update step; each frame
 * it looks up the current manager and calls Update. m_Containers holds a reference to each
 * container until the manager's destruction, while m_UpdateList holds bare pointers, so
 * ForgetContainer has to clear a dying container out of both.
 */
#include "Modules/CloudWebServices/CloudWebServicesManager.h"

#include "Modules/CloudWebServices/SessionContainer.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"

#include <vector>

namespace
{
void CloudWebServicesUpdate()
{
    // The callback belongs to the class and not to an instance, so it can run while the context
    // holds no manager.
    if (CloudWebServicesManager* manager = GetCloudWebServicesManagerPtr())
        manager->Update();
}
} // namespace

IMPLEMENT_OBJECT_CLASS_FULL(CloudWebServicesManager, GlobalGameManager, "CloudWebServicesManager", "",
                            "CloudWebServices", CloudWebServicesManager::kClassID, kClassFlagsNone,
                            (TypeCallbacks{&CloudWebServicesManager::InitializeClass, nullptr, nullptr}))

void RegisterCloudWebServicesClasses(TypeRegistry& registry) { REGISTER_CLASS(CloudWebServicesManager); }

void CloudWebServicesManager::InitializeClass()
{
    GetPlayerLoopCallbacks().updateFunctions[kEarlyUpdateCloudWebServicesUpdate] = &CloudWebServicesUpdate;
}

CloudWebServicesManager* GetCloudWebServicesManagerPtr()
{
    return static_cast<CloudWebServicesManager*>(GetManagerFromContext(kCloudWebServicesManager));
}

CloudWebServicesManager::CloudWebServicesManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
}

CloudWebServicesManager::~CloudWebServicesManager()
{
    // A container's destruction forgets itself here, so the map is walked from a copy.
    std::vector<SessionContainer*> containers;
    for (const auto& entry : m_Containers)
        containers.push_back(entry.second);
    for (SessionContainer* container : containers)
        container->Release();
    m_Containers.clear();
    m_UpdateList.clear();
}

SessionContainer* CloudWebServicesManager::GetOrCreateContainer(int32_t serviceType)
{
    const char* name = GetCloudServiceTypeName(serviceType);
    if (serviceType == kCloudServiceUnknown || name == nullptr)
        return nullptr;
    auto found = m_Containers.find(serviceType);
    // A repeated request returns the same pointer without adding a reference.
    if (found != m_Containers.end())
        return found->second;
    SessionContainer* container = VORUN_NEW(SessionContainer, kMemCloudService)(serviceType, name);
    m_Containers[serviceType] = container;
    return container;
}

void CloudWebServicesManager::AddToUpdateList(SessionContainer* container) { m_UpdateList.push_back(container); }

// Does nothing when the container is not listed.
void CloudWebServicesManager::RemoveFromUpdateList(SessionContainer* container) { m_UpdateList.remove(container); }

void CloudWebServicesManager::ForgetContainer(SessionContainer* container)
{
    auto found = m_Containers.find(container->GetServiceType());
    // The pointer is compared as well, so a container cannot erase another one stored under its
    // type.
    if (found != m_Containers.end() && found->second == container)
        m_Containers.erase(found);
    m_UpdateList.remove(container);
}

void CloudWebServicesManager::Update()
{
    for (auto it = m_UpdateList.begin(); it != m_UpdateList.end();)
    {
        // True asks to be taken off the list. The walk holds an iterator to this entry, so the
        // entry must stay in place until its Update returns.
        if ((*it)->Update())
            it = m_UpdateList.erase(it);
        else
            ++it;
    }
}
