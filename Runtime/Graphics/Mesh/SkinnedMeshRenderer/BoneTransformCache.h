#pragma once
// The part of a skinned mesh renderer's transform hierarchy that leads to its bones, flattened
// parents-first, so bone matrices come from the hierarchy's local position/rotation/scale arrays
// without touching Transform objects. Built and freed on the main thread; read by jobs.
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstdint>

struct AnimatorSkinningJobData;
struct TransformHierarchy;

struct BoneTransformCache
{
    // Bones come from the bound animator's skeleton, not from the renderer's bone list.
    uint8_t fromAnimator;
    // No mesh, or the mesh has bone weights: the world matrix is rotation and translation only.
    uint8_t worldMatrixWithoutScale;
    // The effective bones per vertex are not 1 (sets the non-uniform-scale transform-type bit).
    uint8_t bonesPerVertexNotOne;
    uint8_t anyBoneMapped;
    uint8_t boundsFromBones;
    // The key game object's instance id: the lowest common ancestor of the root bone and the
    // bones (0 when none).
    InstanceID key;
    // The renderer's own transform.
    TransformHierarchy* hierarchy;
    uint32_t transformIndex;
    uint32_t rootBoneIndex;
    // Entries of the flattened list, entry 0 (the caller's base matrix) included.
    uint32_t transformCount;
    uint32_t boneCount;
    uint32_t boundsBoneCount;
    // Per entry: the parent's entry (0 for the hierarchy root and for entry 0) and the transform
    // slot in `hierarchy`.
    int32_t* parentEntry;
    int32_t* hierarchyIndex;
    // Per bone: its entry, 0 for a bone that did not resolve.
    int32_t* boneToEntry;
    // Per bounds bone: the entry whose matrix moves its box, and the box (centre/extent).
    int32_t* boundsBoneEntry;
    AABB* boundsBoneAABB;
    AABB rootAABB;
    // Caches from an animator: the skinning-job record (world matrices, kept and reused) that
    // writes bone k's matrix to entry k + 1. Null otherwise.
    AnimatorSkinningJobData* animatorJob;
};

// One allocation under the default label holding the header and its arrays, all zeroed; with
// room for an animator job record when asked.
BoneTransformCache* AllocateBoneTransformCache(uint32_t transformCount, uint32_t boneCount, uint32_t boundsBoneCount,
                                               bool withAnimatorJob = false);
void FreeBoneTransformCache(BoneTransformCache* cache);

// matrices[0] := base; entry k := matrices[parentEntry[k]] x TRS of its transform.
void CalculateFlattenedMatrices(const BoneTransformCache& cache, const Matrix4x4f& base, Matrix4x4f* matrices);

// Scratch for the flattened matrices: on the stack up to kStackMatrices, else temporary memory;
// 16-byte aligned.
class FlattenedMatrixScratch
{
  public:
    static constexpr uint32_t kStackMatrices = 31;
    explicit FlattenedMatrixScratch(uint32_t count);
    ~FlattenedMatrixScratch();
    FlattenedMatrixScratch(const FlattenedMatrixScratch&) = delete;
    FlattenedMatrixScratch& operator=(const FlattenedMatrixScratch&) = delete;
    Matrix4x4f* Get() { return m_Matrices; }

  private:
    alignas(16) Matrix4x4f m_Stack[kStackMatrices];
    Matrix4x4f* m_Matrices;
};
