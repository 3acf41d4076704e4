#pragma once
// The trails of one system for one camera: camera-facing triangle strips through each particle's
// recorded points, or ribbons through the live particles ordered by age, all joined into one
// strip by repeated vertices, in the 24-byte or (with lighting data) the 52-byte line vertex.
// Runs on a geometry job's worker; reads the store and modules without locks while no writer runs
// and writes only its range of the trail chunk, never past the reserved vertex count.
#include "Modules/ParticleSystem/Renderer/ParticleRenderData.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

#include <cstddef>
#include <cstdint>

class ParticleStore;
class ParticleSystemModules;
struct LineStripData;

// The trail settings a job draws with, copied from the trail module on the main thread.
struct ParticleTrailSettings
{
    int32_t mode = 0;
    // 0: stretch over the length, 1: repeat per unit of length, 2: stretch over the points,
    // 3: repeat per segment.
    int32_t textureMode = 0;
    int32_t ribbonCount = 1;
    bool sizeAffectsWidth = true;
    bool inheritParticleColor = true;
    bool generateLightingData = false;
    bool splitSubEmitterRibbons = false;
};

// What a trail job reads.
struct ParticleTrailJob
{
    MemLabelId label = MemLabelId(0);
    ParticleStore* store = nullptr;
    ParticleSystemModules* modules = nullptr;
    // Trail points to camera space.
    Matrix4x4f cameraMatrix;
    Matrix4x4f cameraToWorld;
    Matrix4x4f simulationToWorld;
    Vector3f emitterScale = Vector3f(1, 1, 1);
    bool meshMode = false;
    bool worldSpacePoints = false;
    ParticleTrailSettings settings;

    ParticleTrailJob()
    {
        cameraMatrix.SetIdentity();
        cameraToWorld.SetIdentity();
        simulationToWorld.SetIdentity();
    }
};

// One trail's values: its width, colour, and random values for the width and colour curves.
struct ParticleTrailParameters
{
    float width = 1.0f;
    ColorRGBA32 color;
    float widthRandom = 0.0f;
    float colorRandom = 0.0f;
};

ParticleTrailParameters ComputeTrailParticleParameters(float scale, const ParticleStore& store, size_t particle,
                                                       const ParticleTrailJob& job);

// The vertices of point k of an m-point strip whose line data is filled: 3 for the first and the
// last point (one of them repeated), 2 for inner points.
void WriteTrailPointVertices(uint64_t point, uint8_t*& cursor, const Matrix4x4f& cameraToWorld,
                             const LineStripData& line, float width, float u, ColorRGBA32 color);
void WriteLitTrailPointVertices(uint64_t point, uint8_t*& cursor, const Matrix4x4f& cameraToWorld,
                                const LineStripData& line, float width, float u, ColorRGBA32 color);

// Writes the system's trails into `capacity` vertices at `out` and zeroes what is left; returns
// the vertices written.
uint32_t WriteParticleTrailGeometry(const ParticleTrailJob& job, void* out, uint32_t capacity);

// The vertices the ribbons of n particles take at most.
uint32_t ParticleRibbonVertexCount(uint64_t particleCount, const ParticleTrailSettings& settings);
