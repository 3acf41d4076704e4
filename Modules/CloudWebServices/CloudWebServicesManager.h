#pragma once
// The global manager (context slot 19) that owns one SessionContainer per cloud service type
// and updates the initialised ones every frame ("EarlyUpdate/CloudWebServicesUpdate"). It
// stores no settings of its own. Main thread.
#include "Runtime/BaseClasses/GameManager.h"

#include <cstdint>
#include <list>
#include <map>

class SessionContainer;
class TypeRegistry;

class CloudWebServicesManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(CloudWebServicesManager)
  public:
    static constexpr PersistentTypeID kClassID = 301;

    CloudWebServicesManager(MemLabelId label, ObjectCreationMode mode);
    // Releases every container once; their last release shuts them down.
    ~CloudWebServicesManager() override;

    // Fills the frame step with the manager's update.
    static void InitializeClass();

    // None for the unknown type and for types past the table; a new container is not yet
    // initialised and holds the reference the caller takes over.
    SessionContainer* GetOrCreateContainer(int32_t serviceType);
    void AddToUpdateList(SessionContainer* container);
    // Removes every entry of the container.
    void RemoveFromUpdateList(SessionContainer* container);
    void ForgetContainer(SessionContainer* container);
    void Update();

    size_t GetUpdateListSize() const { return m_UpdateList.size(); }

  private:
    std::map<int32_t, SessionContainer*> m_Containers;
    std::list<SessionContainer*> m_UpdateList;
};

// Null while the context holds no manager.
CloudWebServicesManager* GetCloudWebServicesManagerPtr();
void RegisterCloudWebServicesClasses(TypeRegistry& registry);
