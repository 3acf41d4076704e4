/*
 * Fills a ParticleFrameParameters for one camera in separate steps and plans how many mesh
 * particles fit a vertex limit. The camera record carries the view matrix, velocity and size scale
 * into the matrix and size-limit steps. SetParticleFrameMatrices has to run before
 * SetParticleBillboardAxes, which reads the camera matrix and its inverse back from the frame and
 * rotates the stored velocity in place. The size limits and the texture sheet need neither step.
 * PlanParticleMeshVertices does not touch the frame: it walks the store and asks
 * SelectParticleMeshIndex when there are several meshes.
 */
#include "Modules/ParticleSystem/Renderer/ParticleRenderPreparation.h"

#include "Modules/ParticleSystem/Modules/ParticleModuleRandom.h"
#include "Modules/ParticleSystem/ParticleStore.h"
#include "Runtime/Utilities/LogAssert.h"

#include <bit>
#include <cmath>
#include <cstdio>

namespace
{
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kPreparationShortAxis = 1e-5f;
constexpr uint32_t kMeshSeedOffset = 0xBC524E5Fu;

// Tests the exponent bits: all eight set means infinity or NaN, whatever the sign.
bool IsInfiniteOrNaN(float value) { return (std::bit_cast<uint32_t>(value) & 0x7F800000u) == 0x7F800000u; }

Vector3f Rotate(const Matrix4x4f& m, const Vector3f& v) { return m.MultiplyVector3(v); }

Vector3f UnitOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > kPreparationShortAxis ? v / length : Vector3f(0, 0, 0);
}

Matrix4x4f MultiplyPreparation(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out = a;
    out *= b;
    return out;
}
} // namespace

ParticleCameraRecord MakeParticleCameraRecord(const Matrix4x4f& worldToCamera, float fieldOfView, bool orthographic,
                                              float orthographicSize, const Vector3f& velocity)
{
    ParticleCameraRecord camera;
    camera.worldToCamera = worldToCamera;
    camera.depthMatrix = worldToCamera;
    camera.velocity = velocity;
    camera.orthographic = orthographic;
    // A field of view of 90 degrees gives 2 * tan(45) = 2 units of view height per unit of depth;
    // an orthographic size of 3 gives a height of 6.
    camera.sizeFactor =
        orthographic ? 2.0f * orthographicSize : 2.0f * std::tan(fieldOfView * 0.5f * kDegreesToRadians);
    camera.depthFactor = 1.0f;
    return camera;
}

void SetParticleFrameMatrices(const ParticleCameraRecord& camera, const Matrix4x4f& simulationToWorld,
                              const Matrix4x4f& alignment, ParticleFrameParameters& frame)
{
    frame.cameraMatrix = camera.worldToCamera;
    // A view matrix without an inverse leaves identity here, so later rotations back to world
    // space stay defined.
    if (!InvertMatrix4x4Affine(camera.worldToCamera, frame.cameraToWorld))
        frame.cameraToWorld.SetIdentity();
    frame.simulationToWorld = simulationToWorld;
    frame.simulationToCamera = MultiplyPreparation(camera.worldToCamera, simulationToWorld);
    for (int axis = 0; axis < 3; ++axis)
        frame.alignmentAxes[axis] = Vector3f(alignment.Get(0, axis), alignment.Get(1, axis), alignment.Get(2, axis));
    // Row 2 of the product is view z as a function of the simulation position: dotted with (x, y,
    // z, 1) it gives the depth without a full transform.
    const Matrix4x4f depth = MultiplyPreparation(camera.depthMatrix, simulationToWorld);
    for (int column = 0; column < 4; ++column)
        frame.depthRow[column] = depth.Get(2, column);
    frame.cameraVelocity = camera.velocity;
}

void SetParticleSizeLimits(const ParticleCameraRecord& camera, float minSize, float maxSize,
                           ParticleFrameParameters& frame)
{
    // Both pairs are cleared first, so the pair of the other projection stays 0 when a frame is
    // reused.
    frame.minOrthographicSize = frame.maxOrthographicSize = 0.0f;
    frame.minSizeFactor = frame.maxSizeFactor = 0.0f;
    float& lower = camera.orthographic ? frame.minOrthographicSize : frame.minSizeFactor;
    float& upper = camera.orthographic ? frame.maxOrthographicSize : frame.maxSizeFactor;
    // View depth is negative in front of the camera.
    const float factor = camera.orthographic ? camera.sizeFactor : -camera.sizeFactor / camera.depthFactor;
    // In perspective the factor is negative and cancels the negative depth: a minimum of 1 at 90
    // degrees stores -2, which times a depth of -10 is a size of 20.
    lower = IsInfiniteOrNaN(minSize) ? 0.0f : minSize * factor;
    upper = IsInfiniteOrNaN(maxSize) ? -1.0f : maxSize * factor;
}

void SetParticleTextureSheet(const ParticleTextureSheet& sheet, ParticleFrameParameters& frame)
{
    const uint32_t tilesX = sheet.enabled ? sheet.tilesX : 1u;
    const uint32_t tilesY = sheet.enabled ? sheet.tilesY : 1u;
    frame.inverseTilesX = tilesX != 0 ? 1.0f / float(tilesX) : 0.0f;
    frame.inverseTilesY = tilesY != 0 ? 1.0f / float(tilesY) : 0.0f;
    frame.frameCount = sheet.spriteMode ? float(sheet.spriteCount) : float(tilesX) * float(tilesY);
    const uint32_t channels = sheet.uvChannelMask & 0x3Fu;
    // Bits 0 to 11 hold tilesX, 12 to 23 tilesY, 24 to 29 the channel mask: 4 by 2 tiles on
    // channel 0 give 0x01002004 before the flags.
    uint32_t word = (tilesX & 0xFFFu) | ((tilesY & 0xFFFu) << 12) | (channels << 24);
    // Without a UV channel neither flag is set, even for an enabled sheet with several tiles.
    if (channels != 0)
    {
        if (sheet.enabled && (sheet.tilesX > 1 || sheet.tilesY > 1 || sheet.spriteMode))
            word |= kParticleSheetAnimates;
        if (sheet.enabled && (sheet.flipU > 0.0f || sheet.flipV > 0.0f))
            word |= kParticleSheetFlips;
    }
    frame.textureSheetWord = word;
    frame.flipU = sheet.flipU;
    frame.flipV = sheet.flipV;
}

void SetParticleBillboardAxes(uint16_t renderMode, float normalDirection, ParticleFrameParameters& frame)
{
    const Matrix4x4f& camera = frame.cameraMatrix;
    // Overwrites the velocity with its rotated value, so a second call without
    // SetParticleFrameMatrices in between would rotate it twice.
    frame.cameraVelocity = Rotate(camera, frame.cameraVelocity);
    Vector3f right(-1, 0, 0);
    Vector3f up(0, 0, 1);
    if (renderMode == kParticleRenderModeVerticalBillboard)
    {
        // The right axis is perpendicular to the rotated z axis with y left out; when that axis
        // points straight along y, UnitOrZero yields a zero axis instead of dividing by zero.
        const Vector3f a = Rotate(camera, Vector3f(0, 0, 1));
        right = UnitOrZero(Vector3f(a.z, 0, -a.x));
        up = Vector3f(0, 1, 0);
    }
    frame.billboardAxis1 = Rotate(camera, right);
    frame.billboardAxis2 = Rotate(camera, up);
    Vector3f bend(0, 0, 1);
    if (renderMode == kParticleRenderModeVerticalBillboard)
        bend = Rotate(camera, UnitOrZero(Cross(frame.billboardAxis1, frame.billboardAxis2)));
    else if (renderMode == kParticleRenderModeHorizontalBillboard)
        bend = Rotate(camera, UnitOrZero(Cross(frame.billboardAxis2, frame.billboardAxis1)));
    // The direction maps 0 to 1 onto 0 to 90 degrees: at 1 the sine keeps the whole bend and the
    // factor is 0, at 0 the bend vanishes and the factor is 1, or 0.7071 for plain billboards.
    const float angle = normalDirection * 90.0f * kDegreesToRadians;
    frame.normalBend = Rotate(frame.cameraToWorld, bend * std::sin(angle));
    frame.normalBendFactor = std::cos(angle) * (renderMode == kParticleRenderModeBillboard ? 0.70710677f : 1.0f);
}

// Splits 0 to 1 into count equal slots and returns the first that holds the seed's random value.
// The count must not be 0, as count - 1 would wrap.
uint32_t SelectParticleMeshIndex(uint32_t seed, uint32_t count)
{
    const float j = ParticleRandom01(seed, kMeshSeedOffset);
    const float a = 1.0f / float(count);
    for (uint32_t e = 0; e < count; ++e)
    {
        // Both ends are inclusive, so a value on a border goes to the lower mesh; 0.4804 with
        // three meshes lies between 0.3333 and 0.6667 and picks mesh 1.
        if (a * float(e) <= j && j <= a * float(e + 1))
            return e;
    }
    // Reached when rounding leaves the last slot's end just below the random value.
    return count - 1;
}

ParticleMeshBudget PlanParticleMeshVertices(const uint32_t* vertexCounts, const uint32_t* indexCounts,
                                            uint32_t meshCount, const ParticleStore& store, bool has32BitIndices)
{
    ParticleMeshBudget budget;
    const uint64_t limit = has32BitIndices ? 0xFFFFFFFFull : 0xFFFFull;
    const size_t count = store.GetParticleCount();
    uint64_t vertices = 0;
    uint64_t indices = 0;
    size_t p = 0;
    for (; p < count && meshCount != 0; ++p)
    {
        const uint32_t mesh = meshCount == 1 ? 0u : SelectParticleMeshIndex(store.randomSeed[p], meshCount);
        // Stops before the total would reach the limit: with 100 vertices per mesh, 655 particles
        // make 65500, and one more would make 65600 against 65535. The 64-bit sum cannot wrap
        // here.
        if (vertices + vertexCounts[mesh] >= limit)
            break;
        vertices += vertexCounts[mesh];
        indices += indexCounts[mesh];
    }
    budget.vertexTotal = static_cast<uint32_t>(vertices);
    budget.indexTotal = static_cast<uint32_t>(indices);
    budget.particlesDrawn = meshCount != 0 ? p : 0;
    // No warning when the very first particle is already too large, since vertices is still 0. The
    // reported number multiplies the particle count by the first mesh's vertices, so with several
    // meshes it is not the real sum.
    if (meshCount != 0 && p < count && vertices > 0)
    {
        char message[160];
        std::snprintf(message, sizeof(message),
                      "Mesh particle system has too many vertices - some particles will be ignored (%zu exceeds limit "
                      "of %u)",
                      count * size_t(vertexCounts[0]), static_cast<unsigned>(limit));
        WarningString(message);
    }
    return budget;
}
