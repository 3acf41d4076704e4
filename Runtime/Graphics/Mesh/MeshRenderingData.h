#pragma once
// The per-node record of a mesh draw: references to the geometry and GPU data of the mesh (and of
// its additional-vertex-streams mesh) that keep them alive while a frame is drawn, also on the
// render thread, even when the mesh changes or dies meanwhile. Filled on the main thread or in
// node-preparation jobs; read where nodes are drawn.
#include "Runtime/Graphics/Mesh/MeshDrawBuffers.h"

#include <cstdint>

class Mesh;
struct SharedMeshData;

struct MeshRenderingData
{
    SharedMeshData* sharedMeshData = nullptr;
    SharedMeshData* additionalSharedMeshData = nullptr;
    MeshGpuData* gpuData = nullptr;
    MeshGpuData* additionalGpuData = nullptr;
    int32_t rendererInstanceID = 0;
    // Skinning or blend-shape output replacing stream 0; null for mesh renderers.
    GfxBuffer* extraStream = nullptr;
    // Per-instance data; null for mesh renderers.
    GfxBuffer* instancingStream = nullptr;

    // Takes one reference on each record it names.
    static void Init(MeshRenderingData& record, Mesh& mesh, Mesh* additionalStreamsMesh, int32_t rendererInstanceID,
                     GfxBuffer* extraStream, GfxBuffer* instancingStream);
    // `count` more references on each record `record` names, for copies of it that callers make
    // without Init (many nodes of one mesh take theirs in one add).
    static void AddReferences(const MeshRenderingData& record, int32_t count);
    static void Release(MeshRenderingData& record);

    static bool GetMeshBuffers(const MeshRenderingData& record, uint32_t wantedChannels, MeshDrawBuffers& buffers,
                               bool appendOnly, bool addInstancingStream);
    // The buffers and the range of one sub-mesh; the index is clamped to the last sub-mesh.
    static bool GetDrawBuffersAndRange(const MeshRenderingData& record, uint32_t wantedChannels, uint32_t subMeshIndex,
                                       MeshDrawBuffers& buffers, DrawBuffersRange& range, bool appendOnly,
                                       bool addInstancingStream = false);
};
