/*
 * Runs one skinning record from start to end: it fetches the pose from the Animator, has the
 * matrices written, hands the pose back and, if the record asks for it, releases the mesh and the
 * record.
 */
#include "Runtime/Animation/Animator/AnimatorSkinningJobRun.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorSkinMatrices.h"
#include "Runtime/GfxDevice/SharedGfxData.h"
#include "Runtime/Graphics/Mesh/AnimatorSkinningJobData.h"

void RunAnimatorSkinningJob(void* data)
{
    auto* record = static_cast<AnimatorSkinningJobData*>(data);
    // The renderer bound the record to an Animator, which outlives the jobs chained on its fence.
    const auto* animator = static_cast<const Animator*>(record->animator);
    // These values matter only with a pose; without one the matrix step returns before it reads
    // the root.
    vintral::float4 rootRotation = vintral::kQuaternionIdentity;
    vintral::float4 rootPosition;
    const TransformAccess& transform = record->animatorTransform;
    const vintral::SkeletonPose* pose =
        animator != nullptr && transform.hierarchy != nullptr
            ? animator->GetSkinningPose(int32_t(record->rootSkeletonIndex), *transform.hierarchy, transform.index,
                                        rootRotation, rootPosition)
            : nullptr;
    WriteAnimatorSkinMatrices(*record, pose, rootRotation, rootPosition);
    // The pose must outlive the matrix step, which reads its nodes. The Animator decides whether
    // there is anything to free.
    if (animator != nullptr)
        animator->FreeSkinningPose(pose);
    // A record that is not marked keeps its mesh reference and its memory after the job.
    if (record->releaseAfterRun == 0)
        return;
    // The mesh pointer is read out of the record, so it has to be released before the record is
    // freed.
    if (record->sharedMeshData != nullptr)
        ReleaseSharedMeshData(record->sharedMeshData);
    VORUN_FREE(kMemTempJobAlloc, record);
}
