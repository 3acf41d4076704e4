/*
 * Lays out the records of a blend tree and moves each of them to and from storage through its
 * Transfer method. Counts travel together with their arrays, from the tree to its nodes and from a
 * node to the data record of its kind of blend. The size checks pin the memory layout, so a field
 * that changes a checked size stops the build. Nodes stored as version 1 are brought into the
 * current shape while they are read.
 */
#pragma once
// The blend trees of a controller's states: a flat node array inside the controller's blob. A
// leaf plays one clip; an inner node weights its children by one or two parameters, or by one
// parameter per child.
#include "Runtime/Animation/Vintral/BlobTransfer.h"
#include "Runtime/Animation/Vintral/OffsetPtr.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeCheckedRead.h"

#include <cstdint>
#include <type_traits>

namespace vintral
{
// Stands for no id, as the default of a node's event ids and clip id. 0 could not serve for that:
// renumbering with an offset of 0 gives the first clip the id 0.
constexpr uint32_t kNoBlendId = 0xFFFFFFFFu;

struct Blend1dDataConstant
{
    uint32_t m_ChildThresholdCount = 0;
    OffsetPtr<float> m_ChildThresholdArray;

    static const char* GetTypeString() { return "Blend1dDataConstant"; }
    template <typename T> void Transfer(T& transfer)
    {
        TransferBlobArray(transfer, "m_ChildThresholdArray", m_ChildThresholdCount, m_ChildThresholdArray);
    }
};

struct MotionNeighborList
{
    uint32_t m_NeighborCount = 0;
    OffsetPtr<uint32_t> m_NeighborArray;

    static const char* GetTypeString() { return "MotionNeighborList"; }
    template <typename T> void Transfer(T& transfer)
    {
        TransferBlobArray(transfer, "m_NeighborArray", m_NeighborCount, m_NeighborArray);
    }
};

// Each array has its own count, and nothing here makes the counts agree. DestroyBlendTreeNode
// releases the five arrays by name, so an array added here needs its release added there.
struct Blend2dDataConstant
{
    uint32_t m_ChildPositionCount = 0;
    OffsetPtr<Vector2f> m_ChildPositionArray;
    uint32_t m_ChildMagnitudeCount = 0;
    OffsetPtr<float> m_ChildMagnitudeArray;
    uint32_t m_ChildPairVectorCount = 0;
    OffsetPtr<Vector2f> m_ChildPairVectorArray;
    uint32_t m_ChildPairAvgMagInvCount = 0;
    OffsetPtr<float> m_ChildPairAvgMagInvArray;
    uint32_t m_ChildNeighborListCount = 0;
    OffsetPtr<MotionNeighborList> m_ChildNeighborListArray;

    static const char* GetTypeString() { return "Blend2dDataConstant"; }
    template <typename T> void Transfer(T& transfer)
    {
        TransferBlobArray(transfer, "m_ChildPositionArray", m_ChildPositionCount, m_ChildPositionArray);
        TransferBlobArray(transfer, "m_ChildMagnitudeArray", m_ChildMagnitudeCount, m_ChildMagnitudeArray);
        TransferBlobArray(transfer, "m_ChildPairVectorArray", m_ChildPairVectorCount, m_ChildPairVectorArray);
        TransferBlobArray(transfer, "m_ChildPairAvgMagInvArray", m_ChildPairAvgMagInvCount, m_ChildPairAvgMagInvArray);
        TransferBlobArray(transfer, "m_ChildNeighborListArray", m_ChildNeighborListCount, m_ChildNeighborListArray);
    }
};
// Five times a 4-byte count, 4 bytes of padding and an 8-byte pointer: 5 * 16 = 80.
static_assert(sizeof(Blend2dDataConstant) == 80);

struct BlendDirectDataConstant
{
    uint32_t m_ChildBlendEventIDCount = 0;
    OffsetPtr<uint32_t> m_ChildBlendEventIDArray;
    bool m_NormalizedBlendValues = false;

    static const char* GetTypeString() { return "BlendDirectDataConstant"; }
    template <typename T> void Transfer(T& transfer)
    {
        TransferBlobArray(transfer, "m_ChildBlendEventIDArray", m_ChildBlendEventIDCount, m_ChildBlendEventIDArray);
        transfer.Transfer("m_NormalizedBlendValues", m_NormalizedBlendValues);
        // The bool takes a single byte; aligning after it puts whatever follows back on an aligned
        // position.
        transfer.Align();
    }
};
// 4 for the count, 4 of padding, 8 for the pointer and 1 for the bool make 17, rounded up to a
// multiple of 8.
static_assert(sizeof(BlendDirectDataConstant) == 24);

// One record serves leaves and inner nodes alike. A data record the node has no use for stays
// null, so code has to test the pointer before using it.
struct BlendTreeNodeConstant
{
    uint32_t m_BlendType = 0;
    uint32_t m_BlendEventID = kNoBlendId;
    uint32_t m_BlendEventYID = kNoBlendId;
    // The length of m_ChildIndices. It has no stored name of its own and is transferred with the
    // array.
    uint32_t m_ChildCount = 0;
    OffsetPtr<uint32_t> m_ChildIndices;
    OffsetPtr<Blend1dDataConstant> m_Blend1dData;
    OffsetPtr<Blend2dDataConstant> m_Blend2dData;
    OffsetPtr<BlendDirectDataConstant> m_BlendDirectData;
    uint32_t m_ClipID = kNoBlendId;
    float m_Duration = 0.0f;
    float m_CycleOffset = 0.0f;
    bool m_Mirror = false;

    static const char* GetTypeString() { return "BlendTreeNodeConstant"; }
    template <typename T> void Transfer(T& transfer);
};
// Four 4-byte numbers, four 8-byte pointers and 13 bytes at the end make 16 + 32 + 13 = 61,
// rounded up to 64.
static_assert(sizeof(BlendTreeNodeConstant) == 64);

struct BlendTreeConstant
{
    uint32_t m_NodeCount = 0;
    // An array of pointers to nodes, so a node is a block by itself and an entry can be null.
    OffsetPtr<OffsetPtr<BlendTreeNodeConstant>> m_NodeArray;

    static const char* GetTypeString() { return "BlendTreeConstant"; }
    template <typename T> void Transfer(T& transfer)
    {
        TransferBlobArray(transfer, "m_NodeArray", m_NodeCount, m_NodeArray);
    }
};

// Legacy: the clip ids of one motion set's leaves as states of version 2 and older numbered them.
struct LeafInfoConstant
{
    uint32_t m_IDCount = 0;
    OffsetPtr<uint32_t> m_IDArray;
    // The new id of the first entry; entry k becomes m_IndexOffset + k, so with an offset of 10
    // the third id becomes 12.
    uint32_t m_IndexOffset = 0;

    static const char* GetTypeString() { return "LeafInfoConstant"; }
    template <typename T> void Transfer(T& transfer)
    {
        TransferBlobArray(transfer, "m_IDArray", m_IDCount, m_IDArray);
        transfer.Transfer("m_IndexOffset", m_IndexOffset);
    }
};

// Releases a tree built piece by piece with the allocator: per node its blocks, its data records
// and the node, then the node array and the tree. Null is ignored.
void DestroyBlendTreeConstant(BlendTreeConstant* tree, memory::Allocator& allocator);

// Renumbers the leaves' clip ids of the trees through the leaf infos; the last match wins and an
// id that matches nothing stays.
void RenumberLeafClipIds(const OffsetPtr<BlendTreeConstant>* trees, uint32_t treeCount,
                         const LeafInfoConstant* leafInfos, uint32_t leafInfoCount);

template <typename T> void BlendTreeNodeConstant::Transfer(T& transfer)
{
    // Must differ from 1, the stored version that the branch at the end looks for to recognise the
    // older shape.
    transfer.SetVersion(2);
    transfer.Transfer("m_BlendType", m_BlendType);
    transfer.Transfer("m_BlendEventID", m_BlendEventID);
    transfer.Transfer("m_BlendEventYID", m_BlendEventYID);
    TransferBlobArray(transfer, "m_ChildIndices", m_ChildCount, m_ChildIndices);
    transfer.Transfer("m_Blend1dData", m_Blend1dData);
    transfer.Transfer("m_Blend2dData", m_Blend2dData);
    transfer.Transfer("m_BlendDirectData", m_BlendDirectData);
    transfer.Transfer("m_ClipID", m_ClipID);
    transfer.Transfer("m_Duration", m_Duration);
    transfer.Transfer("m_CycleOffset", m_CycleOffset);
    transfer.Transfer("m_Mirror", m_Mirror);
    transfer.Align();
    // Version 1 kept the thresholds in the node itself.
    if constexpr (std::is_same_v<T, TypeTreeCheckedRead>)
    {
        if (transfer.StoredVersionEquals(1))
        {
            // A record that the transfer above already supplied is kept and filled; a new one is
            // made just where there is none.
            if (m_Blend1dData.IsNull())
            {
                // The new record comes from the allocator of the blob being read. Without an
                // allocator, or when the allocation fails, the old thresholds stay unread and the
                // node keeps a null record; the fields read before this stand.
                memory::Allocator* allocator = BlobAllocatorOf(transfer);
                if (allocator == nullptr)
                    return;
                m_Blend1dData.Set(NewBlobRecord<Blend1dDataConstant>(*allocator));
                if (m_Blend1dData.IsNull())
                    return;
            }
            // Read under the name the node itself once used, but stored in the record, so the
            // thresholds have one place whatever version the data came from.
            TransferBlobArray(transfer, "m_ChildThresholdArray", m_Blend1dData->m_ChildThresholdCount,
                              m_Blend1dData->m_ChildThresholdArray);
        }
    }
}
} // namespace vintral
