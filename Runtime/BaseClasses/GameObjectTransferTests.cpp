// GameObject and Vorun::Component through the real transfer kinds.
#include "Runtime/BaseClasses/GameObjectLayout.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Serialize/TransferTestHelpers.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using TransferTest::Bytes;

// T must be the class its own GetClassType names, since the cast is unchecked. Each object made
// here stays alive until the test passes it to DestroySingleObject.
template <typename T> T& Produce()
{
    return *static_cast<T*>(
        Object::Produce(T::GetClassType(), T::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
}

// Gives the object's stream as one contiguous buffer, so that it can be read back several times
// and its length compared with what a read consumed.
Bytes WriteObject(Object& object)
{
    BlockMemoryCacheWriter cache(kMemTempAlloc);
    BinaryStreamWrite write;
    write.GetCachedWriter().InitWrite(cache);
    TransferObjectRoot(object, write);
    // Finishing comes before the size is asked for and the blocks are copied, so both describe the
    // completed stream.
    write.GetCachedWriter().FinishWriting();
    Bytes bytes(cache.GetWrittenSize());
    // The cache keeps its data in separate blocks of kBlockSize, so they are joined one by one.
    // The last copy is cut to what remains: a stream of two and a half blocks copies a block, a
    // block and then half a block.
    for (size_t offset = 0; offset < bytes.size(); offset += BlockMemoryCacheWriter::kBlockSize)
        std::memcpy(bytes.data() + offset, cache.GetCacheBlocks()[offset / BlockMemoryCacheWriter::kBlockSize],
                    std::min(BlockMemoryCacheWriter::kBlockSize, bytes.size() - offset));
    return bytes;
}

// A null tree selects the plain stream read, which relies on the bytes having the current layout;
// otherwise the fields are matched against the stored tree. Either way the result is the position
// where reading ended, for comparison with the stream's size.
size_t ReadObject(const Bytes& bytes, Object& object, const TypeTree* stored)
{
    TransferTest::ByteSource source(bytes);
    if (stored == nullptr)
    {
        BinaryStreamRead read;
        read.GetCachedReader().InitRead(source.Cacher(), 0, bytes.size());
        TransferObjectRoot(object, read);
        return read.GetCachedReader().EndRead();
    }
    TypeTreeCheckedRead read;
    read.Begin(*stored, 0, static_cast<int64_t>(bytes.size()), 0, kMemTempAlloc);
    read.GetCachedReader().InitRead(source.Cacher(), 0, bytes.size());
    TransferObjectRoot(object, read);
    return read.GetCachedReader().EndRead();
}

// Lists the root's direct children in tree order as "name:type", such as "m_Tag:UInt16". Comparing
// the whole list therefore catches a renamed, retyped, reordered, added or lost field, but not a
// change deeper down.
std::vector<std::string> TopLevelFields(const TypeTree& tree)
{
    std::vector<std::string> names;
    for (TypeTreeIterator it = tree.Root().Children(); !it.IsNull(); it = it.Next())
        names.push_back(std::string(it.GetName()) + ":" + it.GetType());
    return names;
}
} // namespace

// Writes a game object and its transform once, then reads each stream back both ways into fresh
// objects and expects the same values from either path.
TEST(GameObjectTransfer, TreeStreamAndCheckedReadsAgree)
{
    GameObject& source = Produce<GameObject>();
    Transform& transform = Produce<Transform>();
    // Sets up both sides of the link: the list entry expected in each copy and the pointer back to
    // the game object that the transform's stream carries.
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
    // The whole list is compared, so this transform has the link to its game object as its sole
    // top-level field.
    EXPECT_EQ(TopLevelFields(componentTree), (std::vector<std::string>{"m_GameObject:PPtr<GameObject>"}));

    const Bytes bytes = WriteObject(source);
    const Bytes linkBytes = WriteObject(transform);
    // The first pass reads without a tree and the second with the game object's tree; the
    // transform's read below switches to its own tree in step.
    for (const TypeTree* stored : {static_cast<const TypeTree*>(nullptr), static_cast<const TypeTree*>(&tree)})
    {
        GameObject& copy = Produce<GameObject>();
        // The checked read stops after the last field it reads (here before the final padding).
        EXPECT_EQ(ReadObject(bytes, copy, stored), stored == nullptr ? bytes.size() : bytes.size() - 1);
        ASSERT_EQ(copy.GetComponentContainerInternal().size(), 1u);
        // The stored reference resolves to the live original, not to a new transform, so the
        // source's transform has to outlive this loop.
        EXPECT_EQ(copy.GetComponentContainerInternal()[0].component, &transform);
        EXPECT_EQ(copy.GetLayer(), 6u);
        EXPECT_STREQ(copy.GetName(), "Lamp post");
        EXPECT_EQ(copy.GetTag(), 3);
        EXPECT_TRUE(copy.IsSelfActive());
        // The list names a transform that belongs to the source, so it is emptied first and
        // destroying the copy finds no component to act on.
        copy.GetComponentContainerForLoading().clear();
        DestroySingleObject(&copy);

        Transform& loaded = Produce<Transform>();
        EXPECT_EQ(ReadObject(linkBytes, loaded, stored != nullptr ? &componentTree : nullptr), linkBytes.size());
        EXPECT_EQ(loaded.GetGameObjectPtr(), &source);
        DestroySingleObject(&loaded);
    }

    // Component references are weak: collecting from the game object finds only itself.
    std::set<InstanceID> ids;
    CollectReferencedIDs(source.GetInstanceID(), ids);
    EXPECT_EQ(ids, (std::set<InstanceID>{source.GetInstanceID()}));

    // The list is emptied before the transform goes, so the game object never holds an entry for a
    // destroyed component.
    source.GetComponentContainerForLoading().clear();
    DestroySingleObject(&transform);
    DestroySingleObject(&source);
}
