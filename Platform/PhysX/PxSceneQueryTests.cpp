/*
 * Checks scene raycasts and box overlaps against layouts whose answers can be worked out by hand.
 * Each test fills the fixture's scene, mostly through one helper that adds a static box, casts a
 * query and compares the block or the touches that come back. Two helper classes plug into the
 * query: a callback that copies touch batches, and a filter that decides which shapes and hits
 * count. The closest-hit test also compares the scene with a plain loop over all its boxes.
 */
#include "Platform/PhysX/PxGeometryQuery.h"
#include "Platform/PhysX/PxTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace physx::test
{
namespace
{
// Keeps every touch it is handed, in batches of its buffer's size.
class CollectingCallback : public PxRaycastCallback
{
  public:
    // The base class is built before the buffer member exists, so it first gets null. The body
    // then points touches at the buffer's storage, which must not be resized while a query uses
    // it.
    explicit CollectingCallback(uint32_t capacity) : PxRaycastCallback(nullptr, capacity), buffer(capacity)
    {
        touches = buffer.data();
    }
    bool processTouches(const PxRaycastHit* hits, uint32_t count) override
    {
        batches.push_back(count);
        // The hits are copied because the same buffer is filled again for the next batch.
        collected.insert(collected.end(), hits, hits + count);
        // True asks the query to go on, so a ray with more hits than the buffer holds still
        // delivers them all.
        return true;
    }
    std::vector<PxRaycastHit> buffer;
    std::vector<PxRaycastHit> collected;
    std::vector<uint32_t> batches;
};

// Rejects the shapes in `rejected` before the test and hits at distance 0 after it.
class TestFilter : public PxQueryFilterCallback
{
  public:
    PxQueryHitType::Enum preFilter(const PxFilterData&, const PxShape* shape, const PxRigidActor*, uint32_t&) override
    {
        ++preCalls;
        // Recorded before the rejection check, so a rejected shape counts as seen too.
        seen.push_back(shape);
        for (const PxShape* r : rejected)
            if (r == shape)
                return PxQueryHitType::eNONE;
        return type;
    }
    // The cast holds only for raycasts, whose hits are PxRaycastHit. A ray that starts inside a
    // box hits it at distance 0, and that hit is dropped here.
    PxQueryHitType::Enum postFilter(const PxFilterData&, const PxQueryHit& hit) override
    {
        ++postCalls;
        return static_cast<const PxRaycastHit&>(hit).distance > 0.0f ? type : PxQueryHitType::eNONE;
    }
    std::vector<const PxShape*> rejected;
    std::vector<const PxShape*> seen;
    PxQueryHitType::Enum type = PxQueryHitType::eBLOCK;
    int preCalls = 0;
    int postCalls = 0;
};

class PxSceneQueryTest : public KitTest
{
  protected:
    // The shape is attached before the actor joins the scene. By default it both collides and
    // answers queries; passing flags replaces both bits, so a queryable trigger must name
    // eSCENE_QUERY_SHAPE itself.
    PxRigidStatic* addStaticBox(const PxVec3& position, const PxVec3& half,
                                uint32_t flags = PxShapeFlag::eSIMULATION_SHAPE | PxShapeFlag::eSCENE_QUERY_SHAPE)
    {
        PxRigidStatic* actor = physics->createRigidStatic(PxTransform{position, PxQuat{}});
        actor->createShape(PxBoxGeometry{half}, *material, flags);
        scene->addActor(*actor);
        return actor;
    }
};

TEST_F(PxSceneQueryTest, ARayKeepsTheClosestBlockWithItsPointNormalAndDistance)
{
    // The farther box is added first, so returning the first box in creation order would fail the
    // cases along +z.
    addStaticBox(PxVec3{0.0f, 0.0f, 10.0f}, PxVec3{1.0f, 1.0f, 1.0f});
    PxRigidStatic* nearer = addStaticBox(PxVec3{0.0f, 0.0f, 5.0f}, PxVec3{0.5f, 0.5f, 0.5f});
    // Both non-zero components of a unit normal at 45 degrees, about 0.7071.
    const float s = std::sqrt(0.5f);
    // A quaternion takes half the angle: 0.3926991 is pi/8, which gives a turn of 45 degrees. The
    // box then shows a corner to the ray at x = 5 - sqrt(2), and at height 0.5 its face lies 0.5
    // further on, at 5.5 - sqrt(2), about 4.086.
    PxRigidStatic* turned =
        physics->createRigidStatic(PxTransform{PxVec3{5.0f, 0.0f, 0.0f}, PxQuat{0.0f, 0.0f, 0.0f, 1.0f}});
    turned->createShape(PxBoxGeometry{PxVec3{1.0f, 1.0f, 1.0f}}, *material);
    // 45° about z: a ray along +x above the centre meets the upper-left face.
    turned->setGlobalPose(
        PxTransform{PxVec3{5.0f, 0.0f, 0.0f}, PxQuat{0.0f, 0.0f, std::sin(0.3926991f), std::cos(0.3926991f)}});
    scene->addActor(*turned);

    struct Case
    {
        PxVec3 origin;
        PxVec3 direction;
        float distance;
        bool hit;
        const PxRigidActor* actor;
        float hitDistance;
        PxVec3 normal;
    };
    // The near box spans z 4.5 to 5.5, so a ray of 100 from the origin hits at 4.5 and one of 4.4
    // ends just short. From z = 20 going down, the far box's face at z = 11 gives 9.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, 100.0f, true, nearer, 4.5f, {0, 0, -1}},
        {{0, 0, 0}, {0, 0, 1}, 4.4f, false, nullptr, 0.0f, {}},
        {{0, 0, 0}, {0, 0, 1}, std::numeric_limits<float>::infinity(), true, nearer, 4.5f, {0, 0, -1}},
        // From inside: distance 0, the normal against the ray.
        {{0, 0, 5}, {0, 0, 1}, 100.0f, true, nearer, 0.0f, {0, 0, -1}},
        {{0, 0, 20}, {0, 0, -1}, 100.0f, true, nullptr, 9.0f, {0, 0, 1}},
        {{0, 0.5f, 0}, {1, 0, 0}, 100.0f, true, turned, 5.5f - std::sqrt(2.0f), {-s, s, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.origin.z + c.distance);
        PxRaycastBuffer hits;
        EXPECT_EQ(scene->raycast(c.origin, c.direction, c.distance, hits), c.hit);
        // An assert, because the checks on the block below mean nothing if its presence differs
        // from the case.
        ASSERT_EQ(hits.hasBlock, c.hit);
        if (!c.hit)
            continue;
        // A null actor on an expected hit means the identity is not checked; the far box's pointer
        // was not kept.
        if (c.actor != nullptr)
        {
            EXPECT_EQ(hits.block.actor, c.actor);
        }
        EXPECT_NEAR(hits.block.distance, c.hitDistance, 1e-4f);
        EXPECT_NEAR(hits.block.normal.x, c.normal.x, 1e-4f);
        EXPECT_NEAR(hits.block.normal.y, c.normal.y, 1e-4f);
        EXPECT_NEAR(hits.block.normal.z, c.normal.z, 1e-4f);
        EXPECT_NEAR(hits.block.position.z, c.origin.z + c.direction.z * c.hitDistance, 1e-4f);
        // A box has no triangle to name, so the index keeps its all-ones value.
        EXPECT_EQ(hits.block.faceIndex, 0xFFFFFFFFu);
    }
}

TEST_F(PxSceneQueryTest, FiltersSelectShapesAndHitsAndTheQueryFlagsSelectActors)
{
    // The rays of the four cases start at the centre of this box, so unless something removes it,
    // it is the closest hit at distance 0.
    PxRigidStatic* inside = addStaticBox(PxVec3{0.0f, 0.0f, 0.0f}, PxVec3{1.0f, 1.0f, 1.0f});
    PxRigidStatic* trigger = addStaticBox(PxVec3{0.0f, 0.0f, 3.0f}, PxVec3{0.5f, 0.5f, 0.5f},
                                          PxShapeFlag::eTRIGGER_SHAPE | PxShapeFlag::eSCENE_QUERY_SHAPE);
    PxRigidStatic* simulationOnly =
        addStaticBox(PxVec3{0.0f, 0.0f, 5.0f}, PxVec3{0.5f, 0.5f, 0.5f}, PxShapeFlag::eSIMULATION_SHAPE);
    PxRigidDynamic* body = addBox(PxVec3{0.0f, 0.0f, 8.0f});
    body->setActorFlags(PxActorFlag::eDISABLE_GRAVITY);

    TestFilter filter;
    const uint32_t all =
        PxQueryFlag::eSTATIC | PxQueryFlag::eDYNAMIC | PxQueryFlag::ePREFILTER | PxQueryFlag::ePOSTFILTER;
    struct Case
    {
        const char* name;
        uint32_t flags;
        std::vector<const PxShape*> rejected;
        const PxRigidActor* expected;
    };
    // Each case takes away one more candidate. Without the start box the trigger at z = 3 is
    // closest; without the trigger too, the dynamic body at z = 8; with statics only, nothing is
    // left. The last case still passes the filter object, but without the two filter flags it is
    // not consulted.
    const Case cases[] = {
        {"the post-filter drops the start box", all, {}, trigger},
        {"the pre-filter drops the trigger", all, {trigger->getShape(0)}, body},
        {"statics only",
         PxQueryFlag::eSTATIC | PxQueryFlag::ePREFILTER | PxQueryFlag::ePOSTFILTER,
         {trigger->getShape(0)},
         nullptr},
        {"no filters: the start box", PxQueryFlag::eSTATIC | PxQueryFlag::eDYNAMIC, {}, inside},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        filter.rejected = c.rejected;
        PxQueryFilterData data;
        data.flags = c.flags;
        PxRaycastBuffer hits;
        EXPECT_EQ(scene->raycast(PxVec3{0.0f, 0.0f, 0.0f}, PxVec3{0.0f, 0.0f, 1.0f}, 100.0f, hits, PxHitFlag::eDEFAULT,
                                 data, &filter),
                  c.expected != nullptr);
        EXPECT_EQ(hits.hasBlock ? hits.block.actor : nullptr, c.expected);
    }
    // Only scene-query shapes are tested: the simulation-only box is never a candidate.
    filter.seen.clear();
    filter.rejected.clear();
    // With eTOUCH no hit blocks the ray, so it runs through and reports whatever it meets.
    filter.type = PxQueryHitType::eTOUCH;
    std::vector<PxRaycastHit> touches(8);
    PxRaycastBuffer hits(touches.data(), 8);
    PxQueryFilterData data;
    data.flags = PxQueryFlag::eSTATIC | PxQueryFlag::eDYNAMIC | PxQueryFlag::ePREFILTER;
    scene->raycast(PxVec3{0.0f, 0.0f, -5.0f}, PxVec3{0.0f, 0.0f, 1.0f}, 100.0f, hits, PxHitFlag::eDEFAULT, data,
                   &filter);
    // The start box, the trigger and the dynamic body. Post-filtering is off here, and the ray
    // starts outside the boxes at z = -5.
    EXPECT_EQ(hits.nbTouches, 3u);
    EXPECT_EQ(std::count(filter.seen.begin(), filter.seen.end(), simulationOnly->getShape(0)), 0);
    EXPECT_EQ(std::count(filter.seen.begin(), filter.seen.end(), trigger->getShape(0)), 1);
}

TEST_F(PxSceneQueryTest, TouchesArriveInBatchesOfTheBufferAndAFullBufferStops)
{
    // Centres lie at z = 2, 4 and so on up to 600, all on the ray.
    for (int i = 0; i < 300; ++i)
        addStaticBox(PxVec3{0.0f, 0.0f, 2.0f + 2.0f * static_cast<float>(i)}, PxVec3{0.5f, 0.5f, 0.5f});
    PxQueryFilterData data;
    // eNO_BLOCK turns every hit into a touch, so no closest hit shortens the ray.
    data.flags = PxQueryFlag::eSTATIC | PxQueryFlag::eNO_BLOCK;
    CollectingCallback callback(128);
    EXPECT_TRUE(scene->raycast(PxVec3{}, PxVec3{0.0f, 0.0f, 1.0f}, 1e6f, callback, PxHitFlag::eDEFAULT, data));
    // 300 touches through a buffer of 128 make two full batches and a rest of 44, which is also
    // handed over before the query returns. That leaves nbTouches at 0.
    EXPECT_EQ(callback.batches, (std::vector<uint32_t>{128, 128, 44}));
    EXPECT_EQ(callback.collected.size(), 300u);
    EXPECT_EQ(callback.nbTouches, 0u);
    EXPECT_FALSE(callback.hasBlock);

    std::vector<PxRaycastHit> buffer(128);
    // Unlike the collecting callback, this buffer does not ask for more once full, so the query
    // ends with 128 of the 300.
    PxRaycastBuffer limited(buffer.data(), 128);
    EXPECT_TRUE(scene->raycast(PxVec3{}, PxVec3{0.0f, 0.0f, 1.0f}, 1e6f, limited, PxHitFlag::eDEFAULT, data));
    EXPECT_EQ(limited.nbTouches, 128u);
    // Touches beyond the distance are not hits.
    CollectingCallback near(128);
    scene->raycast(PxVec3{}, PxVec3{0.0f, 0.0f, 1.0f}, 10.0f, near, PxHitFlag::eDEFAULT, data);
    // Front faces lie at 1.5, 3.5, 5.5, 7.5 and 9.5; the sixth, at 11.5, is past the end of the
    // ray.
    EXPECT_EQ(near.collected.size(), 5u);
}

TEST_F(PxSceneQueryTest, TheBroadphaseFindsTheSameClosestHitsAsTestingEveryBox)
{
    std::vector<PxRigidActor*> boxes;
    // A 5 by 5 by 5 grid with spacing 3. For example i = 37 gives x = 6, y = 6 and z = 3.
    for (int i = 0; i < 125; ++i)
        boxes.push_back(addStaticBox(PxVec3{3.0f * static_cast<float>(i % 5), 3.0f * static_cast<float>((i / 5) % 5),
                                            3.0f * static_cast<float>(i / 25)},
                                     PxVec3{0.5f, 0.5f, 0.5f}));
    // A body moved after it was added is found where it went.
    PxRigidDynamic* moved = addBox(PxVec3{100.0f, 100.0f, 100.0f});
    // Placed in front of the grid on the rays' side, where stale bounds at the old position would
    // make the scene miss it.
    moved->setGlobalPose(PxTransform{PxVec3{6.0f, 6.0f, -3.0f}, PxQuat{}});
    boxes.push_back(moved);
    uint32_t seed = 7;
    const auto next = [&seed]
    {
        // The seed is fixed and the unsigned product wraps, so each run casts the same rays. The
        // top 24 bits fit a float exactly, giving values from 0 up to but not including 1.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    int hitCount = 0;
    for (int r = 0; r < 2000; ++r)
    {
        // Braces evaluate the draws from left to right; a call with parentheses would leave their
        // order to the compiler and change the rays.
        const PxVec3 origin{next() * 30.0f - 8.0f, next() * 30.0f - 8.0f, -10.0f};
        PxVec3 direction{next() * 12.0f - origin.x, next() * 12.0f - origin.y, next() * 12.0f - origin.z};
        const float length =
            std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
        // The target's z is at least 0 and the origin's is -10, so the length is at least 10 and
        // the division is sound.
        direction = PxVec3{direction.x / length, direction.y / length, direction.z / length};
        float nearest = std::numeric_limits<float>::max();
        for (PxRigidActor* box : boxes)
        {
            PxRaycastHit hit;
            if (PxGeometryQuery::raycast(origin, direction, box->getShape(0)->getBoxGeometry(), box->getGlobalPose(),
                                         100.0f, hit))
                nearest = std::min(nearest, hit.distance);
        }
        PxRaycastBuffer hits;
        const bool found = scene->raycast(origin, direction, 100.0f, hits);
        // The largest float stands for no hit. Grid boxes lie within about 39 of any origin, so
        // the limit of 100 cuts none off.
        ASSERT_EQ(found, nearest < 100.0f) << r;
        if (found)
        {
            ++hitCount;
            // Only distances are compared, so two boxes hit equally far away cannot fail the test.
            EXPECT_FLOAT_EQ(hits.block.distance, nearest) << r;
        }
    }
    // Keeps the comparison from passing with both sides merely agreeing on misses.
    EXPECT_GT(hitCount, 500);
}

TEST_F(PxSceneQueryTest, ABoxOverlapFindsTheShapesItMeetsIncludingTriggers)
{
    PxRigidStatic* a = addStaticBox(PxVec3{0.0f, 0.0f, 0.0f}, PxVec3{0.5f, 0.5f, 0.5f});
    PxRigidStatic* b = addStaticBox(PxVec3{1.2f, 0.0f, 0.0f}, PxVec3{0.5f, 0.5f, 0.5f},
                                    PxShapeFlag::eTRIGGER_SHAPE | PxShapeFlag::eSCENE_QUERY_SHAPE);
    addStaticBox(PxVec3{5.0f, 0.0f, 0.0f}, PxVec3{0.5f, 0.5f, 0.5f});
    std::vector<PxOverlapHit> buffer(8);
    PxOverlapBuffer hits(buffer.data(), 8);
    PxQueryFilterData data;
    data.flags = PxQueryFlag::eSTATIC | PxQueryFlag::eNO_BLOCK;
    // The query box spans x 0.1 to 1.1. It overlaps the first box, which ends at 0.5, and the
    // trigger, which begins at 0.7, by 0.4 each; the third begins at 4.5.
    EXPECT_TRUE(scene->overlap(PxBoxGeometry{PxVec3{0.5f, 0.5f, 0.5f}}, PxTransform{PxVec3{0.6f, 0.0f, 0.0f}, PxQuat{}},
                               hits, data));
    ASSERT_EQ(hits.nbTouches, 2u);
    EXPECT_EQ(buffer[0].actor, a);
    EXPECT_EQ(buffer[1].actor, b);
    EXPECT_FALSE(scene->overlap(PxBoxGeometry{PxVec3{0.5f, 0.5f, 0.5f}},
                                PxTransform{PxVec3{0.0f, 5.0f, 0.0f}, PxQuat{}}, hits, data));
}
} // namespace
} // namespace physx::test
