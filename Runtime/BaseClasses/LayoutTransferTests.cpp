// Engine objects of this library through the real transfer kinds.
#include "Runtime/BaseClasses/GameObjectLayout.h"
#include "Runtime/BaseClasses/ObjectModelTestClasses.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using InMemoryTransfer::Bytes;

// The cast is unchecked, so T must be the class its own GetClassType names. The tests destroy what
// they make here themselves.
template <typename T> T& Produce()
{
    return *static_cast<T*>(
        Object::Produce(T::GetClassType(), T::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
}

Bytes WriteObject(Object& object) { return InMemoryTransfer::WriteStreamOf(ObjectRoot{object}); }

// Without a tree the bytes are taken in the current layout's order; with one, fields are matched
// against the stored layout, which is what lets an older version be read. The result is the number
// of bytes consumed.
size_t ReadObject(const Bytes& bytes, Object& object, const TypeTree* stored)
{
    return stored == nullptr ? InMemoryTransfer::ReadStreamOf(bytes, ObjectRoot{object})
                             : InMemoryTransfer::ReadCheckedOf(*stored, bytes, ObjectRoot{object});
}

// Gives "name:type" for the root's direct children in tree order, so that one comparison covers
// names, types and order, but nothing nested.
std::vector<std::string> TopLevelFields(const TypeTree& tree)
{
    std::vector<std::string> names;
    for (TypeTreeIterator it = tree.Root().Children(); !it.IsNull(); it = it.Next())
        names.push_back(std::string(it.GetName()) + ":" + it.GetType());
    return names;
}
} // namespace

// Sends a game object and its transform through writing, a plain read and a checked read, and then
// collects references from either end of their link.
TEST(GameObjectTransfer, TreeStreamAndCheckedReadsAgree)
{
    GameObject& source = Produce<GameObject>();
    Transform& transform = Produce<Transform>();
    // Creates the list entry and the transform's pointer back to the game object; the two streams
    // below each carry one side.
    GameObject::AppendComponentUnattached(source, transform);
    ASSERT_TRUE(source.SetLayerForLoading(6));
    source.SetName("Lamp post");
    source.SetTag(3);
    source.SetSelfActiveForLoading(true);

    TypeTree tree;
    BuildTypeTreeForObject(source, tree, 0);
    EXPECT_STREQ(tree.Root().GetType(), "GameObject");
    EXPECT_EQ(tree.Root().GetNode().m_Version, kGameObjectLayoutVersion);
    EXPECT_EQ(TopLevelFields(tree), (std::vector<std::string>{"m_Component:vector", "m_Layer:unsigned int",
                                                              "m_Name:string", "m_Tag:UInt16", "m_IsActive:bool"}));
    TypeTree componentTree;
    BuildTypeTreeForObject(transform, componentTree, 0);
    // Just the first field is compared, so fields that the transform has after the link to its
    // game object do not affect this test.
    EXPECT_EQ(TopLevelFields(componentTree).front(), "m_GameObject:PPtr<GameObject>");

    const Bytes bytes = WriteObject(source);
    const Bytes linkBytes = WriteObject(transform);
    // Null stands for the plain read and comes first; the second pass uses the stored trees, the
    // transform's being chosen further down.
    for (const TypeTree* stored : {static_cast<const TypeTree*>(nullptr), static_cast<const TypeTree*>(&tree)})
    {
        GameObject& copy = Produce<GameObject>();
        // The checked read stops after the last field it reads (here before the final padding).
        EXPECT_EQ(ReadObject(bytes, copy, stored), stored == nullptr ? bytes.size() : bytes.size() - 1);
        ASSERT_EQ(copy.GetComponentContainerInternal().size(), 1u);
        // The reference leads to the original transform, which is still alive, and not to a copy
        // of it.
        EXPECT_EQ(copy.GetComponentContainerInternal()[0].component, &transform);
        EXPECT_EQ(copy.GetLayer(), 6u);
        EXPECT_STREQ(copy.GetName(), "Lamp post");
        EXPECT_EQ(copy.GetTag(), 3);
        EXPECT_TRUE(copy.IsSelfActive());
        // The listed transform belongs to the source, so the entry is dropped before the copy is
        // destroyed.
        copy.GetComponentContainerForLoading().clear();
        DestroySingleObject(&copy);

        Transform& loaded = Produce<Transform>();
        EXPECT_EQ(ReadObject(linkBytes, loaded, stored != nullptr ? &componentTree : nullptr), linkBytes.size());
        EXPECT_EQ(loaded.GetGameObjectPtr(), &source);
        DestroySingleObject(&loaded);
    }

    // The links between a game object and its components are strong both ways: collecting from
    // either finds both, once each.
    for (Object* start : {static_cast<Object*>(&source), static_cast<Object*>(&transform)})
    {
        // A fresh set for each start, so neither result can hide a gap in the other. The starting
        // object is itself part of the result.
        std::set<InstanceID> ids;
        CollectReferencedIDs(start->GetInstanceID(), ids);
        EXPECT_EQ(ids, (std::set<InstanceID>{source.GetInstanceID(), transform.GetInstanceID()}));
    }

    // Emptied before the transform is destroyed, so no entry is left for a component that is gone.
    source.GetComponentContainerForLoading().clear();
    DestroySingleObject(&transform);
    DestroySingleObject(&source);
}

// Version 1 of the tag manager: one string field per layer, read through its stored tree.
struct TagManagerVersionOne
{
    static const char* GetTypeString() { return "TagManager"; }
    template <typename T> void Transfer(T& transfer)
    {
        // The version is recorded in the tree built from this struct; the current layout has
        // version 2, so a reader can tell the two apart.
        transfer.SetVersion(1);
        dynamic_array<EngineString> tags{MemLabelId(kMemTempAlloc)};
        tags.push_back(EngineString("Enemy"));
        transfer.Transfer("tags", tags);
        // All 32 fields are written, unnamed layers as empty strings. The prefix changes at 8:
        // layer 7 is "Builtin Layer 7" and layer 8 is "User Layer 8".
        for (int32_t layer = 0; layer < 32; ++layer)
        {
            // Layer 9 is a user layer whose name must survive the read. Layer 0 gets a name that
            // differs from the built-in one, so the test can see that the stored name does not
            // replace "Default".
            EngineString name(layer == 9 ? "Water Deep" : layer == 0 ? "Renamed Default" : "");
            const std::string field = (layer < 8 ? "Builtin Layer " : "User Layer ") + std::to_string(layer);
            transfer.Transfer(field.c_str(), name);
        }
    }
};

// Covers a round trip of the current layout by both kinds of read, and then a version 1 stream
// read into the current class.
TEST(TagManagerTransfer, CurrentAndVersionOneLayoutsRead)
{
    TagManager& source = Produce<TagManager>();
    source.Reset();
    source.RegisterDefaultTag(20000, "Enemy");
    source.RegisterDefaultLayer(8, "Ground");
    dynamic_array<SortingLayerEntry> layers;
    layers.push_back(SortingLayerEntry{EngineString("Back"), 5, 0});
    // One layer is applied but two are expected after reading: "Back" with id 5 lands at index 1,
    // behind an entry that is not in this list.
    source.ApplyStoredSortingLayers(layers);

    TypeTree tree;
    BuildTypeTreeForObject(source, tree, 0);
    EXPECT_EQ(tree.Root().GetNode().m_Version, 2);
    EXPECT_EQ(TopLevelFields(tree),
              (std::vector<std::string>{"tags:vector", "layers:vector", "m_SortingLayers:vector"}));
    const Bytes bytes = WriteObject(source);
    for (const TypeTree* stored : {static_cast<const TypeTree*>(nullptr), static_cast<const TypeTree*>(&tree)})
    {
        TagManager& copy = Produce<TagManager>();
        // The consumed size is not looked at here; the test relies on the values that arrive.
        ReadObject(bytes, copy, stored);
        EXPECT_EQ(copy.StringToTag("Enemy"), 20000);
        EXPECT_STREQ(copy.LayerToName(8).c_str(), "Ground");
        ASSERT_EQ(copy.GetSortingLayers().size(), 2u);
        EXPECT_STREQ(copy.GetSortingLayers()[1].name.c_str(), "Back");
        EXPECT_EQ(copy.GetSortingLayers()[1].uniqueID, 5u);
        DestroySingleObject(&copy);
    }

    TagManagerVersionOne old;
    TagManager& fromOld = Produce<TagManager>();
    // Tree and bytes both come from the old struct, so the checked read sees the field names of
    // version 1 and not the current ones.
    InMemoryTransfer::ReadCheckedOf(InMemoryTransfer::BuildTree(old), InMemoryTransfer::WriteStream(old),
                                    ObjectRoot{fromOld});
    // The old layout stores tag names without numbers, so the number comes from the position: the
    // first tag gets 20000.
    EXPECT_EQ(fromOld.StringToTag("Enemy"), 20000);
    EXPECT_STREQ(fromOld.LayerToName(0).c_str(), "Default");
    EXPECT_STREQ(fromOld.LayerToName(9).c_str(), "Water Deep");
    DestroySingleObject(&fromOld);
    DestroySingleObject(&source);
}

// Builds a graph with a cycle in m_Other and a side branch in m_Mesh, to show which of the two
// fields collection follows.
TEST(ReferenceCollection, StrongReferencesAreFollowedOnceAndWeakOnesNot)
{
    TestMaterial& first = Produce<TestMaterial>();
    TestMaterial& second = Produce<TestMaterial>();
    TestMesh& mesh = Produce<TestMesh>();
    TestMaterial& onlyWeak = Produce<TestMaterial>();
    first.m_Other = second.GetInstanceID();
    // Closes the loop between first and second. Collection has to notice ids it has already
    // visited, or it would not end.
    second.m_Other = first.GetInstanceID();
    first.m_Mesh = mesh.GetInstanceID();
    // Reachable solely through second's m_Mesh, so its absence below shows that the field is not
    // followed on a collected object either, not just on the starting one.
    second.m_Mesh = onlyWeak.GetInstanceID();

    std::set<InstanceID> ids;
    CollectReferencedIDs(first.GetInstanceID(), ids);
    // Both m_Mesh targets exist and are set, so they are missing because of the kind of reference
    // and not because of a null id.
    EXPECT_EQ(ids, (std::set<InstanceID>{first.GetInstanceID(), second.GetInstanceID()}));

    for (Object* object : std::initializer_list<Object*>{&first, &second, &mesh, &onlyWeak})
        DestroySingleObject(object);
}
