#pragma once
// The skinned renderer's records for the animation module's skinning job, filled from its
// animator binding.
#include "Runtime/Graphics/Mesh/AnimatorSkinningJobData.h"

#include <cstdint>

class Matrix4x4f;
class SkinnedMeshRenderer;

// Fills the record from the renderer's animator binding, binding lazily; output null. False when
// there is no binding or no skinning job function.
bool FillAnimatorSkinningJobData(SkinnedMeshRenderer& renderer, AnimatorSkinningJobData& record, int32_t boneCount,
                                 bool takeMeshReference, bool worldMatrices, bool releaseAfterRun);
// A record for one run of the job, which frees it; null when it cannot be filled.
AnimatorSkinningJobData* CreateAnimatorSkinningJobData(SkinnedMeshRenderer& renderer, Matrix4x4f* output,
                                                       int32_t boneCount, bool takeMeshReference, bool worldMatrices);
// Frees a record from CreateAnimatorSkinningJobData that was never run, with its mesh reference.
void FreeAnimatorSkinningJobData(AnimatorSkinningJobData* record);
