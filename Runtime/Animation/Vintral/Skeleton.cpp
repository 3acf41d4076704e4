/*
 * Allocates, copies, compares and checks flat skeletons, whose nodes, ids and axes are separate
 * arrays tied together by index. MakeSkeleton sizes the arrays that CloneSkeletonInto later fills.
 * Node maps between two skeletons are built by id and can then be inverted, with -1 marking a node
 * without a partner.
 */
#include "Runtime/Animation/Vintral/Skeleton.h"

#include "Runtime/Animation/Vintral/SkeletonPose.h"

#include <cstring>
#include <memory>

namespace vintral
{
Skeleton* MakeSkeleton(uint32_t nodeCount, uint32_t axesCount, memory::Allocator& allocator)
{
    Skeleton* skeleton = NewBlobRecord<Skeleton>(allocator);
    if (skeleton == nullptr)
        return nullptr;
    skeleton->m_Count = nodeCount;
    skeleton->m_AxesCount = axesCount;
    if (nodeCount > 0)
    {
        Node* nodes = static_cast<Node*>(allocator.Allocate(sizeof(Node) * nodeCount, 4));
        // Allocate gives raw storage; this step runs Node's initializers, so each node starts with
        // parent -1 and axes -1.
        std::uninitialized_default_construct_n(nodes, nodeCount);
        skeleton->m_Node.Set(nodes);
        uint32_t* ids = static_cast<uint32_t*>(allocator.Allocate(sizeof(uint32_t) * nodeCount, 4));
        std::memset(ids, 0, sizeof(uint32_t) * nodeCount);
        skeleton->m_ID.Set(ids);
    }
    skeleton->m_AxesArray.Set(NewBlobArray<Axes>(allocator, axesCount));
    return skeleton;
}

void FreeSkeleton(Skeleton* skeleton, memory::Allocator& allocator)
{
    if (skeleton == nullptr)
        return;
    // The arrays go before the record, because the offsets that lead to them are stored in it.
    allocator.Deallocate(skeleton->m_AxesArray.Get());
    allocator.Deallocate(skeleton->m_ID.Get());
    allocator.Deallocate(skeleton->m_Node.Get());
    allocator.Deallocate(skeleton);
}

void CloneSkeletonInto(const Skeleton& source, Skeleton& destination)
{
    destination.m_Count = source.m_Count;
    destination.m_AxesCount = source.m_AxesCount;
    for (uint32_t i = 0; i < source.m_Count; ++i)
    {
        // Copies elements, not references, so the destination keeps its own arrays.
        destination.m_Node[i] = source.m_Node[i];
        destination.m_ID[i] = source.m_ID[i];
    }
    for (uint32_t i = 0; i < source.m_AxesCount; ++i)
        destination.m_AxesArray[i] = source.m_AxesArray[i];
}

int32_t FindNodeById(const Skeleton& skeleton, uint32_t id)
{
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
        if (skeleton.m_ID[i] == id)
            return static_cast<int32_t>(i);
    return -1;
}

// Scans b once for each node of a, so the cost grows with the product of the node counts. Ids {7,
// 9} in a and {9, 5} in b give {-1, 0}.
void IndexMapByNodeID(int32_t* out, const Skeleton& a, const Skeleton& b)
{
    for (uint32_t i = 0; i < a.m_Count; ++i)
        out[i] = FindNodeById(b, a.m_ID[i]);
}

// Clears out first, since the second loop writes only the nodes that map reaches. With three
// target nodes, map {2, -1, 2} gives {-1, -1, 2}. Entries other than -1 must be valid target
// indices, as they index out directly.
void InvertNodeMap(int32_t* out, const int32_t* map, const Skeleton& source, const Skeleton& target)
{
    for (uint32_t j = 0; j < target.m_Count; ++j)
        out[j] = -1;
    for (uint32_t i = 0; i < source.m_Count; ++i)
        if (map[i] != -1)
            out[map[i]] = static_cast<int32_t>(i);
}

bool ValidateSkeleton(const Skeleton& skeleton, const SkeletonPose* pose, const char** reason)
{
    const char* fault = nullptr;
    if (skeleton.m_Count > 0 && (skeleton.m_Node.IsNull() || skeleton.m_ID.IsNull()))
        fault = "the skeleton's node arrays are missing";
    else if (skeleton.m_AxesCount > 0 && skeleton.m_AxesArray.IsNull())
        fault = "the skeleton's axes are missing";
    for (uint32_t i = 0; fault == nullptr && i < skeleton.m_Count; ++i)
    {
        const Node& node = skeleton.m_Node[i];
        // For node 0 this admits only -1. Later nodes may also have -1, and any other parent has a
        // lower index, so a walk in index order meets parents first and cannot loop.
        if (node.m_ParentId < -1 || node.m_ParentId >= static_cast<int32_t>(i))
            fault = "a node's parent does not precede it";
        else if (node.m_AxesId < -1 ||
                 (node.m_AxesId >= 0 && static_cast<uint32_t>(node.m_AxesId) >= skeleton.m_AxesCount))
            fault = "a node's axes index is out of range";
    }
    // A longer pose passes. A pose of count 0 passes only for a skeleton without nodes, and then
    // its array may be null.
    if (fault == nullptr && pose != nullptr &&
        (pose->m_Count < skeleton.m_Count || (pose->m_Count > 0 && pose->m_X.IsNull())))
        fault = "the pose is shorter than the skeleton";
    // Written on success too, as null; otherwise it points to a string literal that the caller
    // must not free.
    if (reason != nullptr)
        *reason = fault;
    return fault == nullptr;
}
} // namespace vintral
