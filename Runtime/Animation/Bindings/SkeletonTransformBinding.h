#pragma once
// The transforms a humanoid Animator writes its skeleton pose to: one per avatar skeleton node
// that the human's bones need (the first human bone with its ancestors, then every human bone),
// found below the bind root by path hash. Each bound transform is followed, so a destroyed one
// is cleared and skipped by later writes. Built and destroyed on the main thread; written by the
// Animator's write job of the transforms' hierarchy.
#include "Runtime/Animation/Vintral/Allocator.h"

#include <cstdint>

class Transform;
namespace vintral
{
struct AvatarConstant;
struct SkeletonPose;
} // namespace vintral

// A transform that an Animator without its own transform hierarchy writes: its skeleton node's
// pose relative to the Animator's transform.
struct ExposedTransform
{
    // Null after its destruction.
    Transform* transform;
    // The position of its name among the avatar's skeleton name ids.
    int32_t nameIndex;
    int32_t skeletonIndex;
};

struct SkeletonTransformBinding
{
    uint64_t nodeCount;
    // One per avatar skeleton node; null where unbound.
    Transform** nodeTransforms;
    // The root transform's game object, 0 without one.
    int32_t rootObjectId;
    // The exposed variant's transforms, in depth-first order; none in the skeleton variant.
    uint64_t exposedCount;
    ExposedTransform* exposed;
    // The bound transforms' local positions and rotations when the binding was built.
    vintral::SkeletonPose* skeletonPose;
};

// Null when the allocator fails. A generic avatar, or one without skeleton, binds no node.
SkeletonTransformBinding* BuildSkeletonTransformBinding(Transform& root, const vintral::AvatarConstant& avatar,
                                                        vintral::memory::Allocator& allocator);
// The optimised hierarchy's variant: no nodes and no pose; every transform below the root, in its
// transform hierarchy, whose path hash is one of the avatar's skeleton name ids naming a skeleton
// node is exposed. Null when the allocator fails.
SkeletonTransformBinding* BuildExposedTransformBinding(Transform& root, const vintral::AvatarConstant& avatar,
                                                       vintral::memory::Allocator& allocator);
// Stops following the transforms and frees the record (either variant); null does nothing.
void DestroySkeletonTransformBinding(SkeletonTransformBinding* binding, vintral::memory::Allocator& allocator);
// From node `first` on, every bound node's transform takes the pose's local position and
// normalised rotation, marked for `changeMask` where a value changed.
void WriteSkeletonPose(const SkeletonTransformBinding& binding, const vintral::SkeletonPose& pose, uint32_t first,
                       uint64_t changeMask);
