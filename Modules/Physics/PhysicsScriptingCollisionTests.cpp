/*
 * Checks the managed Collision made from a real contact report, seen from both sides. Land
 * produces the report by dropping a box on static ground and returns a copy, which the tests alter
 * before handing it to CreateScriptingCollision. The result is read back through the managed
 * struct declarations, with wrappers traced to their native objects.
 */
#include "Modules/Physics/PhysicsScriptingCollision.h"

#include "Managed/EngineApi/core/CoreModuleObject.h"
#include "Managed/EngineApi/physics/PhysicsModuleCollision.h"
#include "Modules/Physics/PhysicsScriptingTestFixture.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/BaseClasses/EngineMessages.h"

#include <gtest/gtest.h>

namespace
{
using ManagedCollision = Managed::VorunEngine::Collision;

class PhysicsScriptingCollisionTest : public PhysicsScriptingTest
{
  protected:
    // A unit box with a body dropped onto a static ground; the first "OnCollisionEnter" the box
    // receives.
    Collision Land()
    {
        // The ground's top is at 0 and the unit box's underside at 0.5, so the box falls a short
        // way and hits with some speed.
        GameObject& ground = MakeObject("Ground", Vector3f(0.0f, -0.5f, 0.0f));
        m_Ground = &AddBox(ground, Vector3f(20.0f, 1.0f, 20.0f));
        GameObject& box = MakeObject("Box", Vector3f(0.0f, 1.0f, 0.0f));
        m_Box = &AddBox(box);
        m_Body = &AddBody(box);
        AddRecorder(box, {&kOnCollisionEnter});
        for (int step = 0; step < 100 && PhysicsMessageRecorder::Received().empty(); ++step)
            Step(1);
        // EXPECT and not ASSERT, because gtest's ASSERT macros can't be used in a function that
        // returns a value. On failure an empty Collision goes back, and the callers stop at their
        // check for points.
        EXPECT_FALSE(PhysicsMessageRecorder::Received().empty());
        return PhysicsMessageRecorder::Received().empty() ? Collision{}
                                                          : PhysicsMessageRecorder::Received()[0].collision;
    }

    static int32_t LengthOf(TorvicArrayOf<Managed::VorunEngine::ContactPoint>* array)
    {
        // The typed array is viewed as the runtime's general array to reach its length.
        return static_cast<int32_t>(reinterpret_cast<TorvicArray*>(array)->length);
    }

    static const void* NativeOf(const void* wrapper)
    {
        return wrapper != nullptr ? static_cast<const Managed::VorunEngine::Object*>(wrapper)->m_CachedPtr : nullptr;
    }

    BoxCollider* m_Ground = nullptr;
    BoxCollider* m_Box = nullptr;
    Rigidbody* m_Body = nullptr;
};

TEST_F(PhysicsScriptingCollisionTest, EachSideIsToldOfTheOtherPartyWithItsOwnNormalsAndVelocity)
{
    Collision collision = Land();
    ASSERT_FALSE(collision.points.empty());
    // Which collider comes first in the pair is not assumed but read from the report.
    const uint8_t boxSide = collision.colliders[0] == m_Box ? 0 : 1;
    ASSERT_EQ(collision.colliders[boxSide], m_Box);
    for (uint8_t side = 0; side < 2; ++side)
    {
        SCOPED_TRACE(int(side));
        // The same report is sent through for both sides; only this byte differs, so every
        // difference in the result comes from it.
        collision.side = side;
        auto* managed = reinterpret_cast<ManagedCollision*>(CreateScriptingCollision(collision));
        ASSERT_NE(managed, nullptr);
        const bool box = side == boxSide;
        // The box hears of the ground (no body); the ground of the box and its body.
        EXPECT_EQ(NativeOf(managed->m_Collider), box ? static_cast<Collider*>(m_Ground) : m_Box);
        EXPECT_EQ(NativeOf(managed->m_Rigidbody), box ? nullptr : m_Body);
        // NativeOf gives null both for no wrapper and for a wrapper without a native object. This
        // line makes sure that the ground's missing body is a true null.
        EXPECT_EQ(managed->m_Rigidbody == nullptr, box);
        EXPECT_FLOAT_EQ(managed->m_Impulse.y, collision.totalImpulse.y);
        // Stored as actor 0's velocity less actor 1's: side 1 gets it as stored, side 0 negated.
        ASSERT_NE(collision.relativeVelocity.y, 0.0f);
        // Only the side number decides the sign, whichever of the two objects has that side.
        const float velocitySign = side == 1 ? 1.0f : -1.0f;
        EXPECT_FLOAT_EQ(managed->m_RelativeVelocity.y, collision.relativeVelocity.y * velocitySign);
        ASSERT_NE(managed->m_Contacts, nullptr);
        ASSERT_EQ(LengthOf(managed->m_Contacts), static_cast<int32_t>(collision.points.size()));
        for (int32_t i = 0; i < LengthOf(managed->m_Contacts); ++i)
        {
            const Managed::VorunEngine::ContactPoint& point = TorvicArrayAt(managed->m_Contacts, i);
            EXPECT_EQ(point.m_ThisColliderInstanceID, (box ? m_Box : m_Ground)->GetInstanceID());
            EXPECT_EQ(point.m_OtherColliderInstanceID, (box ? m_Ground : m_Box)->GetInstanceID());
            // The normal points away from the other party, towards the receiver.
            EXPECT_NEAR(point.m_Normal.y, box ? 1.0f : -1.0f, 1e-3f);
            EXPECT_FLOAT_EQ(point.m_Separation, collision.points[static_cast<size_t>(i)].separation);
        }
    }
}

TEST_F(PhysicsScriptingCollisionTest, AGoneColliderGivesIdZeroInItsContacts)
{
    Collision collision = Land();
    ASSERT_FALSE(collision.points.empty());
    // Takes the box's side, so the other party is the ground.
    collision.side = collision.colliders[0] == m_Box ? 0 : 1;
    // Clears the ground's collider in the points only, as if it had gone since the report; the
    // report's own collider array is left alone. The conversion has to cope with the null and
    // write id 0.
    for (CollisionContactPoint& point : collision.points)
        point.colliders[1 - collision.side] = nullptr;
    auto* managed = reinterpret_cast<ManagedCollision*>(CreateScriptingCollision(collision));
    ASSERT_NE(managed, nullptr);
    for (int32_t i = 0; i < LengthOf(managed->m_Contacts); ++i)
        EXPECT_EQ(TorvicArrayAt(managed->m_Contacts, i).m_OtherColliderInstanceID, 0);
}
} // namespace
