#pragma once
// Reference-counted blocks the render code shares with the device; the last release destroys the
// block and frees it under its own label. Any thread.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Graphics/Mesh/BoneWeights.h"
#include "Runtime/Graphics/Mesh/SubMesh.h"
#include "Runtime/Graphics/Mesh/VertexData.h"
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

// The geometry of a mesh. The mesh holds one reference; render jobs, skinning jobs and the device
// take more while they read it, so the main thread copies the record before it changes one that
// another holder can see. Index bytes, bind poses, skin and the derived caches live under the
// vertex-data label, the sub-meshes under the record's own.
struct SharedMeshData : SharedGfxData
{
    explicit SharedMeshData(MemLabelId inLabel) : SharedGfxData(inLabel), subMeshes(inLabel)
    {
        vertexData.SetOwnerLabel(inLabel);
    }
    // A deep copy under the given label with one reference.
    SharedMeshData(MemLabelId inLabel, const SharedMeshData& source)
        : SharedGfxData(inLabel), vertexData(source.vertexData), indexBuffer(source.indexBuffer),
          subMeshes(source.subMeshes), bindPose(source.bindPose), skin(source.skin),
          twoBoneWeights(source.twoBoneWeights), oneBoneIndices(source.oneBoneIndices), indexFormat(source.indexFormat)
    {
    }

    VertexData vertexData;
    dynamic_array<uint8_t> indexBuffer{kMemVertexData};
    dynamic_array<SubMesh> subMeshes;
    dynamic_array<Matrix4x4f> bindPose{kMemVertexData};
    dynamic_array<BoneWeights4> skin{kMemVertexData};
    dynamic_array<BoneWeights2> twoBoneWeights{kMemVertexData};
    dynamic_array<int32_t> oneBoneIndices{kMemVertexData};
    // 0: 16-bit indices, 1: 32-bit indices.
    int32_t indexFormat = 0;
};

inline void ReleaseSharedMeshData(SharedMeshData* data) { ReleaseSharedGfxData(data); }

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
