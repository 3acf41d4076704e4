#pragma once
// Appends one mesh particle's copy of its mesh to a job's vertex range: positions through the
// particle matrix, normals and tangents through its rotation basis, mesh colours times the
// particle colour, the UV sets (shifted to the particle's frame when the UVs animate) and, with
// custom streams, the particle's staging record. Channels the mesh lacks read defaults. Runs on
// the geometry job's worker; writes only the vertex range and the particle's staging record.
#include "Modules/ParticleSystem/Renderer/ParticleFrameParameters.h"
#include "Modules/ParticleSystem/Renderer/ParticleMeshTransform.h"
#include "Modules/ParticleSystem/Renderer/ParticleRenderData.h"
#include "Modules/ParticleSystem/Renderer/ParticleVertexStreams.h"
#include "Runtime/Math/Color.h"

#include <cstddef>
#include <cstdint>

class ParticleStore;
struct SharedMeshData;

// One mesh a job draws: the geometry it holds a reference on and its triangle list.
struct ParticleMeshSource
{
    const SharedMeshData* mesh = nullptr;
    const void* indices = nullptr;
    uint32_t indexCount = 0;
    uint32_t vertexCount = 0;
    // Added to every index, as the sub-mesh's own base vertex.
    uint32_t baseVertex = 0;
    // kParticleIndexFormat16 or kParticleIndexFormat32.
    uint32_t indexFormat = kParticleIndexFormat16;
};

// Where the vertex writer reads the particle's own data.
struct ParticleMeshVertexInputs
{
    const ParticleRendererSettings* settings = nullptr;
    const ParticleStore* store = nullptr;
    // Particle 0's staging record; a particle's is at index x stride.
    uint8_t* staging = nullptr;
    uint32_t stagingStride = 0;
    const ParticleVertexStreamSlots* slots = nullptr;
};

// The UV animation of one particle: the frame parameters, its frame value and, in sprite mode,
// the sprite records (eight floats each, the first four the rectangle's corners a and b).
struct ParticleMeshUVAnimation
{
    const ParticleFrameParameters* frame = nullptr;
    float frameValue = 0.0f;
    bool spriteMode = false;
    const float* sprites = nullptr;
    uint32_t spriteCount = 0;
};

void WriteMeshParticleVertices(const ParticleMeshSource& mesh, size_t particle, ColorRGBA32 color,
                               const ParticleMeshTransform& transform, const ParticleMeshVertexInputs& inputs,
                               uint8_t*& out);
void WriteMeshParticleVerticesAnimatedUV(const ParticleMeshSource& mesh, size_t particle, ColorRGBA32 color,
                                         const ParticleMeshTransform& transform, const ParticleMeshVertexInputs& inputs,
                                         const ParticleMeshUVAnimation& animation, uint8_t*& out);
