// The user-anchor component over the stand-in scene and the recording native side, whose kept
// user-anchor callbacks deliver the platform's updates and removals as the bridge does.
#include "Samples/Demo/Scripts/ARSceneStandIn.h"
#include "Samples/Demo/Scripts/ARSessionTestBridge.h"
#include "Samples/Demo/Scripts/ARUserAnchorComponent.h"
#include "Samples/Demo/Scripts/ArSessionInterface.h"

#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace Managed::VorunEngine;
using namespace Managed::VorunEngine::AR;

// Drives the component by hand and plays the platform's part through the callbacks the bridge
// kept.
class UserAnchorComponentTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        ARSessionTestBridge::Install();
        SceneStandIn::Install();
        // Static events keep their handlers between tests; clearing them leaves only the
        // components of the current test listening.
        ArSessionInterface::UserAnchorUpdatedEvent = nullptr;
        ArSessionInterface::UserAnchorRemovedEvent = nullptr;
        // Brings the interface into being before a test needs its callbacks. Install keeps those
        // already registered, so the indices also hold in later tests.
        ArSessionInterface::get_Instance();
    }
    static VorunARUserAnchorCallback Callback(size_t i)
    {
        // Indices follow the order of registration: five session callbacks and three for planes
        // come first, so user anchors have 8 for added, 9 for updated and 10 for removed. at()
        // throws if nothing was registered there.
        return reinterpret_cast<VorunARUserAnchorCallback>(ARSessionTestBridge::Get().callbacks.at(i));
    }
    static void Deliver(size_t callback, const std::string& identifier)
    {
        VorunARUserAnchorRecord record{};
        // Borrowed from the argument, so the pointer is good only for the length of the call
        // below.
        record.identifier = identifier.c_str();
        record.transform.values[0] = record.transform.values[5] = record.transform.values[10] = 1;
        // An x of 7 differs from every position used in the tests, so an update that moved an
        // object would show.
        record.transform.values[12] = 7;
        record.transform.values[15] = 1;
        Callback(callback)(record);
    }
    static UserAnchorComponent* Anchored(GameObject* object)
    {
        auto* component = reinterpret_cast<UserAnchorComponent*>(
            SceneStandIn::Get().Attach(object, TorvicClassOf<UserAnchorComponent>()));
        // Attaching doesn't run Awake here, so it is called by hand, after the test has set the
        // object's pose and the bridge's identifiers.
        component->Awake();
        return component;
    }
};

TEST_F(UserAnchorComponentTest, EachObjectOwnsItsAnchorAndOnlyItsOwnRemovalDestroysIt)
{
    SceneStandIn& scene = SceneStandIn::Get();
    ARSessionTestBridge& bridge = ARSessionTestBridge::Get();
    // Handed out in the order of the adds, so the first object gets "anchor-a" and the second
    // "anchor-b".
    bridge.anchorIdentifiers = {"anchor-a", "anchor-b"};
    GameObject* first = scene.Make("first");
    GameObject* second = scene.Make("second");
    scene.PoseOf(first).position = {1, 2, 3};
    scene.PoseOf(second).position = {4, 5, 6};
    UserAnchorComponent* a = Anchored(first);
    UserAnchorComponent* b = Anchored(second);

    // The anchors are added at each object's pose, with no identifier of their own.
    ASSERT_EQ(bridge.addedAnchors.size(), 2u);
    EXPECT_EQ(bridge.addedAnchors[0].identifier, nullptr);
    // Elements 12 to 14 hold the translation, so this is the first object's x and the next line
    // checks the second object's z.
    EXPECT_EQ(bridge.addedAnchors[0].transform.values[12], 1.0f);
    EXPECT_EQ(bridge.addedAnchors[1].transform.values[14], 6.0f);
    EXPECT_EQ(TorvicStringToUtf8(a->get_anchorId()), "anchor-a");
    EXPECT_EQ(TorvicStringToUtf8(b->get_anchorId()), "anchor-b");

    // An update of its own anchor moves nothing; a removal that differs only in case is another
    // anchor.
    Deliver(9, "anchor-b");
    Deliver(10, "ANCHOR-B");
    Deliver(10, "unknown");
    EXPECT_EQ(scene.PoseOf(second).position.x, 4.0f);
    EXPECT_TRUE(scene.destroyed.empty());

    Deliver(10, "anchor-b");
    // Both components heard the removal, but only the one holding "anchor-b" acted on it.
    EXPECT_EQ(scene.destroyed, (std::vector<Managed::VorunEngine::Object*>{second}));
}

TEST_F(UserAnchorComponentTest, DestroyingTheComponentRemovesItsAnchorAndEveryHandler)
{
    ARSessionTestBridge& bridge = ARSessionTestBridge::Get();
    bridge.anchorIdentifiers = {"anchor-c"};
    UserAnchorComponent* component = Anchored(SceneStandIn::Get().Make("held"));
    component->OnDestroy();
    EXPECT_EQ(bridge.removedText, "anchor-c");
    // SetUp emptied both events and one component subscribed, so null here shows that OnDestroy
    // removed the very handlers Awake had added.
    EXPECT_EQ(ArSessionInterface::UserAnchorUpdatedEvent, nullptr);
    EXPECT_EQ(ArSessionInterface::UserAnchorRemovedEvent, nullptr);
    // The removal the platform then reports reaches no one.
    Deliver(10, "anchor-c");
    EXPECT_TRUE(SceneStandIn::Get().destroyed.empty());
}
} // namespace
