#pragma once
// One transform per skeleton node, in local or global (skeleton) space, and its affine form for
// skinning. A pose is made for one skeleton and nothing checks that the two match: a skeleton
// from outside passes ValidateSkeleton first.
#include "Runtime/Animation/Vintral/Allocator.h"
#include "Runtime/Animation/Vintral/BlobTransfer.h"
#include "Runtime/Animation/Vintral/OffsetPtr.h"
#include "Runtime/Animation/Vintral/Xform.h"

#include <cstdint>

namespace vintral
{
struct Skeleton;

struct SkeletonPose
{
    uint32_t m_Count = 0;
    OffsetPtr<xform> m_X;

    static const char* GetTypeString() { return "SkeletonPose"; }
    template <typename T> void Transfer(T& transfer) { TransferBlobArray(transfer, "m_X", m_Count, m_X); }
};

// Rotation columns times scale (w 0), then the translation.
struct alignas(16) AffineX
{
    float4 col0{1.0f, 0.0f, 0.0f, 0.0f};
    float4 col1{0.0f, 1.0f, 0.0f, 0.0f};
    float4 col2{0.0f, 0.0f, 1.0f, 0.0f};
    float4 col3{0.0f, 0.0f, 0.0f, 0.0f};
};

struct SkeletonAffinePose
{
    uint32_t m_Count = 0;
    OffsetPtr<AffineX> m_X;
};

SkeletonPose* NewSkeletonPose(const Skeleton& skeleton, memory::Allocator& allocator);
void FreeSkeletonPose(SkeletonPose* pose, memory::Allocator& allocator);
SkeletonAffinePose* NewAffinePose(const Skeleton& skeleton, memory::Allocator& allocator);
void FreeAffinePose(SkeletonAffinePose* pose, memory::Allocator& allocator);
void PoseCopyPrefix(const SkeletonPose& source, SkeletonPose& destination);
// destination[index[i]] = source[i] for i < count.
void PoseWriteIndexed(const SkeletonPose& source, SkeletonPose& destination, uint32_t count, const int32_t* index);

void PoseLocalToWorld(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global);
void AffineLocalToWorld(const Skeleton& skeleton, const SkeletonAffinePose& local, SkeletonAffinePose& global);
void PoseToAffine(const SkeletonPose& pose, SkeletonAffinePose& affine);
// Recomputes the globals from the stop node down to the node (the stop node from its parent's
// current global).
void PoseLocalToWorldPath(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t node,
                          int32_t stopNode);
// Recomputes the locals from the node up to and including the stop node.
void PoseWorldToLocalPath(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t node,
                          int32_t stopNode);
void PoseRotationLocalToWorldPath(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                                  int32_t node, int32_t stopNode);
void PoseRotationWorldToLocalPath(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                                  int32_t node, int32_t stopNode);
// The global rotation from local rotations only, mirrored by the signs of the ancestors' scales.
float4 NodeWorldRotation(const Skeleton& skeleton, const SkeletonPose& local, int32_t node);
} // namespace vintral
