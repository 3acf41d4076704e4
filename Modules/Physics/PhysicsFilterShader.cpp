#include "Modules/Physics/PhysicsFilterShader.h"

#include "Modules/Physics/Collider.h"
#include "Modules/Physics/PhysicsManager.h"

namespace
{
constexpr uint32_t kCollisionsDisabledBit = 0x10;
}

uint32_t PhysicsFilterShader(physx::PxFilterObjectAttributes attributes0, physx::PxFilterData filterData0,
                             physx::PxFilterObjectAttributes attributes1, physx::PxFilterData filterData1,
                             uint32_t& pairFlags, const void*, uint32_t)
{
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    const uint32_t layer0 = filterData0.word0 & 0x1f;
    const uint32_t layer1 = filterData1.word0 & 0x1f;
    if (manager != nullptr && (manager->GetLayerCollisionMask(layer0) & (1u << layer1)) == 0)
        return physx::PxFilterFlag::eSUPPRESS;
    if (((filterData0.word2 | filterData1.word2) & kCollisionsDisabledBit) != 0)
        return physx::PxFilterFlag::eSUPPRESS;
    const Collider* collider0 = ColliderFromFilterData(filterData0);
    const Collider* collider1 = ColliderFromFilterData(filterData1);
    if (collider0 != nullptr && collider1 != nullptr && collider0->IsIgnoringCollision(*collider1))
        return physx::PxFilterFlag::eSUPPRESS;
    if (physx::PxFilterObjectIsTrigger(attributes0) || physx::PxFilterObjectIsTrigger(attributes1))
    {
        pairFlags = physx::PxPairFlag::eTRIGGER_DEFAULT;
        return physx::PxFilterFlag::eDEFAULT;
    }
    pairFlags = physx::PxPairFlag::eCONTACT_DEFAULT;
    return physx::PxFilterFlag::eDEFAULT;
}
