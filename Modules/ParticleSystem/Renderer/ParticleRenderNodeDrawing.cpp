/*
 * Draws runs of particle render nodes from geometry that jobs have placed in dynamic vertex
 * chunks. The callbacks, one per mask interaction, all end in the same function, a single node
 * being treated as a run of one. That function waits for the geometry jobs, then makes two passes
 * over the entries, trails first and particles second, each collecting ranges and issuing one
 * chunk draw. Instanced mesh particles bypass the chunks and are drawn from their own buffer
 * during the second pass. Masking depends on a shared table of stencil states, which has to be
 * created before it has any effect.
 */
#include "Modules/ParticleSystem/Renderer/ParticleRenderNodeDrawing.h"

#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/InstancedDrawing.h"
#include "Runtime/Graphics/Mesh/MeshDrawBuffers.h"
#include "Runtime/Graphics/Mesh/MeshDrawHelpers.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material/ComputeBuffer.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>

namespace
{
// Entries with this sub-mesh index draw trails; entries with any other index draw particles.
constexpr uint32_t kTrailMaterialSlot = 1;
constexpr int kStencilStateCount = 3;

// Position, colour, texture coordinate 0; and with normal and tangent.
StaticVertexFormat g_TrailVertexFormat(25);
// The mask is 25 plus bits 2 and 4, for normal and tangent. The sizes follow: 12 + 4 + 8 = 24
// bytes for the plain trail vertex, and 12 + 16 more make 52 for this one.
StaticVertexFormat g_LitTrailVertexFormat(31);

// Indexed by the mask interaction's number, so the table's order must match that enum. Entries are
// null until the states are created and again after they are cleared.
const DeviceStencilState* g_StencilStates[kStencilStateCount] = {};

const ParticleRenderNodeData* NodeData(const RenderNode& node)
{
    // The cast is unchecked, so it holds only for nodes whose renderer data is particle data. A
    // null passes through, and the callers test for it.
    return static_cast<const ParticleRenderNodeData*>(node.rendererData);
}

// Adds the node's trail item; the first node with trails gives the chunk of the run.
uint32_t CollectTrailDraw(const RenderNodeQueue& queue, const BatchItem& entry, DynamicVBOChunkHandle& chunk,
                          dynamic_array<DynamicVBOChunkRange>& items)
{
    const ParticleRenderNodeData* record = NodeData(queue.GetNode(entry.nodeIndex));
    if (record == nullptr || entry.subMeshIndex != kTrailMaterialSlot)
        return 0;
    const ParticleRenderData& data = record->data;
    if (data.particleCount == 0 || data.trailVertexCount == 0)
        return 0;
    // One handle serves the whole run and later nodes are not compared with it, so nodes batched
    // together must have their trails in the same chunk.
    if (items.empty())
        chunk = data.trailChunk;
    const uint32_t stride = data.trailLightingData ? kParticleLitTrailVertexStride : kParticleTrailVertexStride;
    // The index count is 0: trails are drawn from their vertices alone.
    items.push_back(
        DynamicVBOChunkRange{stride, uint32_t(data.trailVertexOffset), uint32_t(data.trailVertexCount), 2, 0, 0});
    return uint32_t(data.trailVertexCount);
}

// The node's particle items: billboards in groups sharing the quad indices, or the mesh
// particles' one range.
void CollectParticleDraw(const ParticleRenderNodeData& record, dynamic_array<DynamicVBOChunkRange>& items)
{
    const ParticleRenderData& data = record.data;
    const uint32_t stride = uint32_t(data.vertexStride);
    if (record.renderMode == kParticleRenderModeMesh)
    {
        const ParticleMeshDrawInfo& info = data.meshDrawInfo;
        // Instanced particles have no range in the chunk; they are drawn by
        // DrawInstancedMeshParticles.
        if (info.instanced || info.indexTotal == 0)
            return;
        const uint32_t indexStride = info.indexFormat == kParticleIndexFormat32 ? 4u : 2u;
        items.push_back(DynamicVBOChunkRange{stride, uint32_t(data.vertexOffset), info.vertexTotal, indexStride,
                                             uint32_t(data.indexOffset), info.indexTotal});
        return;
    }
    const uint32_t count = uint32_t(data.particleCount);
    // The quad indices are two bytes wide and so reach at most 65536 vertices, or 16384 quads.
    // Larger systems therefore have to be split into groups.
    for (uint32_t first = 0; first < count; first += kParticleDrawGroupSize)
    {
        const uint32_t k = std::min(kParticleDrawGroupSize, count - first);
        // Each group reuses the same indices, so only the vertex offset moves. At a stride of 24,
        // a group starting at particle 1000 begins 4 x 24 x 1000 = 96000 bytes after the node's
        // first vertex. The last group may be smaller.
        items.push_back(DynamicVBOChunkRange{stride, uint32_t(data.vertexOffset) + 4 * stride * first, 4 * k, 2,
                                             uint32_t(data.indexOffset), 6 * k});
    }
}

// True only when CollectParticleDraw will add at least one range. The particle pass relies on
// this, as it takes an empty list to mean that no chunk has been chosen yet.
bool DrawsParticles(const ParticleRenderNodeData& record)
{
    if (record.data.particleCount == 0 || record.renderMode == kParticleRenderModeNone)
        return false;
    return record.renderMode != kParticleRenderModeMesh ||
           (!record.data.meshDrawInfo.instanced && record.data.meshDrawInfo.indexTotal != 0);
}

struct InstancingPropertyNames
{
    FastPropertyName uvShiftData{"vorun_ParticleUVShiftData"};
    FastPropertyName useMeshColors{"vorun_ParticleUseMeshColors"};
    FastPropertyName instanceData{"vorun_ParticleInstanceData"};
    FastPropertyName baseInstanceId = GetBaseInstanceIdName();
};

const InstancingPropertyNames& GetInstancingPropertyNames()
{
    // Built on the first call rather than at program start; C++ makes this initialisation happen
    // once even with several threads.
    static const InstancingPropertyNames names;
    return names;
}

bool DrawsInstancedMeshes(const ParticleRenderNodeData& record)
{
    // An instanced node without a buffer fails here and is then rejected by DrawsParticles too, so
    // it draws nothing.
    return record.renderMode == kParticleRenderModeMesh && record.data.particleCount != 0 &&
           record.data.meshDrawInfo.instanced && record.data.instanceBuffer != nullptr;
}

// One instanced draw per mesh over its records, once the job that fills them has ended. A mesh
// that cannot be drawn still owns its records, so the next mesh starts after them.
void DrawInstancedMeshParticles(GfxDevice& device, const ParticleRenderData& data, uint32_t channels)
{
    // Slot 0 means there is no job to wait for.
    if (data.geometryJobSlot != 0)
        device.EndGeometryJob(data.geometryJobSlot);
    const ParticleMeshDrawInfo& info = data.meshDrawInfo;
    const InstancingPropertyNames& names = GetInstancingPropertyNames();
    DynamicPropertySheet sheet;
    sheet.SetVector(names.uvShiftData,
                    Vector4f(info.uvShiftData[0], info.uvShiftData[1], info.uvShiftData[2], info.uvShiftData[3]));
    sheet.SetFloat(names.useMeshColors, info.useMeshColors ? 1.0f : 0.0f);
    // The buffer is dereferenced without a test, so callers must have checked the record with
    // DrawsInstancedMeshes.
    sheet.SetBuffer(names.instanceData, data.instanceBuffer->GetBufferID());
    uint32_t first = 0;
    // Four is the length of both the mesh and the instance count arrays.
    for (uint32_t e = 0; e < std::min(info.meshCount, 4u); ++e)
    {
        const MeshRenderingData& mesh = data.instancedMeshes[e];
        const uint32_t instances = info.instanceCounts[e];
        MeshDrawBuffers buffers;
        DrawBuffersRange range;
        if (instances != 0 && mesh.sharedMeshData != nullptr &&
            MeshRenderingData::GetDrawBuffersAndRange(mesh, channels, 0, buffers, range, false))
        {
            // The added half keeps a truncating conversion on the right integer despite small
            // rounding errors: 300 is passed as 300.5 and still truncates to 300. It differs for
            // each mesh, so it is set before the sheet is handed to the device.
            sheet.SetFloat(names.baseInstanceId, float(first) + 0.5f);
            device.SetShaderPropertiesCopied(sheet);
            DrawMeshBuffersRange(device, buffers, mesh.sharedMeshData->indexFormat == 1 ? 4u : 2u, range, instances,
                                 first);
        }
        // Outside the condition on purpose: counts of 10, 5 and 7 start at 0, 10 and 15 even if
        // the second mesh is not drawn.
        first += instances;
    }
}

// The callback signature has no room for the mask, so it is a template argument and each
// interaction gets a function address of its own.
template <ParticleMaskInteraction Mask>
void DrawOne(const RenderNodeQueue& queue, uint32_t nodeIndex, uint32_t channels, int32_t subMesh)
{
    const BatchItem entry{nodeIndex, uint32_t(subMesh)};
    DrawParticleRenderNodes(queue, &entry, 1, channels, Mask);
}

template <ParticleMaskInteraction Mask>
void DrawRun(RenderNodeQueue& queue, const RenderNodeBatch& batch, uint32_t channels)
{
    DrawParticleRenderNodes(queue, batch.items, batch.itemCount, channels, Mask);
}
} // namespace

RenderNodeDrawCallback GetParticleRenderNodeCallback(ParticleMaskInteraction mask)
{
    switch (mask)
    {
    case kParticleMaskInteractionInsideMask: return &DrawOne<kParticleMaskInteractionInsideMask>;
    case kParticleMaskInteractionOutsideMask: return &DrawOne<kParticleMaskInteractionOutsideMask>;
    // A value outside the enum is drawn unmasked.
    default: return &DrawOne<kParticleMaskInteractionNone>;
    }
}

RenderNodeBatchDrawCallback GetParticleRenderNodesCallback(ParticleMaskInteraction mask)
{
    switch (mask)
    {
    case kParticleMaskInteractionInsideMask: return &DrawRun<kParticleMaskInteractionInsideMask>;
    case kParticleMaskInteractionOutsideMask: return &DrawRun<kParticleMaskInteractionOutsideMask>;
    default: return &DrawRun<kParticleMaskInteractionNone>;
    }
}

void DrawParticleRenderNodes(const RenderNodeQueue& queue, const BatchItem* entries, uint32_t count, uint32_t channels,
                             ParticleMaskInteraction mask)
{
    // Also protects the use of entries[0] further down.
    if (count == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetCachedDynamicVBO();
    // The identity matrix leaves vertices where the geometry jobs put them, which lets nodes of
    // different objects share one draw.
    device.SetWorldMatrixAndType(Matrix4x4f::identity, 0);
    // Without graphics started the states are not made yet, and the particles draw unmasked.
    if ((mask == kParticleMaskInteractionInsideMask || mask == kParticleMaskInteractionOutsideMask) &&
        g_StencilStates[mask] != nullptr)
        Sprite::SetMaskInteractionStencilState(g_StencilStates[mask]);
    // The chunks' jobs finish and their chunks are released before they are drawn.
    device.EndAllGeometryJobs();

    dynamic_array<DynamicVBOChunkRange> items(MemLabelId(1));
    // Only a starting capacity; a node with many billboard groups can add more than two ranges.
    items.reserve(size_t(count) * 2);
    DynamicVBOChunkHandle chunk;
    for (uint32_t i = 0; i < count; ++i)
        CollectTrailDraw(queue, entries[i], chunk, items);
    // A node filled from another frame's render data (a pass that culled without scheduling
    // geometry) names a chunk that is gone.
    if (!items.empty() && vbo.IsHandleValid(chunk))
    {
        // The first range decides the declaration for the whole draw, so a run must not mix lit
        // and plain trails.
        MeshVertexFormat* format = items[0].vertexStride == uint32_t(kParticleLitTrailVertexStride)
                                       ? g_LitTrailVertexFormat.GetVertexFormat()
                                       : g_TrailVertexFormat.GetVertexFormat();
        VertexDeclaration* declaration =
            format != nullptr ? format->GetVertexDeclaration(device, format->GetChannelMask(), nullptr) : nullptr;
        vbo.DrawChunk(chunk, declaration, items.data(), int32_t(items.size()));
    }

    // The list and the handle are reset together. Trail ranges left in the list would be drawn
    // again, and the particle pass would never pick its own chunk or declaration.
    items.clear();
    chunk = DynamicVBOChunkHandle{};
    // The first entry's properties stand for the whole run, so nodes batched together must agree
    // on them.
    ApplyRenderNodeCustomProperties(device, queue.GetNode(entries[0].nodeIndex), entries[0].subMeshIndex);
    VertexDeclaration* declaration = nullptr;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (entries[i].subMeshIndex == kTrailMaterialSlot)
            continue;
        const ParticleRenderNodeData* record = NodeData(queue.GetNode(entries[i].nodeIndex));
        if (record != nullptr && DrawsInstancedMeshes(*record))
        {
            // Issued at once, while the other nodes' ranges wait until the loop ends. In a mixed
            // run the instanced meshes are therefore drawn first.
            DrawInstancedMeshParticles(device, record->data, channels);
            continue;
        }
        if (record == nullptr || !DrawsParticles(*record))
            continue;
        if (items.empty())
        {
            chunk = record->data.particleChunk;
            auto* format = const_cast<MeshVertexFormat*>(record->data.vertexFormat);
            // Built for the channels passed in by the caller, unlike the trail declaration, which
            // uses its format's full mask. The first drawable node chooses it, so the run must
            // share one vertex format as well as one chunk.
            declaration = format != nullptr ? format->GetVertexDeclaration(device, channels, nullptr) : nullptr;
        }
        CollectParticleDraw(*record, items);
    }
    if (!items.empty() && vbo.IsHandleValid(chunk))
        vbo.DrawChunk(chunk, declaration, items.data(), int32_t(items.size()));
}

// The sprites' states of the three mask interactions: off, visible inside and outside a mask.
void CreateSpriteMaskStencilStates()
{
    for (int i = 0; i < kStencilStateCount; ++i)
        g_StencilStates[i] = Sprite::CreateMaskInteractionStencilState(i);
}

void ClearSpriteMaskStencilStates()
{
    // Only the pointers are dropped; nothing is released here. Later masked draws leave the
    // stencil state alone until the table is filled again.
    for (const DeviceStencilState*& state : g_StencilStates)
        state = nullptr;
}

const DeviceStencilState* GetSpriteMaskStencilState(int index)
{
    // Null covers both an index out of range and a state that has not been created, so callers
    // need a single test.
    return index >= 0 && index < kStencilStateCount ? g_StencilStates[index] : nullptr;
}
