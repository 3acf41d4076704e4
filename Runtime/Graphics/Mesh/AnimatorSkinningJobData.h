#pragma once
// The record a skinned renderer without bones hands to the animation module's skinning job: the
// animator whose evaluated skeleton drives the mesh, the renderer's mapping of bones to skeleton
// transforms, and where the matrices go.
#include "Runtime/BaseClasses/Transform/TransformHierarchy.h"

#include <cstdint>

class Matrix4x4f;
struct SharedMeshData;
namespace Vorun
{
class Component;
}

// Allocated under the temporary-job label, 16-byte aligned.
struct AnimatorSkinningJobData
{
    Vorun::Component* animator;
    // The renderer's skeleton indices, one per bone.
    const int16_t* skeletonIndices;
    uint32_t rootSkeletonIndex;
    int32_t boneCount;
    // One reference when the record was asked to take it, else null.
    SharedMeshData* sharedMeshData;
    // 1: bone world matrices (bounds and matrix queries); 0: skin matrices (skinning).
    uint8_t worldMatrices;
    TransformAccess animatorTransform;
    // 1 when the job drops the mesh reference and frees the record after running; 0 in copies
    // that their owner keeps and reuses.
    uint8_t releaseAfterRun;
    Matrix4x4f* output;

    // Logs "Skin matrices must be 16-byte aligned" for a misaligned pointer and stores it anyway.
    void SetOutput(Matrix4x4f* matrices);
};
static_assert(sizeof(AnimatorSkinningJobData) == 72, "the animation module reads this layout");
