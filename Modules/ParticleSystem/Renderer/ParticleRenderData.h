#pragma once
// What one particle renderer draws this frame: where the geometry jobs put its particle and
// trail vertices in the frame's dynamic-buffer chunks, and how its mesh particles are drawn.
// Written on the main thread when the jobs are scheduled; the render node keeps a copy that the
// draw callbacks read once the jobs have finished.
#include "Runtime/GfxDevice/DynamicVBO.h"

#include <cstdint>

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
};

// Trail vertex strides.
constexpr int32_t kParticleTrailVertexStride = 24;
constexpr int32_t kParticleLitTrailVertexStride = 52;
