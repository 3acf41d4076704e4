#pragma once
// The CPU geometry of mesh render mode: in draw order, each particle's chosen mesh transformed by
// the particle (ParticleMeshVertexWriter.h) and that mesh's triangle indices offset by the running
// vertex count. Generation stops at the first particle that would reach the device's vertex limit
// or overrun the job's reserved vertex or index count; whatever of the range is left is zeroed, so
// the device reads no stale bytes. Instanced, the output is one record per particle instead (the
// particle matrix, then its colour and frame or custom streams), each mesh's records together in
// mesh order. Runs inside one geometry job and writes only its ranges.
#include "Modules/ParticleSystem/Renderer/ParticleFrameParameters.h"
#include "Modules/ParticleSystem/Renderer/ParticleMeshVertexWriter.h"
#include "Modules/ParticleSystem/Renderer/ParticleSort.h"
#include "Runtime/Math/Color.h"

#include <cstdint>

class ParticleStore;

struct ParticleMeshGeometryInputs
{
    const ParticleMeshSource* meshes = nullptr;
    // 1 to 4.
    uint32_t meshCount = 0;
    // Of the output indices.
    uint32_t indexFormat = kParticleIndexFormat16;
    bool supports32BitIndices = true;
    // What the job reserved.
    uint32_t vertexCapacity = 0;
    uint32_t indexCapacity = 0;
    // Draw order; null means storage order.
    const ParticleSortEntry* order = nullptr;
    // One per particle.
    const ColorRGBA32* colors = nullptr;
    // One per particle, read when the frame's word says the UVs animate; may be null.
    const float* frameValues = nullptr;
    // Sprite mode's frames, 8 floats each (ParticleSpriteFrame).
    bool spriteMode = false;
    const float* sprites = nullptr;
    uint32_t spriteCount = 0;
    // The shape module's align-to-direction.
    bool negateRotation = false;
    // Instanced: the output is the instance records, of this stride; each mesh's records start
    // after those of the meshes before it, by these per-mesh counts, which bound what is written.
    // The index output is unused.
    bool instanced = false;
    uint32_t instanceStride = 0;
    uint32_t instanceCounts[4] = {};
};

// Bytes of the particle matrix at the start of an instance record: 3 rows by 4 columns.
constexpr uint32_t kParticleInstanceMatrixBytes = 48;

struct ParticleMeshGeometryResult
{
    uint32_t particlesWritten = 0;
    uint32_t verticesWritten = 0;
    uint32_t indicesWritten = 0;
};

ParticleMeshGeometryResult GenerateMeshParticleGeometry(const ParticleMeshGeometryInputs& inputs,
                                                        const ParticleFrameParameters& frame,
                                                        const ParticleStore& store,
                                                        const ParticleRendererSettings& settings, void* vertexOut,
                                                        void* indexOut);
