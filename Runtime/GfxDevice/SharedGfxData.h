#pragma once
// Reference-counted blocks the render code shares with the device; the last release destroys the
// block and frees it under its own label. Any thread.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Graphics/Formats/BoneWeights.h"
#include "Runtime/Graphics/Formats/TextureFormat.h"
#include "Runtime/Graphics/Mesh/VertexData/SubMesh.h"
#include "Runtime/Graphics/Mesh/VertexData/VertexData.h"
#include "Runtime/Image/ImageReference.h"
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

// The CPU pixels of a texture: imageCount images of imageSize bytes each (a mip chain), back to
// back. The texture holds one reference, in-flight uploads more; a texture about to change the
// pixels copies a record another holder can see first.
struct SharedTextureData : SharedGfxData
{
    enum Options : uint32_t
    {
        kFillWithCD = 1u << 0,
        kAllocate = 1u << 8,
    };

    explicit SharedTextureData(MemLabelId inLabel) : SharedGfxData(inLabel), data(inLabel) {}
    // With kAllocate the bytes are imageSize x imageCount plus one uncompressed pixel of slack;
    // with kFillWithCD as well they are all 0xCD.
    SharedTextureData(MemLabelId inLabel, int32_t width, int32_t height, TextureFormat format, int64_t imageSize,
                      int32_t imageCount, int32_t mipCount, uint32_t options);
    // A deep copy under the given label with one reference.
    SharedTextureData(MemLabelId inLabel, const SharedTextureData& source);

    // The view of one mip of one image; false for block-compressed formats and without bytes.
    bool GetImage(int32_t image, int32_t mip, ImageReference& out) const;
    bool EqualLayout(const SharedTextureData& other) const;
    // Frees owned bytes and refers to [begin, end) without owning it.
    void AdoptExternalBytes(uint8_t* begin, uint8_t* end);
    // An empty record under the label; the caller sets the format.
    void InitPixelBuffer(MemLabelId inLabel);
    uint8_t* GetImageData(int32_t image) { return data.data() + image * imageSize; }
    const uint8_t* GetImageData(int32_t image) const { return data.data() + image * imageSize; }

    dynamic_array<uint8_t> data;
    int32_t width = 0;
    int32_t height = 0;
    TextureFormat format = kTexFormatARGB32;
    int64_t imageSize = 0;
    int32_t imageCount = 0;
    int32_t mipCount = 0;
};
