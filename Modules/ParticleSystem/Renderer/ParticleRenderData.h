#pragma once
// What one particle renderer draws this frame: where the geometry jobs put its particle and
// trail vertices in the frame's dynamic-buffer chunks, and how its mesh particles are drawn.
// Written on the main thread when the jobs are scheduled; the render node keeps a copy that the
// draw callbacks read once the jobs have finished.
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"

#include <cstdint>

class ComputeBuffer;
class MeshVertexFormat;

// Index format of mesh particles' output indices.
constexpr uint32_t kParticleIndexFormat16 = 0;
constexpr uint32_t kParticleIndexFormat32 = 1;

// The meshes a mesh-particle system draws this frame and the geometry they need.
struct ParticleMeshDrawInfo
{
    // 0 in the billboard modes.
    uint32_t meshCount = 0;
    uint32_t vertexTotal = 0;
    uint32_t indexTotal = 0;
    uint32_t indexFormat = kParticleIndexFormat16;
    bool instanced = false;
    // Instanced: the particles of each mesh, the bytes of a particle's record, the texture sheet's
    // shift of the meshes' UVs (on, tiles X, 1 / tiles X, 1 / tiles Y) and whether the shader
    // takes the colours of mesh 0.
    uint32_t instanceCounts[4] = {};
    uint32_t instanceStride = 0;
    float uvShiftData[4] = {0.0f, 1.0f, 1.0f, 1.0f};
    bool useMeshColors = false;
};

struct ParticleRenderData
{
    DynamicVBOChunkHandle particleChunk;
    // Bytes from the chunk's start.
    int32_t vertexOffset = 0;
    int32_t indexOffset = 0;
    int32_t particleCount = 0;
    ParticleMeshDrawInfo meshDrawInfo;
    const MeshVertexFormat* vertexFormat = nullptr;
    int32_t vertexStride = 0;
    DynamicVBOChunkHandle trailChunk;
    int32_t trailVertexCount = 0;
    int32_t trailVertexOffset = 0;
    // Trail vertices carry a normal and a tangent (52 bytes) instead of 24 bytes.
    bool trailLightingData = false;
    // Instanced mesh particles: each mesh's drawing data (a reference held on it), the renderer's
    // instance buffer (not owned) and the device's geometry job that fills it.
    MeshRenderingData instancedMeshes[4];
    ComputeBuffer* instanceBuffer = nullptr;
    uint32_t geometryJobSlot = 0;
};

// Trail vertex strides.
constexpr int32_t kParticleTrailVertexStride = 24;
constexpr int32_t kParticleLitTrailVertexStride = 52;
