#include "Platform/PhysX/PxSlotPool.h"

#include "Platform/PhysX/PxTestSupport.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace physx::test
{
namespace
{
using PxSlotPoolTest = KitTest;

uintptr_t AddressOf(const PxRigidActor& actor) { return reinterpret_cast<uintptr_t>(actor.getBody()); }
// A lone box collides through its box shape itself.
uintptr_t ShapeAddressOf(const PxRigidActor& actor)
{
    return reinterpret_cast<uintptr_t>(actor.getBody()->getCollisionShape());
}

uintptr_t Distance(uintptr_t a, uintptr_t b) { return a < b ? b - a : a - b; }

// Boxes at distinct heights, gravity off, so each pose tells whether its body kept its memory.
PxVec3 PositionOf(size_t index) { return PxVec3{0.0f, static_cast<float>(index) * 3.0f, 0.0f}; }

TEST_F(PxSlotPoolTest, BodiesAndBoxShapesMadeInARowSitSideBySideAndNeverShareMemory)
{
    constexpr size_t kCount = 300;
    std::vector<PxRigidDynamic*> boxes;
    for (size_t i = 0; i < kCount; ++i)
    {
        boxes.push_back(addBox(PositionOf(i)));
        boxes.back()->setActorFlags(PxActorFlag::eDISABLE_GRAVITY);
    }
    // The other objects made between two bodies come neither between them nor between their shapes.
    size_t adjacentBodies = 0;
    size_t adjacentShapes = 0;
    for (size_t i = 1; i < kCount; ++i)
    {
        const uintptr_t bodies = Distance(AddressOf(*boxes[i - 1]), AddressOf(*boxes[i]));
        const uintptr_t shapes = Distance(ShapeAddressOf(*boxes[i - 1]), ShapeAddressOf(*boxes[i]));
        EXPECT_GE(bodies, sizeof(btRigidBody));
        EXPECT_GE(shapes, sizeof(btBoxShape));
        adjacentBodies += bodies <= sizeof(btRigidBody) + 32 ? 1 : 0;
        adjacentShapes += shapes <= sizeof(btBoxShape) + 32 ? 1 : 0;
    }
    EXPECT_GE(adjacentBodies, kCount - 4);
    EXPECT_GE(adjacentShapes, kCount - 4);

    // Every other box released and made again: no body reaches into another's.
    for (size_t i = 0; i < kCount; i += 2)
    {
        boxes[i]->release();
        boxes[i] = addBox(PositionOf(i));
        boxes[i]->setActorFlags(PxActorFlag::eDISABLE_GRAVITY);
    }
    std::vector<uintptr_t> addresses;
    for (PxRigidDynamic* box : boxes)
        addresses.push_back(AddressOf(*box));
    std::sort(addresses.begin(), addresses.end());
    for (size_t i = 1; i < kCount; ++i)
        EXPECT_GE(addresses[i] - addresses[i - 1], sizeof(btRigidBody));
    step(3);
    for (size_t i = 0; i < kCount; ++i)
        EXPECT_FLOAT_EQ(boxes[i]->getGlobalPose().p.y, PositionOf(i).y) << i;
    for (PxRigidDynamic* box : boxes)
        box->release();
    // TearDown checks that the blocks went back to the allocator.
}
} // namespace
} // namespace physx::test
