#pragma once
// The main thread's preparation of a system's frame for one camera: the camera record the
// geometry reads, the frame's matrices and depth row, the size limits, the texture-sheet word,
// the billboard axes with the normal bend, the random choice of a mesh per particle and the
// vertex budget of mesh particles.
#include "Modules/ParticleSystem/Renderer/ParticleFrameParameters.h"

#include <cstddef>
#include <cstdint>

class ParticleStore;

// What a camera hands the particle geometry. A size limit of 1 is the viewport's height at the
// particle's depth (perspective) or the orthographic view height: sizeFactor / depthFactor is the
// view height per unit of depth, or sizeFactor the orthographic view height.
struct ParticleCameraRecord
{
    Matrix4x4f worldToCamera;
    Matrix4x4f depthMatrix;
    Vector3f velocity = Vector3f(0, 0, 0);
    float sizeFactor = 1.0f;
    float depthFactor = 1.0f;
    bool orthographic = false;
};

// A camera looking down its -z axis with the vertical field of view (degrees) or, when
// orthographic, the half view height.
ParticleCameraRecord MakeParticleCameraRecord(const Matrix4x4f& worldToCamera, float fieldOfView, bool orthographic,
                                              float orthographicSize, const Vector3f& velocity);

// The camera, simulation and alignment matrices with their inverse and products, and the depth
// row of the camera's depth matrix in simulation space.
void SetParticleFrameMatrices(const ParticleCameraRecord& camera, const Matrix4x4f& simulationToWorld,
                              const Matrix4x4f& alignment, ParticleFrameParameters& frame);

// The renderer's size limits for the camera. An infinite or NaN minimum becomes 0, such a
// maximum -1 (no upper limit).
void SetParticleSizeLimits(const ParticleCameraRecord& camera, float minSize, float maxSize,
                           ParticleFrameParameters& frame);

// The texture-sheet word with the frame count and inverse tiles.
struct ParticleTextureSheet
{
    bool enabled = false;
    bool spriteMode = false;
    uint32_t tilesX = 1;
    uint32_t tilesY = 1;
    uint32_t spriteCount = 0;
    uint32_t uvChannelMask = 0;
    float flipU = 0.0f;
    float flipV = 0.0f;
};
void SetParticleTextureSheet(const ParticleTextureSheet& sheet, ParticleFrameParameters& frame);

// The camera velocity in camera space, the billboard axes of the render mode and the normal bend
// from the renderer's normal direction. Needs the frame's matrices.
void SetParticleBillboardAxes(uint16_t renderMode, float normalDirection, ParticleFrameParameters& frame);

// The mesh (0 to count - 1) a particle of that random seed draws.
uint32_t SelectParticleMeshIndex(uint32_t seed, uint32_t count);

// Vertex and index totals of the mesh particles that fit below the vertex limit (0xFFFF without
// 32-bit indices), walking the particles in storage order; the particles from the first that
// would reach the limit on are left out, with a warning.
struct ParticleMeshBudget
{
    uint32_t vertexTotal = 0;
    uint32_t indexTotal = 0;
    size_t particlesDrawn = 0;
};
ParticleMeshBudget PlanParticleMeshVertices(const uint32_t* vertexCounts, const uint32_t* indexCounts,
                                            uint32_t meshCount, const ParticleStore& store, bool has32BitIndices);
