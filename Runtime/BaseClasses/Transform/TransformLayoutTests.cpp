/*
 * Tests the serialized form of Transform and RectTransform through in-memory streams and type
 * trees. The type tree shows names, types, flags and order of the fields, while the stream's byte
 * count and a read into a second object show that the data agrees with it. Plain reads depend on
 * position, so a stream has to be read with the options it was written with; the checked read at
 * the end goes through a stored tree instead and can match a field by an earlier name.
 */
#include "Runtime/BaseClasses/Transform/RectTransformLayout.h"
#include "Runtime/BaseClasses/Transform/TransformLayout.h"
#include "Runtime/BaseClasses/Transform/TransformTestFixture.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using InMemoryTransfer::Bytes;

// Shared helpers that write an object to bytes, read it back and describe its layout, each taking
// the same transfer options.
class TransformLayout : public TransformTest
{
  protected:
    static Bytes Write(Object& object, uint32_t options = 0)
    {
        return InMemoryTransfer::WriteStreamOf(ObjectRoot{object}, options);
    }
    // Returns the number of bytes consumed; comparing it with the stream's size shows that nothing
    // was left over.
    static size_t Read(const Bytes& bytes, Object& object, uint32_t options = 0)
    {
        return InMemoryTransfer::ReadStreamOf(bytes, ObjectRoot{object}, options);
    }
    static TypeTree Tree(Object& object, uint32_t options = 0)
    {
        TypeTree tree;
        BuildTypeTreeForObject(object, tree, options);
        return tree;
    }
    // Direct children only, in stream order, so comparing the list checks order and completeness
    // together.
    static std::vector<std::string> FieldNames(const TypeTreeIterator& parent)
    {
        std::vector<std::string> names;
        for (TypeTreeIterator it = parent.Children(); !it.IsNull(); it = it.Next())
            names.push_back(it.GetName());
        return names;
    }
    // Looks among direct children. A missing name records a test failure and yields a
    // default-constructed iterator.
    static TypeTreeIterator Field(const TypeTreeIterator& parent, const char* name)
    {
        for (TypeTreeIterator it = parent.Children(); !it.IsNull(); it = it.Next())
            if (std::strcmp(it.GetName(), name) == 0)
                return it;
        ADD_FAILURE() << "no field " << name;
        return {};
    }
};

TEST_F(TransformLayout, FieldsComeInTheDocumentedOrderWithTheirTypesAndFlags)
{
    // The node gets both a father and a child, so that both kinds of link have something to write.
    Transform& parent = MakeNode("parent");
    Transform& node = MakeNode("node", &parent);
    MakeNode("child", &node);
    const TypeTree tree = Tree(node);
    const TypeTreeIterator root = tree.Root();
    EXPECT_STREQ(root.GetType(), "Transform");
    EXPECT_EQ(FieldNames(root), (std::vector<std::string>{"m_GameObject", "m_LocalRotation", "m_LocalPosition",
                                                          "m_LocalScale", "m_Children", "m_Father"}));
    struct Expected
    {
        const char* name;
        const char* type;
        uint32_t metaFlags;
    };
    // The children carry the hide flag together with the strong reference flag, 0x41, while the
    // father has the hide flag alone, 0x1: ownership runs from parent to child and not back.
    const Expected expected[] = {{"m_GameObject", "PPtr<GameObject>", 0x41},
                                 {"m_LocalRotation", "Quaternionf", kTransferMetaCompactLayout},
                                 {"m_LocalPosition", "Vector3f", kTransferMetaCompactLayout},
                                 {"m_LocalScale", "Vector3f", kTransferMetaCompactLayout},
                                 {"m_Children", "vector", 0x41},
                                 {"m_Father", "PPtr<Transform>", 0x1}};
    for (const Expected& e : expected)
    {
        SCOPED_TRACE(e.name);
        const TypeTreeIterator field = Field(root, e.name);
        EXPECT_STREQ(field.GetType(), e.type);
        // The alignment bits are masked out, leaving the flags that the layout code passes for the
        // field.
        EXPECT_EQ(field.GetNode().m_MetaFlag & ~(kTransferMetaAlignAfter | kTransferMetaContainsAlignedData),
                  e.metaFlags);
    }
    EXPECT_EQ(FieldNames(Field(root, "m_LocalRotation")), (std::vector<std::string>{"x", "y", "z", "w"}));
    // The element description is the last child of the vector's Array node.
    const TypeTreeIterator element = Field(Field(root, "m_Children"), "Array").LastChild();
    EXPECT_STREQ(element.GetType(), "PPtr<Transform>");
    EXPECT_EQ(FieldNames(element), (std::vector<std::string>{"m_FileID", "m_PathID"}));

    // The stream: game object reference, ten floats, a count and one reference per child, the father.
    EXPECT_EQ(Write(node).size(), 12u + 40u + 4u + 12u + 12u);
    EXPECT_EQ(FieldNames(Tree(node, kTransferOptionOmitComponentLinks).Root()),
              (std::vector<std::string>{"m_LocalRotation", "m_LocalPosition", "m_LocalScale"}));
    // Without component links the game object, the children with their count, and the father all
    // drop out, leaving the ten floats.
    EXPECT_EQ(Write(node, kTransferOptionOmitComponentLinks).size(), 40u);
}

TEST_F(TransformLayout, ValuesAndLinksRoundTripAndReachTheStorage)
{
    Transform& parent = MakeNode("parent");
    Transform& node = MakeNode("node", &parent);
    Transform& child = MakeNode("child", &node);
    // These values go into the node's storage, so the write below also depends on the fields being
    // refreshed from it first.
    node.SetLocalTRS(Vector3f(1, 2, 3), Normalize(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f)), Vector3f(4, 5, 6));
    const Bytes bytes = Write(node);

    // Made on its own, outside any tree, so the values are checked in the serialized fields.
    Transform& loaded = Make<Transform>();
    EXPECT_EQ(Read(bytes, loaded), bytes.size());
    EXPECT_EQ(loaded.GetSerializedLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(loaded.GetSerializedLocalRotation(), node.GetLocalRotation());
    EXPECT_EQ(loaded.GetSerializedLocalScale(), Vector3f(4, 5, 6));
    // The links resolve to the same live objects that the node refers to, not to copies.
    EXPECT_EQ(loaded.GetParent(), &parent);
    ASSERT_EQ(loaded.GetChildCount(), 1u);
    EXPECT_EQ(&loaded.GetChild(0), &child);
    // The read set the links on this side alone: child still belongs to node, and parent does not
    // list loaded. Both are dropped again so that the borrowed links do not outlive the checks.
    loaded.SetParentInternal(nullptr);
    loaded.GetChildrenInternal().clear();

    // A transform that already has storage takes the read values into it.
    Transform& placed = MakeNode("placed");
    // Both calls omit the links; otherwise placed would take over node's father, and mismatched
    // options would shift the fields. GetLocalScale then reads the storage, which shows that the
    // values were pushed there.
    Read(Write(node, kTransferOptionOmitComponentLinks), placed, kTransferOptionOmitComponentLinks);
    EXPECT_EQ(placed.GetLocalScale(), Vector3f(4, 5, 6));
}

TEST_F(TransformLayout, ReferencesToOtherClassesReadAsNull)
{
    Transform& parent = MakeNode("parent");
    Transform& node = MakeNode("node", &parent);
    Bytes bytes = Write(node);
    // Point the father reference (the last 12 bytes) at the game object instead of a transform.
    const int32_t gameObject = node.GetGameObject().GetInstanceID();
    // Overwrites the leading 4 of the 12 bytes, the file id, which holds the instance id in these
    // streams. The path id behind it is left as written.
    std::memcpy(bytes.data() + bytes.size() - 12, &gameObject, sizeof(gameObject));
    Transform& loaded = Make<Transform>();
    Read(bytes, loaded);
    // The id does name a live object, but of the wrong class. The reader asks for a Transform and
    // must yield null instead of a mistyped pointer.
    EXPECT_EQ(loaded.GetParent(), nullptr);
}

TEST_F(TransformLayout, RectFieldsFollowAndAcceptTheFormerName)
{
    RectTransform& rect = MakeRect("rect");
    rect.SetAnchoredPosition(Vector2f(7, 8));
    rect.SetSizeDelta(Vector2f(30, 40));
    // Not const, because a field is renamed in it further down.
    TypeTree stored = Tree(rect, kTransferOptionOmitComponentLinks);
    EXPECT_EQ(FieldNames(stored.Root()),
              (std::vector<std::string>{"m_LocalRotation", "m_LocalPosition", "m_LocalScale", "m_AnchorMin",
                                        "m_AnchorMax", "m_AnchoredPosition", "m_SizeDelta", "m_Pivot"}));
    const TypeTreeIterator anchored = Field(stored.Root(), "m_AnchoredPosition");
    EXPECT_STREQ(anchored.GetType(), "Vector2f");
    EXPECT_EQ(anchored.GetNode().m_MetaFlag, kTransferMetaCompactLayout);
    const Bytes bytes = Write(rect, kTransferOptionOmitComponentLinks);
    // The base part is ten floats, and the rect adds five Vector2f of 8 bytes each, 40 more.
    EXPECT_EQ(bytes.size(), 40u + 40u);

    // Older data names the anchored position "m_Position".
    stored.SetFieldName(anchored, "m_Position");
    RectTransform& loaded = Make<RectTransform>();
    // Starts as true, so the check below passes only if the reader clears it.
    bool failed = true;
    EXPECT_EQ(
        InMemoryTransfer::ReadCheckedOf(stored, bytes, ObjectRoot{loaded}, kTransferOptionOmitComponentLinks, &failed),
        bytes.size());
    EXPECT_FALSE(failed);
    EXPECT_EQ(loaded.GetAnchoredPosition(), Vector2f(7, 8));
    // The field after the renamed one must arrive as well, which shows that the reader kept its
    // place in the stream.
    EXPECT_EQ(loaded.GetSizeDelta(), Vector2f(30, 40));
}
} // namespace
