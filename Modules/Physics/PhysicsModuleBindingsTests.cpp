/*
 * Drives the managed physics API against native components and checks that both sides agree. The
 * tests build boxes and bodies with the fixture, reach a component's scripting wrapper through
 * WrapperOf, call the binding, then read the result from the native object or from the managed
 * value returned. The ray tests query right after placing their boxes, with no simulation step
 * between, so they also depend on the queries seeing freshly made colliders.
 */
#include "Managed/EngineApi/physics/PhysicsModuleColliders.h"
#include "Managed/EngineApi/physics/PhysicsModuleRaycast.h"
#include "Modules/Physics/PhysicsScriptingTestFixture.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
namespace Api = Managed::VorunEngine;

class PhysicsModuleBindingsTest : public PhysicsScriptingTest
{
  protected:
    // The cast is unchecked, so T must be the managed class of the wrapper or one of its bases;
    // one box is viewed below both as Api::Collider and as Api::BoxCollider.
    template <typename T> static T* WrapperOf(Object& object)
    {
        return reinterpret_cast<T*>(ScriptingWrapperForObject(&object));
    }
    static int32_t LengthOf(TorvicArrayOf<Api::RaycastHit>* array)
    {
        return static_cast<int32_t>(reinterpret_cast<TorvicArray*>(array)->length);
    }
};

TEST_F(PhysicsModuleBindingsTest, RayQueriesRefuseTinyDirectionsAndReachInfinitelyFar)
{
    // The near face of this box lies at z = 1000 - 0.5 = 999.5, which is the distance expected
    // below.
    BoxCollider& far = AddBox(MakeObject("Far", Vector3f(0.0f, 0.0f, 1000.0f)));
    const Api::Vector3 origin{0.0f, 0.0f, 0.0f};
    struct Case
    {
        const char* name;
        Api::Vector3 direction;
        bool hits;
    };
    // The two short lengths bracket the cut-off: 1e-5 is refused while 2e-5 still counts as a
    // direction. Length 50 shows that the direction's length does not scale the result, as the
    // distance stays 999.5.
    const Case cases[] = {
        {"zero", {0.0f, 0.0f, 0.0f}, false},
        {"length 1e-5", {0.0f, 0.0f, 0.00001f}, false},
        {"length 2e-5", {0.0f, 0.0f, 0.00002f}, true},
        {"long", {0.0f, 0.0f, 50.0f}, true},
    };
    const float infinity = std::numeric_limits<float>::infinity();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Api::RaycastHit hit{};
        // A stale ID that neither outcome may leave behind: a refused ray must reset it to 0 and a
        // hit must replace it.
        hit.colliderInstanceId = 77;
        EXPECT_EQ(
            Api::Physics::Raycast(origin, c.direction, hit, infinity, -1, Api::QueryTriggerInteraction::UseGlobal),
            c.hits);
        EXPECT_EQ(hit.colliderInstanceId, c.hits ? far.GetInstanceID() : 0) << "cleared before the query";
        if (c.hits)
        {
            EXPECT_NEAR(hit.distance, 999.5f, 1e-2f);
        }
        EXPECT_EQ(Api::Physics::Raycast(origin, c.direction, infinity, -1, Api::QueryTriggerInteraction::UseGlobal),
                  c.hits);
        EXPECT_EQ(LengthOf(Api::Physics::RaycastAll(origin, c.direction, infinity, -1,
                                                    Api::QueryTriggerInteraction::UseGlobal)),
                  c.hits ? 1 : 0);
    }
}

TEST_F(PhysicsModuleBindingsTest, RaycastAllGivesANewArrayEachCall)
{
    BoxCollider& near = AddBox(MakeObject("Near", Vector3f(0.0f, 0.0f, 5.0f)));
    AddBox(MakeObject("Next", Vector3f(0.0f, 0.0f, 10.0f)));
    const Api::Vector3 origin{0.0f, 0.0f, 0.0f};
    // The front faces lie at 4.5 and 9.5, so a reach of 100 takes in both boxes and a reach of 7
    // stops after the first.
    auto* both =
        Api::Physics::RaycastAll(origin, Api::Vector3{0, 0, 1}, 100.0f, -1, Api::QueryTriggerInteraction::UseGlobal);
    auto* first =
        Api::Physics::RaycastAll(origin, Api::Vector3{0, 0, 1}, 7.0f, -1, Api::QueryTriggerInteraction::UseGlobal);
    ASSERT_NE(both, first);
    // Read after the second query has run: a reused array would report 1 here.
    EXPECT_EQ(LengthOf(both), 2);
    ASSERT_EQ(LengthOf(first), 1);
    EXPECT_EQ(TorvicArrayAt(first, 0).colliderInstanceId, near.GetInstanceID());
    EXPECT_NEAR(TorvicArrayAt(first, 0).distance, 4.5f, 1e-4f);
}

TEST_F(PhysicsModuleBindingsTest, BodyAndBoxCallsReachTheComponents)
{
    GameObject& object = MakeObject("Mover", Vector3f(0.0f, 0.0f, 0.0f));
    BoxCollider& box = AddBox(object);
    Rigidbody& body = AddBody(object);
    // The two wrapper types differ at compile time, so the identity check compares plain
    // addresses. Equal addresses mean that the getter returns the body's existing wrapper, not a
    // second one.
    EXPECT_EQ(reinterpret_cast<void*>(WrapperOf<Api::Collider>(box)->get_attachedRigidbody()),
              reinterpret_cast<void*>(WrapperOf<Api::Rigidbody>(body)));
    BoxCollider& lone = AddBox(MakeObject("Static", Vector3f(5.0f, 0.0f, 0.0f)));
    EXPECT_EQ(WrapperOf<Api::Collider>(lone)->get_attachedRigidbody(), nullptr);

    WrapperOf<Api::BoxCollider>(box)->set_size(Api::Vector3{2.0f, 4.0f, 6.0f});
    WrapperOf<Api::BoxCollider>(box)->set_center(Api::Vector3{0.0f, 1.0f, 0.0f});
    EXPECT_EQ(box.GetSize(), Vector3f(2.0f, 4.0f, 6.0f));
    EXPECT_EQ(box.GetCenter(), Vector3f(0.0f, 1.0f, 0.0f));
    // The shape stores half extents, so a size of 6 along z must arrive as 3.
    EXPECT_FLOAT_EQ(box.GetShape()->getBoxGeometry().halfExtents.z, 3.0f);

    auto* managedBody = WrapperOf<Api::Rigidbody>(body);
    // Ending on false leaves the body dynamic for the move and rotation checks that follow.
    for (bool kinematic : {true, false})
    {
        managedBody->set_isKinematic(kinematic);
        EXPECT_EQ(body.GetIsKinematic(), kinematic);
        EXPECT_EQ(managedBody->get_isKinematic(), kinematic);
    }

    WrapperOf<Api::Rigidbody>(body)->MovePosition(Api::Vector3{1.0f, 2.0f, 3.0f});
    EXPECT_EQ(body.GetPosition(), Vector3f(1.0f, 2.0f, 3.0f));
    // Slightly off unit length is tolerated, at 1.005, but 1.02 is refused with a logged message.
    const struct
    {
        float w;
        bool moves;
    } rotations[] = {{1.005f, true}, {1.02f, false}};
    for (const auto& rotation : rotations)
    {
        SCOPED_TRACE(rotation.w);
        // Starts each pass at 45 degrees about z, so z is about 0.38 if the call is refused and
        // about 0 if it takes effect.
        body.SetRotation(Quaternionf(0.0f, 0.0f, 0.3826834f, 0.9238795f));
        LogCapture log;
        WrapperOf<Api::Rigidbody>(body)->MoveRotation(Api::Quaternion{0.0f, 0.0f, 0.0f, rotation.w});
        EXPECT_EQ(std::fabs(body.GetRotation().z) < 1e-3f, rotation.moves);
        EXPECT_EQ(log.CountMessage("Rotation quaternions must be unit length."), rotation.moves ? 0u : 1u);
    }
}

TEST_F(PhysicsModuleBindingsTest, ADestroyedWrapperRaisesAnEmptyNullReference)
{
    GameObject& object = MakeObject("Gone", Vector3f(0.0f, 0.0f, 0.0f));
    BoxCollider& box = AddBox(object);
    auto* wrapper = WrapperOf<Api::BoxCollider>(box);
    ASSERT_NE(wrapper, nullptr);
    // Clearing the cached native pointer puts the wrapper in the state of a destroyed object while
    // the box itself stays alive.
    wrapper->m_CachedPtr = nullptr;
    ScriptingObjectPtr exception = ExceptionRaisedBy([&] { wrapper->set_size(Api::Vector3{1, 1, 1}); });
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(ManagedExceptionClassName(exception), "System.NullReferenceException");
    EXPECT_EQ(ManagedExceptionMessage(exception), "");
    // A getter must raise the same exception as the setter, even though its result is discarded.
    exception = ExceptionRaisedBy([&] { wrapper->get_attachedRigidbody(); });
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(ManagedExceptionClassName(exception), "System.NullReferenceException");
}
} // namespace
