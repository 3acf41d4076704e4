/*
 * Tests the links that carry change messages from a motion to its controllers and from a
 * controller to its users. RebuildClipDependencies creates the links on the motion side, AddUser
 * those on the user side, and the messages received are recorded in one shared list in order of
 * arrival. That order matters: delivery runs from the last link to the first. Cleanup of either
 * end must leave no link on the other.
 */
#include "Runtime/Animation/Assets/AnimationAssetsTestFixture.h"
#include "Runtime/BaseClasses/EngineMessages.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using MotionDependentsTest = AnimationAssetsTest;

TEST_F(MotionDependentsTest, AMotionMessageTravelsToTheControllersAndOnToTheirUsers)
{
    TestMotion& motion = Make<TestMotion>();
    TestController& controller = Make<TestController>();
    TestControllerUser& first = Make<TestControllerUser>();
    TestControllerUser& second = Make<TestControllerUser>();
    controller.m_ClipIDs.push_back(motion.GetInstanceID());
    // Listing the id links nothing by itself; the rebuild resolves it and connects the two lists.
    controller.RebuildClipDependencies();
    controller.AddUser(first.m_Link);
    controller.AddUser(second.m_Link);

    motion.NotifyDependents(kOnDidModifyMotion);
    // The controller hears the motion's message first and passes on its own message to its users,
    // where second precedes first because it was linked last.
    const std::vector<AnimationMessageRecord> expected = {{&controller, "OnDidModifyMotion"},
                                                          {&second, "OnDidModifyAnimatorController"},
                                                          {&first, "OnDidModifyAnimatorController"}};
    ASSERT_EQ(GetAnimationMessages().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(GetAnimationMessages()[i].receiver, expected[i].receiver) << i;
        EXPECT_EQ(GetAnimationMessages()[i].message, expected[i].message) << i;
    }

    // A controller going away tells its users, then leaves no link on either side.
    GetAnimationMessages().clear();
    controller.CleanupOnMainThread();
    // One message for each user; the motion gets none and merely loses its link.
    EXPECT_EQ(GetAnimationMessages().size(), 2u);
    EXPECT_EQ(motion.GetDependents().GetLinkCount(), 0u);
    EXPECT_EQ(first.m_Link.GetNode(), nullptr);
    EXPECT_EQ(controller.GetUsers().GetLinkCount(), 0u);
}

// Users 3 and 2 are reached first and unlink themselves while the list is being walked. Users 1
// and 0 must still be reached, which gives four messages and leaves two links.
TEST_F(MotionDependentsTest, AUserUnlinkingItselfDuringDeliveryStopsNothing)
{
    TestController& controller = Make<TestController>();
    std::vector<TestControllerUser*> users;
    for (int i = 0; i < 4; ++i)
    {
        users.push_back(&Make<TestControllerUser>());
        controller.AddUser(users.back()->m_Link);
    }
    users[2]->m_UnlinkOnMessage = true;
    users[3]->m_UnlinkOnMessage = true;
    controller.NotifyDependents(kOnDidModifyAnimatorController);
    ASSERT_EQ(GetAnimationMessages().size(), 4u);
    EXPECT_EQ(GetAnimationMessages()[0].receiver, users[3]);
    EXPECT_EQ(GetAnimationMessages()[1].receiver, users[2]);
    EXPECT_EQ(GetAnimationMessages()[2].receiver, users[1]);
    EXPECT_EQ(GetAnimationMessages()[3].receiver, users[0]);
    EXPECT_EQ(controller.GetUsers().GetLinkCount(), 2u);
}

TEST_F(MotionDependentsTest, RebuildingLinksEachResolvedEntryOnce)
{
    TestMotion& a = Make<TestMotion>();
    TestMotion& b = Make<TestMotion>();
    TestController& controller = Make<TestController>();
    TestControllerUser& notAMotion = Make<TestControllerUser>();
    struct Case
    {
        const char* name;
        std::vector<InstanceID> clips;
        size_t linksOfA, linksOfB;
    };
    // A clip listed twice is linked twice, so a has 2 links in that case. The none id, an id that
    // resolves to nothing and an object that is not a motion add no link and do not stop the
    // entries after them.
    const Case cases[] = {
        {"one each", {a.GetInstanceID(), b.GetInstanceID()}, 1, 1},
        {"listed twice", {a.GetInstanceID(), a.GetInstanceID(), b.GetInstanceID()}, 2, 1},
        {"none and missing ids skipped", {kInstanceIDNone, 999999998, b.GetInstanceID()}, 0, 1},
        {"not a motion skipped", {notAMotion.GetInstanceID(), a.GetInstanceID()}, 1, 0},
        {"nothing", {}, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        controller.m_ClipIDs.assign(c.clips.data(), c.clips.data() + c.clips.size());
        // The second pass must give the same counts, which holds only if a rebuild drops the old
        // links before it adds new ones.
        for (int rebuild = 0; rebuild < 2; ++rebuild)
        {
            controller.RebuildClipDependencies();
            EXPECT_EQ(a.GetDependents().GetLinkCount(), c.linksOfA);
            EXPECT_EQ(b.GetDependents().GetLinkCount(), c.linksOfB);
            // Links are mutual, so the controller's own list holds as many as both motions
            // together, for example 2 + 1 = 3.
            EXPECT_EQ(controller.GetClipLinks().GetLinkCount(), c.linksOfA + c.linksOfB);
        }
    }

    // A motion going away ends its links, both sides.
    controller.m_ClipIDs.clear();
    controller.m_ClipIDs.push_back(a.GetInstanceID());
    controller.RebuildClipDependencies();
    // Cleanup of the motion alone must empty the controller's list, with no rebuild in between.
    a.CleanupOnMainThread();
    EXPECT_EQ(controller.GetClipLinks().GetLinkCount(), 0u);
}

// Both bases are registered as abstract, and producing either must return null instead of an
// object.
TEST_F(MotionDependentsTest, TheBasesCannotBeProduced)
{
    for (const RuntimeType* type : {Motion::GetClassType(), RuntimeAnimatorController::GetClassType()})
        EXPECT_EQ(Object::Produce(nullptr, type, 0, kMemBaseObject, kCreateObjectDefault), nullptr) << type->className;
}
} // namespace
