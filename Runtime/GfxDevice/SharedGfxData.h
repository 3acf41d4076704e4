#pragma once
// Reference-counted blocks the render code shares with the device; the last release destroys the
// block and frees it under its own label. Any thread.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Math/Matrix4x4.h"

#include <atomic>
#include <cstdint>

struct SharedGfxData
{
    explicit SharedGfxData(MemLabelId inLabel) : label(inLabel) {}
    virtual ~SharedGfxData() = default;
    SharedGfxData(const SharedGfxData&) = delete;
    SharedGfxData& operator=(const SharedGfxData&) = delete;

    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }

    MemLabelId label;
    std::atomic<int32_t> refCount{1};
};

// Drops one reference; at zero (after a full barrier) destroys and frees the block.
void ReleaseSharedGfxData(SharedGfxData* data);

struct SharedMeshData : SharedGfxData
{
    using SharedGfxData::SharedGfxData;
};

struct SharedTextureData : SharedGfxData
{
    using SharedGfxData::SharedGfxData;
};

// A skinning job's record: the bone matrices its job wrote, behind the job's fence.
struct SkinMeshInfo : SharedGfxData
{
    using SharedGfxData::SharedGfxData;

    JobFence fence;
    uint32_t boneCount = 0;
    const Matrix4x4f* boneMatrices = nullptr;
};

inline void ReleaseSkinMeshInfo(SkinMeshInfo* skin) { ReleaseSharedGfxData(skin); }
