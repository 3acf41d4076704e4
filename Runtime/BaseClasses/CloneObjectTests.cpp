/*
 * Exercises the copy functions on small trees and single assets, using two test classes that carry
 * references. CloneTestLink records what it sees in its creation call, in a list shared by the
 * tests, and CloneTestAsset stands for an object without a game object. The fixture builds one
 * source tree with a reference into the copied part and one out of it. Copies are entered in
 * m_Made, so that they are destroyed along with the test's own objects.
 */
#include "Runtime/BaseClasses/CloneObject.h"

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ObjectModelTestClasses.h"
#include "Runtime/BaseClasses/Transform/TransformTestFixture.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace
{
// What a copied link component saw when it got its creation call.
struct CreationCall
{
    InstanceID id;
    int32_t mode;
    bool gameObjectActive;
    Vector3f position;
};
// A function-local static, built at first use, so it exists whenever a component reports. The
// fixture empties it around each test.
std::vector<CreationCall>& CreationCalls()
{
    static std::vector<CreationCall> calls;
    return calls;
}
} // namespace

// A component with one reference and one value, recording its creation call.
class CloneTestLink : public Vorun::Component
{
    DECLARE_OBJECT_CLASS(CloneTestLink)
  public:
    CloneTestLink(MemLabelId label, ObjectCreationMode mode) : Vorun::Component(label, mode) {}
    DECLARE_TRANSFER_FIELDS();
    void OnCreatedOrLoaded(int32_t mode) override
    {
        // The position is read during the call, which is what lets a test prove that placement
        // came first.
        Transform* transform = GetGameObject().QueryTransform();
        CreationCalls().push_back({GetInstanceID(), mode, GetGameObject().IsInActiveList(), transform->GetPosition()});
    }

    // Holds the id of any kind of object; the tests point it at a transform and at a game object.
    InstanceID m_Target = kInstanceIDNone;
    float m_Value = 0.0f;
};

// An asset whose transfer carries its name and a reference to another asset.
class CloneTestAsset : public NamedObject
{
    DECLARE_OBJECT_CLASS(CloneTestAsset)
  public:
    CloneTestAsset(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    DECLARE_TRANSFER_FIELDS();

    InstanceID m_Other = kInstanceIDNone;
};

namespace
{
// One template serves writing, reading and remapping, so the three passes visit the same fields in
// the same order.
template <typename Transfer> void TransferCloneTestLink(CloneTestLink& link, Transfer& transfer)
{
    transfer.TransferObjectReference("m_Target", "PPtr<Object>", link.m_Target);
    transfer.Transfer("m_Value", link.m_Value);
}

template <typename Transfer> void TransferCloneTestAsset(CloneTestAsset& asset, Transfer& transfer)
{
    // The name goes through a local string: writing sends it out, and a reading pass that got a
    // value stores it back with SetName.
    EngineString name(asset.GetName());
    if (transfer.Transfer("m_Name", name) && transfer.IsReading())
        asset.SetName(name.c_str());
    transfer.TransferObjectReference("m_Other", "PPtr<Object>", asset.m_Other);
}

// Registers the test classes through the runtime initialisation list, as they are not in
// RegisterAllClasses. There is nothing to undo, hence the null cleanup.
RegisterRuntimeInitializeAndCleanup g_CloneTestClasses(
    [](void*)
    {
        TypeRegistry& registry = GetTypeRegistry();
        REGISTER_CLASS(CloneTestLink);
        REGISTER_CLASS(CloneTestAsset);
    },
    nullptr, 1);
} // namespace

// The transfer macros name the two templates above, which therefore have to be declared before
// this point.
IMPLEMENT_OBJECT_CLASS(CloneTestLink, Vorun::Component, "Core", 950001, kClassFlagsNone)
IMPLEMENT_TRANSFER_FIELDS(CloneTestLink, Vorun::Component, TransferCloneTestLink)
IMPLEMENT_OBJECT_CLASS(CloneTestAsset, NamedObject, "Core", 950002, kClassFlagsNone)
IMPLEMENT_TRANSFER_FIELDS(CloneTestAsset, NamedObject, TransferCloneTestAsset)

namespace
{
class CloneObjectTest : public TransformTest
{
  protected:
    void SetUp() override { CreationCalls().clear(); }
    void TearDown() override
    {
        // The base class destroys the objects first; the list is cleared after that, so nothing
        // recorded up to then reaches the next test.
        TransformTest::TearDown();
        CreationCalls().clear();
    }

    CloneTestLink& AddLink(Transform& node, InstanceID target, float value)
    {
        CloneTestLink& link = Make<CloneTestLink>();
        EXPECT_TRUE(AddComponent(node.GetGameObject(), link));
        // Set after the component is attached, so a creation call made by AddComponent would still
        // see the initial values.
        link.m_Target = target;
        link.m_Value = value;
        return link;
    }

    // The copied game objects are destroyed with the test's own.
    void Track(Transform& root)
    {
        m_Made.push_back(root.GetGameObject().GetInstanceID());
        for (size_t i = 0; i < root.GetChildCount(); ++i)
            Track(root.GetChild(i));
    }

    static std::string NameOf(const Transform& transform) { return transform.GetGameObject().GetName(); }

    // Outer > Mid (link to Leaf, link to Outer) > {Leaf, Panel (rect)}.
    void BuildTree()
    {
        m_Outer = &MakeNode("Outer");
        m_Mid = &MakeNode("Mid", m_Outer);
        m_Leaf = &MakeNode("Leaf", m_Mid);
        m_Panel = &MakeRect("Panel", m_Mid);
        // A large offset on the parent separates local from world values: Mid is at x = 1 locally
        // and x = 101 in the world.
        m_Outer->SetLocalPosition(Vector3f(100.0f, 0.0f, 0.0f));
        m_Mid->SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
        m_Leaf->SetLocalPosition(Vector3f(0.0f, 5.0f, 0.0f));
        // A quarter turn about z, so that a lost rotation would not pass for the identity.
        m_Leaf->SetLocalRotation(Quaternionf(0.0f, 0.0f, 0.70710677f, 0.70710677f));
        m_Panel->SetSizeDelta(Vector2f(40.0f, 30.0f));
        // Leaf is inside the subtree of Mid, so this reference should move to the copy; the next
        // one leads to Outer, above Mid, and should stay.
        m_Inside = &AddLink(*m_Mid, m_Leaf->GetInstanceID(), 1.5f);
        m_Outside = &AddLink(*m_Mid, m_Outer->GetGameObject().GetInstanceID(), 2.5f);
        // Flags other than 0 on the sources, so that finding 0 on the copies shows they were
        // cleared.
        m_Mid->GetGameObject().SetHideFlags(1);
        m_Leaf->SetHideFlags(4);
        // Drops the calls made while building, so that the tests count those of the copies alone.
        CreationCalls().clear();
    }

    Transform* m_Outer = nullptr;
    Transform* m_Mid = nullptr;
    Transform* m_Leaf = nullptr;
    RectTransform* m_Panel = nullptr;
    CloneTestLink* m_Inside = nullptr;
    CloneTestLink* m_Outside = nullptr;
};

// Pairs are added out of order and must be found once sorted. The table holds -30, -10 and 20.
TEST_F(CloneObjectTest, TempRemapTableFindsSourcesAfterSorting)
{
    TempRemapTable table;
    table.Add(-10, -100);
    table.Add(-30, -300);
    table.Add(20, -200);
    table.SortBySource();
    RemapFunctorTempRemapTable functor(table);
    // The last three ids have no entry: -20 and 0 fall between entries and 30 lies past the end.
    // Each comes back unchanged.
    const InstanceID cases[][2] = {{-30, -300}, {-10, -100}, {20, -200}, {-20, -20}, {0, 0}, {30, 30}};
    for (const auto& [id, expected] : cases)
        EXPECT_EQ(functor.MapInstanceID(id, 0), expected) << id;
}

// Copies Mid out from under Outer and checks shape, values, references and flags against the
// source tree.
TEST_F(CloneObjectTest, HierarchyCopyIsARootWithRemappedInsideReferences)
{
    BuildTree();
    GameObject& copy = *static_cast<GameObject*>(CloneObject(m_Mid->GetGameObject()));
    Transform& root = *copy.QueryTransform();
    Track(root);

    EXPECT_STREQ(copy.GetName(), "Mid(Clone)");
    EXPECT_NE(&copy, &m_Mid->GetGameObject());
    EXPECT_EQ(root.GetParent(), nullptr);
    // Outer is a root of the same kind, so the copy should be listed exactly as it is.
    EXPECT_EQ(root.IsInRootList(), m_Outer->IsInRootList());
    ExpectConsistent(root);
    EXPECT_EQ(NamesInSlotOrder(root), (std::vector<std::string>{"Mid(Clone)", "Leaf", "Panel"}));
    ASSERT_EQ(root.GetChildCount(), 2u);
    Transform& leaf = root.GetChild(0);
    RectTransform& panel = static_cast<RectTransform&>(root.GetChild(1));
    EXPECT_NE(&leaf, m_Leaf);
    EXPECT_EQ(leaf.GetParent(), &root);
    EXPECT_EQ(panel.GetTypeDescriptor(), RectTransform::GetClassType());
    EXPECT_EQ(panel.GetSizeDelta(), Vector2f(40.0f, 30.0f));
    EXPECT_EQ(m_Mid->GetChildCount(), 2u) << "the source keeps its children";

    // The root keeps its local values, which are now world values.
    ExpectNear(root.GetPosition(), Vector3f(1.0f, 2.0f, 3.0f));
    ExpectNear(leaf.GetLocalPosition(), Vector3f(0.0f, 5.0f, 0.0f));
    EXPECT_TRUE(CompareApproximately(leaf.GetLocalRotation(), m_Leaf->GetLocalRotation()));

    // Index 0 is the transform; the two links follow in the order BuildTree added them.
    ASSERT_EQ(copy.GetComponentCount(), 3u);
    const CloneTestLink& inside = static_cast<const CloneTestLink&>(copy.GetComponentAtIndex(1));
    const CloneTestLink& outside = static_cast<const CloneTestLink&>(copy.GetComponentAtIndex(2));
    // The inside link must name the copied Leaf, while the outside link still names the original
    // Outer.
    EXPECT_EQ(inside.m_Target, leaf.GetInstanceID());
    EXPECT_EQ(inside.m_Value, 1.5f);
    EXPECT_EQ(outside.m_Target, m_Outer->GetGameObject().GetInstanceID());
    EXPECT_EQ(outside.m_Value, 2.5f);
    EXPECT_EQ(&inside.GetGameObject(), &copy);

    for (Object* each : {static_cast<Object*>(&copy), static_cast<Object*>(&leaf)})
        EXPECT_EQ(each->GetHideFlags(), 0);
}

TEST_F(CloneObjectTest, WideAndDeepTreesKeepTheirShape)
{
    // Enough transforms that the copy's per-slot scratch no longer fits on the stack.
    for (const size_t branching : {size_t(1), size_t(3), size_t(400)})
    {
        SCOPED_TRACE(branching);
        std::vector<Transform*> nodes{&MakeNode("Top")};
        // Node i hangs under node (i - 1) / branching. A branching of 1 gives a chain, 3 puts
        // nodes 4 to 6 under node 1, and 400 puts all the others directly under Top.
        for (size_t i = 1; i < 400; ++i)
            nodes.push_back(&MakeNode(("N" + std::to_string(i)).c_str(), nodes[(i - 1) / branching]));
        Transform& copy = *static_cast<GameObject*>(CloneObject(nodes[0]->GetGameObject()))->QueryTransform();
        Track(copy);
        ExpectConsistent(copy);
        std::vector<std::string> expected = NamesInSlotOrder(*nodes[0]);
        // The root alone is renamed, so the rest of the slot order must match name for name.
        expected[0] += "(Clone)";
        EXPECT_EQ(NamesInSlotOrder(copy), expected);
    }
}

// The sources are cleared first, so a true value on a copy cannot have been carried over and must
// come from the filter applied to the new slots.
TEST_F(CloneObjectTest, EveryCopiedTransformStartsChanged)
{
    BuildTree();
    for (Transform* each : {m_Mid, m_Leaf, static_cast<Transform*>(m_Panel)})
        each->SetHasChanged(false);
    Transform& root = *static_cast<GameObject*>(CloneObject(m_Mid->GetGameObject()))->QueryTransform();
    Track(root);
    for (Transform* each : {&root, &root.GetChild(0), &root.GetChild(1)})
        EXPECT_TRUE(each->GetHasChanged()) << NameOf(*each);
    // Marking the copies must not write back to the source.
    EXPECT_FALSE(m_Leaf->GetHasChanged());
}

// The whole game object is copied, yet the result is the matching component: the second link, at
// index 2 as in the source.
TEST_F(CloneObjectTest, CloningAComponentReturnsItsCopyAndRenamesTheGameObject)
{
    BuildTree();
    Object* copy = CloneObject(*m_Outside);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetTypeDescriptor(), CloneTestLink::GetClassType());
    GameObject& gameObject = static_cast<CloneTestLink*>(copy)->GetGameObject();
    Track(*gameObject.QueryTransform());
    EXPECT_NE(copy, m_Outside);
    EXPECT_EQ(&gameObject.GetComponentAtIndex(2), copy);
    EXPECT_STREQ(gameObject.GetName(), "Mid(Clone)");
    // The rename goes through the component to its owner, and it must be the copy's owner.
    EXPECT_STREQ(m_Mid->GetGameObject().GetName(), "Mid");
}

// Leaf has a parent but no children, so its copy is a lone root. The suffix is read from the game
// object because a transform has no name of its own.
TEST_F(CloneObjectTest, CloningATransformReturnsTheCopiedTransform)
{
    BuildTree();
    Object* copy = CloneObject(*m_Leaf);
    ASSERT_NE(copy, nullptr);
    Transform& leaf = *static_cast<Transform*>(copy);
    Track(leaf);
    EXPECT_NE(&leaf, m_Leaf);
    EXPECT_EQ(leaf.GetParent(), nullptr);
    EXPECT_EQ(leaf.GetChildCount(), 0u);
    EXPECT_STREQ(leaf.GetGameObject().GetName(), "Leaf(Clone)");
}

// Three references are tried: to the asset itself, to another asset and to nothing. The
// self-reference alone should follow the copy.
TEST_F(CloneObjectTest, AnAssetIsCopiedAloneAndRenamedEachTime)
{
    CloneTestAsset& asset = Make<CloneTestAsset>();
    CloneTestAsset& other = Make<CloneTestAsset>();
    asset.SetName("Stone");
    asset.SetHideFlags(8);
    // Counted after both assets exist, so the later difference is made up of the copies.
    const size_t objectsBefore = Object::GetLoadedObjectCount();

    struct Case
    {
        InstanceID reference;
        bool followsCopy;
    };
    const Case cases[] = {{asset.GetInstanceID(), true}, {other.GetInstanceID(), false}, {kInstanceIDNone, false}};
    for (const Case& each : cases)
    {
        asset.m_Other = each.reference;
        CloneTestAsset& copy = *static_cast<CloneTestAsset*>(CloneObject(asset));
        m_Made.push_back(copy.GetInstanceID());
        EXPECT_STREQ(copy.GetName(), "Stone(Clone)");
        EXPECT_EQ(copy.m_Other, each.followsCopy ? copy.GetInstanceID() : each.reference) << each.reference;
        EXPECT_EQ(copy.GetHideFlags(), 0);
    }
    // A copy that had brought the referenced asset along would raise the count by more than one.
    EXPECT_EQ(Object::GetLoadedObjectCount(), objectsBefore + std::size(cases)) << "one object per asset copy";

    // Clones the last clone, showing that the suffix is appended to whatever name is there.
    Object* again = CloneObject(*ResolvePPtr(m_Made.back()));
    m_Made.push_back(again->GetInstanceID());
    EXPECT_STREQ(again->GetName(), "Stone(Clone)(Clone)");
}

// Uses CloneObjectAt and the recorded calls to check the order of placement, activation and
// component calls.
TEST_F(CloneObjectTest, CreationCallsComeAfterPlacementInSourceOrder)
{
    BuildTree();
    const Vector3f position(7.0f, 8.0f, 9.0f);
    const Quaternionf rotation(0.0f, 0.70710677f, 0.0f, 0.70710677f);
    GameObject& copy = *static_cast<GameObject*>(CloneObjectAt(m_Mid->GetGameObject(), position, rotation));
    Transform& root = *copy.QueryTransform();
    Track(root);

    ExpectNear(root.GetPosition(), position);
    EXPECT_TRUE(CompareApproximately(root.GetRotation(), rotation));
    // The rotation is about y and Leaf's offset lies along y, so the turn leaves the offset at (0,
    // 5, 0).
    ExpectNear(root.GetChild(0).GetPosition(), position + Vector3f(0.0f, 5.0f, 0.0f));

    // Components run after the game objects and transforms, ordered by ascending source id (the
    // later-made source link has the lower id), and each already sees the placed root.
    const CloneTestLink& inside = static_cast<const CloneTestLink&>(copy.GetComponentAtIndex(1));
    const CloneTestLink& outside = static_cast<const CloneTestLink&>(copy.GetComponentAtIndex(2));
    // Guards the expected order below, which holds only while the second link has the lower id.
    ASSERT_LT(m_Outside->GetInstanceID(), m_Inside->GetInstanceID());
    ASSERT_EQ(CreationCalls().size(), 2u);
    const InstanceID expectedOrder[] = {outside.GetInstanceID(), inside.GetInstanceID()};
    for (size_t i = 0; i < 2; ++i)
    {
        const CreationCall& call = CreationCalls()[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(call.id, expectedOrder[i]);
        EXPECT_EQ(call.mode, kAddedComponentToGameObject);
        // Shows that the game object was already active when its component was called.
        EXPECT_TRUE(call.gameObjectActive);
        ExpectNear(call.position, position);
    }
}

// The source sits under a canvas but its copy has no parent. Moving it must set the position and
// leave the size delta alone.
TEST_F(CloneObjectTest, PlacingARectTransformCopyKeepsItsRectangleInStep)
{
    Transform& canvas = MakeRect("Canvas");
    RectTransform& panel = MakeRect("Panel", &canvas);
    panel.SetSizeDelta(Vector2f(20.0f, 10.0f));
    RectTransform& copy =
        *static_cast<RectTransform*>(CloneObjectAt(panel, Vector3f(3.0f, 4.0f, 0.0f), Quaternionf::identity));
    Track(copy);
    EXPECT_EQ(copy.GetParent(), nullptr);
    ExpectNear(copy.GetPosition(), Vector3f(3.0f, 4.0f, 0.0f));
    EXPECT_EQ(copy.GetSizeDelta(), Vector2f(20.0f, 10.0f));
    EXPECT_STREQ(copy.GetGameObject().GetName(), "Panel(Clone)");
}
} // namespace
