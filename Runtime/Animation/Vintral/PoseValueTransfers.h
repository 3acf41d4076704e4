#pragma once
// Skeleton poses to and from value arrays: each node's position, rotation and scale live at the
// value indices its binding names, -1 for a part that is not bound.
#include "Runtime/Animation/Vintral/SkeletonPose.h"
#include "Runtime/Animation/Vintral/ValueArray.h"

#include <cstdint>

namespace vintral
{
struct Skeleton;

struct NodeValueBinding
{
    int32_t m_PositionIndex = -1;
    int32_t m_QuaternionIndex = -1;
    int32_t m_ScaleIndex = -1;
};

// Nodes firstNode .. nodeCount - 1, except those whose exclusion entry (when given) is not -1:
// each bound part from the values, each unbound part from the default pose's node.
void FillPoseFromValues(uint32_t nodeCount, const SkeletonPose& defaultPose, const ValueArray& values,
                        const NodeValueBinding* bindings, SkeletonPose& out, const int32_t* exclusion,
                        int32_t firstNode);
// The node and its ancestors below the stop node, ancestors first; the binding and the default
// transform are those at the node's binding index (nodeToBinding), a node without one is left
// alone. A node equal to the stop node writes nothing.
void FillPoseFromValuesAlongChain(const Skeleton& skeleton, const SkeletonPose& defaultPose, const ValueArray& values,
                                  const NodeValueBinding* bindings, const int32_t* nodeToBinding, SkeletonPose& out,
                                  int32_t node, int32_t stopNode);
// Every bound part of nodes 0 .. count - 1 into the values.
void StorePoseInValues(uint32_t count, const SkeletonPose& pose, const NodeValueBinding* bindings, ValueArray& values);
// The node and its ancestors below the stop node, as the chain fill walks them.
void StorePoseInValuesAlongChain(const Skeleton& skeleton, const SkeletonPose& pose, const NodeValueBinding* bindings,
                                 const int32_t* nodeToBinding, ValueArray& values, int32_t node, int32_t stopNode);
} // namespace vintral
