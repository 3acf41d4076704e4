/*
 * Builds, shares, resizes and checks the mesh block behind a sprite's render record. Copies of a
 * record point at one block and hold a reference each; UnshareData gives a record its own block
 * before its mesh is written. The resize helpers shape the buffers but leave the filling to their
 * callers, and ValidateMesh runs last, once indices, vertices and sub-meshes are all in place.
 */
#include "Runtime/Graphics/Sprites/SpriteRenderData.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Graphics/Mesh/VertexData/VertexChannelFormats.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

namespace
{
constexpr uint32_t kSpriteVertexChannels = (1u << kVertexChannelPosition) | (1u << kVertexChannelTexCoord0);

// Empties the contents but keeps the block, so meshData and references to the mesh stay valid.
void EmptyMesh(SharedMeshData& mesh)
{
    mesh.vertexData.Clear();
    mesh.indexBuffer.clear_dealloc();
    mesh.subMeshes.clear();
    mesh.bindPose.clear_dealloc();
    mesh.skin.clear_dealloc();
}
} // namespace

SharedMeshData* CreateSpriteMeshData()
{
    SharedMeshData* mesh = VORUN_NEW(SharedMeshData, kMemSprites)(kMemSprites);
    return mesh;
}

void ResizeSpriteMeshVertices(SharedMeshData& mesh, uint32_t vertexCount)
{
    const VertexStreamMasks streams{kSpriteVertexChannels, 0, 0, 0};
    const uint32_t current = mesh.vertexData.GetChannelMask();
    // Adds only the channels that are missing and drops only the surplus ones: a mesh with
    // position and colour gains texture coordinates and loses colour.
    mesh.vertexData.Resize(vertexCount, kSpriteVertexChannels & ~current, current & ~kSpriteVertexChannels, streams,
                           kDefaultVertexChannelFormats);
}

void ResizeSpriteMeshIndices(SharedMeshData& mesh, uint32_t indexCount)
{
    // The buffer counts bytes, so 6 indices take 12; new bytes are uninitialized until the caller
    // fills them.
    mesh.indexBuffer.resize_uninitialized(static_cast<size_t>(indexCount) * sizeof(uint16_t));
}

SpriteRenderData::SpriteRenderData() : meshData(CreateSpriteMeshData()) {}

SpriteRenderData::SpriteRenderData(const SpriteRenderData& source)
    : texture(source.texture), alphaTexture(source.alphaTexture), textureRect(source.textureRect),
      textureRectOffset(source.textureRectOffset), atlasRectOffset(source.atlasRectOffset),
      uvTransform(source.uvTransform), downscaleMultiplier(source.downscaleMultiplier), settingsRaw(source.settingsRaw),
      meshData(source.meshData), isRefreshNeeded(source.isRefreshNeeded),
      isAtlasRefreshNeeded(source.isAtlasRefreshNeeded)
{
    meshData->AddRef();
}

SpriteRenderData::~SpriteRenderData() { ReleaseSharedMeshData(meshData); }

void SpriteRenderData::UnshareData()
{
    if (meshData == nullptr || meshData->refCount.load(std::memory_order_acquire) == 1)
        return;
    // The copy is made before the release, while this record's reference still keeps the source
    // block alive.
    SharedMeshData* copy = VORUN_NEW(SharedMeshData, kMemSprites)(kMemSprites, *meshData);
    ReleaseSharedMeshData(meshData);
    meshData = copy;
}

// The mesh pointer and both refresh flags stay as they are.
void SpriteRenderData::CopyPlacementFrom(const SpriteRenderData& source)
{
    texture = source.texture;
    alphaTexture = source.alphaTexture;
    textureRect = source.textureRect;
    textureRectOffset = source.textureRectOffset;
    atlasRectOffset = source.atlasRectOffset;
    uvTransform = source.uvTransform;
    downscaleMultiplier = source.downscaleMultiplier;
    settingsRaw = source.settingsRaw;
}

bool SpriteRenderData::ValidateMesh()
{
    SharedMeshData& mesh = *meshData;
    const uint64_t indexBytes = mesh.indexBuffer.size();
    const uint32_t vertexCount = mesh.vertexData.GetVertexCount();
    bool valid = indexBytes % sizeof(uint16_t) == 0;
    for (const SubMesh& subMesh : mesh.subMeshes)
    {
        // Summed in 64 bits: firstByte 0xFFFFFFFE with 2 indices would wrap to 2 in 32 bits and
        // pass.
        const uint64_t end = uint64_t(subMesh.firstByte) + uint64_t(subMesh.indexCount) * sizeof(uint16_t);
        valid = valid && end <= indexBytes;
    }
    const size_t indexCount = static_cast<size_t>(indexBytes / sizeof(uint16_t));
    for (size_t i = 0; valid && i < indexCount; ++i)
    {
        uint16_t index;
        // The buffer is raw bytes, so each index is copied out rather than read through a cast
        // pointer.
        std::memcpy(&index, mesh.indexBuffer.data() + i * sizeof(uint16_t), sizeof(index));
        valid = index < vertexCount;
    }
    if (valid)
        return true;
    ErrorString("Sprite mesh data refers to indices or vertices it does not hold; the sprite mesh is left empty.");
    EmptyMesh(mesh);
    return false;
}
