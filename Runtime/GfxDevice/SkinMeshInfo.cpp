/*
 * Creates and releases pose records that are a single allocation: header, bone matrices, then
 * blend weights.
 */
#include "Runtime/GfxDevice/SkinMeshInfo.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/SharedGfxData.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <new>

namespace
{
constexpr size_t kSkinMeshInfoAlignment = 64;
constexpr size_t kSkinBoneMatrixBytes = sizeof(Matrix4x4f);
// With the block itself aligned, this puts the first matrix on a 64-byte boundary too.
static_assert(kSkinMeshInfoHeaderSize % kSkinMeshInfoAlignment == 0);
} // namespace

SkinMeshInfo* CreateSkinMeshInfo(int32_t boneCount, int32_t blendShapeCount)
{
    const size_t matrixCount = static_cast<size_t>(std::max(boneCount, 1));
    const size_t weightCount = static_cast<size_t>(std::max(blendShapeCount, 0));
    // 30 bones and 3 blend shapes add 1920 + 12 bytes to the header.
    const size_t size = kSkinMeshInfoHeaderSize + matrixCount * kSkinBoneMatrixBytes + weightCount * sizeof(float);
    auto* block = static_cast<uint8_t*>(VORUN_MALLOC_ALIGNED(kMemTempJobAlloc, size, kSkinMeshInfoAlignment));
    // Only the header is cleared; the caller must write the matrices and weights.
    std::fill(block, block + kSkinMeshInfoHeaderSize, uint8_t(0));
    auto* info = new (block) SkinMeshInfo();
    uint8_t* matrices = block + kSkinMeshInfoHeaderSize;
    if (reinterpret_cast<uintptr_t>(matrices) % kSkinMeshInfoAlignment != 0)
        ErrorString("cachedPose should be 64-byte aligned");
    info->boneMatrices = reinterpret_cast<Matrix4x4f*>(matrices);
    if (weightCount != 0)
        info->blendWeights = reinterpret_cast<float*>(matrices + matrixCount * kSkinBoneMatrixBytes);
    return info;
}

void ReleaseSkinMeshInfo(SkinMeshInfo* info)
{
    if (info == nullptr || info->refCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // Completed before anything is freed, so work behind the fence cannot outlast the mesh data or
    // the pose.
    if (!info->fence.IsEmpty())
        CompleteFence(info->fence);
    if (info->sharedMeshData != nullptr)
        ReleaseSharedMeshData(info->sharedMeshData);
    // The record was built by placement new, so it is destroyed by hand before its raw block is
    // freed.
    info->~SkinMeshInfo();
    VORUN_FREE(kMemTempJobAlloc, info);
}
