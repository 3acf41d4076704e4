/*
 * Steps small scenes and checks which contact and trigger events they hand to a simulation event
 * callback; one separate test covers box against box overlap queries. The fixture installs a
 * filter shader and a recorder before a test adds its actors. The shader turns the shapes' filter
 * data into pair flags, stepping the scene fires the callbacks, and the recorder copies what
 * arrives into two vectors that the test then reads. Those vectors keep growing, so a test clears
 * them before the phase it wants to count. Contact events must be asked for through a shape's
 * filter data, while trigger pairs report unasked.
 */
#include "Platform/PhysX/PxGeometryQuery.h"
#include "Platform/PhysX/PxSimulationEventCallback.h"
#include "Platform/PhysX/PxTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace physx::test
{
namespace
{
// One reported pair, held by value together with its extracted points, so a test can examine it
// after the step that delivered it has returned.
struct RecordedContact
{
    PxContactPairHeader header;
    PxContactPair pair;
    std::vector<PxContactPairPoint> points;
};

class RecordingEvents : public PxSimulationEventCallback
{
  public:
    void onContact(const PxContactPairHeader& header, const PxContactPair* pairs, uint32_t count) override
    {
        // One callback can carry several pairs under one header, so each pair gets its own record
        // with its own copy of that header.
        for (uint32_t i = 0; i < count; ++i)
        {
            RecordedContact& contact = contacts.emplace_back();
            contact.header = header;
            contact.pair = pairs[i];
            contact.points.resize(pairs[i].contactCount);
            // The buffer holds exactly contactCount points, and the extraction must fill all of
            // them. A lost touch has a count of 0, which leaves the vector empty.
            EXPECT_EQ(pairs[i].extractContacts(contact.points.data(), pairs[i].contactCount), pairs[i].contactCount);
        }
    }
    void onTrigger(PxTriggerPair* pairs, uint32_t count) override
    {
        triggers.insert(triggers.end(), pairs, pairs + count);
    }
    void onWake(PxRigidActor**, uint32_t) override {}
    void onSleep(PxRigidActor**, uint32_t) override {}

    // Reduces the records to their event bits in order of arrival, so one comparison checks the
    // number, kind and order of events.
    std::vector<uint32_t> contactEvents() const
    {
        std::vector<uint32_t> events;
        for (const RecordedContact& contact : contacts)
            events.push_back(contact.pair.events);
        return events;
    }

    std::vector<RecordedContact> contacts;
    std::vector<PxTriggerPair> triggers;
};

// Word 0 above bit 8 holds the pair flags a shape asks for; word 0 bit 0 suppresses the pair.
uint32_t NotifyingShader(PxFilterObjectAttributes a0, PxFilterData d0, PxFilterObjectAttributes a1, PxFilterData d1,
                         uint32_t& pairFlags, const void*, uint32_t)
{
    // One shape with bit 0 set is enough to suppress the pair, whatever the other shape asks for.
    if (((d0.word0 | d1.word0) & 1) != 0)
        return PxFilterFlag::eSUPPRESS;
    const bool trigger = PxFilterObjectIsTrigger(a0) || PxFilterObjectIsTrigger(a1);
    // The requests of both shapes are merged, so a box that asks for events gets them against a
    // ground whose filter data is zero. Trigger pairs take eTRIGGER_DEFAULT on top, which is why
    // addTrigger() sets no filter data.
    pairFlags = ((d0.word0 | d1.word0) >> 8) | (trigger ? PxPairFlag::eTRIGGER_DEFAULT : PxPairFlag::eSOLVE_CONTACT);
    return PxFilterFlag::eDEFAULT;
}

// Already shifted into the position NotifyingShader reads, so it goes straight into word0. The
// shift leaves bit 0 clear; a test that wants the pair suppressed as well adds `| 1`.
constexpr uint32_t kAllContactEvents = (PxPairFlag::eNOTIFY_TOUCH_FOUND | PxPairFlag::eNOTIFY_TOUCH_PERSISTS |
                                        PxPairFlag::eNOTIFY_TOUCH_LOST | PxPairFlag::eNOTIFY_CONTACT_POINTS)
                                       << 8;

class PxSceneEventsTest : public KitTest
{
  protected:
    void SetUp() override
    {
        // A PhysX scene takes its filter shader from its description when it is created, so the
        // shader has to be chosen before the base SetUp, after which the scene already exists.
        filterShader = NotifyingShader;
        KitTest::SetUp();
        scene->setSimulationEventCallback(&events);
    }

    // Adds a static box that only reports and answers queries. eSIMULATION_SHAPE is left out
    // because PhysX does not let a shape be both a trigger and a simulation shape.
    PxRigidStatic* addTrigger(const PxVec3& position, const PxVec3& halfExtents)
    {
        PxRigidStatic* actor = physics->createRigidStatic(PxTransform{position, PxQuat{}});
        actor->createShape(PxBoxGeometry{halfExtents}, *material,
                           PxShapeFlag::eTRIGGER_SHAPE | PxShapeFlag::eSCENE_QUERY_SHAPE);
        scene->addActor(*actor);
        return actor;
    }

    // Shared by all phases of a test; the scene holds its address, so it has to stay in place
    // while the scene is being stepped.
    RecordingEvents events;
};

TEST_F(PxSceneEventsTest, AFallingBoxReportsFoundThenPersistsWithPointsAndLostWhenLifted)
{
    PxRigidStatic* ground = addGround();
    PxRigidDynamic* box = addBox(PxVec3{0.0f, 1.0f, 0.0f}, 2.0f);
    box->getShape(0)->setSimulationFilterData(PxFilterData{kAllContactEvents, 0, 0, 0});
    float speedBeforeImpact = 0.0f;
    // Steps one at a time so that the loop ends right after the first contact. The assertion
    // inside also bounds it: a box that fell through the ground would otherwise never end the
    // loop.
    while (events.contacts.empty())
    {
        // Read before the step, because the step that reports the contact has already used up the
        // falling speed.
        speedBeforeImpact = -box->getLinearVelocity().y;
        step(1);
        ASSERT_GT(box->getGlobalPose().p.y, 0.0f);
    }
    const RecordedContact& found = events.contacts.front();
    EXPECT_EQ(found.pair.events, PxPairFlag::eNOTIFY_TOUCH_FOUND);
    // The ground is actor 0 and the box actor 1; the normal's direction and the shape index below
    // rest on this order.
    EXPECT_EQ(found.header.actors[0], ground);
    EXPECT_EQ(found.header.actors[1], box);
    EXPECT_EQ(found.pair.shapes[1], box->getShape(0));
    // No removal flag may be set in either the header or the pair, as both actors and shapes still
    // exist.
    EXPECT_EQ(found.header.flags | found.pair.flags, 0u);
    ASSERT_GE(found.points.size(), 1u);
    PxVec3 total;
    for (const PxContactPairPoint& point : found.points)
    {
        // From the box (shape 1) towards the ground (shape 0).
        EXPECT_NEAR(point.normal.y, -1.0f, 1e-4f);
        EXPECT_NEAR(point.position.y, 0.0f, 0.05f);
        EXPECT_LE(point.separation, 0.05f);
        EXPECT_EQ(point.internalFaceIndex0, 0xFFFFFFFFu);
        total.y += point.impulse.y;
    }
    // The ground stops the box: it takes about the box's momentum, pushing the ground down.
    EXPECT_NEAR(-total.y, 2.0f * speedBeforeImpact, 0.25f * 2.0f * speedBeforeImpact);

    events.contacts.clear();
    step(3);
    // Parentheses make this three equal entries, one per step; braces would make a list of two
    // different values.
    EXPECT_EQ(events.contactEvents(), std::vector<uint32_t>(3, PxPairFlag::eNOTIFY_TOUCH_PERSISTS));
    events.contacts.clear();
    // Moves the box far out of reach in one go, so a single step is enough to end the touch.
    box->setGlobalPose(PxTransform{PxVec3{0.0f, 5.0f, 0.0f}, PxQuat{}});
    step(1);
    ASSERT_EQ(events.contactEvents(), std::vector<uint32_t>{PxPairFlag::eNOTIFY_TOUCH_LOST});
    // Contact points were requested, yet a lost touch has none to give.
    EXPECT_TRUE(events.contacts[0].points.empty());
}

// A resting box lifted by a gap keeps touching the ground while the gap stays below the sum
// of the two shapes' contact offsets.
TEST_F(PxSceneEventsTest, ATouchLastsWhileTheGapStaysBelowTheContactOffsets)
{
    // The lift to 0.55 leaves a gap of 0.05 under a box that rested at 0.5. Offsets of 0.01 add up
    // to 0.02, less than the gap, so the touch is lost; offsets of 0.1 add up to 0.2 and it
    // persists.
    const struct
    {
        float contactOffset;
        uint32_t event;
    } cases[] = {{0.01f, PxPairFlag::eNOTIFY_TOUCH_LOST}, {0.1f, PxPairFlag::eNOTIFY_TOUCH_PERSISTS}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.contactOffset);
        PxRigidStatic* ground = addGround();
        ground->getShape(0)->setContactOffset(c.contactOffset);
        PxRigidDynamic* box = addBox(PxVec3{0.0f, 0.5f, 0.0f});
        box->getShape(0)->setContactOffset(c.contactOffset);
        box->getShape(0)->setSimulationFilterData(PxFilterData{kAllContactEvents, 0, 0, 0});
        // Several steps take the pair past its first report, so the last event before the lift is
        // a persisting touch.
        step(5);
        ASSERT_FALSE(events.contacts.empty());
        EXPECT_EQ(events.contacts.back().pair.events, PxPairFlag::eNOTIFY_TOUCH_PERSISTS);
        events.contacts.clear();
        // Without gravity and with zero velocity the box stays where it is put, so the step sees
        // the intended gap and not one that is already closing.
        box->setActorFlags(box->getActorFlags() | PxActorFlag::eDISABLE_GRAVITY);
        box->setLinearVelocity(PxVec3{0.0f, 0.0f, 0.0f});
        box->setGlobalPose(PxTransform{PxVec3{0.0f, 0.55f, 0.0f}, PxQuat{}});
        step(1);
        EXPECT_EQ(events.contactEvents(), std::vector<uint32_t>{c.event});
        events.contacts.clear();
        // Both actors leave the scene so that the next case's box meets only its own ground, with
        // that case's offsets.
        scene->removeActor(*box);
        scene->removeActor(*ground);
        events.contacts.clear();
    }
}

TEST_F(PxSceneEventsTest, PairsReportOnlyTheEventsTheyAskForAndSuppressedPairsNone)
{
    struct Case
    {
        uint32_t word0;
        std::vector<uint32_t> expected;
    };
    // The first case is solved but asks for nothing. The second asks for found and lost, so the
    // steps spent resting in between stay silent. The third asks for everything, but bit 0
    // suppresses the pair.
    const Case cases[] = {
        {0, {}},
        {(PxPairFlag::eNOTIFY_TOUCH_FOUND | PxPairFlag::eNOTIFY_TOUCH_LOST) << 8,
         {PxPairFlag::eNOTIFY_TOUCH_FOUND, PxPairFlag::eNOTIFY_TOUCH_LOST}},
        {kAllContactEvents | 1, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.word0);
        events.contacts.clear();
        PxRigidStatic* ground = addGround();
        // Starts 0.1 above its resting height, so the touch begins during the steps below and not
        // at the moment of creation.
        PxRigidDynamic* box = addBox(PxVec3{0.0f, 0.6f, 0.0f});
        box->getShape(0)->setSimulationFilterData(PxFilterData{c.word0, 0, 0, 0});
        step(10);
        box->setGlobalPose(PxTransform{PxVec3{0.0f, 5.0f, 0.0f}, PxQuat{}});
        step(1);
        EXPECT_EQ(events.contactEvents(), c.expected);
        // None of the cases that report asks for contact points, so the first record must come
        // without them.
        EXPECT_TRUE(events.contacts.empty() || events.contacts[0].points.empty());
        // The lift has already ended the pair, so releasing the actors leaves no lost event to
        // turn up in the next case.
        box->release();
        ground->release();
    }
}

// Kinematic bodies meet statics and each other only under the scene's pair flags; statics
// never meet.
TEST_F(PxSceneEventsTest, KinematicPairsReportOnlyUnderTheScenesPairFlags)
{
    enum Kind
    {
        kStatic,
        kKinematic,
        kStaticTrigger
    };
    struct Case
    {
        uint32_t flags;
        Kind first;
        Kind second;
        bool meets;
    };
    // Even with both flags set, two statics must not meet.
    constexpr uint32_t kBoth = PxSceneFlag::eENABLE_KINEMATIC_PAIRS | PxSceneFlag::eENABLE_KINEMATIC_STATIC_PAIRS;
    // Each flag opens just its own kind of pair: the kinematic pair flag does nothing for a static
    // and a kinematic, and the reverse. A static trigger follows the same flag as a plain static.
    const Case cases[] = {
        {0, kKinematic, kKinematic, false},
        {PxSceneFlag::eENABLE_KINEMATIC_STATIC_PAIRS, kKinematic, kKinematic, false},
        {PxSceneFlag::eENABLE_KINEMATIC_PAIRS, kKinematic, kKinematic, true},
        {PxSceneFlag::eENABLE_KINEMATIC_PAIRS, kStatic, kKinematic, false},
        {PxSceneFlag::eENABLE_KINEMATIC_STATIC_PAIRS, kStatic, kKinematic, true},
        {kBoth, kStatic, kStatic, false},
        {PxSceneFlag::eENABLE_KINEMATIC_PAIRS, kStaticTrigger, kKinematic, false},
        {PxSceneFlag::eENABLE_KINEMATIC_STATIC_PAIRS, kStaticTrigger, kKinematic, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.flags << " " << c.first << " " << c.second);
        // Every case needs its own scene flags, so the scene is rebuilt from a description. The
        // new scene knows nothing of the fixture's recorder, which has to be registered again.
        scene->release();
        PxSceneDesc desc;
        desc.gravity = PxVec3{0.0f, -9.81f, 0.0f};
        desc.cpuDispatcher = &dispatcher;
        desc.filterShader = filterShader;
        desc.flags = c.flags;
        scene = physics->createScene(desc);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->getFlags(), c.flags);
        scene->setSimulationEventCallback(&events);
        // The old records point at actors of the scene just released, and would also count towards
        // this case.
        events.contacts.clear();
        events.triggers.clear();
        float x = 0.0f;
        for (Kind kind : {c.first, c.second})
        {
            const PxTransform pose{PxVec3{x, 0.0f, 0.0f}, PxQuat{}};
            // Centres 0.9 apart with half extents of 0.5 make the boxes overlap by 0.1, so only
            // the flags decide whether they meet.
            x += 0.9f;
            if (kind == kKinematic)
            {
                PxRigidDynamic* body = physics->createRigidDynamic(pose);
                body->setRigidBodyFlags(PxRigidBodyFlag::eKINEMATIC);
                // Every plain shape asks for all contact events, so silence means that the pair
                // was never formed and not that nobody asked.
                body->createShape(PxBoxGeometry{PxVec3{0.5f, 0.5f, 0.5f}}, *material)
                    ->setSimulationFilterData(PxFilterData{kAllContactEvents, 0, 0, 0});
                scene->addActor(*body);
            }
            else if (kind == kStatic)
            {
                PxRigidStatic* body = physics->createRigidStatic(pose);
                body->createShape(PxBoxGeometry{PxVec3{0.5f, 0.5f, 0.5f}}, *material)
                    ->setSimulationFilterData(PxFilterData{kAllContactEvents, 0, 0, 0});
                scene->addActor(*body);
            }
            else
                addTrigger(pose.p, PxVec3{0.5f, 0.5f, 0.5f});
        }
        step(2);
        const bool trigger = c.first == kStaticTrigger;
        // In the table a trigger only ever stands first, so the first kind decides which list
        // should fill; the other list has to stay empty.
        EXPECT_EQ(trigger ? !events.triggers.empty() : !events.contacts.empty(), c.meets);
        EXPECT_TRUE(trigger ? events.contacts.empty() : events.triggers.empty());
        if (c.meets && !trigger)
            EXPECT_EQ(events.contacts.front().pair.events, PxPairFlag::eNOTIFY_TOUCH_FOUND);
    }
}

TEST_F(PxSceneEventsTest, RemovingATouchingShapeOrActorReportsLostWithTheRemovedFlags)
{
    addGround();
    // The boxes stand 4 apart, so each touches only the ground and there are exactly two pairs to
    // lose.
    PxRigidDynamic* first = addBox(PxVec3{-2.0f, 0.5f, 0.0f});
    PxRigidDynamic* second = addBox(PxVec3{2.0f, 0.5f, 0.0f});
    first->getShape(0)->setSimulationFilterData(PxFilterData{kAllContactEvents, 0, 0, 0});
    second->getShape(0)->setSimulationFilterData(PxFilterData{kAllContactEvents, 0, 0, 0});
    step(2);
    // Kept for its address alone: after the release it is compared with the pointer in the event,
    // not dereferenced.
    PxShape* firstShape = first->getShape(0);
    firstShape->release();
    second->release();
    // Cleared after both releases, so the two events counted below must come from the next step.
    events.contacts.clear();
    step(1);
    ASSERT_EQ(events.contacts.size(), 2u);
    EXPECT_EQ(events.contacts[0].pair.events, PxPairFlag::eNOTIFY_TOUCH_LOST);
    EXPECT_EQ(events.contacts[0].pair.shapes[1], firstShape);
    EXPECT_EQ(events.contacts[0].pair.flags, PxContactPairFlag::eREMOVED_SHAPE_1);
    // Only the shape is gone and its actor remains, so the pair carries a removal flag but the
    // header does not. Releasing the second actor sets both.
    EXPECT_EQ(events.contacts[0].header.flags, 0u);
    EXPECT_EQ(events.contacts[1].pair.flags, PxContactPairFlag::eREMOVED_SHAPE_1);
    EXPECT_EQ(events.contacts[1].header.flags, PxContactPairHeaderFlag::eREMOVED_ACTOR_1);
    events.contacts.clear();
    // A removal is reported once; the following step must be silent.
    step(1);
    EXPECT_TRUE(events.contacts.empty());
}

TEST_F(PxSceneEventsTest, ATriggerReportsABodyPassingThroughOnceEachWayAndARemovedShape)
{
    // The trigger spans y from -3.5 to -2.5. There is no ground, so the box falls right through
    // it.
    PxRigidStatic* trigger = addTrigger(PxVec3{0.0f, -3.0f, 0.0f}, PxVec3{2.0f, 0.5f, 2.0f});
    PxRigidDynamic* box = addBox(PxVec3{0.0f, 0.0f, 0.0f});
    std::vector<float> heights;
    // Ends at the second event, or after 120 steps if an event never comes, which the assertion
    // below then reports.
    for (int i = 0; i < 120 && events.triggers.size() < 2; ++i)
    {
        const size_t before = events.triggers.size();
        step(1);
        if (events.triggers.size() > before)
            heights.push_back(box->getGlobalPose().p.y);
    }
    ASSERT_EQ(events.triggers.size(), 2u);
    EXPECT_EQ(events.triggers[0].status, PxPairFlag::eNOTIFY_TOUCH_FOUND);
    EXPECT_EQ(events.triggers[1].status, PxPairFlag::eNOTIFY_TOUCH_LOST);
    EXPECT_EQ(events.triggers[0].triggerShape, trigger->getShape(0));
    EXPECT_EQ(events.triggers[0].otherShape, box->getShape(0));
    // Found once the box's bottom reached the trigger's top, lost once its top left the bottom.
    EXPECT_LE(heights[0] - 0.5f, -2.5f);
    // Found at most half a unit after entry: the bottom may have sunk from -2.5 to just above -3.0
    // within the detecting step.
    EXPECT_GT(heights[0] - 0.5f, -3.0f);
    EXPECT_LT(heights[1] + 0.5f, -3.5f);

    // A body resting inside, then its shape released.
    events.triggers.clear();
    box->setGlobalPose(PxTransform{PxVec3{0.0f, -3.0f, 0.0f}, PxQuat{}});
    box->setActorFlags(PxActorFlag::eDISABLE_GRAVITY);
    // The box still carries its speed from the fall, which would take it out of the trigger again
    // even without gravity.
    box->setLinearVelocity(PxVec3{});
    step(2);
    // One event after two steps: a trigger pair reports entering and leaving, but not staying.
    ASSERT_EQ(events.triggers.size(), 1u);
    PxShape* inside = box->getShape(0);
    inside->release();
    step(1);
    ASSERT_EQ(events.triggers.size(), 2u);
    EXPECT_EQ(events.triggers[1].status, PxPairFlag::eNOTIFY_TOUCH_LOST);
    EXPECT_EQ(events.triggers[1].otherShape, inside);
    // Names the body's shape as the removed one; the trigger's own shape is still there.
    EXPECT_EQ(events.triggers[1].flags, PxTriggerPairFlag::eREMOVED_SHAPE_OTHER);
}

TEST_F(PxSceneEventsTest, SuppressedAndStaticTriggerPairsNeverReport)
{
    // The two triggers overlap each other, the ground and the box, so the empty list below covers
    // all these pairs at once.
    addTrigger(PxVec3{0.0f, 0.0f, 0.0f}, PxVec3{1.0f, 1.0f, 1.0f});
    addTrigger(PxVec3{0.5f, 0.0f, 0.0f}, PxVec3{1.0f, 1.0f, 1.0f});
    addGround();
    PxRigidDynamic* suppressed = addBox(PxVec3{0.0f, 0.0f, 0.0f});
    suppressed->getShape(0)->setSimulationFilterData(PxFilterData{1, 0, 0, 0});
    suppressed->setActorFlags(PxActorFlag::eDISABLE_GRAVITY);
    step(3);
    EXPECT_TRUE(events.triggers.empty());
    // A trigger turned into a plain shape ends its pairs.
    suppressed->getShape(0)->setSimulationFilterData(PxFilterData{});
    // New filter data on a shape in the scene counts from the next step. The box lies in both
    // triggers, so two events arrive.
    step(1);
    ASSERT_EQ(events.triggers.size(), 2u);
    EXPECT_EQ(events.triggers[0].status, PxPairFlag::eNOTIFY_TOUCH_FOUND);
}

// Shapes change kind while their actors stay in the scene: a shape made a trigger starts its
// pairs at the next step, and ends them when it stops being one.
TEST_F(PxSceneEventsTest, AShapeTurnedIntoATriggerInTheSceneReportsAndEndsWhenTurnedBack)
{
    // A query-only shape at first: it neither collides with the box inside it nor reports it.
    PxRigidStatic* region = physics->createRigidStatic(PxTransform{PxVec3{0.0f, 0.0f, 0.0f}, PxQuat{}});
    PxShape* shape =
        region->createShape(PxBoxGeometry{PxVec3{1.0f, 1.0f, 1.0f}}, *material, PxShapeFlag::eSCENE_QUERY_SHAPE);
    scene->addActor(*region);
    PxRigidDynamic* box = addBox(PxVec3{0.0f, 0.0f, 0.0f});
    box->setActorFlags(PxActorFlag::eDISABLE_GRAVITY);
    step(2);
    EXPECT_TRUE(events.triggers.empty());
    shape->setFlags(PxShapeFlag::eTRIGGER_SHAPE | PxShapeFlag::eSCENE_QUERY_SHAPE);
    step(1);
    ASSERT_EQ(events.triggers.size(), 1u);
    EXPECT_EQ(events.triggers[0].status, PxPairFlag::eNOTIFY_TOUCH_FOUND);
    EXPECT_EQ(events.triggers[0].triggerShape, shape);
    EXPECT_EQ(events.triggers[0].otherShape, box->getShape(0));
    shape->setFlags(PxShapeFlag::eSCENE_QUERY_SHAPE);
    step(1);
    ASSERT_EQ(events.triggers.size(), 2u);
    EXPECT_EQ(events.triggers[1].status, PxPairFlag::eNOTIFY_TOUCH_LOST);
    // A further step shows that the end is reported once and not repeated while the box stays
    // inside.
    step(1);
    EXPECT_EQ(events.triggers.size(), 2u);
}

TEST(PxGeometryQueryTest, BoxesOverlapUnlessAFaceOrEdgeAxisSeparatesThem)
{
    const PxBoxGeometry unit{PxVec3{0.5f, 0.5f, 0.5f}};
    const float s = std::sqrt(0.5f);
    // A quaternion holds the sine and cosine of half the angle, so a turn of 45° takes π/8, about
    // 0.3927.
    const PxQuat yaw45{0.0f, std::sin(0.3926991f), 0.0f, std::cos(0.3926991f)};
    const PxQuat aboutZ45{0.0f, 0.0f, std::sin(0.3926991f), std::cos(0.3926991f)};
    struct Case
    {
        PxVec3 position;
        PxQuat rotation;
        bool overlap;
    };
    // Touching faces count as overlap: at 1.0 the boxes just meet, at 1.01 they do not. The turned
    // box has its limit at 0.5 + 0.7071 = 1.2071 and is tried 0.01 to either side.
    const Case cases[] = {
        {PxVec3{0.5f, 0.5f, 0.5f}, PxQuat{}, true},
        {PxVec3{1.0f, 0.0f, 0.0f}, PxQuat{}, true},
        {PxVec3{1.01f, 0.0f, 0.0f}, PxQuat{}, false},
        // Rotated 45°, the corner reaches 0.5·√2 from the centre.
        {PxVec3{0.5f + s - 0.01f, 0.0f, 0.0f}, yaw45, true},
        {PxVec3{0.5f + s + 0.01f, 0.0f, 0.0f}, yaw45, false},
        // Only an edge-edge axis separates these: their bounding boxes overlap.
        {PxVec3{1.0f, 1.0f, 0.0f}, aboutZ45, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.position.x);
        EXPECT_EQ(PxGeometryQuery::overlap(unit, PxTransform{}, unit, PxTransform{c.position, c.rotation}), c.overlap);
        // Swapping the two boxes must not change the answer, whichever of them is the rotated one.
        EXPECT_EQ(PxGeometryQuery::overlap(unit, PxTransform{c.position, c.rotation}, unit, PxTransform{}), c.overlap);
    }
}
} // namespace
} // namespace physx::test
