/*
 * Destroys small hierarchies and checks the result in three places: the log written by the probe
 * components, the order in which destroy events fire, and the counters of batched deletion. Those
 * records are shared by all tests, so the fixture clears its own before each one. Freeing happens
 * on another thread, so tests stop batched deletion before they read its counters, and teardown
 * then stops it once more.
 */
#include "Runtime/Misc/GameObjectUtility.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/BatchDeleteObjects.h"
#include "Runtime/Misc/ObjectLifetimeTestClasses.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// The same text as the error logged by the destroying code. The tests count messages by it, so a
// change of wording there has to be made here too.
const char kDestroyedTwice[] =
    "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";
const char kActivationInProgress[] = "Cannot destroy GameObject while it is being activated or deactivated.";

template <typename T> T& Make()
{
    return *static_cast<T*>(
        Object::Produce(T::GetClassType(), T::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
}

// The instance ids of objects in the order their destroy events fired, which is the order they
// were unregistered.
std::vector<InstanceID> g_Unregistered;
// Keeps the id, not the pointer, because the object is gone by the time the order is compared.
// Other kinds of event are ignored.
void RecordUnregistered(void*, Object* object, int32_t kind)
{
    if (kind == kObjectEventWillDestroy)
        g_Unregistered.push_back(object->GetInstanceID());
}

class DestroyObjectHighLevelTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        GetDeletionRecord().destroyed = 0;
        GetDeletionRecord().destroyedOnMainThread = 0;
        GetLifetimeLog().clear();
        g_Unregistered.clear();
        StartBatchDelete();
    }
    void TearDown() override { StopBatchDelete(); }

    // An active game object with a transform (and a probe when asked) under the parent.
    GameObject& MakeNode(const char* name, GameObject* parent, bool withProbe)
    {
        // The order of the steps matters: the transform has to be attached before it can be
        // parented, the parent needs a transform of its own, and activation comes last, when the
        // node is already in its place in the hierarchy.
        GameObject& gameObject = Make<GameObject>();
        gameObject.SetName(name);
        gameObject.OnCreatedOrLoaded(0);
        Transform& transform = Make<Transform>();
        EXPECT_TRUE(AddComponent(gameObject, transform));
        if (withProbe)
        {
            EXPECT_TRUE(AddComponent(gameObject, Make<LifetimeProbe>()));
        }
        if (parent != nullptr)
        {
            EXPECT_TRUE(transform.SetParent(parent->QueryTransform(), Transform::kLocalPositionStays));
        }
        gameObject.Activate();
        return gameObject;
    }

    // The game object's components and then itself, each watched for its destroy event.
    static std::vector<InstanceID> Watch(GameObject& gameObject)
    {
        // Lists the ids in the order in which destruction should unregister them, so a test can
        // join several of these lists into its full expectation.
        std::vector<InstanceID> ids;
        for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            Object::AddEvent(&gameObject.GetComponentAtIndex(i), &RecordUnregistered, nullptr);
            ids.push_back(gameObject.GetComponentAtIndex(i).GetInstanceID());
        }
        Object::AddEvent(&gameObject, &RecordUnregistered, nullptr);
        ids.push_back(gameObject.GetInstanceID());
        return ids;
    }

    static LifetimeProbe& ProbeOf(GameObject& gameObject) { return *gameObject.QueryComponent<LifetimeProbe>(); }
};

TEST_F(DestroyObjectHighLevelTest, AHierarchyGoesChildrenFirstAfterEveryComponentWasDeactivatedAndTold)
{
    GameObject& root = MakeNode("root", nullptr, true);
    GameObject& a = MakeNode("a", &root, true);
    GameObject& b = MakeNode("b", &a, true);
    GameObject& c = MakeNode("c", &root, false);
    std::vector<InstanceID> expected;
    // The tree is root with children a and c, and b below a. Leaves come first and siblings keep
    // their order, which gives b, a, c, root.
    for (GameObject* each : {&b, &a, &c, &root})
    {
        const std::vector<InstanceID> ids = Watch(*each);
        expected.insert(expected.end(), ids.begin(), ids.end());
    }

    DestroyObjectHighLevel(&root);
    EXPECT_EQ(expected, g_Unregistered);
    for (InstanceID id : expected)
        EXPECT_EQ(nullptr, LookUpRegistered(id));
    // Deactivation reaches every component before the first is told of its destruction, which
    // goes from the root down.
    const std::vector<std::string>& log = GetLifetimeLog();
    // Three probes with two entries each; c has no probe and logs nothing. The assertion also
    // guards the iterator arithmetic below, which needs at least three entries.
    ASSERT_EQ(6u, log.size());
    const std::vector<std::string> deactivated = {"root:deactivate 2", "a:deactivate 2", "b:deactivate 2"};
    // The order among the deactivations is left open. What counts is that all three come before
    // the first "before destroy" entry.
    EXPECT_TRUE(std::is_permutation(log.begin(), log.begin() + 3, deactivated.begin()));
    const std::vector<std::string> told = {"root:before destroy", "a:before destroy", "b:before destroy"};
    EXPECT_EQ(told, std::vector<std::string>(log.begin() + 3, log.end()));

    StopBatchDelete();
    // Root, a and b count three objects each (game object, transform, probe) and c counts two: 3 *
    // 3 + 2 = 11.
    EXPECT_EQ(11u, GetBatchDeleteCounters().deletedObjects);
    // The three probes, all on the deletion thread.
    EXPECT_EQ(3, GetDeletionRecord().destroyed);
    EXPECT_EQ(0, GetDeletionRecord().destroyedOnMainThread);
}

TEST_F(DestroyObjectHighLevelTest, AHierarchyOf300ObjectsIsHandedOverInBatchesOf256And44)
{
    // The root and 99 children make 100 game objects of three objects each, 300 in all. That is
    // more than one batch of 256 holds, so 44 are left for a second.
    GameObject& root = MakeNode("root", nullptr, true);
    for (int i = 0; i < 99; ++i)
        MakeNode("child", &root, true);
    DestroyObjectHighLevel(&root);
    StopBatchDelete();
    EXPECT_EQ(2u, GetBatchDeleteCounters().batches);
    EXPECT_EQ(300u, GetBatchDeleteCounters().places);
    EXPECT_EQ(300u, GetBatchDeleteCounters().deletedObjects);
}

TEST_F(DestroyObjectHighLevelTest, AChildLeavesItsParentWhichStays)
{
    GameObject& root = MakeNode("root", nullptr, false);
    GameObject& child = MakeNode("child", &root, false);
    MakeNode("grandchild", &child, false);
    DestroyObjectHighLevel(&child);
    // Only the destroyed branch is detached. The parent stays active with an activation state of
    // zero, so no mark from its child's destruction has reached it.
    EXPECT_EQ(0u, root.QueryTransform()->GetChildCount());
    EXPECT_TRUE(root.IsActive());
    EXPECT_EQ(0u, root.GetActivationState());
    DestroyObjectHighLevel(&root);
    StopBatchDelete();
    // Both calls count: four objects for the child and grandchild, two for the root.
    EXPECT_EQ(6u, GetBatchDeleteCounters().deletedObjects);
}

TEST_F(DestroyObjectHighLevelTest, DestroyingAGameObjectAgainDuringItsDestructionIsRefused)
{
    GameObject& root = MakeNode("root", nullptr, true);
    // The probe asks for the destruction of its own game object while it is being told of it. The
    // game object is marked by then, so the request is refused with an error.
    ProbeOf(root).destroyOnBeforeDestroy = root.GetInstanceID();
    LogCapture log;
    DestroyObjectHighLevel(&root);
    EXPECT_EQ(1u, log.CountMessage(kDestroyedTwice));
    StopBatchDelete();
    // The refused request does not disturb the one under way: game object, transform and probe are
    // still deleted, each once.
    EXPECT_EQ(3u, GetBatchDeleteCounters().deletedObjects);
}

TEST_F(DestroyObjectHighLevelTest, AGameObjectBeingDeactivatedIsRefused)
{
    GameObject& root = MakeNode("root", nullptr, true);
    GameObject& child = MakeNode("child", &root, true);
    // The request comes from inside the child's own deactivation, while its state still has a
    // deactivating bit set. It has to fail without side effects, so the child stays registered and
    // attached.
    ProbeOf(child).destroyOnDeactivate = child.GetInstanceID();
    LogCapture log;
    root.SetActive(false);
    EXPECT_EQ(1u, log.CountMessage(kActivationInProgress));
    EXPECT_EQ(&child, LookUpRegistered(child.GetInstanceID()));
    EXPECT_EQ(1u, root.QueryTransform()->GetChildCount());

    // Already inactive: nothing is deactivated again, the whole hierarchy goes.
    DestroyObjectHighLevel(&root);
    StopBatchDelete();
    EXPECT_EQ(6u, GetBatchDeleteCounters().deletedObjects);
}

TEST_F(DestroyObjectHighLevelTest, OtherObjectsAreDestroyedAtOnceAndNullIsIgnored)
{
    DestroyObjectHighLevel(nullptr);
    // Not a game object, so it is destroyed on the calling thread. The result can be checked
    // straight away, without stopping batched deletion.
    DeletionProbe& probe = Make<DeletionProbe>();
    const InstanceID id = probe.GetInstanceID();
    DestroyObjectHighLevel(&probe);
    EXPECT_EQ(nullptr, LookUpRegistered(id));
    EXPECT_EQ(1, GetDeletionRecord().destroyedOnMainThread);
}
} // namespace
