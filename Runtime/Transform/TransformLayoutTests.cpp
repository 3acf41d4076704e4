/*
 * Checks the serialized form of transforms by recording a write, then replaying the recorded steps
 * into another object. Each test builds nodes with the fixture, runs a layout function over a
 * RecordingTransfer and compares field names or the values that arrive. Some tests edit the
 * recording before the replay, to stand for older or mismatched data.
 */
#include "Runtime/TestSupport/RecordingTransfer.h"
#include "Runtime/Transform/RectTransformLayout.h"
#include "Runtime/Transform/TransformLayout.h"
#include "Runtime/Transform/TransformTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class TransformLayout : public TransformTest
{
};

TEST_F(TransformLayout, FieldsComeInTheDocumentedOrder)
{
    Transform& parent = MakeNode("parent");
    Transform& node = MakeNode("node", &parent);
    // One child gives exactly one "data" entry in the expected list.
    MakeNode("child", &node);
    RecordingTransfer write(false, 0, 5);
    TransferTransformLayout(node, write);
    EXPECT_EQ(write.FieldNames(), (std::vector<std::string>{"m_GameObject", "m_LocalRotation", "m_LocalPosition",
                                                             "m_LocalScale", "m_Children", "data", "m_Father"}));
    // The option drops the m_GameObject reference too, not just the children and father.
    RecordingTransfer omitted(false, kTransferOptionOmitComponentLinks, 5);
    TransferTransformLayout(node, omitted);
    EXPECT_EQ(omitted.FieldNames(),
              (std::vector<std::string>{"m_LocalRotation", "m_LocalPosition", "m_LocalScale"}));
}

TEST_F(TransformLayout, ValuesAndLinksRoundTripAndReachTheStorage)
{
    Transform& parent = MakeNode("parent");
    Transform& node = MakeNode("node", &parent);
    Transform& child = MakeNode("child", &node);
    // The four numbers have a squared length of 0.95, so they are normalised first, and the later
    // check compares with the node's own rotation instead of these literals.
    node.SetLocalTRS(Vector3f(1, 2, 3), Normalize(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f)), Vector3f(4, 5, 6));
    RecordingTransfer write(false, 0, 5);
    TransferTransformLayout(node, write);

    Transform& loaded = Make<Transform>();
    RecordingTransfer read = write.Replay(0, 5);
    TransferTransformLayout(loaded, read);
    EXPECT_EQ(loaded.GetSerializedLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(loaded.GetSerializedLocalRotation(), node.GetLocalRotation());
    EXPECT_EQ(loaded.GetSerializedLocalScale(), Vector3f(4, 5, 6));
    EXPECT_EQ(loaded.GetParent(), &parent);
    ASSERT_EQ(loaded.GetChildCount(), 1u);
    EXPECT_EQ(&loaded.GetChild(0), &child);
    // The read made one-way links: parent does not list loaded, and child still names node as its
    // father. Cutting them keeps loaded's destructor from clearing child's father.
    loaded.SetParentInternal(nullptr);
    loaded.GetChildrenInternal().clear();

    // A transform that already has storage takes the read values into it.
    Transform& placed = MakeNode("placed");
    // Links are left out here so that placed receives only values and keeps its own position in
    // the hierarchy.
    RecordingTransfer values(false, kTransferOptionOmitComponentLinks, 5);
    TransferTransformLayout(node, values);
    RecordingTransfer readValues = values.Replay(kTransferOptionOmitComponentLinks, 5);
    TransferTransformLayout(placed, readValues);
    // Reads through the ordinary getter instead of the serialized one, to show that the values
    // were pushed on to the storage.
    EXPECT_EQ(placed.GetLocalScale(), Vector3f(4, 5, 6));
}

TEST_F(TransformLayout, ReferencesToOtherClassesReadAsNull)
{
    Transform& node = MakeNode("node");
    RecordingTransfer write(false, 0, 5);
    TransferTransformLayout(node, write);
    // Point the father reference at the game object instead of a transform.
    for (size_t i = 0; i + 1 < write.steps.size(); ++i)
        if (write.steps[i].name == "m_Father")
            write.steps[i + 1].number = node.GetGameObject().GetInstanceID();
    Transform& loaded = Make<Transform>();
    RecordingTransfer read = write.Replay(0, 5);
    TransferTransformLayout(loaded, read);
    EXPECT_EQ(loaded.GetParent(), nullptr);
}

TEST_F(TransformLayout, RectFieldsFollowAndAcceptTheFormerName)
{
    RectTransform& rect = MakeRect("rect");
    rect.SetAnchoredPosition(Vector2f(7, 8));
    rect.SetSizeDelta(Vector2f(30, 40));
    RecordingTransfer write(false, kTransferOptionOmitComponentLinks, 5);
    TransferRectTransformLayout(rect, write);
    EXPECT_EQ(write.FieldNames(),
              (std::vector<std::string>{"m_LocalRotation", "m_LocalPosition", "m_LocalScale", "m_AnchorMin",
                                        "m_AnchorMax", "m_AnchoredPosition", "m_SizeDelta", "m_Pivot"}));
    // The read tries the current name first and falls back to the renamed one. Checking the size
    // delta as well shows that the fields after the fallback still line up.
    write.Rename("m_AnchoredPosition", "m_Position");
    RectTransform& loaded = Make<RectTransform>();
    RecordingTransfer read = write.Replay(kTransferOptionOmitComponentLinks, 5);
    TransferRectTransformLayout(loaded, read);
    EXPECT_EQ(loaded.GetAnchoredPosition(), Vector2f(7, 8));
    EXPECT_EQ(loaded.GetSizeDelta(), Vector2f(30, 40));
}
} // namespace
