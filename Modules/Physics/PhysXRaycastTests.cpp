/*
 * Checks particle collisions, particle forces, overlap marks and the appending ray cast against
 * real colliders in a physics scene. Particles are laid out by hand in one block of four lanes,
 * with a count below four so that unused lanes can be checked as well. Expected points and forces
 * follow from simple axis-aligned motion.
 */
#include "Modules/Physics/PhysXRaycast.h"

#include "Modules/Physics/PhysicsTestFixture.h"
#include "Runtime/Geometry/PhysicsRecords.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Indices start at 10 so that a test can tell a particle's own index from its lane number.
ParticleCollisionBlock Block(const Vector3f (&starts)[4], const Vector3f (&ends)[4], float radius)
{
    ParticleCollisionBlock block{};
    for (int lane = 0; lane < 4; ++lane)
    {
        block.index[lane] = 10 + lane;
        block.startX[lane] = starts[lane].x;
        block.startY[lane] = starts[lane].y;
        block.startZ[lane] = starts[lane].z;
        block.endX[lane] = ends[lane].x;
        block.endY[lane] = ends[lane].y;
        block.endZ[lane] = ends[lane].z;
        block.radius[lane] = radius;
    }
    return block;
}

class PhysXRaycastTest : public PhysicsTest
{
  protected:
    // A static ground whose top is y = 0, from x = -5 to 5.
    BoxCollider& AddGround() { return AddBox(MakeObject("Ground", Vector3f(0.0f, -0.5f, 0.0f)), Vector3f(10, 1, 10)); }

    // Goes through the interface slot instead of GetPhysXRaycast, so the tests also depend on the
    // module having registered itself.
    IRaycast& Raycast() { return *GetRaycastInterface(); }
};

TEST_F(PhysXRaycastTest, ParticlesCollideWithTheSweptSphereShrunkByTheirRadius)
{
    BoxCollider& ground = AddGround();
    ParticleCollisionParameters parameters;
    parameters.maxCollisionShapes = 4;
    // Lane 0 falls onto the ground, lane 1 flies above it, lane 2 starts inside it; lane 3 is past
    // the count.
    const ParticleCollisionBlock block =
        Block({Vector3f(1, 1, 0), Vector3f(0, 2, 0), Vector3f(-1, -0.05f, 0), Vector3f(0, 1, 0)},
              {Vector3f(1, -1, 0), Vector3f(3, 2, 0), Vector3f(-1, -0.5f, 0), Vector3f(0, -1, 0)}, 0.1f);
    const float timeData[] = {0.02f};
    dynamic_array<ParticleCollisionInfo> collisions(kMemTempAlloc);
    dynamic_array<ParticleForce> forces(kMemTempAlloc);
    Raycast().ParticleCollision(timeData, &block, 3, parameters, collisions, forces);
    // Lanes 0 and 2 collide. Lane 3 would fall onto the ground just like lane 0, so a third entry
    // would mean the particle count was ignored.
    ASSERT_EQ(collisions.size(), 2u);
    const ParticleCollisionInfo& falling = collisions[0];
    EXPECT_EQ(falling.particleIndex, 10);
    EXPECT_EQ(falling.direction, Vector3f(0, -2, 0)) << "end - start";
    // The shrunk sphere has radius 0.0849 and touches after 0.9151; less the shrink of 0.0151 that
    // is 0.9, so the point lies at y = 1 - 0.9 = 0.1, one radius above the ground.
    EXPECT_NEAR(falling.point.y, 0.1f, 2e-3f);
    EXPECT_NEAR(falling.normal.y, 1.0f, 1e-3f);
    EXPECT_EQ(falling.colliderInstanceID, ground.GetInstanceID());
    EXPECT_EQ(falling.ownerInstanceID, ground.GetInstanceID());
    // Starting inside: the shape's normal reversed, the point pushed out by the depth.
    const ParticleCollisionInfo& inside = collisions[1];
    EXPECT_EQ(inside.particleIndex, 12);
    EXPECT_NEAR(inside.normal.y, -1.0f, 1e-3f);
    EXPECT_GT(inside.point.y, -0.05f);
    EXPECT_TRUE(forces.empty()) << "a static collider is not pushed";

    parameters.maxCollisionShapes = 0;
    // The call appends, so the earlier entries must go before an empty list can prove anything.
    collisions.clear();
    Raycast().ParticleCollision(timeData, &block, 3, parameters, collisions, forces);
    EXPECT_TRUE(collisions.empty());
}

TEST_F(PhysXRaycastTest, ParticlesPushDynamicBodiesByTheConfiguredForce)
{
    GameObject& crate = MakeObject("Crate", Vector3f(0.0f, 0.0f, 0.0f));
    AddBox(crate);
    Rigidbody& body = AddBody(crate);
    body.SetUseGravity(false);
    ParticleCollisionParameters parameters;
    parameters.maxCollisionShapes = 4;
    // Without this the query covers static shapes alone and the crate would not be found.
    parameters.dynamicColliders = true;
    parameters.colliderForce = 2.0f;
    parameters.multiplyForceByParticleSpeed = true;
    const ParticleCollisionBlock block = Block({Vector3f(-2, 0, 0), Vector3f(), Vector3f(), Vector3f()},
                                               {Vector3f(0, 0, 0), Vector3f(), Vector3f(), Vector3f()}, 0.1f);
    const float timeData[] = {0.5f};
    dynamic_array<ParticleCollisionInfo> collisions(kMemTempAlloc);
    dynamic_array<ParticleForce> forces(kMemTempAlloc);
    Raycast().ParticleCollision(timeData, &block, 1, parameters, collisions, forces);
    ASSERT_EQ(collisions.size(), 1u);
    // The collider belongs to a body, so the owner is the body's ID and not the collider's.
    EXPECT_EQ(collisions[0].ownerInstanceID, body.GetInstanceID());
    ASSERT_EQ(forces.size(), 1u);
    EXPECT_EQ(forces[0].body, &body);
    // Direction (1, 0, 0) / 0.5 s, times the force 2 and the speed 4.
    EXPECT_NEAR(forces[0].force.x, 2.0f * 2.0f * 4.0f, 1e-4f);

    Raycast().ApplyParticleForces(forces);
    Step(1);
    EXPECT_GT(body.GetVelocity().x, 0.0f);
    body.SetIsKinematic(true);
    const Vector3f before = body.GetPosition();
    // Applying does not consume the list, so the same force is offered again. The body became
    // kinematic after it was queued, which exercises the check made at apply time.
    Raycast().ApplyParticleForces(forces);
    Step(1);
    EXPECT_EQ(body.GetPosition(), before) << "kinematic bodies are skipped";
}

TEST_F(PhysXRaycastTest, ParticleOverlapMarksTheLanesThatTouchTheGivenColliders)
{
    BoxCollider& ground = AddGround();
    // Far from every lane, so its box misses the one around all particles and it is dropped before
    // any sweep.
    BoxCollider& far = AddBox(MakeObject("Far", Vector3f(50.0f, 0.0f, 0.0f)));
    ParticleOverlapBlock block{};
    block.particles = Block({Vector3f(0, 0.5f, 0), Vector3f(0, 3, 0), Vector3f(0, 0.05f, 0), Vector3f(0, 3, 0)},
                            {Vector3f(0, -0.5f, 0), Vector3f(1, 3, 0), Vector3f(0, 0.05f, 0), Vector3f(0, 3, 0)}, 0.1f);
    // Lane 1 is in use but touches nothing, so its 7 must turn into 0; lane 3 is unused, so its 7
    // must stay.
    block.result[1] = 7;
    block.result[3] = 7;
    Collider* const colliders[] = {&ground, &far};
    Raycast().ParticleOverlapTest(&block, 3, colliders, 2);
    EXPECT_EQ(block.result[0], 1);
    EXPECT_EQ(block.result[1], 0);
    EXPECT_EQ(block.result[2], 1) << "resting within its radius of the ground";
    EXPECT_EQ(block.result[3], 7) << "a lane past the particle count is not written";

    // A block that meets none of the shapes keeps its results: an inactive collider is left out.
    ground.GetGameObject().Deactivate(0);
    // 5 is neither of the values the test writes, so any write to the lane would show. With the
    // ground inactive and the other box out of reach, no shape is kept.
    block.result[0] = 5;
    Raycast().ParticleOverlapTest(&block, 3, colliders, 2);
    EXPECT_EQ(block.result[0], 5);
}

TEST_F(PhysXRaycastTest, RaycastAllAppendsToTheCallersList)
{
    AddBox(MakeObject("Near", Vector3f(0.0f, 0.0f, 5.0f)));
    AddBox(MakeObject("Next", Vector3f(0.0f, 0.0f, 10.0f)));
    dynamic_array<RaycastHit> hits(kMemTempAlloc);
    // An entry already in the list: the two boxes on the ray must bring the size to 3, with this
    // one still first.
    hits.emplace_back();
    // The mask -1 has every bit set, so no layer is excluded.
    Raycast().RaycastAll(Vector3f(0, 0, 0), Vector3f(0, 0, 1), 100.0f, -1, 0, hits);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider, 0);
    EXPECT_NE(hits[1].collider, 0);
}
} // namespace
