/*
 * Drives the scene queries against small worlds of boxes built by the fixture and checks what
 * comes back. Expected distances follow from box geometry: the fixture's default box has a half
 * extent of 0.5, so a box centred at z = 8 is entered at z = 7.5. The tests cover ray filtering,
 * full hit lists, transform synchronisation, box overlaps and the engine's ray interface. Each
 * builds its objects first and queries afterwards, with no simulation step in between.
 */
#include "Modules/Physics/PhysicsQuery.h"

#include "Modules/Physics/PhysicsTestFixture.h"
#include "Runtime/Geometry/IRaycast.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace
{
using PhysicsQueryTest = PhysicsTest;

const Vector3f kForward(0.0f, 0.0f, 1.0f);

// Keeps the colliders in callback order, which the overlap test compares as well as their
// identity.
class Collect : public ColliderOverlapCallback
{
  public:
    void OnOverlap(Collider& collider) override { found.push_back(&collider); }
    std::vector<Collider*> found;
};

TEST_F(PhysicsQueryTest, RaycastHonoursTheStartInsideTriggersDistanceAndLayers)
{
    GameObject& start = MakeObject("Start", Vector3f(0.0f, 0.0f, 0.0f));
    AddBox(start, Vector3f(2.0f, 2.0f, 2.0f));
    GameObject& trigger = MakeObject("Trigger", Vector3f(0.0f, 0.0f, 4.0f));
    BoxCollider& triggerBox = AddBox(trigger);
    triggerBox.SetIsTrigger(true);
    GameObject& wall = MakeObject("Wall", Vector3f(0.0f, 0.0f, 8.0f));
    BoxCollider& wallBox = AddBox(wall);
    GameObject& high = MakeObject("High", Vector3f(0.0f, 0.0f, 12.0f));
    // Layer 31 is the sign bit of the signed 32-bit mask, so it shows up any signed handling of
    // the layer test.
    high.SetLayer(31);
    BoxCollider& highBox = AddBox(high);
    const float infinity = std::numeric_limits<float>::infinity();
    const int32_t all = -1;

    struct Case
    {
        const char* name;
        Vector3f origin;
        float distance;
        int32_t mask;
        int32_t triggerChoice;
        bool queriesHitTriggers;
        const Collider* expected;
        float hitDistance;
    };
    // The start box spans -1 to 1 around the origin. The last two rays start at z = 10, past the
    // wall, so only the box on layer 31 lies ahead, with its face at 11.5, which is 1.5 away. The
    // distance 7.4 ends 0.1 short of the wall's face.
    const Case cases[] = {
        // The box the ray starts in is not hit.
        {"from inside, project setting on", {0, 0, 0}, 100.0f, all, 0, true, &triggerBox, 3.5f},
        {"project setting off", {0, 0, 0}, 100.0f, all, 0, false, &wallBox, 7.5f},
        {"ignore triggers", {0, 0, 0}, 100.0f, all, 1, true, &wallBox, 7.5f},
        {"hit triggers", {0, 0, 0}, 100.0f, all, 2, false, &triggerBox, 3.5f},
        {"infinite distance", {0, 0, 0}, infinity, all, 1, true, &wallBox, 7.5f},
        {"short of the wall", {0, 0, 0}, 7.4f, all, 1, true, nullptr, 0.0f},
        {"mask 0", {0, 0, 0}, 100.0f, 0, 2, true, nullptr, 0.0f},
        {"layer 31 without bit 31", {0, 0, 10}, 100.0f, 0x7fffffff, 1, true, nullptr, 0.0f},
        {"layer 31 with bit 31", {0, 0, 10}, 100.0f, static_cast<int32_t>(0x80000000u), 1, true, &highBox, 1.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Only trigger choice 0 reads this setting; the rows with choice 1 or 2 set it to the
        // opposite of their choice to show that it is ignored.
        Manager().SetQueriesHitTriggers(c.queriesHitTriggers);
        RaycastHit hit;
        // A marker value, so that a miss can be shown to leave the record untouched.
        hit.collider = 77;
        const bool found = Raycast(c.origin, kForward, hit, c.distance, c.mask, c.triggerChoice);
        ASSERT_EQ(found, c.expected != nullptr);
        EXPECT_EQ(RaycastTest(c.origin, kForward, c.distance, c.mask, c.triggerChoice), found);
        if (!found)
        {
            EXPECT_EQ(hit.collider, 77);
            continue;
        }
        EXPECT_EQ(hit.collider, c.expected->GetInstanceID());
        EXPECT_NEAR(hit.distance, c.hitDistance, 1e-4f);
        EXPECT_NEAR(hit.point.z, c.origin.z + c.hitDistance, 1e-4f);
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
        EXPECT_EQ(hit.faceID, -1);
    }
}

TEST_F(PhysicsQueryTest, RaycastAllReturnsEveryHitPastTheScratchSizeAndQueriesSeeMovedTransforms)
{
    // The boxes stand at z = 2, 4 and so on up to 600. 300 hits exceed the 128 reserved entries,
    // so the buffers have to grow without losing or repeating a hit.
    for (int i = 0; i < 300; ++i)
        AddBox(MakeObject("Box", Vector3f(0.0f, 0.0f, 2.0f + 2.0f * static_cast<float>(i))));
    // This refers to the shared scratch list, so the ids are copied out before the next query
    // overwrites it.
    const dynamic_array<RaycastHit>& hits = RaycastAll(Vector3f(0.0f, 0.0f, 0.0f), kForward, 1e6f, -1, 0);
    ASSERT_EQ(hits.size(), 300u);
    std::vector<int32_t> ids;
    for (const RaycastHit& hit : hits)
        ids.push_back(hit.collider);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
    EXPECT_TRUE(RaycastAll(Vector3f(0.0f, 0.0f, 0.0f), kForward, 1e6f, 0, 0).empty());

    // A moved static collider is found where it went: the query synchronises first.
    GameObject& moved = MakeObject("Moved", Vector3f(0.0f, 50.0f, 0.0f));
    BoxCollider& movedBox = AddBox(moved);
    // At its first position the box is 50 units above the ray; only the new position puts it in
    // the path.
    TransformOf(moved).SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
    RaycastHit hit;
    ASSERT_TRUE(Raycast(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f), hit, 100.0f, -1, 0));
    EXPECT_EQ(hit.collider, movedBox.GetInstanceID());
}

TEST_F(PhysicsQueryTest, OverlapBoxReportsEveryLayerAndTriggersWhateverTheMask)
{
    GameObject& plain = MakeObject("Plain", Vector3f(0.0f, 0.0f, 0.0f));
    plain.SetLayer(5);
    BoxCollider& plainBox = AddBox(plain);
    GameObject& trigger = MakeObject("Trigger", Vector3f(1.0f, 0.0f, 0.0f));
    BoxCollider& triggerBox = AddBox(trigger);
    triggerBox.SetIsTrigger(true);
    AddBox(MakeObject("Far", Vector3f(10.0f, 0.0f, 0.0f)));
    Collect collect;
    // The query box spans x from 0 to 1 and meets the plain box (-0.5 to 0.5) and the trigger (0.5
    // to 1.5), but not the far one from 9.5. Mask 0 and choice 1 would exclude both in a ray cast.
    OverlapBoxWithCallback(Vector3f(0.5f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f),
                           0, 1, collect);
    EXPECT_EQ(collect.found, (std::vector<Collider*>{&plainBox, &triggerBox}));
}

TEST_F(PhysicsQueryTest, ThePickingRayFindsTheBodysGameObjectForAChildCollider)
{
    GameObject& body = MakeObject("Body", Vector3f(0.0f, 0.0f, 5.0f));
    AddBody(body).SetIsKinematic(true);
    GameObject& child = MakeObject("Child", Vector3f(0.0f, 0.0f, 5.0f), &TransformOf(body));
    BoxCollider& childBox = AddBox(child);
    GameObject& loose = MakeObject("Loose", Vector3f(3.0f, 0.0f, 5.0f));
    AddBox(loose);
    IRaycast* raycast = GetRaycastInterface();
    ASSERT_NE(raycast, nullptr);
    RaycastHit hit;
    ASSERT_TRUE(raycast->Raycast(Vector3f(0.0f, 0.0f, 0.0f), kForward, hit, 100.0f, -1, 0));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    // The collider sits on the child, yet the answer is the object carrying the body; the loose
    // box below has no body and yields its own object.
    EXPECT_EQ(raycast->GetHitGameObject(hit), &body);
    ASSERT_TRUE(raycast->Raycast(Vector3f(3.0f, 0.0f, 0.0f), kForward, hit, 100.0f, -1, 0));
    EXPECT_EQ(raycast->GetHitGameObject(hit), &loose);
    // A hit whose collider is gone belongs to no game object, and the ray no longer finds it.
    ASSERT_TRUE(raycast->Raycast(Vector3f(0.0f, 0.0f, 0.0f), kForward, hit, 100.0f, -1, 0));
    // The record from before the destruction is kept on purpose: it names its collider by id,
    // which now has to resolve to nothing.
    DestroySingleObject(&childBox);
    EXPECT_EQ(raycast->GetHitGameObject(hit), nullptr);
    EXPECT_FALSE(raycast->Raycast(Vector3f(0.0f, 0.0f, 0.0f), kForward, hit, 100.0f, -1, 0));
}
} // namespace
