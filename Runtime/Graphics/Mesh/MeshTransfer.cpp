// The serialized form of Mesh, version 8. The plain representation (index format, index bytes,
// skin, vertex data) or the compressed one carries the geometry; the other is stored empty.
// Reading validates what it read against itself before the mesh is used.
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Graphics/Mesh/CompressedMesh.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshTransferTraits.h"
#include "Runtime/Graphics/Mesh/VertexDataTransfer.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/IPhysics.h"
#include "Runtime/Utilities/InterfaceSlots.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace
{
// Version 5 and older stored one array per attribute; colours as one packed word.
struct LegacyColor
{
    uint32_t rgba = 0;
    // The stored type name has to match what old data recorded for a colour, or the checked read
    // cannot pair the two.
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer) { transfer.Transfer("rgba", rgba); }
};

// Holds the old arrays only until their values are copied into the interleaved vertex data. Their
// lengths come from stored data and may differ from one another.
struct LegacyVertexArrays
{
    dynamic_array<Vector3f> vertices{kMemTempAlloc};
    dynamic_array<Vector2f> uv{kMemTempAlloc};
    dynamic_array<Vector2f> uv1{kMemTempAlloc};
    dynamic_array<Vector4f> tangents{kMemTempAlloc};
    dynamic_array<Vector3f> normals{kMemTempAlloc};
    dynamic_array<LegacyColor> colors{kMemTempAlloc};
};

// Copies one attribute array into its channel, stepping by the vertex stride. An absent channel
// gives a null pointer and copies nothing. A longer array is cut at the vertex count; after a
// shorter one, the remaining vertices keep what ResizeVertices left there.
template <typename Element>
void CopyLegacyChannel(const VertexData& data, int channel, const dynamic_array<Element>& source, size_t bytes)
{
    const StrideIterator it = data.MakeStrideIterator(channel);
    const size_t count = std::min<size_t>(source.size(), data.GetVertexCount());
    for (size_t v = 0; it.pointer != nullptr && v < count; ++v)
        std::memcpy(it.pointer + v * it.stride, &source[v], bytes);
}

// Decides which of the two representations carries the geometry. Writer and reader must use the
// same option, because the answer is not stored: data written plain with the option and read
// without it would be looked for in the compressed part.
bool IsPlainTransfer(uint8_t compression, uint32_t options)
{
    return compression == 0 || (options & kTransferOptionOmitComponentLinks) != 0;
}
} // namespace

// One function describes reading, writing and type tree building, so the order of the calls is the
// stored layout. A streamed read takes values by position alone; moving, adding or dropping a
// field here shifts everything after it.
template <typename TransferFunction> void TransferMeshLayout(Mesh& mesh, TransferFunction& transfer)
{
    transfer.SetVersion(8);
    if constexpr (TransferFunction::IsRemapping())
    {
        // A mesh holds no object references.
        return;
    }
    else
    {
        // A read writes straight into the shared record, so it must first belong to this mesh
        // alone or other holders would see their geometry change.
        mesh.UnshareMeshData();
        SharedMeshData& shared = mesh.Writable();
        transfer.Transfer("m_SubMeshes", shared.subMeshes);
        transfer.Align();
        transfer.Transfer("m_Shapes", mesh.m_Shapes);
        transfer.Transfer("m_BindPose", shared.bindPose);
        transfer.Align();
        transfer.Transfer("m_BoneNameHashes", mesh.m_BoneNameHashes);
        transfer.Align();
        transfer.Transfer("m_RootBoneNameHash", mesh.m_RootBoneNameHash);
        transfer.Transfer("m_MeshCompression", mesh.m_MeshCompression);
        transfer.Transfer("m_IsReadable", mesh.m_IsReadable);
        transfer.Transfer("m_KeepVertices", mesh.m_KeepVertices);
        transfer.Transfer("m_KeepIndices", mesh.m_KeepIndices);
        transfer.Align();

        bool swap = false;
        bool legacyArrays = false;
        // Only the checked read knows the stored version and byte order. The other kinds leave
        // both flags false and expect the current layout in native order.
        if constexpr (std::is_same_v<TransferFunction, TypeTreeCheckedRead>)
        {
            swap = transfer.SwapsEndian();
            legacyArrays = transfer.StoredVersionAtMost(5);
        }
        // This has to follow the transfer of m_MeshCompression, since on a read the level has only
        // just come from the data.
        const bool plain = IsPlainTransfer(mesh.m_MeshCompression, transfer.GetOptions());
        CompressedMesh compressed;
        bool compressedFound = false;
        if (plain)
        {
            transfer.Transfer("m_IndexFormat", shared.indexFormat);
            transfer.Transfer("m_IndexBuffer", shared.indexBuffer);
            transfer.Align();
            // The indices travel as single bytes, which the transfer has no reason to swap, so
            // their byte order is corrected here.
            if (swap)
                mesh.SwapIndexBytes();
            transfer.Transfer("m_Skin", shared.skin);
            transfer.Align();
            if (legacyArrays)
            {
                LegacyVertexArrays arrays;
                transfer.Transfer("m_Vertices", arrays.vertices);
                transfer.Transfer("m_UV", arrays.uv);
                transfer.Transfer("m_UV1", arrays.uv1);
                transfer.Transfer("m_Tangents", arrays.tangents);
                transfer.Transfer("m_Normals", arrays.normals);
                transfer.Transfer("m_Colors", arrays.colors);
                // The position array sets the vertex count; the other arrays are fitted to it.
                const uint32_t n = static_cast<uint32_t>(arrays.vertices.size());
                // Builds the channel mask from the arrays that hold anything. Positions, normals
                // and first uv set give 1 | 2 | 1 << kVertexChannelTexCoord0, and no room is
                // reserved for the rest.
                uint32_t channels = n != 0 ? 1u : 0u;
                channels |= !arrays.normals.empty() ? 1u << kVertexChannelNormal : 0;
                channels |= !arrays.tangents.empty() ? 1u << kVertexChannelTangent : 0;
                channels |= !arrays.uv.empty() ? 1u << kVertexChannelTexCoord0 : 0;
                channels |= !arrays.uv1.empty() ? 1u << (kVertexChannelTexCoord0 + 1) : 0;
                channels |= !arrays.colors.empty() ? 1u << kVertexChannelColor : 0;
                // The channels must exist before the copies below, which look up their pointer and
                // stride in the resized data.
                mesh.ResizeVertices(n, channels, 0, kDefaultVertexChannelFormats, mesh.GetStreamsLayout());
                const VertexData& data = shared.vertexData;
                CopyLegacyChannel(data, kVertexChannelPosition, arrays.vertices, 12);
                CopyLegacyChannel(data, kVertexChannelNormal, arrays.normals, 12);
                CopyLegacyChannel(data, kVertexChannelTexCoord0, arrays.uv, 8);
                CopyLegacyChannel(data, kVertexChannelTexCoord0 + 1, arrays.uv1, 8);
                CopyLegacyChannel(data, kVertexChannelTangent, arrays.tangents, 16);
                CopyLegacyChannel(data, kVertexChannelColor, arrays.colors, 4);
            }
            else
            {
                transfer.Transfer("m_VertexData", shared.vertexData);
                transfer.Align();
                // Vertex data is an untyped block to the transfer, so its components are swapped
                // afterwards, once the channel layout is known.
                if (swap)
                    shared.vertexData.SwapEndianness();
            }
            // Written empty to keep the field sequence the same in both representations. On a read
            // the value is discarded.
            transfer.Transfer("m_CompressedMesh", compressed);
        }
        else
        {
            int32_t emptyFormat = 0;
            dynamic_array<uint8_t> emptyIndices(kMemTempAlloc);
            dynamic_array<BoneWeights4> emptySkin(kMemTempAlloc);
            VertexData emptyVertices;
            transfer.Transfer("m_IndexFormat", emptyFormat);
            transfer.Transfer("m_IndexBuffer", emptyIndices);
            transfer.Align();
            transfer.Transfer("m_Skin", emptySkin);
            transfer.Align();
            transfer.Transfer("m_VertexData", emptyVertices);
            transfer.Align();
            // Building a type tree needs only the field layout, so the costly compression is left
            // to real writes.
            if constexpr (TransferFunction::IsWriting() && !TransferFunction::IsBuildingTypeTree())
            {
                MeshCompressionSettings settings;
                // The level is a stored byte and may exceed 3, so it is capped before the settings
                // are looked up.
                GetMeshCompressionSettings(std::min<int>(mesh.m_MeshCompression, 3), settings);
                compressed.Compress(mesh, settings);
            }
            compressedFound = transfer.Transfer("m_CompressedMesh", compressed);
        }
        transfer.Transfer("m_LocalAABB", mesh.m_LocalAABB);
        // The flags are stored as a signed integer; the cast back restores the same bits, and on a
        // write it assigns the value the mesh already had.
        int32_t usage = static_cast<int32_t>(mesh.m_MeshUsageFlags);
        transfer.Transfer("m_MeshUsageFlags", usage);
        mesh.m_MeshUsageFlags = static_cast<uint32_t>(usage);
        // Nothing fills these arrays on a write, so baked data that was read in is not written out
        // again.
        dynamic_array<uint8_t> bakedConvex(kMemTempAlloc);
        dynamic_array<uint8_t> bakedTriangles(kMemTempAlloc);
        transfer.Transfer("m_BakedConvexCollisionMesh", bakedConvex);
        transfer.Align();
        transfer.Transfer("m_BakedTriangleCollisionMesh", bakedTriangles);
        transfer.Align();

        if constexpr (TransferFunction::IsReading())
        {
            if (!plain && compressedFound)
                compressed.Decompress(mesh);
            // Runs after decompression so that both representations pass the same checks before
            // other code follows an index.
            mesh.ValidateLoadedGeometry();
            IPhysics* physics = GetIPhysics();
            if (physics != nullptr)
            {
                // Collision meshes from before the read belong to the old geometry and are given
                // back before the baked ones take their place.
                mesh.m_CollisionData.Release();
                if (!bakedConvex.empty())
                    mesh.m_CollisionData.convexMesh =
                        physics->CreateKitMeshFromBakedData(true, bakedConvex.data(), bakedConvex.size());
                if (!bakedTriangles.empty())
                    mesh.m_CollisionData.triangleMesh =
                        physics->CreateKitMeshFromBakedData(false, bakedTriangles.data(), bakedTriangles.size());
            }
        }
    }
}

IMPLEMENT_TRANSFER_FIELDS(Mesh, NamedObject, TransferMeshLayout)

void Mesh::ClearGeometry()
{
    // Detaches first, so that other holders of the record keep the geometry dropped here.
    UnshareMeshData();
    SharedMeshData& shared = Writable();
    shared.vertexData.Clear();
    shared.indexBuffer.clear_dealloc();
    shared.subMeshes.clear();
    // Leaves one empty sub-mesh, the same state a new mesh has, so that sub-mesh 0 stays readable.
    shared.subMeshes.push_back(SubMesh());
    shared.skin.clear_dealloc();
    shared.indexFormat = 0;
    m_Shapes.Clear();
    ClearSkinCaches();
}

// Follows the chain from channels to frames to vertex ranges to mesh vertices and stops at the
// first link that points outside its target.
bool BlendShapeData::IsConsistent(uint32_t vertexCount) const
{
    for (const BlendShapeVertex& vertex : vertices)
    {
        if (vertex.index >= vertexCount)
            return false;
    }
    for (const MeshBlendShape& shape : shapes)
    {
        // The sum is taken in 64 bits, because 4294967295 + 2 would wrap to 1 in 32 bits and pass.
        if (static_cast<uint64_t>(shape.firstVertex) + shape.vertexCount > vertices.size())
            return false;
    }
    for (const MeshBlendShapeChannel& channel : channels)
    {
        // Negative values are refused before the casts: a frame index of -1 with a count of 1
        // would otherwise wrap to 0 and look valid.
        if (channel.frameIndex < 0 || channel.frameCount < 0 ||
            static_cast<uint64_t>(channel.frameIndex) + static_cast<uint64_t>(channel.frameCount) > shapes.size())
            return false;
    }
    return true;
}

// Checks the loaded sub-meshes and blend shapes against the data they refer to. A bad sub-mesh
// costs the mesh all its geometry, while bad blend shapes cost only themselves.
void Mesh::ValidateLoadedGeometry()
{
    const SharedMeshData& shared = *m_SharedData;
    bool valid = shared.indexFormat == 0 || shared.indexFormat == 1;
    const uint32_t vertexCount = GetVertexCount();
    const uint64_t indexSize = GetIndexSize();
    for (uint32_t n = 0; valid && n < GetSubMeshCount(); ++n)
    {
        const SubMesh& subMesh = shared.subMeshes[n];
        // An empty sub-mesh reads no indices, so its start offset does not matter.
        if (subMesh.indexCount == 0)
            continue;
        // The range must start on a whole index and end inside the buffer. With 2-byte indices, a
        // start of 6 and a count of 9 end at byte 24, which a 12-byte buffer refuses. The 64-bit
        // index size keeps the product from wrapping.
        if (subMesh.firstByte % indexSize != 0 ||
            subMesh.firstByte + indexSize * subMesh.indexCount > shared.indexBuffer.size())
        {
            valid = false;
            break;
        }
        const uint8_t* data = shared.indexBuffer.data() + subMesh.firstByte;
        for (uint32_t i = 0; i < subMesh.indexCount; ++i)
        {
            // Cleared on each round because a 2-byte copy fills only half of the value.
            uint32_t index = 0;
            std::memcpy(&index, data + i * indexSize, indexSize);
            // Triangles are handed out as int32, so no vertex past that range is addressable.
            const uint64_t vertex = static_cast<uint64_t>(index) + subMesh.baseVertex;
            if (vertex >= vertexCount || vertex > static_cast<uint64_t>(INT32_MAX))
            {
                valid = false;
                break;
            }
        }
    }
    if (!valid)
    {
        ErrorString(FormatString("Mesh '%s' has a sub-mesh outside its index or vertex data; its geometry is dropped",
                                 GetName())
                        .c_str());
        ClearGeometry();
        // ClearGeometry has already emptied the blend shapes, and vertexCount no longer describes
        // the mesh, so the check below is skipped.
        return;
    }
    if (!m_Shapes.IsConsistent(vertexCount))
    {
        ErrorString(
            FormatString("Mesh '%s' has blend shapes outside its vertex data; they are dropped", GetName()).c_str());
        m_Shapes.Clear();
    }
}
