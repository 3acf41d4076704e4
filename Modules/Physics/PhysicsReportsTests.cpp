/*
 * Steps the physics module and checks which messages its trigger, contact and joint-break reports
 * turn into, who receives them and in what order. Recorder components put the messages they are
 * told to handle into the list behind PhysicsMessageRecorder::Received(), which the tests read
 * back after Step. The trigger tests also watch the manager's two pair counts, quiet and stay,
 * because a pair has to leave both once it ends. The filter test does without stepping: it calls
 * PhysicsFilterShader directly with hand-made filter words and compares the flags.
 */
#include "Modules/Physics/PhysicsFilterShader.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Modules/Physics/PhysicsTestFixture.h"
#include "Platform/PhysX/PxJoint.h"
#include "Platform/PhysX/PxRigidActor.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/Misc/ObjectLifetime/GameObjectUtility.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
using PhysicsReportsTest = PhysicsTest;

// (message, receiver, the collider argument's game object) of every trigger message received.
std::vector<std::tuple<std::string, std::string, std::string>> TriggerMessages()
{
    std::vector<std::tuple<std::string, std::string, std::string>> messages;
    // Records without a collider argument, such as a joint break, are left out, so they never
    // disturb a comparison of trigger messages.
    for (const RecordedPhysicsMessage& record : PhysicsMessageRecorder::Received())
        if (record.collider != nullptr)
            messages.emplace_back(record.message->GetName(), record.receiver,
                                  record.collider->GetGameObject().GetName());
    return messages;
}

// Compares the identifier's address, not its name, so the argument has to be the same global
// object that the engine sends with.
size_t CountReceived(const MessageIdentifier& message)
{
    size_t count = 0;
    for (const RecordedPhysicsMessage& record : PhysicsMessageRecorder::Received())
        count += record.message == &message ? 1 : 0;
    return count;
}

TEST_F(PhysicsReportsTest, TriggerMessagesGoToBothObjectsAndToBodiesElsewhere)
{
    const std::vector<const MessageIdentifier*> enterExit = {&kOnTriggerEnter, &kOnTriggerExit};
    using Messages = std::vector<std::tuple<std::string, std::string, std::string>>;
    struct Case
    {
        const char* name;
        bool stillIsTrigger;
        bool childIsTrigger;
        Messages expectedEnter;
    };
    const Case cases[] = {
        // A static trigger and a body whose collider sits on a child: the child's collider goes to
        // the trigger, the trigger to the body's object.
        {"static trigger", true, false, {{"OnTriggerEnter", "Still", "Child"}, {"OnTriggerEnter", "Body", "Still"}}},
        // A falling trigger on a child of its body through a static collider: also the trigger's
        // body object is told.
        {"falling trigger",
         false,
         true,
         {{"OnTriggerEnter", "Child", "Still"},
          {"OnTriggerEnter", "Still", "Child"},
          {"OnTriggerEnter", "Body", "Still"}}},
    };
    // Each case well away from the last one's objects.
    float x = 0.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The list is shared by all recorders and outlives a case, so the first case's messages
        // would otherwise count in the second.
        PhysicsMessageRecorder::Received().clear();
        GameObject& still = MakeObject("Still", Vector3f(x, -3.0f, 0.0f));
        AddBox(still, Vector3f(4.0f, 1.0f, 4.0f)).SetIsTrigger(c.stillIsTrigger);
        AddRecorder(still, enterExit);
        GameObject& body = MakeObject("Body", Vector3f(x, 0.0f, 0.0f));
        GameObject& child = MakeObject("Child", Vector3f(x, 0.0f, 0.0f), &TransformOf(body));
        AddBody(body);
        AddBox(child).SetIsTrigger(c.childIsTrigger);
        AddRecorder(body, enterExit);
        AddRecorder(child, enterExit);
        // Enough steps for the body to fall from 0 through the still box at -3 and out below it,
        // since the exits are compared as well.
        Step(80);
        Messages expected = c.expectedEnter;
        // Exits are expected after all enters, in the same order and with the same arguments. The
        // loop reads the case's own list while appending to the copy, so growing the copy doesn't
        // disturb the iteration.
        for (const auto& [message, receiver, argument] : c.expectedEnter)
            expected.emplace_back("OnTriggerExit", receiver, argument);
        EXPECT_EQ(TriggerMessages(), expected);
        // The sum is zero only if both counts are: a pair that has exited may stay neither quiet
        // nor in the stay list.
        EXPECT_EQ(Manager().CountQuietTriggerPairs() + Manager().CountTriggerStayPairs(), 0u);
        x += 20.0f;
    }
}

// A body resting on the ground inside a static trigger.
class TriggerStayTest : public PhysicsReportsTest
{
  protected:
    void SetUp() override
    {
        // The base set-up runs first because the objects below are made in the world it prepares.
        PhysicsReportsTest::SetUp();
        // The ground's top is at -0.5 + 0.5 = 0, so the unit box centred at 0.5 rests on it from
        // the start. The trigger spans -1 to 2 and also overlaps the ground, but PhysX reports no
        // pair for two static shapes, which leaves the box's pair as the only one.
        AddBox(MakeObject("Ground", Vector3f(0.0f, -0.5f, 0.0f)), Vector3f(20.0f, 1.0f, 20.0f));
        trigger = &MakeObject("Trigger", Vector3f(0.0f, 0.5f, 0.0f));
        AddBox(*trigger, Vector3f(3.0f, 3.0f, 3.0f)).SetIsTrigger(true);
        box = &MakeObject("Box", Vector3f(0.0f, 0.5f, 0.0f));
        boxCollider = &AddBox(*box);
        body = &AddBody(*box);
    }

    // Plain pointers to what SetUp made, used by the tests to move, disable or destroy it. The
    // test that destroys the collider sets boxCollider to null itself.
    GameObject* trigger = nullptr;
    GameObject* box = nullptr;
    BoxCollider* boxCollider = nullptr;
    Rigidbody* body = nullptr;
};

TEST_F(TriggerStayTest, StaysStartTheStepAfterAHandlerIsAddedAndEndWithTheExit)
{
    // Neither object handles the stay message yet, so after the enter the pair is kept as quiet
    // and nothing is sent for it on later steps.
    AddRecorder(*box, {&kOnTriggerEnter, &kOnTriggerExit});
    Step(5);
    EXPECT_EQ(CountReceived(kOnTriggerEnter), 1u);
    EXPECT_EQ(CountReceived(kOnTriggerStay), 0u);
    EXPECT_EQ(Manager().CountQuietTriggerPairs(), 1u);
    EXPECT_EQ(Manager().CountTriggerStayPairs(), 0u);

    // Adding the handler moves the existing pair from quiet to stay at once, without a step, but
    // the first message waits for the next one.
    AddRecorder(*box, {&kOnTriggerStay});
    EXPECT_EQ(Manager().CountTriggerStayPairs(), 1u);
    EXPECT_EQ(CountReceived(kOnTriggerStay), 0u);
    Step(3);
    EXPECT_EQ(CountReceived(kOnTriggerStay), 3u);

    // The trigger reaches x = 1.5 and the box now starts at 9.5, so they are clearly apart. The
    // stay count has to remain 3: the step that reports the exit sends no stay as well.
    body->SetPosition(Vector3f(10.0f, 0.5f, 0.0f));
    Step(2);
    EXPECT_EQ(CountReceived(kOnTriggerExit), 1u);
    EXPECT_EQ(CountReceived(kOnTriggerStay), 3u);
    EXPECT_EQ(Manager().CountTriggerStayPairs() + Manager().CountQuietTriggerPairs(), 0u);
}

TEST_F(TriggerStayTest, AHandlerOfOtherMessagesLeavesTheQuietPairsQuiet)
{
    AddRecorder(*box, {&kOnTriggerEnter});
    Step(5);
    ASSERT_EQ(Manager().CountQuietTriggerPairs(), 1u);
    // The box carries both the collider and the body; the trigger only a collider.
    AddRecorder(*box, {&kOnCollisionEnter});
    // Both ends of the pair get a new handler, because either receiver could wrongly promote it.
    // Only a stay-trigger handler may do so; a collision stay is a different message.
    AddRecorder(*trigger, {&kOnCollisionStay});
    EXPECT_EQ(Manager().CountTriggerStayPairs(), 0u);
    // Checked again after stepping, in case the pair is sorted anew during a step instead of when
    // the handler is added.
    Step(2);
    EXPECT_EQ(Manager().CountTriggerStayPairs(), 0u);
    EXPECT_EQ(Manager().CountQuietTriggerPairs(), 1u);
}

TEST_F(TriggerStayTest, ALevelChangeForgetsThePairsAlsoOfASceneThatKeepsItsActors)
{
    AddRecorder(*box, {&kOnTriggerStay, &kOnTriggerExit});
    Step(5);
    ASSERT_EQ(Manager().CountTriggerStayPairs(), 1u);
    const physx::PxScene* scene = GetPhysicsScene();
    // Invoked by hand, without unloading anything: the scene pointer stays the same and the actors
    // remain, yet both pair lists must be empty right after the call.
    GlobalCallbacks::Get().afterSceneUnload.Invoke();
    EXPECT_EQ(GetPhysicsScene(), scene);
    EXPECT_EQ(Manager().CountTriggerStayPairs() + Manager().CountQuietTriggerPairs(), 0u);
    // The count so far is taken as the baseline. The box is still inside the trigger, but PhysX
    // reports an enter only when an overlap begins, so the forgotten pair does not come back and
    // no stay follows.
    const size_t stays = CountReceived(kOnTriggerStay);
    Step(2);
    EXPECT_EQ(CountReceived(kOnTriggerStay), stays);
    // The kit still knows the pair: leaving the trigger is told once.
    body->SetPosition(Vector3f(10.0f, 0.5f, 0.0f));
    Step(2);
    EXPECT_EQ(CountReceived(kOnTriggerExit), 1u);
}

TEST_F(TriggerStayTest, DisablingAColliderDropsItsPairsAtOnceWithoutAnExit)
{
    AddRecorder(*box, {&kOnTriggerStay, &kOnTriggerExit});
    Step(5);
    ASSERT_EQ(Manager().CountTriggerStayPairs(), 1u);
    // The counts are read with no step in between, so the pairs have to be dropped inside
    // SetEnabled itself and not by a later report.
    boxCollider->SetEnabled(false);
    EXPECT_EQ(Manager().CountTriggerStayPairs() + Manager().CountQuietTriggerPairs(), 0u);
    const size_t stays = CountReceived(kOnTriggerStay);
    Step(2);
    EXPECT_EQ(CountReceived(kOnTriggerStay), stays);
    // The handler for the exit is present, so a zero here means that none was sent, not that
    // nobody listened.
    EXPECT_EQ(CountReceived(kOnTriggerExit), 0u);
}

TEST_F(TriggerStayTest, AColliderDestroyedInsideAStayIsSkippedAndPurgedAfterTheWalk)
{
    // Shifted by only 0.2, so the box lies in both triggers and there are two stay pairs to walk.
    // With a single pair, skipping the rest of the walk could not be seen.
    GameObject& second = MakeObject("Second", Vector3f(0.2f, 0.5f, 0.0f));
    AddBox(second, Vector3f(3.0f, 3.0f, 3.0f)).SetIsTrigger(true);
    PhysicsMessageRecorder& recorder = AddRecorder(*box, {&kOnTriggerEnter, &kOnTriggerStay, &kOnTriggerExit});
    Step(1);
    ASSERT_EQ(CountReceived(kOnTriggerEnter), 2u);
    ASSERT_EQ(Manager().CountTriggerStayPairs(), 2u);
    const size_t staysBefore = CountReceived(kOnTriggerStay);
    // Destroys the box's collider from inside the first stay message, while the manager is still
    // going through its pairs.
    recorder.onMessage = [this](const RecordedPhysicsMessage& record)
    {
        if (record.message == &kOnTriggerStay && boxCollider != nullptr)
        {
            // The member is cleared before the destroy, so a further stay message finds null and
            // can't destroy the collider a second time.
            BoxCollider* destroyed = boxCollider;
            boxCollider = nullptr;
            DestroySingleObject(destroyed);
        }
    };
    Step(1);
    // Two pairs but one more message: the first stay destroys the collider, and the second pair,
    // which shares it, has to be skipped. By the end of the step both pairs are gone.
    EXPECT_EQ(CountReceived(kOnTriggerStay), staysBefore + 1);
    EXPECT_EQ(Manager().CountTriggerStayPairs(), 0u);
    Step(2);
    EXPECT_EQ(CountReceived(kOnTriggerStay), staysBefore + 1);
    // A destroyed collider ends its pairs silently, as a disabled one does.
    EXPECT_EQ(CountReceived(kOnTriggerExit), 0u);
}

TEST_F(PhysicsReportsTest, CollisionMessagesGoSideZeroThenOneWithTheBodySideToTheBodysObject)
{
    GameObject& ground = MakeObject("Ground", Vector3f(0.0f, -0.5f, 0.0f));
    BoxCollider& groundCollider = AddBox(ground, Vector3f(20.0f, 1.0f, 20.0f));
    AddRecorder(ground, {&kOnCollisionEnter});
    GameObject& bodyObject = MakeObject("Body", Vector3f(0.0f, 2.0f, 0.0f));
    GameObject& child = MakeObject("Child", Vector3f(0.0f, 2.0f, 0.0f), &TransformOf(bodyObject));
    // The mass of 2 comes back in the impulse check: an impact at speed v should give about 2v,
    // with 0.5v allowed either way.
    Rigidbody& body = AddBody(bodyObject, 2.0f);
    BoxCollider& childCollider = AddBox(child);
    AddRecorder(bodyObject, {&kOnCollisionEnter, &kOnCollisionStay, &kOnCollisionExit});
    AddRecorder(child, {&kOnCollisionEnter, &kOnCollisionStay, &kOnCollisionExit});
    float speedBeforeImpact = 0.0f;
    // Stops at the first message, or after 100 steps if none comes. The speed is read before each
    // step, so it ends up as the speed just before the step with the impact; afterwards the
    // contact has already changed it.
    for (int i = 0; i < 100 && PhysicsMessageRecorder::Received().empty(); ++i)
    {
        speedBeforeImpact = -body.GetVelocity().y;
        Step(1);
    }
    // A reference to the live list, so its size grows with the steps below: 2 after the enter, 5
    // after three stays, 6 after the exit.
    const auto& received = PhysicsMessageRecorder::Received();
    // The child handles the same messages but gets none, although the collider is its own: the
    // body's side is told through the body's object.
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].receiver, "Ground");
    EXPECT_EQ(received[0].collision.side, 0);
    EXPECT_EQ(received[1].receiver, "Body");
    EXPECT_EQ(received[1].collision.side, 1);
    const Collision& collision = received[1].collision;
    EXPECT_EQ(collision.events, 4);
    EXPECT_EQ(collision.bodies[0], nullptr);
    EXPECT_EQ(collision.bodies[1], &body);
    EXPECT_EQ(collision.colliders[0], &groundCollider);
    EXPECT_EQ(collision.colliders[1], &childCollider);
    ASSERT_FALSE(collision.points.empty());
    for (const CollisionContactPoint& point : collision.points)
    {
        EXPECT_EQ(point.colliders[1], &childCollider);
        // Normals point from collider 1 to collider 0, here from the box down to the ground, hence
        // -1.
        EXPECT_NEAR(point.normal.y, -1.0f, 1e-4f);
    }
    // The ground takes the body's momentum; the static side has no velocity.
    EXPECT_NEAR(-collision.totalImpulse.y, 2.0f * speedBeforeImpact, 0.5f * speedBeforeImpact);
    // The stored value is actor 0's velocity less actor 1's. Side 0 has no body and counts as
    // zero, so 0 - v leaves the body's velocity negated. It has to be compared before the next
    // Step changes that velocity.
    EXPECT_EQ(collision.relativeVelocity, -body.GetVelocity());

    // One stay per step, and only for the body, since the ground's recorder handles nothing but
    // the enter.
    Step(3);
    ASSERT_EQ(received.size(), 5u);
    for (size_t i = 2; i < 5; ++i)
    {
        EXPECT_EQ(received[i].message, &kOnCollisionStay);
        EXPECT_EQ(received[i].receiver, "Body");
    }
    // Lifted well clear of the ground, so one step reports the lost touch; such a report carries
    // no contact points.
    body.SetPosition(Vector3f(0.0f, 5.0f, 0.0f));
    Step(1);
    ASSERT_EQ(received.size(), 6u);
    EXPECT_EQ(received[5].message, &kOnCollisionExit);
    EXPECT_TRUE(received[5].collision.points.empty());
}

TEST_F(PhysicsReportsTest, TheFilterSuppressesDisabledIgnoredAndMatrixPairsAndSetsThePairFlags)
{
    GameObject& a = MakeObject("A", Vector3f(0.0f, 0.0f, 0.0f));
    GameObject& b = MakeObject("B", Vector3f(5.0f, 0.0f, 0.0f));
    BoxCollider& first = AddBox(a);
    BoxCollider& second = AddBox(b);
    // Copies taken before the ignore calls. The last case passes these older words and still
    // expects suppression, so the shader must find the ignored pair by looking it up.
    const physx::PxFilterData ignoring = first.GetShape()->getSimulationFilterData();
    const physx::PxFilterData ignored = second.GetShape()->getSimulationFilterData();
    // Both ways, as the script call does: each collider's clean-up takes itself out of the
    // lists of those it ignores.
    first.SetIgnoreCollision(second, true);
    second.SetIgnoreCollision(first, true);
    // Only the pair 3 and 4 is switched off: the case with words 3 and 4 is suppressed, the one
    // with 3 and 5 passes.
    Manager().SetIgnoreLayerCollision(3, 4, true);
    constexpr uint32_t kSuppress = physx::PxFilterFlag::eSUPPRESS;
    constexpr uint32_t kTrigger = physx::PxFilterObjectFlag::eTRIGGER;
    struct Case
    {
        const char* name;
        physx::PxFilterData data0;
        physx::PxFilterData data1;
        // Attributes of the second object only; the first is passed as a dynamic body in every
        // case.
        uint32_t attributes1;
        uint32_t filterFlags;
        uint32_t pairFlags;
    };
    // In the third word, 0x10 suppresses from either side, while 0x20 must be on both: 0x22 with
    // 0x21 is suppressed, 0x22 with 1 is not. The bit 0x04 adds 0x800 to the pair flags against a
    // partner with 1, but not against one with 2. For reported contacts, 0x21c00 and 0x21400
    // shifted down by 8 are 0x21c and 0x214, which combine to the expected 0x21c.
    const Case cases[] = {
        {"plain", {0, 0, 2, 0}, {0, 0, 1, 0}, 0, 0, 0x401},
        {"trigger", {0, 0, 2, 0}, {0, 0, 1, 0}, kTrigger, 0, 0x414},
        {"reported contacts", {0x21c00, 0, 2, 0}, {0x21400, 0, 1, 0}, 0, 0, 0x401 | 0x21c},
        {"continuous against statics", {0, 0, 2 | 0x04, 0}, {0, 0, 1, 0}, 0, 0, 0xc01},
        {"continuous needs the partner's kind", {0, 0, 2 | 0x04, 0}, {0, 0, 2, 0}, 0, 0, 0x401},
        {"bit 4 on one side", {0, 0, 0x10, 0}, {0, 0, 1, 0}, 0, kSuppress, 0},
        {"bit 4 on the other side", {0, 0, 2, 0}, {0, 0, 0x11, 0}, kTrigger, kSuppress, 0},
        {"bit 5 on both", {0, 0, 0x22, 0}, {0, 0, 0x21, 0}, 0, kSuppress, 0},
        {"bit 5 on one", {0, 0, 0x22, 0}, {0, 0, 1, 0}, 0, 0, 0x401},
        {"cleared matrix bit", {3, 0, 2, 0}, {4, 0, 1, 0}, 0, kSuppress, 0},
        {"other layers", {3, 0, 2, 0}, {5, 0, 1, 0}, 0, 0, 0x401},
        {"ignored colliders", ignoring, ignored, 0, kSuppress, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A value no case expects, so the test fails if the shader leaves the flags unwritten,
        // also where it suppresses the pair and must set 0.
        uint32_t pairFlags = 0xdead;
        // No constant block is passed, so the layer matrix and the ignored pairs have to reach the
        // shader by another way.
        EXPECT_EQ(PhysicsFilterShader(physx::PxFilterObjectFlag::eRIGID_DYNAMIC, c.data0, c.attributes1, c.data1,
                                      pairFlags, nullptr, 0),
                  c.filterFlags);
        EXPECT_EQ(pairFlags, c.pairFlags);
    }
}
} // namespace

namespace
{
// The design makes no joints: a test joins a body to the world with a kit joint whose external
// reference is the owning component's instance id.
TEST_F(PhysicsReportsTest, ABrokenJointsOwnerGetsOnJointBreakWithTheForceOnceAndIsDestroyed)
{
    PhysicsManager::SetBrokenJointDestroyFunction(&DestroyObjectHighLevel);
    GameObject& hanging = MakeObject("Hanging", Vector3f(0.0f, 5.0f, 0.0f));
    AddBox(hanging);
    Rigidbody& body = AddBody(hanging, 2.0f);
    PhysicsMessageRecorder& owner = AddRecorder(hanging, {&kOnJointBreak});
    GameObject& other = MakeObject("Other", Vector3f(10.0f, 5.0f, 0.0f));
    AddBox(other);
    Rigidbody& idleBody = AddBody(other);
    // The second joint's owner sits on an inactive object of its own.
    GameObject& idle = MakeObject("Idle", Vector3f(0.0f, 0.0f, 0.0f));
    PhysicsMessageRecorder& inactive = AddRecorder(idle, {&kOnJointBreak});
    physx::PxFixedJoint* joints[2] = {};
    PhysicsMessageRecorder* owners[2] = {&owner, &inactive};
    Rigidbody* bodies[2] = {&body, &idleBody};
    for (int i = 0; i < 2; ++i)
    {
        // The joint's frame is the body's own origin on one side and its current pose in the world
        // on the other (a null actor means the world), so it starts out satisfied and only the
        // load can break it.
        joints[i] = physx::PxFixedJointCreate(*GetPhysicsSDK(), bodies[i]->GetActor(), physx::PxTransform{}, nullptr,
                                              bodies[i]->GetActor()->getGlobalPose());
        ASSERT_NE(joints[i], nullptr);
        // Gravity alone pulls harder than the joint may hold.
        joints[i]->setBreakForce(5.0f, 5.0f);
        // Stores the owner's id, not its address, widened to pointer size first. An id can be
        // looked up after the owner is gone.
        joints[i]->userData = reinterpret_cast<void*>(static_cast<intptr_t>(owners[i]->GetInstanceID()));
    }
    idle.Deactivate(0);
    // Read before stepping: the owner is destroyed during Step, and its reference must not be used
    // after that.
    const InstanceID ownerID = owner.GetInstanceID();
    const InstanceID inactiveID = inactive.GetInstanceID();
    LogCapture log;
    // More steps than the break needs, so a repeated message would show up in the count.
    Step(5);
    // The function is set for the whole class, so it is taken back before other tests run.
    PhysicsManager::SetBrokenJointDestroyFunction(nullptr);
    const auto& received = PhysicsMessageRecorder::Received();
    ASSERT_EQ(received.size(), 1u) << "only the active owner, once";
    // Shows that the inactive owner's silence has a cause: its joint did break, since the body has
    // fallen.
    EXPECT_LT(idleBody.GetPosition().y, 5.0f) << "the second joint broke too";
    EXPECT_EQ(received[0].message, &kOnJointBreak);
    EXPECT_EQ(received[0].receiver, "Hanging");
    EXPECT_GT(received[0].value, 5.0f * 0.02f) << "past the break impulse of the step";
    // Destroyed once the messages are over, not refused as an immediate destroy inside them.
    EXPECT_EQ(LookUpRegistered(ownerID), nullptr);
    // An owner that gets no message is not destroyed either.
    EXPECT_NE(LookUpRegistered(inactiveID), nullptr);
    // The recorder was the fourth component, and only it is gone.
    EXPECT_EQ(hanging.GetComponentCount(), 3u) << "the transform, the box and the body stay";
    EXPECT_EQ(log.GetCount(), 0u) << "nothing refused";
    // Breaking a joint does not release it in PhysX, and the test created both, so it releases
    // them here.
    for (physx::PxFixedJoint* joint : joints)
        joint->release();
}
} // namespace
