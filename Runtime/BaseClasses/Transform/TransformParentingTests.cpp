/*
 * Exercises transforms as tree nodes: reparenting with and without a kept world pose, its
 * messages, sibling order, path lookup, repair of loaded data, destruction and scene root lists.
 * MakeNode builds named nodes under an optional parent. Where messages matter, the shared recorder
 * log is cleared right before the step under test, so that setup does not show up in it.
 * NamesInSlotOrder and ExpectConsistent look at the storage behind the tree, which catches child
 * lists and slots that drift apart.
 */
#include "Runtime/BaseClasses/Transform/SceneRecord.h"
#include "Runtime/BaseClasses/Transform/TransformTestFixture.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace TransformParentingTests
{

namespace
{
using Names = std::vector<std::string>;

class TransformParenting : public TransformTest
{
};

// An unchanged parent still counts as success, but nobody is told about it.
TEST_F(TransformParenting, SameParentIsANoOpWithoutMessages)
{
    Transform& parent = MakeNode("parent", nullptr, false, true);
    Transform& child = MakeNode("child", &parent, false, true);
    TransformTestRecorder::Log().clear();
    EXPECT_TRUE(child.SetParent(&parent));
    EXPECT_TRUE(TransformTestRecorder::Log().empty());
}

// Covers a descendant two levels down and the transform itself, both caught by the same ancestor
// walk. Refused calls must leave the links as they were.
TEST_F(TransformParenting, ADescendantCannotBecomeTheParent)
{
    Transform& root = MakeNode("root");
    Transform& child = MakeNode("child", &root);
    Transform& grandChild = MakeNode("grandchild", &child);
    EXPECT_FALSE(root.SetParent(&grandChild));
    EXPECT_FALSE(root.SetParent(&root));
    EXPECT_EQ(root.GetParent(), nullptr);
    EXPECT_EQ(grandChild.GetParent(), &child);
    ExpectConsistent(root);
}

// The expected local position undoes the parent: (4 - 10) / 2 = -3, 6 / 2 = 3 and -8 / 2 = -4. The
// scale (1, 3, 5) is halved.
TEST_F(TransformParenting, KeepingTheWorldPoseDividesByTheParent)
{
    Transform& parent = MakeNode("parent");
    parent.SetLocalPosition(Vector3f(10, 0, 0));
    parent.SetLocalScale(Vector3f(2, 2, 2));
    Transform& moved = MakeNode("moved");
    moved.SetLocalPosition(Vector3f(4, 6, -8));
    moved.SetLocalScale(Vector3f(1, 3, 5));
    ASSERT_TRUE(moved.SetParent(&parent, Transform::kWorldPositionStays));
    ExpectNear(moved.GetLocalPosition(), Vector3f(-3, 3, -4));
    ExpectNear(moved.GetLocalScale(), Vector3f(0.5f, 1.5f, 2.5f));
    ExpectNear(moved.GetPosition(), Vector3f(4, 6, -8));

    // Now the local values stay instead, so the world position jumps to what was the local one.
    ASSERT_TRUE(moved.SetParent(nullptr, Transform::kLocalPositionStays));
    ExpectNear(moved.GetPosition(), Vector3f(-3, 3, -4));
}

// The parent is rotated and has one negative scale axis, so the local rotation comes out right
// only with the mirror rule. Scale is not compared, as a scale per axis cannot in general cancel a
// rotated, uneven parent scale.
TEST_F(TransformParenting, KeepWorldRestoresRotationUnderRotatedMirroredParents)
{
    Transform& parent = MakeNode("parent");
    parent.SetLocalTRS(Vector3f(1, 2, 3), EulerToQuaternion(Vector3f(0.4f, 1.0f, -0.3f)), Vector3f(-2, 1, 3));
    Transform& moved = MakeNode("moved");
    moved.SetLocalTRS(Vector3f(5, -1, 2), EulerToQuaternion(Vector3f(-0.2f, 0.3f, 0.9f)), Vector3f(1, 1, 1));
    const Vector3f position = moved.GetPosition();
    const Quaternionf rotation = moved.GetRotation();
    ASSERT_TRUE(moved.SetParent(&parent));
    ExpectNear(moved.GetPosition(), position, 1e-3f);
    EXPECT_TRUE(CompareApproximately(moved.GetRotation(), rotation, 1e-4f));
}

// The four storage cases; each keeps both trees consistent and every world position.
TEST_F(TransformParenting, EveryStorageCaseKeepsTheTreesConsistent)
{
    Transform& left = MakeNode("left");
    Transform& l1 = MakeNode("l1", &left);
    Transform& l2 = MakeNode("l2", &left);
    Transform& l3 = MakeNode("l3", &l1);
    Transform& right = MakeNode("right");
    Transform& r1 = MakeNode("r1", &right);
    Transform& loose = MakeNode("loose");
    MakeNode("looseChild", &loose);
    left.SetLocalPosition(Vector3f(1, 0, 0));
    l1.SetLocalPosition(Vector3f(0, 1, 0));
    l3.SetLocalPosition(Vector3f(0, 0, 1));
    right.SetLocalRotation(EulerToQuaternion(Vector3f(0, 1.5f, 0)));

    // The rows run in turn on the same trees, so each expected order builds on the moves before
    // it, and changing the order of the rows would break them.
    const struct
    {
        const char* name;
        Transform* moved;
        Transform* parent;
        Names leftOrder;
    } cases[] = {
        {"within one hierarchy", &l3, &l2, {"left", "l1", "l2", "l3"}},
        {"root becomes a child", &loose, &l1, {"left", "l1", "loose", "looseChild", "l2", "l3"}},
        {"into another hierarchy", &l2, &r1, {"left", "l1", "loose", "looseChild"}},
        {"child becomes a root", &l1, nullptr, {"left"}},
    };
    for (const auto& c : cases)
    {
        // In the first row l3 is at world (1, 1, 1) and its new parent l2 at (1, 0, 0), so its
        // local position has to become (0, 1, 1).
        const Vector3f world = c.moved->GetPosition();
        ASSERT_TRUE(c.moved->SetParent(c.parent)) << c.name;
        ExpectNear(c.moved->GetPosition(), world);
        EXPECT_EQ(NamesInSlotOrder(left), c.leftOrder) << c.name;
        for (Transform* tree : {&left, &right, &l1, &loose})
            ExpectConsistent(*tree);
    }
    // l3 is here because the first row put it under l2, which then took it along in the third.
    EXPECT_EQ(NamesInSlotOrder(right), (Names{"right", "r1", "l2", "l3"}));
    EXPECT_EQ(NamesInSlotOrder(l1), (Names{"l1", "loose", "looseChild"}));
}

// The before message goes down the moved subtree, parent first, and the after message follows in
// the same order. The old parent then hears about its children ahead of the new one.
TEST_F(TransformParenting, MessagesFollowTheDocumentedOrder)
{
    Transform& oldParent = MakeNode("old", nullptr, false, true);
    Transform& newParent = MakeNode("new", nullptr, false, true);
    Transform& moved = MakeNode("moved", &oldParent, false, true);
    MakeNode("below", &moved, false, true);
    TransformTestRecorder::Log().clear();
    ASSERT_TRUE(moved.SetParent(&newParent));
    EXPECT_EQ(TransformTestRecorder::Log(),
              (Names{"OnBeforeTransformParentChanged:moved", "OnBeforeTransformParentChanged:below",
                     "OnTransformParentChanged:moved", "OnTransformParentChanged:below",
                     "OnTransformChildrenChanged:old", "OnTransformChildrenChanged:new"}));
}

// The child's object is not deactivated itself: its state follows from the inactive parent and
// comes back once it is a root again.
TEST_F(TransformParenting, ReparentingFollowsTheParentsActiveState)
{
    Transform& parent = MakeNode("parent");
    Transform& child = MakeNode("child");
    parent.GetGameObject().Deactivate(0);
    EXPECT_TRUE(child.SetParent(&parent));
    EXPECT_FALSE(child.GetGameObject().IsActive());
    EXPECT_TRUE(child.SetParent(nullptr));
    EXPECT_TRUE(child.GetGameObject().IsActive());
}

TEST_F(TransformParenting, NoReparentingWhileTheParentDeactivates)
{
    Transform& parent = MakeNode("parent");
    Transform& other = MakeNode("other");
    TransformTestWatched& watched = Make<TransformTestWatched>();
    ASSERT_TRUE(AddComponent(parent.GetGameObject(), watched));
    // Starts as true so that the test also fails if the callback does not run.
    bool result = true;
    // Runs in the middle of the parent's deactivation, when SetParent has to log an error and
    // refuse.
    watched.onDeactivate = [&] { result = other.SetParent(&parent); };
    LogCapture log;
    parent.GetGameObject().Deactivate(0);
    EXPECT_FALSE(result);
    EXPECT_TRUE(log.Contains("Cannot change GameObject hierarchy while activating or deactivating the parent."));
    EXPECT_EQ(other.GetParent(), nullptr);
}

// Node a has a child of its own, so moving it must carry two slots. The slot order starts as
// parent, a, a1, b, c.
TEST_F(TransformParenting, SiblingIndexMovesChildListAndSlots)
{
    Transform& parent = MakeNode("parent", nullptr, false, true);
    Transform& a = MakeNode("a", &parent);
    MakeNode("a1", &a);
    MakeNode("b", &parent);
    Transform& c = MakeNode("c", &parent);
    TransformTestRecorder::Log().clear();
    // Three children leave 2 as the last place, so 5 is clamped to it.
    a.SetSiblingIndex(5);
    EXPECT_EQ(a.GetSiblingIndex(), 2);
    EXPECT_EQ(NamesInSlotOrder(parent), (Names{"parent", "b", "c", "a", "a1"}));
    EXPECT_EQ(TransformTestRecorder::Log(), Names{"OnTransformChildrenChanged:parent"});
    c.SetSiblingIndex(0);
    EXPECT_EQ(NamesInSlotOrder(parent), (Names{"parent", "c", "b", "a", "a1"}));
    // Without a the list is (c, b); inserting at 1 gives (c, a, b), with a1 right behind a.
    a.SetSiblingIndex(1);
    EXPECT_EQ(NamesInSlotOrder(parent), (Names{"parent", "c", "a", "a1", "b"}));
    ExpectConsistent(parent);
    TransformTestRecorder::Log().clear();
    // Already at 1, so nothing moves and no message goes out.
    a.SetSiblingIndex(1);
    EXPECT_TRUE(TransformTestRecorder::Log().empty());
}

// Two children are named A and just the second has a B, so the lookup must try the next match when
// the rest of a path fails. A step above the root and a doubled slash find nothing, while a
// trailing slash still gives the first A.
TEST_F(TransformParenting, FindFollowsPaths)
{
    Transform& root = MakeNode("root");
    Transform& firstA = MakeNode("A", &root);
    Transform& secondA = MakeNode("A", &root);
    Transform& b = MakeNode("B", &secondA);
    Transform& x = MakeNode("X", &root);
    Transform& deep = MakeNode("deep", &b);
    (void)firstA;
    const struct
    {
        Transform* from;
        const char* path;
        Transform* expected;
    } cases[] = {
        {&root, "A/B", &b},          {&root, "A/B/deep", &deep},
        {&root, "", &root},          {&b, "..", &secondA},
        {&b, "../..", &root},        {&b, "../../X", &x},
        {&root, "..", nullptr},      {&root, "A//B", nullptr},
        {&root, "missing", nullptr}, {&root, "A/", &root.GetChild(0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.from->Find(c.path), c.expected) << c.path;
}

// With true as second argument an inactive child is passed over; with false it is found.
TEST_F(TransformParenting, FindRequiresActiveChildrenWhenAsked)
{
    Transform& root = MakeNode("root");
    Transform& hidden = MakeNode("hidden", &root);
    hidden.GetGameObject().Deactivate(0);
    EXPECT_EQ(root.Find("hidden", true), nullptr);
    EXPECT_EQ(root.Find("hidden", false), &hidden);
}

// A leading slash ties the first name to a root. The nested Target has a parent, so it is reached
// by its bare name or by the full path from holder.
TEST_F(TransformParenting, AbsolutePathsMatchRootsOnly)
{
    Transform& parent = MakeNode("holder");
    Transform& nested = MakeNode("Target", &parent);
    EXPECT_EQ(FindGameObjectByPath("/Target"), nullptr);
    EXPECT_EQ(FindGameObjectByPath("Target"), &nested);
    EXPECT_EQ(FindGameObjectByPath("/holder/Target"), &nested);
    // With the slash, Find also starts at the roots and not below the transform it is called on,
    // so it can return that transform.
    EXPECT_EQ(parent.Find("/holder"), &parent);
    EXPECT_EQ(FindGameObjectByPath("/"), nullptr);
    EXPECT_EQ(FindGameObjectByPath(""), nullptr);
    // Once a root has this name, the lookup that failed at the start of the test succeeds.
    Transform& root = MakeNode("Target");
    EXPECT_EQ(FindGameObjectByPath("/Target"), &root);
}

// The given root is left out of the path. If it is null or no ancestor, like other, the path
// starts at the real root and includes its name.
TEST_F(TransformParenting, PathsNameTheChainBelowTheRoot)
{
    Transform& root = MakeNode("root");
    Transform& a = MakeNode("a", &root);
    Transform& b = MakeNode("b", &a);
    Transform& other = MakeNode("other");
    EXPECT_STREQ(CalculateTransformPath(b, &root).c_str(), "a/b");
    EXPECT_STREQ(CalculateTransformPath(b, nullptr).c_str(), "root/a/b");
    EXPECT_STREQ(CalculateTransformPath(b, &other).c_str(), "root/a/b");
    EXPECT_STREQ(CalculateTransformPath(root, &root).c_str(), "");
}

TEST_F(TransformParenting, ConsistencyRepairsLoadedValues)
{
    const float nan = std::nanf("");
    // A zero or NaN rotation becomes the identity, and (0, 0, 0, 2) is brought to length 1. NaN
    // and infinite position components become 0 while the finite 2 stays. In the last row 0.36 +
    // 0.64 = 1, so the rotation must come back unchanged.
    const struct
    {
        Quaternionf rotation;
        Vector3f position;
        Quaternionf expectedRotation;
        Vector3f expectedPosition;
    } cases[] = {
        {{0, 0, 0, 0}, {1, 2, 3}, {0, 0, 0, 1}, {1, 2, 3}},
        {{0, 0, 0, 2}, {1, 2, 3}, {0, 0, 0, 1}, {1, 2, 3}},
        {{0, 0, 0, 1}, {nan, 2, INFINITY}, {0, 0, 0, 1}, {0, 2, 0}},
        {{nan, 0, 0, 1}, {0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0}},
        {{0, 0.6f, 0, 0.8f}, {0, 0, 0}, {0, 0.6f, 0, 0.8f}, {0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        Transform& loaded = Make<Transform>();
        // The y scale is NaN in each row and is expected to be repaired to 0, leaving the two ones
        // alone.
        loaded.SetSerializedValues(c.position, c.rotation, Vector3f(1, nan, 1));
        loaded.CheckConsistency();
        EXPECT_EQ(loaded.GetSerializedLocalRotation(), c.expectedRotation);
        EXPECT_EQ(loaded.GetSerializedLocalPosition(), c.expectedPosition);
        EXPECT_EQ(loaded.GetSerializedLocalScale(), Vector3f(1, 0, 1));
    }
}

// Links are damaged by hand: the list holds kept three times, a null and a child that names
// another parent, while orphan names this parent but is not in its list.
TEST_F(TransformParenting, ConsistencyRepairsChildLinks)
{
    Transform& parent = Make<Transform>();
    Transform& kept = Make<Transform>();
    Transform& stranger = Make<Transform>();
    Transform& elsewhere = Make<Transform>();
    Transform& orphan = Make<Transform>();
    kept.SetParentInternal(&parent);
    stranger.SetParentInternal(&elsewhere);
    orphan.SetParentInternal(&parent);
    dynamic_array<Transform*>& children = parent.GetChildrenInternal();
    for (Transform* child : {&kept, static_cast<Transform*>(nullptr), &stranger, &kept, &kept})
        children.push_back(child);
    LogCapture log;
    // The orphan's own check adds it to the list. The parent's check then drops the bad entries
    // and must leave orphan there, in second place.
    orphan.CheckConsistency();
    parent.CheckConsistency();
    EXPECT_EQ(log.CountMessage("CheckConsistency: Transform child can't be loaded"), 1u);
    EXPECT_EQ(log.CountMessage("CheckConsistency: Transform child has another parent"), 1u);
    // Two surplus links to kept give one message, not two.
    EXPECT_EQ(log.CountMessage("CheckConsistency: Transform child is linked multiple times to parent; removed "
                               "extraneous links from parent"),
              1u);
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0], &kept);
    EXPECT_EQ(children[1], &orphan);
    // Clears a one-sided link, as elsewhere does not have stranger in its list.
    stranger.SetParentInternal(nullptr);
}

// Removing the middle node splits the tree: root loses its child, and leaf becomes a root that
// keeps its local position.
TEST_F(TransformParenting, DestroyingAParentLeavesItsChildrenUsable)
{
    Transform& root = MakeNode("root");
    Transform& middle = MakeNode("middle", &root);
    Transform& leaf = MakeNode("leaf", &middle);
    leaf.SetLocalPosition(Vector3f(1, 2, 3));
    DestroySingleObject(&middle);
    EXPECT_EQ(leaf.GetParent(), nullptr);
    EXPECT_EQ(root.GetChildCount(), 0u);
    ExpectConsistent(root);
    ExpectConsistent(leaf);
    EXPECT_EQ(leaf.GetLocalPosition(), Vector3f(1, 2, 3));
}

TEST_F(TransformParenting, RootsJoinTheActiveScene)
{
    // Static so that the lambdas below can read it without a capture.
    static SceneRecord* s_Scene = nullptr;
    SceneRecord scene(kMemTest);
    s_Scene = &scene;
    GetSceneRootTargets().activeScene = [] { return s_Scene; };
    GetSceneRootTargets().sceneForLoadedRoots = [] { return s_Scene; };
    Transform& root = MakeNode("root");
    Transform& child = MakeNode("child", &root);
    EXPECT_EQ(root.GetScene(), &scene);
    // A child is not in the root list itself and gets its scene through its root.
    EXPECT_EQ(child.GetScene(), &scene);
    EXPECT_FALSE(child.IsInRootList());
    ASSERT_TRUE(child.SetParent(nullptr));
    EXPECT_TRUE(child.IsInRootList());
    // Roots are appended: the one made first stays in front.
    EXPECT_EQ(scene.GetFirstRoot(), &root);
    EXPECT_EQ(SceneRecord::GetNextRoot(root), &child);
    // Swaps the roles: root leaves the list when it gets a parent, and child remains as the one
    // entry.
    ASSERT_TRUE(root.SetParent(&child));
    EXPECT_EQ(scene.GetFirstRoot(), &child);
    EXPECT_FALSE(root.IsInRootList());
    EXPECT_EQ(scene.GetRootCount(), 1u);
    // The targets are shared state and the scene is a local, so they are reset before it goes
    // away.
    GetSceneRootTargets() = SceneRootTargets();
}
} // namespace

namespace
{
// Tries both sides: first the object to be moved is being destroyed, then the parent it would get.
TEST_F(TransformParenting, GameObjectsBeingDestroyedKeepTheirParent)
{
    Transform& parent = MakeNode("parent");
    Transform& child = MakeNode("child");
    child.GetGameObject().PrepareForDestruction();
    EXPECT_FALSE(child.SetParent(&parent));
    EXPECT_EQ(child.GetParent(), nullptr);
    Transform& other = MakeNode("other");
    parent.GetGameObject().PrepareForDestruction();
    EXPECT_FALSE(other.SetParent(&parent));
    EXPECT_EQ(parent.GetChildCount(), 0u);
}

// SetParent has to give both transforms storage first, and the serialized position must survive
// the step into it.
TEST_F(TransformParenting, LooseTransformsGetStorageWhenLinked)
{
    Transform& parent = Make<Transform>();
    Transform& child = Make<Transform>();
    child.SetSerializedValues(Vector3f(1, 2, 3), Quaternionf::identity, Vector3f(1, 1, 1));
    ASSERT_TRUE(child.SetParent(&parent, Transform::kLocalPositionStays));
    EXPECT_EQ(child.GetLocalPosition(), Vector3f(1, 2, 3));
    // There is no GameObject here to supply a name, so both slots are listed as Transform.
    EXPECT_EQ(NamesInSlotOrder(parent), (Names{"Transform", "Transform"}));
    ExpectConsistent(parent);
}
} // namespace

} // namespace TransformParentingTests
