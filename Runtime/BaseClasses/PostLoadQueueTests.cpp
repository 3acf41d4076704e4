/*
 * Checks which bucket a class gets, the order of the calls in both kinds of run, and what happens
 * to objects that are destroyed, restricted, unregistered or cleared. Small test classes append
 * their id and the mode to one shared log, and each test compares that log with an exact expected
 * list. Two of the classes are registered under engine class names, so the queue's lookup by name
 * finds them. The fixture empties the log around each test and destroys the objects made. Instance
 * ids fall as objects are made, and many expectations depend on that.
 */
#include "Runtime/BaseClasses/PostLoadQueue.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/ExecutionRestrictions.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModelTestClasses.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
// One logged call. The defaulted comparison lets a test compare whole logs, so a missing, extra or
// misplaced call fails as well as a wrong mode.
struct PostLoadCall
{
    InstanceID id;
    int32_t mode;
    bool operator==(const PostLoadCall&) const = default;
};
// Shared by all the test classes, so calls on objects of different classes end up in one sequence.
// It must be cleared before the part of a test that is measured.
std::vector<PostLoadCall>& PostLoadCalls()
{
    static std::vector<PostLoadCall> calls;
    return calls;
}
} // namespace

// Records its post-load call; a hook lets a test act from inside it.
class PLTestComponent : public Vorun::Component
{
    DECLARE_OBJECT_CLASS(PLTestComponent)
  public:
    PLTestComponent(MemLabelId label, ObjectCreationMode mode) : Vorun::Component(label, mode) {}
    void OnCreatedOrLoaded(int32_t mode) override
    {
        // Logged before the hook runs, so the entry is already there whatever the hook destroys.
        PostLoadCalls().push_back({GetInstanceID(), mode});
        if (onCall)
            onCall();
    }
    // Non-zero only when a test sets handledMask; the game object reads it when it refreshes its
    // handled messages.
    uint32_t GetHandledMessageMask() const override { return handledMask; }
    void OnHandledMessagesChanged(uint32_t) override
    {
        if (onMessagesChanged)
            onMessagesChanged();
    }

    std::function<void()> onCall;
    uint32_t handledMask = 0;
    std::function<void()> onMessagesChanged;
};

class PLTestTransform : public Transform
{
    DECLARE_OBJECT_CLASS(PLTestTransform)
  public:
    PLTestTransform(MemLabelId label, ObjectCreationMode mode) : Transform(label, mode) {}
    void OnCreatedOrLoaded(int32_t mode) override
    {
        // The base class does its own work first; the log entry is an addition to it, not a
        // replacement.
        Transform::OnCreatedOrLoaded(mode);
        PostLoadCalls().push_back({GetInstanceID(), mode});
    }
};

// Registered under the script behaviour's class name, which the queue finds by name.
class PLTestScriptBehaviour : public Behaviour
{
    DECLARE_OBJECT_CLASS(PLTestScriptBehaviour)
  public:
    PLTestScriptBehaviour(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    void OnCreatedOrLoaded(int32_t mode) override
    {
        // Same order as in PLTestComponent: the entry first, then the hook.
        PostLoadCalls().push_back({GetInstanceID(), mode});
        if (onCall)
            onCall();
    }
    // Post-load calls only: no manager joins.
    void AddToManager() override {}
    void RemoveFromManager() override {}

    std::function<void()> onCall;
};

// Exists to show that the script bucket takes the exact class only: deriving from the class
// registered as "MonoBehaviour" is not enough.
class PLTestDerivedScriptBehaviour : public PLTestScriptBehaviour
{
    DECLARE_OBJECT_CLASS(PLTestDerivedScriptBehaviour)
  public:
    PLTestDerivedScriptBehaviour(MemLabelId label, ObjectCreationMode mode) : PLTestScriptBehaviour(label, mode) {}
};

// Registered under the texture base class's name.
class PLTestTexture : public NamedObject
{
    DECLARE_OBJECT_CLASS(PLTestTexture)
  public:
    PLTestTexture(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    void OnCreatedOrLoaded(int32_t mode) override { PostLoadCalls().push_back({GetInstanceID(), mode}); }
};

// The counterpart for textures, whose rule does accept derived classes: this one shares bucket 3
// with its base.
class PLTestTexture2D : public PLTestTexture
{
    DECLARE_OBJECT_CLASS(PLTestTexture2D)
  public:
    PLTestTexture2D(MemLabelId label, ObjectCreationMode mode) : PLTestTexture(label, mode) {}
};

// An asset of no class with a rule of its own.
class PLTestAsset : public NamedObject
{
    DECLARE_OBJECT_CLASS(PLTestAsset)
  public:
    PLTestAsset(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    void OnCreatedOrLoaded(int32_t mode) override { PostLoadCalls().push_back({GetInstanceID(), mode}); }
};

namespace
{
// The classes below take 940001 to 940007, one id each.
constexpr PersistentTypeID kFirstPostLoadTestClassID = 940000;
}

// The plain macro is given no separate name. The script behaviour and the texture use the full
// form to pass "MonoBehaviour" and "Texture", the strings the queue searches for.
IMPLEMENT_OBJECT_CLASS(PLTestComponent, Vorun::Component, "Core", kFirstPostLoadTestClassID + 1, kClassFlagsNone)
IMPLEMENT_OBJECT_CLASS(PLTestTransform, Transform, "Core", kFirstPostLoadTestClassID + 2, kClassFlagsNone)
IMPLEMENT_OBJECT_CLASS_FULL(PLTestScriptBehaviour, Behaviour, "MonoBehaviour", "", "Core",
                            kFirstPostLoadTestClassID + 3, kClassFlagsNone, TypeCallbacks{})
IMPLEMENT_OBJECT_CLASS(PLTestDerivedScriptBehaviour, PLTestScriptBehaviour, "Core", kFirstPostLoadTestClassID + 4,
                       kClassFlagsNone)
IMPLEMENT_OBJECT_CLASS_FULL(PLTestTexture, NamedObject, "Texture", "", "Core", kFirstPostLoadTestClassID + 5,
                            kClassFlagsNone, TypeCallbacks{})
IMPLEMENT_OBJECT_CLASS(PLTestTexture2D, PLTestTexture, "Core", kFirstPostLoadTestClassID + 6, kClassFlagsNone)
IMPLEMENT_OBJECT_CLASS(PLTestAsset, NamedObject, "Core", kFirstPostLoadTestClassID + 7, kClassFlagsNone)

namespace
{
// Registered after the object tables exist (order 0) and before the test environment numbers
// the registry.
RegisterRuntimeInitializeAndCleanup g_PostLoadTestClasses(
    [](void*)
    {
        // This has to happen before the first bucket lookup in the process, because the queue
        // keeps the result of its name searches, and a class missing then would stay missing for
        // every later test.
        TypeRegistry& registry = GetTypeRegistry();
        REGISTER_CLASS(PLTestComponent);
        REGISTER_CLASS(PLTestTransform);
        REGISTER_CLASS(PLTestScriptBehaviour);
        REGISTER_CLASS(PLTestDerivedScriptBehaviour);
        REGISTER_CLASS(PLTestTexture);
        REGISTER_CLASS(PLTestTexture2D);
        REGISTER_CLASS(PLTestAsset);
    },
    nullptr, 1);

// Holds the ids of the objects a test makes, so that they can be destroyed at the end even if an
// assertion returns early.
class PostLoadQueueTest : public testing::Test
{
  protected:
    void SetUp() override { PostLoadCalls().clear(); }
    void TearDown() override
    {
        // Destroying comes before the last clear, so anything logged meanwhile is dropped too.
        DestroyMadeObjects(m_Made);
        PostLoadCalls().clear();
    }

    // Produces a T with id 0 passed in, which leaves the choice of id to the object system. The
    // cast holds because T's own class is the one requested.
    template <typename T> T& Make()
    {
        Object* object = Object::Produce(T::GetClassType(), T::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
        // The id is kept instead of the pointer, since some tests destroy objects themselves and a
        // pointer would then dangle.
        m_Made.push_back(object->GetInstanceID());
        return *static_cast<T*>(object);
    }

    // Runs the queue the way loading does, or the way cloning and activation do.
    static void Run(PostLoadQueue& queue, bool ordered)
    {
        // The two runs also differ in mode: activation passes kActivateAwake, while RunAll takes
        // no mode and uses kDidLoadFromDisk. Tests that cover both work out the expected mode from
        // the same flag.
        if (ordered)
            queue.RunAllOrdered(kActivateAwake);
        else
            queue.RunAll();
    }

    std::vector<InstanceID> m_Made;
};

// A class and the bucket it must get. The numbers are written out instead of taken from the
// queue's constants, so renumbering a bucket used here fails the test.
struct BucketCase
{
    const RuntimeType* type;
    int32_t bucket;
};

TEST_F(PostLoadQueueTest, BucketsFollowTheFirstMatchingClassRule)
{
    // "Animator", "Rigidbody", "Canvas", "Material" and "Shader" are not registered here: their
    // rules match nothing, so components fall to the component bucket and assets to the last.
    const BucketCase cases[] = {
        {Transform::GetClassType(), 2},
        {RectTransform::GetClassType(), 2},
        {PLTestTransform::GetClassType(), 2},
        {PLTestScriptBehaviour::GetClassType(), 17},
        // Only the script behaviour class itself has the script bucket.
        {PLTestDerivedScriptBehaviour::GetClassType(), 14},
        {GameObject::GetClassType(), 1},
        {Behaviour::GetClassType(), 14},
        {PLTestComponent::GetClassType(), 14},
        {GameManager::GetClassType(), 0},
        {TagManager::GetClassType(), 0},
        {PLTestTexture::GetClassType(), 3},
        {PLTestTexture2D::GetClassType(), 3},
        {TestMaterial::GetClassType(), 7},
        {PLTestAsset::GetClassType(), 7},
        {NamedObject::GetClassType(), 7},
        {Object::GetClassType(), 7},
    };
    // The class name is added to the failure text, because the loop would otherwise not show which
    // row failed.
    for (const BucketCase& c : cases)
        EXPECT_EQ(PostLoadQueue::BucketForType(c.type), c.bucket) << c.type->className;
}

// Covers both levels of order at once: texture (3), asset (7), components (14), and ids ascending
// among the three components.
TEST_F(PostLoadQueueTest, RunAllCallsBucketByBucketWithAscendingIdsInEach)
{
    PLTestComponent& first = Make<PLTestComponent>();
    PLTestAsset& asset = Make<PLTestAsset>();
    PLTestComponent& second = Make<PLTestComponent>();
    PLTestTexture2D& texture = Make<PLTestTexture2D>();
    PLTestComponent& third = Make<PLTestComponent>();
    // Guards the assumption behind the expected list: a later object has a smaller id, so
    // ascending order is third, second, first, the reverse of making them.
    ASSERT_GT(first.GetInstanceID(), second.GetInstanceID());

    PostLoadQueue queue(kMemTempAlloc);
    // Added in an order that matches neither the buckets nor the ids, so the expected list can
    // only come from sorting.
    for (Object* object : std::vector<Object*>{&second, &asset, &first, &texture, &third})
        queue.Add(*object);
    queue.RunAll();

    const std::vector<PostLoadCall> expected = {{texture.GetInstanceID(), kDidLoadFromDisk},
                                                {asset.GetInstanceID(), kDidLoadFromDisk},
                                                {third.GetInstanceID(), kDidLoadFromDisk},
                                                {second.GetInstanceID(), kDidLoadFromDisk},
                                                {first.GetInstanceID(), kDidLoadFromDisk}};
    EXPECT_EQ(PostLoadCalls(), expected);
}

// Two rules in one run: components stay as added, second before first, while scripts are sorted.
// No execution order is set for the two scripts here, so the id decides between them.
TEST_F(PostLoadQueueTest, RunAllOrderedKeepsTheOrderOfAddingAndRunsEqualScriptOrdersLargerIdFirst)
{
    PLTestComponent& first = Make<PLTestComponent>();
    PLTestComponent& second = Make<PLTestComponent>();
    PLTestScriptBehaviour& olderScript = Make<PLTestScriptBehaviour>();
    PLTestScriptBehaviour& newerScript = Make<PLTestScriptBehaviour>();
    ASSERT_GT(olderScript.GetInstanceID(), newerScript.GetInstanceID());

    PostLoadQueue queue(kMemTempAlloc);
    // The newer script is added first yet expected last, which shows that the script bucket does
    // not keep the order of adding.
    for (Object* object : std::vector<Object*>{&newerScript, &second, &olderScript, &first})
        queue.Add(*object);
    queue.RunAllOrdered(kActivateAwake);

    const std::vector<PostLoadCall> expected = {{second.GetInstanceID(), kActivateAwake},
                                                {first.GetInstanceID(), kActivateAwake},
                                                {olderScript.GetInstanceID(), kActivateAwake},
                                                {newerScript.GetInstanceID(), kActivateAwake}};
    EXPECT_EQ(PostLoadCalls(), expected);
}

TEST_F(PostLoadQueueTest, ScriptBehavioursRunAfterTheirGameObjectAndTransformWhateverTheIds)
{
    // Both runs must give the same sequence, although one sorts by id and the other keeps the
    // order of adding.
    for (const bool ordered : {false, true})
    {
        SCOPED_TRACE(ordered ? "RunAllOrdered" : "RunAll");
        GameObject& gameObject = Make<GameObject>();
        PLTestTransform& transform = Make<PLTestTransform>();
        ASSERT_TRUE(AddComponent(gameObject, transform));
        // Made last, so its id is the smallest, and added first.
        PLTestScriptBehaviour& script = Make<PLTestScriptBehaviour>();
        gameObject.SetSelfActiveForLoading(true);
        // The game object's own call puts it in the active list.
        bool gameObjectRanBeforeScript = false;
        script.onCall = [&] { gameObjectRanBeforeScript = gameObject.IsInActiveList(); };
        // Drops whatever the setup logged, so that only the queue's calls are compared.
        PostLoadCalls().clear();

        PostLoadQueue queue(kMemTempAlloc);
        // The exact reverse of the bucket order 1, 2, 17: neither the order of adding nor
        // ascending ids across the whole queue would give the expected result.
        for (Object* object : std::vector<Object*>{&script, &transform, &gameObject})
            queue.Add(*object);
        Run(queue, ordered);

        const int32_t mode = ordered ? kActivateAwake : kDidLoadFromDisk;
        // The game object is of a plain engine class and logs nothing, so its turn is checked
        // through the flag that the script's hook sets.
        const std::vector<PostLoadCall> expected = {{transform.GetInstanceID(), mode}, {script.GetInstanceID(), mode}};
        EXPECT_EQ(PostLoadCalls(), expected);
        EXPECT_TRUE(gameObjectRanBeforeScript);
        // Each pass starts with fresh objects; those of the first are gone before the second makes
        // its own.
        DestroyMadeObjects(m_Made);
    }
}

TEST_F(PostLoadQueueTest, AnObjectDestroyedByAnEarlierCallIsSkipped)
{
    for (const bool ordered : {false, true})
    {
        SCOPED_TRACE(ordered ? "RunAllOrdered" : "RunAll");
        PLTestComponent& victim = Make<PLTestComponent>();
        PLTestScriptBehaviour& script = Make<PLTestScriptBehaviour>();
        PLTestComponent& destroyer = Make<PLTestComponent>();
        // One target waits in the destroyer's own bucket, 14, and the other in bucket 17. The
        // check for a live object must therefore be made for each item just before its call, not
        // once for the run or the bucket.
        destroyer.onCall = [&]
        {
            DestroySingleObject(&victim);
            DestroySingleObject(&script);
        };
        // Destroyer first in both runs: smallest id, and added first.
        PostLoadQueue queue(kMemTempAlloc);
        queue.Add(destroyer);
        queue.Add(victim);
        queue.Add(script);
        const InstanceID destroyerID = destroyer.GetInstanceID();
        Run(queue, ordered);

        // Only the destroyer's entry remains; a call on either destroyed object would add a second
        // one or touch freed memory.
        const std::vector<PostLoadCall> expected = {{destroyerID, ordered ? kActivateAwake : kDidLoadFromDisk}};
        EXPECT_EQ(PostLoadCalls(), expected);
        DestroyMadeObjects(m_Made);
        PostLoadCalls().clear();
    }
}

// The restriction must hold for bucket 1 alone and must give way to the caller's own value
// afterwards. A hook reached from the game object's call and another in the component bucket each
// read the value in force.
TEST_F(PostLoadQueueTest, SendMessageIsRefusedWhileTheGameObjectsRun)
{
    GameObject& gameObject = Make<GameObject>();
    ASSERT_TRUE(AddComponent(gameObject, Make<Transform>()));
    PLTestComponent& component = Make<PLTestComponent>();
    ASSERT_TRUE(AddComponent(gameObject, component));
    // Attached to no game object and queued by itself, so its hook runs in bucket 14, after the
    // restriction has been lifted.
    PLTestComponent& later = Make<PLTestComponent>();
    // The game object's call refreshes its handled messages and tells its components.
    component.handledMask = 1;
    uint32_t restrictionsInGameObjectBucket = 0;
    // This component is not queued: its hook is reached through the game object's call, and so
    // inside the restricted bucket.
    component.onMessagesChanged = [&]
    {
        restrictionsInGameObjectBucket = GetExecutionRestrictions();
        MessageData data;
        component.SendMessageAny(kOnLayersChanged, data);
    };
    uint32_t restrictionsInComponentBucket = 0;
    later.onCall = [&] { restrictionsInComponentBucket = GetExecutionRestrictions(); };

    PostLoadQueue queue(kMemTempAlloc);
    queue.Add(gameObject);
    queue.Add(later);
    LogCapture log;
    // A different, non-zero restriction is set around the run. Had the run started from zero,
    // resetting to zero and restoring the old value would look the same.
    const uint32_t outer = SetExecutionRestrictions(kExecutionRestrictionNoImmediateDestroy);
    queue.RunAll();
    // Does two jobs: returns the value the run left behind, and puts back what was in force before
    // the test.
    const uint32_t after = SetExecutionRestrictions(outer);

    // Equality, not a bit test: the caller's restriction is replaced during the game object
    // bucket, not combined with it.
    EXPECT_EQ(restrictionsInGameObjectBucket, kExecutionRestrictionSendMessageWarns);
    EXPECT_EQ(log.CountMessage("SendMessage cannot be called during Awake, CheckConsistency, or OnValidate"), 1u);
    EXPECT_EQ(restrictionsInComponentBucket, kExecutionRestrictionNoImmediateDestroy);
    EXPECT_EQ(after, kExecutionRestrictionNoImmediateDestroy);
}

TEST_F(PostLoadQueueTest, RegisterObjectsEntersLoadedObjectsInTheInstanceIdMap)
{
    // The id is allocated up front and passed in, as the object has to be known by id before it is
    // registered.
    const InstanceID id = static_cast<InstanceID>(AllocateNextInstanceID());
    Object* loaded = Object::Produce(PLTestAsset::GetClassType(), PLTestAsset::GetClassType(), id, kMemBaseObject,
                                     kCreateObjectFromNonMainThread);
    ASSERT_NE(loaded, nullptr);
    // Creation in the non-main-thread mode leaves the object out of the map; without this check
    // the later lookup would prove nothing about RegisterObjects.
    ASSERT_EQ(LookUpRegistered(id), nullptr);

    PostLoadQueue queue(kMemTempAlloc);
    queue.Add(*loaded);
    queue.RegisterObjects();
    // Made without the fixture's helper, so its id has to be noted by hand for the clean-up.
    m_Made.push_back(id);
    EXPECT_EQ(LookUpRegistered(id), loaded);

    // The run finds its objects by id, so the logged call also shows that the registration is
    // usable.
    queue.RunAll();
    const std::vector<PostLoadCall> expected = {{id, kDidLoadFromDisk}};
    EXPECT_EQ(PostLoadCalls(), expected);
}

// Goes through Activate on a game object instead of filling a queue directly. The expected list
// groups by class first, both transforms and then both components, with the child ahead of its
// parent in each group.
TEST_F(PostLoadQueueTest, ActivationAwakesAllTransformsBeforeTheOtherComponentsChildrenFirst)
{
    GameObject& parent = Make<GameObject>();
    PLTestTransform& parentTransform = Make<PLTestTransform>();
    PLTestComponent& parentComponent = Make<PLTestComponent>();
    ASSERT_TRUE(AddComponent(parent, parentTransform));
    ASSERT_TRUE(AddComponent(parent, parentComponent));
    GameObject& child = Make<GameObject>();
    PLTestTransform& childTransform = Make<PLTestTransform>();
    PLTestComponent& childComponent = Make<PLTestComponent>();
    ASSERT_TRUE(AddComponent(child, childTransform));
    ASSERT_TRUE(AddComponent(child, childComponent));
    childTransform.SetParent(&parentTransform);
    // The child is switched on while its parent is still inactive; the log is then cleared so that
    // only the parent's activation is measured.
    child.Activate();
    PostLoadCalls().clear();

    parent.Activate();
    const std::vector<PostLoadCall> expected = {{childTransform.GetInstanceID(), kActivateAwake},
                                                {parentTransform.GetInstanceID(), kActivateAwake},
                                                {childComponent.GetInstanceID(), kActivateAwake},
                                                {parentComponent.GetInstanceID(), kActivateAwake}};
    EXPECT_EQ(PostLoadCalls(), expected);
}

// The objects stay alive after Clear, as the queue does not own them. An empty log after the run
// therefore shows that the queue forgot them, not that they were skipped as destroyed.
TEST_F(PostLoadQueueTest, ClearEmptiesEveryBucket)
{
    PostLoadQueue queue(kMemTempAlloc);
    queue.Reserve(4);
    queue.Add(Make<PLTestComponent>());
    queue.Add(Make<PLTestAsset>());
    queue.Clear();
    // Goes over all 18 buckets, including those that no class is assigned to.
    for (int32_t bucket = 0; bucket < PostLoadQueue::kBucketCount; ++bucket)
        EXPECT_TRUE(queue.GetBucket(bucket).empty()) << bucket;
    queue.RunAll();
    EXPECT_TRUE(PostLoadCalls().empty());
}
} // namespace
