#pragma once
// What a sprite needs to be drawn: its texture (and optional alpha texture), its rectangle inside
// the texture, the atlas placement values and its mesh. The mesh lives in a reference-counted
// SharedMeshData that copies of the record share until a transfer writes into one of them.
// Serialized as "SpriteRenderData" version 2; version-1 records (loose vertices and 16-bit
// indices) are upgraded on read (SpriteRenderDataTransfer.h). Main thread.
#include "Runtime/GfxDevice/SharedGfxData.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstdint>

struct SpriteRenderData
{
    SpriteRenderData();
    // The copy shares the source's mesh block.
    SpriteRenderData(const SpriteRenderData& source);
    SpriteRenderData& operator=(const SpriteRenderData&) = delete;
    ~SpriteRenderData();

    // Copy-on-write: a private deep copy of the mesh block when another record shares it.
    void UnshareData();
    // Sprite index data that addresses a vertex at or past the vertex count, or a sub-mesh range
    // outside the index buffer, is refused: the mesh block is emptied and false returned.
    bool ValidateMesh();
    // Copies the values an atlas supplies: the references through downscaleMultiplier.
    void CopyPlacementFrom(const SpriteRenderData& source);

    const SharedMeshData& GetMesh() const { return *meshData; }
    SharedMeshData& GetWritableMesh() { return *meshData; }

    static const char* GetTypeString() { return "SpriteRenderData"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);

    InstanceID texture = kInstanceIDNone;
    InstanceID alphaTexture = kInstanceIDNone;
    Rectf textureRect{0, 0, 0, 0};
    Vector2f textureRectOffset{0, 0};
    Vector2f atlasRectOffset{-1, -1};
    Vector4f uvTransform{1, 0, 1, 0};
    float downscaleMultiplier = 1.0f;
    uint32_t settingsRaw = 0;
    SharedMeshData* meshData;
    bool isRefreshNeeded = true;
    bool isAtlasRefreshNeeded = true;
};

// A new, empty mesh block of the sprite memory label with one reference.
SharedMeshData* CreateSpriteMeshData();
// Gives the vertex data exactly the position and first texture-coordinate channels for count
// vertices (channel data kept where it stays), in the sprite mesh's single-stream layout.
void ResizeSpriteMeshVertices(SharedMeshData& mesh, uint32_t vertexCount);
// Sizes the 16-bit index buffer to count indices.
void ResizeSpriteMeshIndices(SharedMeshData& mesh, uint32_t indexCount);
