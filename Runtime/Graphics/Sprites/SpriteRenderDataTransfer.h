/*
 * Moves a sprite render record through a transfer: the texture references first, then the mesh
 * block, then the placement values, in an order that is the stored format. A remapping pass stops
 * after the references, and a type-tree build leaves the block shared. The checked read picks
 * between the version-2 fields and UpgradeVersion1, and also corrects byte order. Reads finish
 * with ValidateMesh, when the whole block is present.
 */
#pragma once
// The serialized form of SpriteRenderData, version 2: the two texture references, the mesh block
// (sub-meshes, index bytes, vertex data, bind poses, skin) and the placement values. The checked
// read also takes version 1, whose loose "vertices" and "indices" become a one-sub-mesh block.
// Every read makes the mesh block private first and refuses index data outside the block.
#include "Runtime/Graphics/Mesh/MeshTransferTraits.h"
#include "Runtime/Graphics/Mesh/VertexDataTransfer.h"
#include "Runtime/Graphics/Sprites/SpriteRenderData.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeCheckedRead.h"

#include <cstring>
#include <type_traits>
#include <utility>

namespace SpriteRenderDataDetail
{
// The vertex record of version-1 data.
struct SpriteVertex
{
    Vector3f pos{0, 0, 0};
    // Stays zero when the stored vertex is not version 1, since uv is then not read.
    Vector2f uv{0, 0};

    static const char* GetTypeString() { return "SpriteVertex"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer("pos", pos);
        if constexpr (std::is_same_v<TransferFunction, TypeTreeCheckedRead>)
        {
            // The other transfers see only pos; uv exists just for reading version-1 vertices.
            if (transfer.StoredVersionEquals(1))
                transfer.Transfer("uv", uv);
        }
    }
};

// Version 1: the loose arrays replace the mesh block when both hold something.
inline void UpgradeVersion1(SpriteRenderData& data, TypeTreeCheckedRead& transfer)
{
    dynamic_array<SpriteVertex> vertices(kMemTempAlloc);
    dynamic_array<uint16_t> indices(kMemTempAlloc);
    transfer.Transfer("vertices", vertices);
    transfer.Transfer("indices", indices);
    // Also taken when a field is absent, since the arrays start empty; the mesh then keeps what it
    // held.
    if (vertices.empty() || indices.empty())
        return;
    // Safe to write without affecting other records only because Transfer has already unshared the
    // block.
    SharedMeshData& mesh = data.GetWritableMesh();
    const uint32_t vertexCount = static_cast<uint32_t>(vertices.size());
    const uint32_t indexCount = static_cast<uint32_t>(indices.size());
    ResizeSpriteMeshIndices(mesh, indexCount);
    std::memcpy(mesh.indexBuffer.data(), indices.data(), indexCount * sizeof(uint16_t));
    // The iterators below are made after this call, because resizing can move the vertex storage
    // they point into.
    ResizeSpriteMeshVertices(mesh, vertexCount);
    const StrideIterator positions = mesh.vertexData.MakeStrideIterator(kVertexChannelPosition);
    const StrideIterator uvs = mesh.vertexData.MakeStrideIterator(kVertexChannelTexCoord0);
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        // Position and uv are interleaved in one stream, so each is copied on its own, stepping by
        // the stride.
        std::memcpy(positions.pointer + v * positions.stride, &vertices[v].pos, sizeof(Vector3f));
        std::memcpy(uvs.pointer + v * uvs.stride, &vertices[v].uv, sizeof(Vector2f));
    }
    mesh.subMeshes.clear();
    SubMesh subMesh;
    subMesh.firstByte = 0;
    subMesh.indexCount = indexCount;
    subMesh.topology = 0;
    subMesh.baseVertex = 0;
    subMesh.firstVertex = 0;
    subMesh.vertexCount = vertexCount;
    subMesh.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    // One sub-mesh covers the whole buffer; for a quad that is 6 indices over 4 vertices.
    mesh.subMeshes.push_back(subMesh);
}
} // namespace SpriteRenderDataDetail

template <typename TransferFunction> void SpriteRenderData::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.TransferObjectReference("texture", "PPtr<Texture2D>", texture);
    transfer.TransferObjectReference("alphaTexture", "PPtr<Texture2D>", alphaTexture);
    if constexpr (TransferFunction::IsRemapping())
    {
        // The mesh block holds no references.
        return;
    }
    else
    {
        // Must come before the mesh reference is taken, because unsharing can replace meshData.
        if constexpr (!TransferFunction::IsBuildingTypeTree())
            UnshareData();
        SharedMeshData& mesh = *meshData;
        bool version2 = true;
        if constexpr (std::is_same_v<TransferFunction, TypeTreeCheckedRead>)
        {
            const bool hasSubMeshes = transfer.Transfer("m_SubMeshes", mesh.subMeshes, 1);
            // Anything stored above version 1 takes the version-2 path, and so does a version-1
            // record in which sub-meshes were found.
            version2 = !transfer.StoredVersionAtMost(1) || hasSubMeshes;
        }
        else
        {
            transfer.Transfer("m_SubMeshes", mesh.subMeshes, 1);
        }
        transfer.Align();
        if (version2)
        {
            transfer.Transfer("m_IndexBuffer", mesh.indexBuffer, 1);
            transfer.Align();
            transfer.Transfer("m_VertexData", mesh.vertexData, 1);
            if constexpr (std::is_same_v<TransferFunction, TypeTreeCheckedRead>)
            {
                if (transfer.SwapsEndian())
                {
                    // The indices travel as plain bytes, so the transfer cannot swap them as
                    // 16-bit values: the bytes 00 01 become 01 00 here. The bound i + 1 leaves an
                    // odd last byte alone, and ValidateMesh then refuses that buffer.
                    for (size_t i = 0; i + 1 < mesh.indexBuffer.size(); i += 2)
                        std::swap(mesh.indexBuffer[i], mesh.indexBuffer[i + 1]);
                    mesh.vertexData.SwapEndianness();
                }
            }
            transfer.Transfer("m_Bindpose", mesh.bindPose, 1);
            transfer.Align();
            transfer.Transfer("m_SourceSkin", mesh.skin, 1);
            transfer.Align();
        }
        else if constexpr (std::is_same_v<TransferFunction, TypeTreeCheckedRead>)
        {
            // Reads its arrays at the place where version 2 has the rest of the block, before the
            // placement values.
            SpriteRenderDataDetail::UpgradeVersion1(*this, transfer);
        }
        transfer.Align();
        transfer.Transfer("textureRect", textureRect);
        transfer.Transfer("textureRectOffset", textureRectOffset);
        transfer.Transfer("atlasRectOffset", atlasRectOffset);
        transfer.Transfer("settingsRaw", settingsRaw);
        transfer.Transfer("uvTransform", uvTransform);
        transfer.Transfer("downscaleMultiplier", downscaleMultiplier);
        if constexpr (TransferFunction::IsReading())
        {
            // The format is not stored; sprite indices are 16-bit, and the sprite draw skips a
            // mesh with another value here.
            mesh.indexFormat = 0;
            // Runs after the byte swap or upgrade, so it sees final indices. The result can be
            // ignored because a refused mesh is already emptied.
            ValidateMesh();
        }
    }
}
