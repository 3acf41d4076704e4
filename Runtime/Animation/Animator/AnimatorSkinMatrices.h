#pragma once
// The matrix step of the skinning job for animators without bone transforms: turns the
// animator's global skeleton pose into the record's output matrices. Runs on a job worker after
// the animator's fence; reads the pose and the mesh's bind poses, writes only the output.
#include "Runtime/Animation/Vintral/Float4.h"

struct AnimatorSkinningJobData;
namespace vintral
{
struct SkeletonPose;
}

// Without a pose every output is identity (the mesh shows its bind pose). Otherwise output i is
// the pose matrix of skeleton node skeletonIndices[i]: as it is for world matrices, else under the
// inverse of the root bone (rotation and position, scale ignored) and then the bind pose i. The
// bottom row of every output is (0, 0, 0, 1). A misaligned output is written all the same, with
// one error per call.
void WriteAnimatorSkinMatrices(const AnimatorSkinningJobData& record, const vintral::SkeletonPose* globalPose,
                               const vintral::float4& rootRotation, const vintral::float4& rootPosition);
