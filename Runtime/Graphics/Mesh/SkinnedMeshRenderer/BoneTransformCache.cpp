/*
 * Allocates the flattened description of a bone hierarchy as one block and turns it into matrices.
 * The caller fills in the counts, the hierarchy and the index lists after allocation;
 * CalculateFlattenedMatrices then walks the entries in order, and FlattenedMatrixScratch can
 * provide the array for the results.
 */
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer/BoneTransformCache.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchy.h"
#include "Runtime/Graphics/Mesh/AnimatorSkinningJobData.h"

#include <cstring>

namespace
{
// The alignment must be a power of two: 20 aligned to 16 gives 32, and 16 stays 16.
size_t AlignUp(size_t value, size_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }
} // namespace

BoneTransformCache* AllocateBoneTransformCache(uint32_t transformCount, uint32_t boneCount, uint32_t boundsBoneCount,
                                               bool withAnimatorJob)
{
    const size_t header = AlignUp(sizeof(BoneTransformCache), 16);
    const size_t job = withAnimatorJob ? AlignUp(sizeof(AnimatorSkinningJobData), 16) : 0;
    const size_t boxes = AlignUp(sizeof(AABB) * boundsBoneCount, 16);
    // Four integer lists share the tail. With 3 transforms, 2 bones and 1 bounds bone that is 9
    // integers, the lists starting at 0, 3, 6 and 8.
    const size_t lists = sizeof(int32_t) * (size_t(transformCount) * 2 + boneCount + boundsBoneCount);
    const size_t size = header + job + boxes + lists;
    auto* block = static_cast<char*>(VORUN_MALLOC_ALIGNED(kMemDefault, size, 16));
    std::memset(block, 0, size);
    auto* cache = reinterpret_cast<BoneTransformCache*>(block);
    cache->animatorJob = withAnimatorJob ? reinterpret_cast<AnimatorSkinningJobData*>(block + header) : nullptr;
    cache->boundsBoneAABB = reinterpret_cast<AABB*>(block + header + job);
    auto* words = reinterpret_cast<int32_t*>(block + header + job + boxes);
    cache->parentEntry = words;
    cache->hierarchyIndex = words + transformCount;
    cache->boneToEntry = words + size_t(transformCount) * 2;
    cache->boundsBoneEntry = cache->boneToEntry + boneCount;
    return cache;
}

void FreeBoneTransformCache(BoneTransformCache* cache)
{
    // The lists and boxes lie inside the same block, so one free releases everything.
    if (cache != nullptr)
        VORUN_FREE(kMemDefault, cache);
}

void CalculateFlattenedMatrices(const BoneTransformCache& cache, const Matrix4x4f& base, Matrix4x4f* matrices)
{
    matrices[0] = base;
    const TransformTRS* trs = cache.hierarchy->trs;
    // Each parent must come before its children, as its matrix is read here already finished.
    // Entry 0 is the base, so its own local transform is not applied.
    for (uint32_t k = 1; k < cache.transformCount; ++k)
    {
        const TransformTRS& level = trs[cache.hierarchyIndex[k]];
        Matrix4x4f local;
        local.SetTRS(level.localPosition, level.localRotation, level.localScale);
        MultiplyMatrices3x4(matrices[cache.parentEntry[k]], local, matrices[k]);
    }
}

FlattenedMatrixScratch::FlattenedMatrixScratch(uint32_t count) : m_Matrices(m_Stack)
{
    if (count > kStackMatrices)
        m_Matrices = static_cast<Matrix4x4f*>(VORUN_MALLOC_ALIGNED(kMemTempAlloc, sizeof(Matrix4x4f) * count, 16));
}

FlattenedMatrixScratch::~FlattenedMatrixScratch()
{
    // The pointer still aims at the member array unless the constructor allocated.
    if (m_Matrices != m_Stack)
        VORUN_FREE(kMemTempAlloc, m_Matrices);
}
