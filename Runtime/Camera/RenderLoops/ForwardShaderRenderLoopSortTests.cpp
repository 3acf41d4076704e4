/*
 * Checks both sort orders on small hand-made lists. Each test adds objects with their nodes, sets
 * the keys it is about, adds pass entries and compares the sorted list with an expected one.
 * SortedObjects() names an entry by object index times ten plus pass index, so 21 is pass 1 of
 * object 2. The keys a test leaves alone tie, which lets the key under test decide.
 */
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoopSort.h"

#include "Runtime/Camera/RenderLoops/RenderObjectData.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// One node per object unless told otherwise; every object has a base entry, some an extra one.
class ForwardPassSortTest : public testing::Test
{
  protected:
    // The returned reference points into a vector, so it is good only until the next AddObject().
    // Group word 0xFFFFF000 has all ones in its top 20 bits, so the object starts in no group.
    RenderObjectData& AddObject(int16_t queue = 2000, uint32_t sortingKey = 0, float distance = 0.0f)
    {
        RenderNode& node = m_Nodes.AddNode();
        node.sortingGroupWord = 0xFFFFF000u;
        RenderObjectData object{};
        object.nodeIndex = int32_t(m_Nodes.GetNodeCount() - 1);
        object.renderQueue = queue;
        object.sortingKey = sortingKey;
        object.sortDistance = distance;
        object.sortingGroupWord = 0xFFFFF000u;
        m_Objects.push_back(object);
        return m_Objects.back();
    }
    void AddEntry(int32_t object, int32_t passIndex, bool first)
    {
        m_Entries.push_back(
            ForwardPassEntry{nullptr, object, ForwardPassEntry::Pack(passIndex, 4, first, true, false)});
    }
    std::vector<int32_t> SortedObjects(bool opaque, bool frontToBack = false)
    {
        // Sorts m_Entries itself, so a second call starts from the first one's result.
        if (opaque)
            SortForwardOpaquePasses(m_Entries.data(), m_Entries.size(), frontToBack, m_Objects.data(), m_Nodes);
        else
            SortForwardTransparentPasses(m_Entries.data(), m_Entries.size(), m_Objects.data(), m_Nodes);
        std::vector<int32_t> order;
        for (const ForwardPassEntry& entry : m_Entries)
            order.push_back(entry.objectIndex * 10 + entry.GetPassIndex());
        return order;
    }

    RenderNodeQueue m_Nodes{MemLabelId(kMemTempAlloc)};
    std::vector<RenderObjectData> m_Objects;
    std::vector<ForwardPassEntry> m_Entries;
};

TEST_F(ForwardPassSortTest, OpaqueFirstPassesOfEveryObjectGoBeforeLaterPassesOfTheSameLayerAndQueue)
{
    for (int32_t i = 0; i < 3; ++i)
    {
        AddObject();
        AddEntry(i, 1, false);
        AddEntry(i, 0, true);
    }
    EXPECT_EQ(SortedObjects(true), (std::vector<int32_t>{0, 10, 20, 1, 11, 21}));
}

TEST_F(ForwardPassSortTest, OpaqueLayerThenQueueThenStateDecide)
{
    AddObject(2000, 1).materialSortKey = 1;
    AddObject(2000, 0).materialSortKey = 9;
    AddObject(1000, 1).materialSortKey = 5;
    AddObject(2000, 0).materialSortKey = 3;
    for (int32_t i = 0; i < 4; ++i)
        AddEntry(i, 0, true);
    // Layer 0 holds objects 3 and 1, which go by material key, 3 before 9. In layer 1, queue 1000
    // puts object 2 ahead of object 0.
    EXPECT_EQ(SortedObjects(true), (std::vector<int32_t>{30, 10, 20, 0}));
}

TEST_F(ForwardPassSortTest, FrontToBackComparesTheTopByteOfTheSortDistanceBeforeState)
{
    // -1 has a larger top byte (sign set) than 1e6, which has a larger one than 0.5.
    AddObject(2000, 0, -1.0f).materialSortKey = 1;
    // The top bytes are 0xBF for -1, 0x49 for 1e6 and 0x3F for 0.5, the reverse of the material
    // keys, so the two modes give opposite orders.
    AddObject(2000, 0, 1e6f).materialSortKey = 2;
    AddObject(2000, 0, 0.5f).materialSortKey = 3;
    for (int32_t i = 0; i < 3; ++i)
        AddEntry(i, 0, true);
    std::vector<ForwardPassEntry> saved = m_Entries;
    EXPECT_EQ(SortedObjects(true, true), (std::vector<int32_t>{20, 10, 0}));
    m_Entries = saved;
    EXPECT_EQ(SortedObjects(true, false), (std::vector<int32_t>{0, 10, 20}));
}

TEST_F(ForwardPassSortTest, OpaqueStaticBatchesGoFirstAndNearerObjectsBreakStateTies)
{
    AddObject(2000, 0, -9.0f);
    AddObject(2000, 0, -1.0f);
    AddObject(2000, 0, -5.0f);
    m_Nodes.GetNode(2).staticBatchSubMeshCount = 2;
    for (int32_t i = 0; i < 3; ++i)
        AddEntry(i, 0, true);
    EXPECT_EQ(SortedObjects(true), (std::vector<int32_t>{20, 10, 0}));
}

TEST_F(ForwardPassSortTest, TransparentGoesFartherFirstWithinLayerAndQueue)
{
    AddObject(3000, 0, -4.0f);
    AddObject(3000, 0, -16.0f);
    AddObject(2600, 0, -1.0f);
    AddObject(3000, 1, -100.0f);
    for (int32_t i = 0; i < 4; ++i)
        AddEntry(i, 0, true);
    // Queue 2600 beats distance, -16 goes before -4, and layer 1 is last although its object is
    // the farthest.
    EXPECT_EQ(SortedObjects(false), (std::vector<int32_t>{20, 10, 0, 30}));
}

TEST_F(ForwardPassSortTest, TransparentUngroupedObjectsTieOnTheGroupWordAndCanvasValuesOrderThem)
{
    AddObject(3000, 0, -4.0f).sortingGroupWord = 0xFFFFF001u;
    AddObject(3000, 0, -4.0f).sortingGroupWord = 0xFFFFF000u;
    // Shifted right by 12 this gives group 2, while the two words above give 0xFFFFF, no group.
    AddObject(3000, 0, -4.0f).sortingGroupWord = 0x00002000u;
    m_Nodes.GetNode(0).canvasBatchValue = 1;
    m_Nodes.GetNode(1).canvasBatchValue = 2;
    for (int32_t i = 0; i < 3; ++i)
        AddEntry(i, 0, true);
    // The grouped object's word is smallest; the two without a group tie there and go by the
    // canvas value, although their words differ in the order bits.
    EXPECT_EQ(SortedObjects(false), (std::vector<int32_t>{20, 0, 10}));
}

TEST_F(ForwardPassSortTest, TransparentSlotsOfOneNodeGoInMaterialOrderThenFirstPassesFirst)
{
    AddObject(3000, 0, -4.0f);
    // The copy keeps node index 0, so both objects are slots of one node. It is made by value
    // because the push_back below can move the vector's elements.
    RenderObjectData second = m_Objects[0];
    second.materialIndex = 1;
    second.materialSortKey = 1;
    m_Objects[0].materialIndex = 2;
    m_Objects[0].materialSortKey = 0;
    m_Objects.push_back(second);
    AddEntry(0, 0, true);
    AddEntry(1, 1, false);
    AddEntry(1, 0, true);
    // Material index 1 goes before 2 although its sort key is larger, and object 1's later pass
    // goes before object 0's first pass.
    EXPECT_EQ(SortedObjects(false), (std::vector<int32_t>{10, 11, 0}));
}
} // namespace
