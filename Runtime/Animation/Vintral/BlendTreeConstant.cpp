/*
 * Renumbers the clip ids of blend tree nodes in place, and takes apart trees that were allocated
 * piece by piece. Both jobs walk the flat node array instead of following child indices, so the
 * way the nodes are linked does not matter. Null trees and null node entries are skipped.
 */
#include "Runtime/Animation/Vintral/BlendTreeConstant.h"

namespace vintral
{
void RenumberLeafClipIds(const OffsetPtr<BlendTreeConstant>* trees, uint32_t treeCount,
                         const LeafInfoConstant* leafInfos, uint32_t leafInfoCount)
{
    for (uint32_t t = 0; t < treeCount; ++t)
    {
        const BlendTreeConstant* tree = trees[t].Get();
        if (tree == nullptr)
            continue;
        for (uint32_t n = 0; n < tree->m_NodeCount; ++n)
        {
            BlendTreeNodeConstant* node = tree->m_NodeArray[n].Get();
            if (node == nullptr)
                continue;
            // Matches are made against the id the node came with, so a new id is not taken for an
            // old one within the same run. With ids {7, 9} and offset 4, id 9 becomes 4 + 1 = 5,
            // and a later list that holds 5 leaves it alone. A second run would renumber the new
            // ids.
            const uint32_t oldId = node->m_ClipID;
            for (uint32_t e = 0; e < leafInfoCount; ++e)
            {
                const LeafInfoConstant& info = leafInfos[e];
                for (uint32_t k = 0; k < info.m_IDCount; ++k)
                    if (info.m_IDArray[k] == oldId)
                        node->m_ClipID = info.m_IndexOffset + k;
            }
        }
    }
}
} // namespace vintral

namespace vintral
{
namespace
{
void DestroyBlendTreeNode(BlendTreeNodeConstant* node, memory::Allocator& allocator)
{
    // Here and below, what a record points to goes before the record, whose pointers and counts
    // cannot be read once it is released.
    ReleaseBlock(node->m_ChildIndices.Get(), allocator);
    if (Blend1dDataConstant* data = node->m_Blend1dData.Get())
    {
        ReleaseBlock(data->m_ChildThresholdArray.Get(), allocator);
        allocator.Deallocate(data);
    }
    if (BlendDirectDataConstant* data = node->m_BlendDirectData.Get())
    {
        ReleaseBlock(data->m_ChildBlendEventIDArray.Get(), allocator);
        allocator.Deallocate(data);
    }
    if (Blend2dDataConstant* data = node->m_Blend2dData.Get())
    {
        ReleaseBlock(data->m_ChildPositionArray.Get(), allocator);
        ReleaseBlock(data->m_ChildMagnitudeArray.Get(), allocator);
        ReleaseBlock(data->m_ChildPairVectorArray.Get(), allocator);
        ReleaseBlock(data->m_ChildPairAvgMagInvArray.Get(), allocator);
        // Each neighbour list has a block of its own, to be released while the array holding the
        // lists still exists.
        for (uint32_t i = 0; i < data->m_ChildNeighborListCount; ++i)
            ReleaseBlock(data->m_ChildNeighborListArray[i].m_NeighborArray.Get(), allocator);
        ReleaseBlock(data->m_ChildNeighborListArray.Get(), allocator);
        allocator.Deallocate(data);
    }
    allocator.Deallocate(node);
}
} // namespace

void DestroyBlendTreeConstant(BlendTreeConstant* tree, memory::Allocator& allocator)
{
    if (tree == nullptr)
        return;
    for (uint32_t n = 0; n < tree->m_NodeCount; ++n)
        if (BlendTreeNodeConstant* node = tree->m_NodeArray[n].Get())
            DestroyBlendTreeNode(node, allocator);
    ReleaseBlock(tree->m_NodeArray.Get(), allocator);
    allocator.Deallocate(tree);
}
} // namespace vintral
