#pragma once
// The per-deformation skinning record that the skinned mesh renderer fills, the device's geometry
// job or GPU skinning reads, and the last holder frees. Header, bone matrices and blend weights
// share one 64-byte-aligned allocation; the reference count is atomic, so any thread may release.
#include "Runtime/GfxDevice/GeometryJobOutput.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Math/Matrix4x4.h"

#include <atomic>
#include <cstdint>

struct BlendShapeData;
struct SharedMeshData;
class GfxBuffer;

struct SkinMeshInfo
{
    // First, so the record is the geometry job's output: the device sets the mapped vertex range
    // in it before the deformation runs.
    GeometryJobOutput geometryOutput = {};
    // 1, 2 or 4; the skin stream holds one int32 index, BoneWeights2 or BoneWeights4 per vertex.
    int32_t bonesPerVertex = 0;
    const void* skinStream = nullptr;
    int32_t boneCount = 0;

    const void* sourceVertices = nullptr;
    void* outputVertices = nullptr;
    int32_t sourceStride = 0;
    int32_t outputStride = 0;
    int32_t normalOffset = 0;
    int32_t tangentOffset = 0;
    bool hasNormals = false;
    bool hasTangents = false;
    int32_t vertexCount = 0;

    // max(boneCount, 1) matrices inside the allocation, 64-byte aligned.
    Matrix4x4f* boneMatrices = nullptr;
    // One weight per active blend-shape channel inside the allocation; null without channels.
    float* blendWeights = nullptr;
    int32_t blendShapeCount = 0;
    const BlendShapeData* blendShapes = nullptr;

    // The job that writes the bone matrices; completed before they are read.
    JobFence fence;
    bool releaseWhenDone = true;
    bool skinOnGPU = false;
    GfxBuffer* gpuSkinBuffer = nullptr;
    // One reference that keeps the source vertices alive.
    SharedMeshData* sharedMeshData = nullptr;

    std::atomic<int32_t> refCount{1};

    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
};

constexpr size_t kSkinMeshInfoHeaderSize = 192;
static_assert(sizeof(SkinMeshInfo) <= kSkinMeshInfoHeaderSize);

// One allocation under the temporary-job label with a zeroed header, the matrix and weight
// pointers set, the release flag and the reference count at 1.
SkinMeshInfo* CreateSkinMeshInfo(int32_t boneCount, int32_t blendShapeCount);

// Null is ignored. The last release completes the bone-matrix fence, drops the mesh data
// reference and frees the allocation.
void ReleaseSkinMeshInfo(SkinMeshInfo* info);
