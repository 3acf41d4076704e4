// A game object's transform replaced by one of another class, and two transforms merged.
#include "Runtime/BaseClasses/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformTestFixture.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
class TransformReplacement : public TransformTest
{
};

TEST_F(TransformReplacement, ARectTransformTakesOverTheSlotLinksAndValues)
{
    Transform& parent = MakeNode("parent");
    Transform& old = MakeNode("node", &parent);
    Transform& child = MakeNode("child", &old);
    parent.SetLocalPosition(Vector3f(100, 0, 0));
    old.SetLocalPosition(Vector3f(3, 4, 5));
    child.SetLocalPosition(Vector3f(0, 1, 0));
    const TransformAccess oldAccess = old.GetTransformAccess();
    GameObject& gameObject = old.GetGameObject();

    RectTransform& rect = Make<RectTransform>();
    ASSERT_TRUE(AddComponent(gameObject, rect));
    EXPECT_EQ(&gameObject.GetComponentAtIndex(0), &rect);
    EXPECT_EQ(rect.GetTransformAccessUnsynced(), oldAccess);
    EXPECT_EQ(rect.GetParent(), &parent);
    EXPECT_EQ(child.GetParent(), &rect);
    // The anchored position is the x and y of the old local position (3, 4, 5).
    EXPECT_EQ(rect.GetAnchoredPosition(), Vector2f(3, 4));
    // Parent (100, 0, 0), replaced node (3, 4, 5) and child (0, 1, 0) add up to (103, 5, 5), so
    // the child still resolves its position through the new transform.
    ExpectNear(child.GetPosition(), Vector3f(103, 5, 5));
    EXPECT_TRUE(TransformHierarchyChangeDispatch::GetSystemInterested(*oldAccess.hierarchy, oldAccess.index,
                                                                      RectTransform::GetHierarchySystem()));
    ExpectConsistent(parent);
}

TEST_F(TransformReplacement, MergingCopiesTheLocalValuesIntoTheKeptRectTransform)
{
    Transform& parent = MakeNode("parent");
    GameObject& loaded = Make<GameObject>();
    loaded.SetName("loaded");
    Transform& plain = Make<Transform>();
    RectTransform& rect = Make<RectTransform>();
    for (Transform* transform : {static_cast<Transform*>(&plain), static_cast<Transform*>(&rect)})
    {
        // Both transforms are put into the container by hand, because AddComponent would replace
        // the first with the second, as the test above shows, and there would be nothing left to
        // merge.
        loaded.GetComponentContainerForLoading().push_back(ComponentPair::FromComponent(transform));
        transform->SetGameObjectInternal(&loaded);
    }
    plain.SetSerializedValues(Vector3f(7, 8, 9), Quaternionf::identity, Vector3f(2, 2, 2));
    // The link is made by hand in both directions, the parent pointer here and the entry in the
    // parent's child list next. It belongs to the plain transform, so the rect transform must take
    // it over in the merge.
    plain.SetParentInternal(&parent);
    parent.GetChildrenInternal().push_back(&plain);

    LogCapture log;
    loaded.CheckConsistency();
    EXPECT_TRUE(log.Contains("GameObject has multiple Transform components! Merged into single one."));
    ASSERT_EQ(loaded.GetComponentCount(), 1u);
    EXPECT_EQ(&loaded.GetComponentAtIndex(0), &rect);
    EXPECT_EQ(rect.GetParent(), &parent);
    // These values were only ever given to the plain transform, so finding them here shows they
    // were copied.
    EXPECT_EQ(rect.GetLocalPosition(), Vector3f(7, 8, 9));
    EXPECT_EQ(rect.GetLocalScale(), Vector3f(2, 2, 2));
    EXPECT_EQ(rect.GetAnchoredPosition(), Vector2f(7, 8));
    ExpectConsistent(parent);
}
} // namespace
