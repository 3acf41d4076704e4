/*
 * Owns the one PhysX controller manager and the two callbacks used for character controllers. The
 * hit report copies PhysX hits into records, and the filter decides whether two controllers
 * collide, first by layer and then by ignored pairs. Both reach the game object through the
 * controller's user data. The manager, report and filter are globals of this file, handed out by
 * the getters.
 */
#include "Modules/Physics/CharacterControllerSupport.h"

#include "Modules/Physics/PhysicsManager.h"
#include "Platform/PhysX/PxRigidActor.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"

namespace
{
physx::PxControllerManager* g_ControllerManager = nullptr;
ControllerHitReport g_HitReport;
ControllerFilterCallback g_FilterCallback;

GameObject* OwnerGameObject(const physx::PxController& controller)
{
    // The user data must have been stored as a Vorun::Component pointer, since a cast from void
    // does not adjust the address of another type.
    auto* owner = static_cast<Vorun::Component*>(controller.getUserData());
    return owner != nullptr ? owner->GetGameObjectPtr() : nullptr;
}

uint32_t OwnerLayer(const physx::PxController& controller)
{
    const GameObject* gameObject = OwnerGameObject(controller);
    return gameObject != nullptr ? gameObject->GetLayer() : 0;
}

physx::PxFilterData QueryFilterData(const physx::PxController& controller)
{
    const physx::PxRigidDynamic* actor = controller.getActor();
    // Shape 0 speaks for the whole controller, so at least one must exist before it is read.
    if (actor == nullptr || actor->getNbShapes() == 0)
        return physx::PxFilterData();
    return actor->getShape(0)->getQueryFilterData();
}

void CopyVector(const physx::PxVec3& from, float (&to)[3])
{
    to[0] = from.x;
    to[1] = from.y;
    to[2] = from.z;
}
} // namespace

void CreateCharacterControllerManager(physx::PxScene& scene)
{
    // The old manager is released first, so a repeated call does not lose its pointer.
    ReleaseCharacterControllerManager();
    g_ControllerManager = physx::PxCreateControllerManager(scene);
}

void RecreateCharacterControllerManager(physx::PxScene& scene)
{
    // A new scene gets a manager only if one was already in use.
    if (g_ControllerManager != nullptr)
        CreateCharacterControllerManager(scene);
}

void ReleaseCharacterControllerManager()
{
    if (g_ControllerManager != nullptr)
        g_ControllerManager->release();
    // Cleared so that a second release does nothing and the getter returns null.
    g_ControllerManager = nullptr;
}

physx::PxControllerManager* GetCharacterControllerManager() { return g_ControllerManager; }

void ControllerHitReport::onShapeHit(const physx::PxControllerShapeHit& hit)
{
    RecordHit(hit, hit.shape != nullptr ? hit.shape->userData : nullptr);
}

void ControllerHitReport::onControllerHit(const physx::PxControllersHit& hit)
{
    RecordHit(hit, hit.other != nullptr ? hit.other->getUserData() : nullptr);
}

void ControllerHitReport::RecordHit(const physx::PxControllerHit& hit, void* other)
{
    const GameObject* gameObject = hit.controller != nullptr ? OwnerGameObject(*hit.controller) : nullptr;
    if (gameObject == nullptr || !gameObject->WillHandleMessage(kOnControllerColliderHit))
        return;
    ControllerHitRecord& record = m_Records.emplace_back();
    // Holds the shape's user data for a shape hit and the other controller's for a controller hit,
    // or null if the hit names neither.
    record.other = other;
    record.point[0] = static_cast<float>(hit.worldPos.x);
    record.point[1] = static_cast<float>(hit.worldPos.y);
    record.point[2] = static_cast<float>(hit.worldPos.z);
    CopyVector(hit.worldNormal, record.normal);
    CopyVector(hit.dir, record.direction);
    record.length = hit.length;
}

ControllerHitReport& GetControllerHitReport() { return g_HitReport; }

bool ControllerFilterCallback::filter(const physx::PxController& a, const physx::PxController& b)
{
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    // With no manager there are no layer rules to consult, so the pair collides.
    if (manager == nullptr)
        return true;
    // The & 31 keeps the shift within the 32-bit mask; layer 5 tests bit 0x20.
    if ((manager->GetLayerCollisionMask(OwnerLayer(a)) & (1u << (OwnerLayer(b) & 31))) == 0)
        return false;
    const physx::PxFilterData dataA = QueryFilterData(a);
    const physx::PxFilterData dataB = QueryFilterData(b);
    // Checks the layers again, this time as the low byte of the shapes' query filter words.
    if (manager->GetIgnoreLayerCollision(static_cast<int32_t>(dataA.word0 & 0xff),
                                         static_cast<int32_t>(dataB.word0 & 0xff)))
        return false;
    return !PhysicsManager::AreCollisionsIgnored(dataA, dataB);
}

ControllerFilterCallback& GetControllerFilterCallback() { return g_FilterCallback; }
