/*
 * Registers a global gtest environment that starts and stops the object model, and builds wind
 * zones on real game objects for tests. Add links a zone into the list given to the constructor
 * and keeps it on the heap; the destructor takes it out again, so that list must outlive this
 * object.
 */
#include "Runtime/Misc/Wind/WindTestZones.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Misc/ObjectLifetime/GameObjectUtility.h"

#include <gtest/gtest.h>

namespace
{
// The zones' game objects and transforms need the registered classes.
class WindTestEnvironment : public testing::Environment
{
  public:
    void SetUp() override { InitializeObjectModel(); }
    void TearDown() override { CleanupObjectModel(); }
};
testing::Environment* const g_WindTestEnvironment = testing::AddGlobalTestEnvironment(new WindTestEnvironment);

template <typename T> T& Make()
{
    return *static_cast<T*>(
        Object::Produce(T::GetClassType(), T::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
}
} // namespace

WindTestZones::~WindTestZones()
{
    for (std::unique_ptr<Zone>& zone : m_Zones)
    {
        // Unlinked while the node's memory is still valid; the vector frees the nodes only after
        // this loop.
        zone->node.Unlink();
        DestroyObjectHighLevel(zone->zone.owner);
    }
}

WindZone& WindTestZones::Add(int32_t mode, const Vector3f& position, const Quaternionf& rotation, float strength,
                             float radius)
{
    GameObject& owner = Make<GameObject>();
    owner.OnCreatedOrLoaded(0);
    Transform& transform = Make<Transform>();
    AddComponent(owner, transform);
    transform.SetPositionAndRotation(position, rotation);

    // Allocated singly, so the node's zone pointer and the returned reference survive growth of
    // the vector.
    std::unique_ptr<Zone> zone = std::make_unique<Zone>();
    zone->zone.owner = &owner;
    zone->zone.mode = mode;
    zone->zone.mainStrength = strength;
    zone->zone.radius = radius;
    zone->node.zone = &zone->zone;
    // The place before the head is the tail, so the list walks zones in the order added.
    zone->node.InsertBefore(m_List);
    m_Zones.push_back(std::move(zone));
    return m_Zones.back()->zone;
}
