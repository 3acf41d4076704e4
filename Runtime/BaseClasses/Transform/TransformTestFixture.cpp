/*
 * Builds small trees of game objects for the transform tests, records the messages they receive,
 * and compares the storage of a tree with its parent and child links. The test classes enter the
 * type registry through a static initializer, and the recorder's class callback hooks one function
 * to the transform messages. All recorders write to one shared log, which is emptied after each
 * test once the objects are destroyed. The storage checks read the hierarchy arrays directly,
 * following the links between slots from slot 0.
 */
#include "Runtime/BaseClasses/Transform/TransformTestFixture.h"

#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectModelTestClasses.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <algorithm>
#include <functional>

namespace
{
constexpr PersistentTypeID kFirstTransformTestClassID = 920000;

// The cast holds because InitializeClass registers this callback for TransformTestRecorder only,
// which is a component.
void Record(Object* receiver, int32_t messageIndex, MessageData&)
{
    const Vorun::Component& component = *static_cast<Vorun::Component*>(receiver);
    TransformTestRecorder::Log().push_back(std::string(GetMessageHandler().GetMessageByIndex(messageIndex).GetName()) +
                                           ":" + component.GetName());
}

// Registered after the object tables exist and before the test environment numbers the registry.
RegisterRuntimeInitializeAndCleanup g_TransformTestClasses(
    [](void*)
    {
        TypeRegistry& registry = GetTypeRegistry();
        REGISTER_CLASS(TransformTestRecorder);
        REGISTER_CLASS(TransformTestWatched);
    },
    nullptr, 1);
} // namespace

IMPLEMENT_OBJECT_CLASS_FULL(TransformTestRecorder, Vorun::Component, "TransformTestRecorder", "", "Core",
                            kFirstTransformTestClassID + 1, kClassFlagsNone,
                            (TypeCallbacks{&TransformTestRecorder::InitializeClass, nullptr, nullptr}))
IMPLEMENT_OBJECT_CLASS(TransformTestWatched, Vorun::Component, "Core", kFirstTransformTestClassID + 2, kClassFlagsNone)

std::vector<std::string>& TransformTestRecorder::Log()
{
    // One log serves all recorders, so entries from different objects keep the order in which the
    // messages arrived. It outlives a single test, which is why TearDown clears it.
    static std::vector<std::string> log;
    return log;
}

void TransformTestRecorder::InitializeClass()
{
    MessageHandler& handler = GetMessageHandler();
    for (const MessageIdentifier* message : {&kOnBeforeTransformParentChanged, &kOnTransformParentChanged,
                                             &kOnTransformChildrenChanged, &kOnRectTransformDimensionsChange})
        handler.SetMessageCallback(GetClassType(), *message, &Record, nullptr);
}

void TransformTest::TearDown()
{
    // Objects go first and the log second, so that messages recorded during destruction do not
    // leak into the next test.
    DestroyMadeObjects(m_Made);
    TransformTestRecorder::Log().clear();
}

// The recorder is added before the parent is set, so it is in place for the messages of that first
// parenting; activation comes last. Failures use EXPECT because gtest's ASSERT macros need a
// function returning void. The objects are destroyed by TearDown, so the returned reference must
// not outlive the test.
Transform& TransformTest::MakeNode(const char* name, Transform* parent, bool rect, bool recorded)
{
    GameObject& gameObject = Make<GameObject>();
    gameObject.SetName(name);
    gameObject.OnCreatedOrLoaded(0);
    Transform& transform = rect ? static_cast<Transform&>(Make<RectTransform>()) : Make<Transform>();
    EXPECT_TRUE(AddComponent(gameObject, transform));
    if (recorded)
    {
        EXPECT_TRUE(AddComponent(gameObject, Make<TransformTestRecorder>()));
    }
    if (parent != nullptr)
    {
        EXPECT_TRUE(transform.SetParent(parent, Transform::kLocalPositionStays));
    }
    gameObject.Activate();
    return transform;
}

// Works from any node of a tree, since it climbs to the root first. The child lists give the
// expected order, and the slot arrays are then checked against it.
void TransformTest::ExpectConsistent(Transform& transform)
{
    Transform& root = *transform.GetRoot();
    const TransformHierarchy& h = *root.GetTransformAccess().hierarchy;
    EXPECT_EQ(root.GetTransformAccessUnsynced().index, 0u);
    // Depth-first order through the child lists must equal the slot chain.
    std::vector<Transform*> expected;
    std::function<void(Transform&)> visit = [&](Transform& node)
    {
        expected.push_back(&node);
        for (size_t i = 0; i < node.GetChildCount(); ++i)
            visit(node.GetChild(i));
    };
    visit(root);
    ASSERT_EQ(h.subtreeSize[0], expected.size());
    std::vector<bool> used(h.capacity, false);
    int32_t slot = 0;
    // Takes exactly one step per expected node, so a chain that loops still ends. With three nodes
    // the chain might run 0, 2, 1 and then -1, and the check after the loop demands that -1.
    for (size_t i = 0; i < expected.size(); ++i, slot = h.nextIndex[slot])
    {
        // These two stop the function before a bad slot is used as an index into the arrays below.
        ASSERT_GE(slot, 0);
        ASSERT_LT(uint32_t(slot), h.capacity);
        EXPECT_FALSE(used[size_t(slot)]);
        used[size_t(slot)] = true;
        Transform* node = expected[i];
        EXPECT_EQ(h.transforms[slot], node);
        EXPECT_EQ(node->GetTransformAccessUnsynced().hierarchy, &h);
        EXPECT_EQ(node->GetTransformAccessUnsynced().index, uint32_t(slot));
        EXPECT_EQ(h.subtreeSize[slot], node->CountTransformsInSubtree());
        const int32_t parentSlot =
            node->GetParent() != nullptr ? int32_t(node->GetParent()->GetTransformAccessUnsynced().index) : -1;
        EXPECT_EQ(h.parentIndex[slot], parentSlot);
        // The root begins the chain and is left out, as the check needs a predecessor to start
        // from.
        if (i > 0)
        {
            EXPECT_EQ(h.nextIndex[h.prevIndex[slot]], slot);
        }
    }
    EXPECT_EQ(slot, -1);
    size_t freeCount = 0;
    // Free slots are chained through the same nextIndex array as used ones, ending at -1. The
    // bound on freeCount ends the walk if the chain loops.
    for (int32_t free = h.firstFreeIndex; free != -1 && freeCount <= h.capacity; free = h.nextIndex[free])
    {
        EXPECT_FALSE(used[size_t(free)]);
        ++freeCount;
    }
    // Each slot must be either used or free: with a capacity of 8 and 3 nodes, the free list has
    // to hold 5.
    EXPECT_EQ(freeCount + expected.size(), h.capacity);
}

// Lists the whole tree from its root, whichever node is passed. It reads only the slot chain and
// not the child lists, so it shows the stored order itself.
std::vector<std::string> TransformTest::NamesInSlotOrder(Transform& transform)
{
    const TransformHierarchy& h = *transform.GetTransformAccess().hierarchy;
    std::vector<std::string> names;
    int32_t slot = 0;
    for (uint32_t i = 0; i < h.subtreeSize[0]; ++i, slot = h.nextIndex[slot])
        names.push_back(h.transforms[slot]->GetName());
    return names;
}

std::vector<std::string> ScopedChangeSystem::Collect() const
{
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    // Collecting also clears, so each call returns only what changed since the one before. Tests
    // use this to discard the marks left by their setup.
    GetTransformChangeDispatch().GetAndClearChangedTransforms(handle, changed);
    std::vector<std::string> names;
    for (const TransformAccess& access : changed)
        names.push_back(access.hierarchy->transforms[access.index]->GetName());
    // Jobs deliver their batches in any order.
    std::sort(names.begin(), names.end());
    return names;
}
