/*
 * Moves node transforms between a SkeletonPose and the position, quaternion and scale arrays of a
 * ValueArray. ReadNode and WriteNode handle one node through its binding, and Element checks each
 * index against its array. The flat functions walk a range of nodes, while the chain functions
 * pass a visitor to AlongChain, which runs from an ancestor down to the given node.
 */
#include "Runtime/Animation/Vintral/PoseValueTransfers.h"

#include "Runtime/Animation/Vintral/Skeleton.h"

namespace vintral
{
namespace
{
// Index i of a slot of count elements, or null when it is -1 or past the slot.
template <typename V> V* Element(V* values, uint32_t count, int32_t i)
{
    // With a count of 3, index 2 gives the last element and index 3 gives null. With a count of 0
    // no index passes, so the array pointer is not used.
    return i >= 0 && uint32_t(i) < count ? values + i : nullptr;
}

// The three parts are resolved separately, so a node may take its position from the values and its
// scale from the default. An index past its array falls back to the default just as -1 does.
void ReadNode(const ValueArray& values, const NodeValueBinding& binding, const xform& defaultX, xform& out)
{
    const float3* t = Element(values.m_PositionValues.Get(), values.m_PositionCount, binding.m_PositionIndex);
    const float4* q = Element(values.m_QuaternionValues.Get(), values.m_QuaternionCount, binding.m_QuaternionIndex);
    const float3* s = Element(values.m_ScaleValues.Get(), values.m_ScaleCount, binding.m_ScaleIndex);
    out.t = t != nullptr ? *t : defaultX.t;
    out.q = q != nullptr ? *q : defaultX.q;
    out.s = s != nullptr ? *s : defaultX.s;
}

void WriteNode(const xform& x, const NodeValueBinding& binding, ValueArray& values)
{
    if (float3* t = Element(values.m_PositionValues.Get(), values.m_PositionCount, binding.m_PositionIndex))
        *t = x.t;
    if (float4* q = Element(values.m_QuaternionValues.Get(), values.m_QuaternionCount, binding.m_QuaternionIndex))
        *q = x.q;
    if (float3* s = Element(values.m_ScaleValues.Get(), values.m_ScaleCount, binding.m_ScaleIndex))
        *s = x.s;
}

// visit(node, bindingIndex) for the node's ancestors below the stop node, then the node; nodes
// without a binding index are skipped. Parents come before their children in a valid skeleton,
// so the walk ends.
template <typename Visit>
void AlongChain(const Skeleton& skeleton, const int32_t* nodeToBinding, int32_t node, int32_t stopNode, Visit& visit)
{
    // The parent of a root, -1, ends the walk here. If the stop node is not on the chain, the walk
    // goes on up to the root.
    if (node < 0 || node == stopNode || uint32_t(node) >= skeleton.m_Count)
        return;
    // Recursing before the visit puts ancestors first: from node 3 with stop node 1 and parents 2
    // and 1, the visits are 2, then 3.
    AlongChain(skeleton, nodeToBinding, skeleton.m_Node[uint32_t(node)].m_ParentId, stopNode, visit);
    if (nodeToBinding[node] >= 0)
        visit(uint32_t(node), uint32_t(nodeToBinding[node]));
}
} // namespace

void FillPoseFromValues(uint32_t nodeCount, const SkeletonPose& defaultPose, const ValueArray& values,
                        const NodeValueBinding* bindings, SkeletonPose& out, const int32_t* exclusion,
                        int32_t firstNode)
{
    // A negative first node means 0. Only an exclusion entry of -1 lets a node through, so an
    // entry of 0 excludes it too, and an excluded node keeps what the output already held.
    for (uint32_t node = uint32_t(firstNode < 0 ? 0 : firstNode); node < nodeCount; ++node)
        if (exclusion == nullptr || exclusion[node] == -1)
            ReadNode(values, bindings[node], defaultPose.m_X[node], out.m_X[node]);
}

void FillPoseFromValuesAlongChain(const Skeleton& skeleton, const SkeletonPose& defaultPose, const ValueArray& values,
                                  const NodeValueBinding* bindings, const int32_t* nodeToBinding, SkeletonPose& out,
                                  int32_t node, int32_t stopNode)
{
    // Two index spaces meet here. If node 5 has binding index 2, the binding and the default come
    // from entry 2, and the result goes to node 5 of the output.
    auto visit = [&](uint32_t n, uint32_t binding)
    { ReadNode(values, bindings[binding], defaultPose.m_X[binding], out.m_X[n]); };
    AlongChain(skeleton, nodeToBinding, node, stopNode, visit);
}

// When two nodes are bound to the same value, the higher-numbered node is written last and its
// transform remains.
void StorePoseInValues(uint32_t count, const SkeletonPose& pose, const NodeValueBinding* bindings, ValueArray& values)
{
    for (uint32_t node = 0; node < count; ++node)
        WriteNode(pose.m_X[node], bindings[node], values);
}

void StorePoseInValuesAlongChain(const Skeleton& skeleton, const SkeletonPose& pose, const NodeValueBinding* bindings,
                                 const int32_t* nodeToBinding, ValueArray& values, int32_t node, int32_t stopNode)
{
    auto visit = [&](uint32_t n, uint32_t binding) { WriteNode(pose.m_X[n], bindings[binding], values); };
    AlongChain(skeleton, nodeToBinding, node, stopNode, visit);
}
} // namespace vintral
