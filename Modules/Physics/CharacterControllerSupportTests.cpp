/*
 * Drives the controller manager, the hit report and the controller filter through real capsule
 * controllers in the physics scene the fixture provides. AddController wires each capsule to the
 * shared hit report and writes its query filter words, which the filter later reads. The manager,
 * the hit report and the layer collision matrix outlive a single test, so the tests put back what
 * they change.
 */
#include "Modules/Physics/CharacterControllerSupport.h"

#include "Modules/Physics/PhysicsModule.h"
#include "Modules/Physics/PhysicsTestFixture.h"
#include "Platform/PhysX/PxPhysics.h"
#include "Platform/PhysX/PxRigidActor.h"
#include "Platform/PhysX/PxScene.h"
#include "Runtime/BaseClasses/EngineMessages.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
class CharacterControllerSupportTest : public PhysicsTest
{
  protected:
    // The report is one shared object and its records hold pointers to this test's objects, so
    // they go before the base class tears down.
    void TearDown() override
    {
        GetControllerHitReport().ClearRecords();
        PhysicsTest::TearDown();
    }
    // A capsule of radius 0.5 and height 1 owned by the component, reporting to the engine's hit
    // report; its filter words carry the owner's layer and, when given, a collider.
    physx::PxController& AddController(Vorun::Component& owner, const Vector3f& position, Collider* named = nullptr)
    {
        // A controller description needs a material, so the first one the kit holds is borrowed.
        physx::PxMaterial* material = nullptr;
        GetPhysicsSDK()->getMaterials(&material, 1);
        physx::PxCapsuleControllerDesc desc;
        desc.position = physx::PxExtendedVec3{position.x, position.y, position.z};
        desc.radius = 0.5f;
        desc.height = 1.0f;
        desc.material = material;
        desc.reportCallback = &GetControllerHitReport();
        desc.userData = &owner;
        physx::PxController* controller = GetCharacterControllerManager()->createController(desc);
        EXPECT_NE(controller, nullptr);
        physx::PxFilterData words;
        words.word0 = owner.GetGameObject().GetLayer();
        // The pointer is split as ColliderFromFilterData joins it: low half in word 1, high half
        // in word 3. Without a collider both are zero and name none.
        const uint64_t pointer = reinterpret_cast<uintptr_t>(named);
        words.word1 = static_cast<uint32_t>(pointer);
        words.word3 = static_cast<uint32_t>(pointer >> 32);
        controller->getActor()->getShape(0)->setQueryFilterData(words);
        return *controller;
    }
};

TEST_F(CharacterControllerSupportTest, TheManagerFollowsTheSceneWhileOneExists)
{
    ASSERT_NE(GetCharacterControllerManager(), nullptr);
    EXPECT_EQ(&GetCharacterControllerManager()->getScene(), GetPhysicsScene());
    // The scene is asked for again after the rebuild, since the earlier pointer may no longer be
    // the current one.
    PhysicsManager::RecreateSceneIfEmpty();
    ASSERT_NE(GetCharacterControllerManager(), nullptr);
    EXPECT_EQ(&GetCharacterControllerManager()->getScene(), GetPhysicsScene()) << "re-made for the new scene";

    ReleaseCharacterControllerManager();
    PhysicsManager::RecreateSceneIfEmpty();
    EXPECT_EQ(GetCharacterControllerManager(), nullptr) << "not made again when there was none";
    // Puts the manager back, so that what runs after this finds one.
    CreateCharacterControllerManager(*GetPhysicsScene());
}

TEST_F(CharacterControllerSupportTest, AHitIsRecordedOnlyWhenTheOwnerHandlesTheMessage)
{
    GameObject& ground = MakeObject("Ground", Vector3f(0.0f, -0.5f, 0.0f));
    BoxCollider& groundBox = AddBox(ground, Vector3f(20.0f, 1.0f, 20.0f));
    // The silent owner comes first: records pile up over both passes, so the counts are 0, then 1,
    // and index 0 below is the second pass's hit.
    for (const bool handles : {false, true})
    {
        GameObject& mover = MakeObject("Mover", Vector3f(0.0f, 0.0f, 0.0f));
        PhysicsMessageRecorder& owner =
            AddRecorder(mover, handles ? std::vector<const MessageIdentifier*>{&kOnControllerColliderHit}
                                       : std::vector<const MessageIdentifier*>{});
        physx::PxController& controller = AddController(owner, Vector3f(0.0f, 3.0f, 0.0f));
        controller.move(physx::PxVec3{0.0f, -5.0f, 0.0f}, 0.001f, 0.02f, physx::PxControllerFilters());
        // The ground's top is at 0. The capsule's centre rests 0.5 half height plus 0.5 radius
        // above it, plus the default contact offset of 0.1.
        EXPECT_NEAR(controller.getPosition().y, 1.1, 2e-3) << handles;
        ASSERT_EQ(GetControllerHitReport().GetRecords().size(), handles ? 1u : 0u);
        // Both passes start at the same spot, so the first capsule must be gone before the second
        // is made.
        controller.release();
    }
    const ControllerHitRecord& record = GetControllerHitReport().GetRecords()[0];
    EXPECT_EQ(record.other, &groundBox);
    EXPECT_NEAR(record.point[1], 0.0f, 2e-3f);
    EXPECT_NEAR(record.normal[1], 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(record.direction[1], -1.0f);
    // The length is the requested move of 5, not the 1.9 travelled from 3 to 1.1.
    EXPECT_FLOAT_EQ(record.length, 5.0f);
}

TEST_F(CharacterControllerSupportTest, TheFilterKeepsApartLayersTheMatrixSeparatesAndIgnoringColliders)
{
    GameObject& objectA = MakeObject("A", Vector3f(0.0f, 0.0f, 0.0f));
    GameObject& objectB = MakeObject("B", Vector3f(10.0f, 0.0f, 0.0f));
    objectA.SetLayer(8);
    objectB.SetLayer(9);
    BoxCollider& colliderA = AddBox(objectA);
    BoxCollider& colliderB = AddBox(objectB);
    physx::PxController& a = AddController(colliderA, Vector3f(0.0f, 3.0f, 0.0f), &colliderA);
    physx::PxController& b = AddController(colliderB, Vector3f(3.0f, 3.0f, 0.0f), &colliderB);
    ControllerFilterCallback& filter = GetControllerFilterCallback();
    EXPECT_TRUE(filter.filter(a, b));

    colliderA.SetIgnoreCollision(colliderB, true);
    EXPECT_FALSE(filter.filter(a, b)) << "the colliders ignore each other";
    // Undone so that the next refusal can come from the layer matrix alone.
    colliderA.SetIgnoreCollision(colliderB, false);

    Manager().SetIgnoreLayerCollision(8, 9, true);
    EXPECT_FALSE(filter.filter(a, b));
    EXPECT_FALSE(filter.filter(b, a));
    physx::PxControllerFilters filters;
    filters.mCCTFilterCallback = &filter;
    // The other capsule stands at x 3 with the same radius of 0.5, so without the filter this move
    // would stop near x 2.
    a.move(physx::PxVec3{5.0f, 0.0f, 0.0f}, 0.001f, 0.02f, filters);
    EXPECT_NEAR(a.getPosition().x, 5.0, 2e-3) << "passes through";
    Manager().SetIgnoreLayerCollision(8, 9, false);
}
} // namespace
