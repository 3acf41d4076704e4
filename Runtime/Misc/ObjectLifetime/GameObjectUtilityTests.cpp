#include "Runtime/Misc/ObjectLifetime/GameObjectUtility.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/ExecutionRestrictions.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ManualTimeSource.h"
#include "Runtime/BaseClasses/TimeSource.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Misc/ObjectLifetime/BatchDeleteObjects.h"
#include "Runtime/Misc/ObjectLifetime/ObjectLifetimeTestClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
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
    void TearDown() override
    {
        // Hierarchies a test left alive.
        for (InstanceID id : m_Roots)
            DestroyObjectHighLevel(LookUpRegistered(id), true);
        StopBatchDelete();
    }

    std::vector<InstanceID> m_Roots;

    // An active game object with a transform (and a probe when asked) under the parent.
    GameObject& MakeNode(const char* name, GameObject* parent, bool withProbe)
    {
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
        if (parent == nullptr)
            m_Roots.push_back(gameObject.GetInstanceID());
        return gameObject;
    }

    // The game object's components and then itself, each watched for its destroy event.
    static std::vector<InstanceID> Watch(GameObject& gameObject)
    {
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
    ASSERT_EQ(6u, log.size());
    const std::vector<std::string> deactivated = {"root:deactivate 2", "a:deactivate 2", "b:deactivate 2"};
    EXPECT_TRUE(std::is_permutation(log.begin(), log.begin() + 3, deactivated.begin()));
    const std::vector<std::string> told = {"root:before destroy", "a:before destroy", "b:before destroy"};
    EXPECT_EQ(told, std::vector<std::string>(log.begin() + 3, log.end()));

    StopBatchDelete();
    EXPECT_EQ(11u, GetBatchDeleteCounters().deletedObjects);
    // The three probes, all on the deletion thread.
    EXPECT_EQ(3, GetDeletionRecord().destroyed);
    EXPECT_EQ(0, GetDeletionRecord().destroyedOnMainThread);
}

TEST_F(DestroyObjectHighLevelTest, AHierarchyOf300ObjectsIsHandedOverInBatchesOf256And44)
{
    GameObject& root = MakeNode("root", nullptr, true);
    for (int i = 0; i < 99; ++i)
        MakeNode("child", &root, true);
    DestroyObjectHighLevel(&root);
    StopBatchDelete();
    EXPECT_EQ(2u, GetBatchDeleteCounters().batches);
    EXPECT_EQ(300u, GetBatchDeleteCounters().places);
    EXPECT_EQ(300u, GetBatchDeleteCounters().deletedObjects);
}

TEST_F(DestroyObjectHighLevelTest, TheFirstBatchOfAHierarchyIsFullAndTheRootGoesLast)
{
    // Without the deletion thread each batch is freed as soon as it was unregistered, so an
    // object's destroy event sees how many batches went before its own.
    StopBatchDelete();
    static std::vector<uint64_t> s_BatchesBefore;
    s_BatchesBefore.clear();
    struct Record
    {
        static void BatchesBefore(void*, Object* object, int32_t kind)
        {
            if (kind != kObjectEventWillDestroy)
                return;
            s_BatchesBefore.push_back(GetBatchDeleteCounters().batches);
            g_Unregistered.push_back(object->GetInstanceID());
        }
    };
    GameObject& root = MakeNode("root", nullptr, true);
    std::vector<GameObject*> nodes;
    for (int i = 0; i < 99; ++i)
        nodes.push_back(&MakeNode("child", &root, true));
    nodes.push_back(&root);
    for (GameObject* node : nodes)
    {
        for (size_t i = 0; i < node->GetComponentCount(); ++i)
            Object::AddEvent(&node->GetComponentAtIndex(i), &Record::BatchesBefore, nullptr);
        Object::AddEvent(node, &Record::BatchesBefore, nullptr);
    }
    const std::vector<InstanceID> rootIDs = {root.GetComponentAtIndex(0).GetInstanceID(),
                                             root.GetComponentAtIndex(1).GetInstanceID(), root.GetInstanceID()};

    DestroyObjectHighLevel(&root);
    ASSERT_EQ(s_BatchesBefore.size(), 300u);
    EXPECT_EQ(std::count(s_BatchesBefore.begin(), s_BatchesBefore.end(), 0u), 256);
    EXPECT_EQ(std::count(s_BatchesBefore.begin(), s_BatchesBefore.end(), 1u), 44);
    EXPECT_TRUE(std::is_sorted(s_BatchesBefore.begin(), s_BatchesBefore.end()));
    EXPECT_EQ(std::vector<InstanceID>(g_Unregistered.end() - 3, g_Unregistered.end()), rootIDs);
}

TEST_F(DestroyObjectHighLevelTest, AChildLeavesItsParentWhichStays)
{
    GameObject& root = MakeNode("root", nullptr, false);
    GameObject& child = MakeNode("child", &root, false);
    MakeNode("grandchild", &child, false);
    DestroyObjectHighLevel(&child);
    EXPECT_EQ(0u, root.QueryTransform()->GetChildCount());
    EXPECT_TRUE(root.IsActive());
    EXPECT_EQ(0u, root.GetActivationState());
    DestroyObjectHighLevel(&root);
    StopBatchDelete();
    EXPECT_EQ(6u, GetBatchDeleteCounters().deletedObjects);
}

// The hook sees each game object of the hierarchy, root first, before it is marked.
std::vector<std::string> g_HookedNames;
void RecordHooked(GameObject& gameObject)
{
    g_HookedNames.push_back(std::string(gameObject.GetName()) + " " + std::to_string(gameObject.GetActivationState()));
}

TEST_F(DestroyObjectHighLevelTest, TheDestroyHookSeesEachGameObjectBeforeItIsMarked)
{
    GameObject& root = MakeNode("root", nullptr, true);
    MakeNode("child", &root, true);
    GetLifetimeLog().clear();
    g_HookedNames.clear();
    SetGameObjectDestroyHook(&RecordHooked);
    DestroyObjectHighLevel(&root);
    SetGameObjectDestroyHook(nullptr);
    EXPECT_EQ(g_HookedNames, (std::vector<std::string>{"root 0", "child 0"}));
}

TEST_F(DestroyObjectHighLevelTest, DestroyingAGameObjectAgainDuringItsDestructionIsRefused)
{
    GameObject& root = MakeNode("root", nullptr, true);
    ProbeOf(root).destroyOnBeforeDestroy = root.GetInstanceID();
    LogCapture log;
    DestroyObjectHighLevel(&root);
    EXPECT_EQ(1u, log.CountMessage(kDestroyedTwice));
    StopBatchDelete();
    EXPECT_EQ(3u, GetBatchDeleteCounters().deletedObjects);
}

TEST_F(DestroyObjectHighLevelTest, AGameObjectBeingDeactivatedIsRefused)
{
    GameObject& root = MakeNode("root", nullptr, true);
    GameObject& child = MakeNode("child", &root, true);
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
    DeletionProbe& probe = Make<DeletionProbe>();
    const InstanceID id = probe.GetInstanceID();
    DestroyObjectHighLevel(&probe);
    EXPECT_EQ(nullptr, LookUpRegistered(id));
    EXPECT_EQ(1, GetDeletionRecord().destroyedOnMainThread);
}

TEST_F(DestroyObjectHighLevelTest, AComponentOthersRequireStaysUnlessASecondOneIsThere)
{
    const char kDependsOnIt[] = "Can't remove LifetimeProbe because ProbeDependent depends on it";
    GameObject& node = MakeNode("node", nullptr, true);
    LifetimeProbe& probe = ProbeOf(node);
    ASSERT_TRUE(AddComponent(node, Make<ProbeDependent>()));
    LogCapture log;
    DestroyObjectHighLevel(&probe);
    EXPECT_EQ(1u, log.CountMessage(kDependsOnIt));
    EXPECT_EQ(3u, node.GetComponentCount());

    // With a second probe there, either may go; the last one stays.
    LifetimeProbe& second = Make<LifetimeProbe>();
    ASSERT_TRUE(AddComponent(node, second));
    const InstanceID secondID = second.GetInstanceID();
    DestroyObjectHighLevel(&second);
    EXPECT_EQ(nullptr, LookUpRegistered(secondID));
    EXPECT_EQ(3u, node.GetComponentCount());
    DestroyObjectHighLevel(&probe);
    EXPECT_EQ(2u, log.CountMessage(kDependsOnIt));

    // The force flag skips the dependency test.
    const InstanceID probeID = probe.GetInstanceID();
    DestroyObjectHighLevel(&probe, true);
    EXPECT_EQ(nullptr, LookUpRegistered(probeID));
    EXPECT_EQ(2u, node.GetComponentCount());
}

TEST_F(DestroyObjectHighLevelTest, AScriptOthersRequireIsNamedAsAScript)
{
    EnsureTestScriptingRuntime();
    GameObject& node = MakeNode("node", nullptr, false);
    MonoBehaviour& script = Make<MonoBehaviour>();
    script.AssignScriptClass(HoldingScriptClass());
    ASSERT_TRUE(AddComponent(node, script));
    ASSERT_TRUE(AddComponent(node, Make<ScriptDependent>()));
    LogCapture log;
    DestroyObjectHighLevel(&script);
    EXPECT_EQ(1u, log.CountMessage("Can't remove HoldingScript (Script) because ScriptDependent depends on it"));
    EXPECT_EQ(3u, node.GetComponentCount());
}

TEST_F(DestroyObjectHighLevelTest, RemovingAComponentDeactivatesTellsAndDetachesIt)
{
    GameObject& node = MakeNode("node", nullptr, true);
    LifetimeProbe& probe = ProbeOf(node);
    const InstanceID id = probe.GetInstanceID();
    DestroyObjectHighLevel(&probe);
    EXPECT_EQ(nullptr, LookUpRegistered(id));
    EXPECT_EQ(1u, node.GetComponentCount());
    EXPECT_EQ(GetLifetimeLog(), (std::vector<std::string>{"node:deactivate 1", "node:before destroy"}));
}

TEST_F(DestroyObjectHighLevelTest, TransformsAreNeverDestroyedOnTheirOwn)
{
    GameObject& node = MakeNode("node", nullptr, false);
    Transform& transform = *node.QueryTransform();
    LogCapture log;
    DestroyObjectHighLevel(&transform);
    EXPECT_EQ(1u, log.CountMessage("Can't destroy Transform component of 'node'. If you want to destroy the game "
                                   "object, please call 'Destroy' on the game object instead. Destroying the "
                                   "transform component is not allowed."));
    EXPECT_EQ(&transform, node.QueryTransform());
}

TEST_F(DestroyObjectHighLevelTest, ImmediateDestructionIsRefusedWhileRestricted)
{
    GameObject& node = MakeNode("node", nullptr, true);
    LifetimeProbe& probe = ProbeOf(node);
    const uint32_t previous = SetExecutionRestrictions(kExecutionRestrictionNoImmediateDestroy);
    LogCapture log;
    DestroyObjectHighLevel(&probe);
    DestroyObjectHighLevel(&node);
    SetExecutionRestrictions(previous);
    EXPECT_EQ(1u, log.CountMessage("Destroying components immediately is not permitted during physics "
                                   "trigger/contact, animation event callbacks or OnValidate. You must use Destroy "
                                   "instead."));
    EXPECT_EQ(1u, log.CountMessage("Destroying GameObjects immediately is not permitted during physics "
                                   "trigger/contact, animation event callbacks or OnValidate. You must use Destroy "
                                   "instead."));
    EXPECT_EQ(&probe, LookUpRegistered(probe.GetInstanceID()));
    EXPECT_EQ(&node, LookUpRegistered(node.GetInstanceID()));
}

TEST_F(DestroyObjectHighLevelTest, AComponentDuringItsGameObjectsActivationIsRefused)
{
    GameObject& node = MakeNode("node", nullptr, true);
    LifetimeProbe& probe = ProbeOf(node);
    probe.destroyOnDeactivate = probe.GetInstanceID();
    LogCapture log;
    node.SetActive(false);
    EXPECT_EQ(1u, log.CountMessage("Cannot destroy Component while GameObject is being activated or deactivated."));
    EXPECT_EQ(&probe, LookUpRegistered(probe.GetInstanceID()));
}

TEST_F(DestroyObjectHighLevelTest, AGameObjectDuringItsParentsDeactivationIsRefused)
{
    GameObject& root = MakeNode("root", nullptr, true);
    GameObject& first = MakeNode("first", &root, true);
    GameObject& second = MakeNode("second", &root, false);
    // The first child's deactivation destroys its sibling, which is not deactivating yet.
    ProbeOf(first).destroyOnDeactivate = second.GetInstanceID();
    LogCapture log;
    root.SetActive(false);
    EXPECT_EQ(1u, log.CountMessage("Cannot destroy GameObject while it's parent is being activated or deactivated."));
    EXPECT_EQ(&second, LookUpRegistered(second.GetInstanceID()));
}

TEST_F(DestroyObjectHighLevelTest, ObjectsWithHideFlag64MayNotBeDestroyed)
{
    GameObject& kept = MakeNode("kept", nullptr, false);
    EXPECT_TRUE(IsDestroyAllowed(nullptr));
    EXPECT_TRUE(IsDestroyAllowed(&kept));
    kept.SetHideFlags(64);
    LogCapture log;
    EXPECT_FALSE(IsDestroyAllowed(&kept));
    EXPECT_EQ(1u, log.CountMessage("Destroying object \"kept\" is not allowed at this time."));
    EXPECT_EQ(&kept, LookUpRegistered(kept.GetInstanceID()));
    kept.SetHideFlags(0);
    DestroyObjectHighLevel(&kept);
}

TEST_F(DestroyObjectHighLevelTest, AssetBundlesAreNotDestroyedDirectly)
{
    AssetBundleTypeOnly bundles(DeletionProbe::GetClassType(), kInstanceIDNone);
    SetIAssetBundle(&bundles);
    DeletionProbe& probe = Make<DeletionProbe>();
    LogCapture log;
    DestroyObjectHighLevel(&probe);
    SetIAssetBundle(nullptr);
    EXPECT_EQ(1u, log.CountMessage("Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle "
                                   "to destroy an AssetBundle."));
    EXPECT_EQ(&probe, LookUpRegistered(probe.GetInstanceID()));
    DestroySingleObject(&probe);
}

TEST_F(DestroyObjectHighLevelTest, DelayedDestructionRunsWhenDue)
{
    ManualTimeSource clock;
    SetTimeSource(&clock);
    DelayedCallManager& delayed = Make<DelayedCallManager>();
    GetManagerContext().managers[kDelayedCallManager] = &delayed;
    GameObject& soon = MakeNode("soon", nullptr, true);
    GameObject& later = MakeNode("later", nullptr, true);
    // Destroyed objects are freed on the deletion thread: only their ids are read afterwards.
    const InstanceID soonID = soon.GetInstanceID();
    const InstanceID laterID = later.GetInstanceID();
    DestroyObjectDelayed(&soon, -100.0f);
    DestroyObjectDelayed(&later, 2.0f);

    delayed.RunDueCalls(kRunDynamicFrameRate);
    EXPECT_EQ(nullptr, LookUpRegistered(soonID));
    EXPECT_EQ(&later, LookUpRegistered(laterID));
    clock.fixedClockTime = clock.frameClockTime = clock.visibleTime = 2.5;
    delayed.RunDueCalls(kRunDynamicFrameRate);
    EXPECT_EQ(nullptr, LookUpRegistered(laterID));

    GetManagerContext().managers[kDelayedCallManager] = nullptr;
    DestroySingleObject(&delayed);
    SetTimeSource(nullptr);
}
} // namespace
