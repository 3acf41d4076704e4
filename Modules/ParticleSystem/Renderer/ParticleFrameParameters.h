#pragma once
// What the geometry of one system seen by one camera is built from: the frame's camera and
// simulation matrices with the size limits and billboard axes (ParticleFrameParameters), and the
// renderer's settings copied on the main thread (ParticleRendererSettings). Filled on the main
// thread before the geometry jobs run; the jobs only read them.
#include "Modules/ParticleSystem/Renderer/ParticleRenderModes.h"
#include "Modules/ParticleSystem/Renderer/ParticleVertexLayout.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

// Bits of the texture-sheet word.
constexpr uint32_t kParticleSheetAnimates = 1u << 30;
constexpr uint32_t kParticleSheetFlips = 1u << 31;

struct ParticleFrameParameters
{
    // World to camera.
    Matrix4x4f cameraMatrix;
    // Columns 0-2: the camera axes in world space; column 3: the camera position.
    Matrix4x4f cameraToWorld;
    Matrix4x4f simulationToWorld;
    Matrix4x4f simulationToCamera;
    // Local alignment's axes in world space.
    Vector3f alignmentAxes[3] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    // View depth of a simulation-space point: dot(row.xyz, p) + row.w.
    float depthRow[4] = {0, 0, 0, 0};
    // Size limits at depth z: orthographic size + perspective factor x z. One pair is 0.
    float minSizeFactor = 0.0f;
    float maxSizeFactor = 0.0f;
    float minOrthographicSize = 0.0f;
    float maxOrthographicSize = 0.0f;
    uint32_t textureSheetWord = 0;
    float frameCount = 1.0f;
    float inverseTilesX = 1.0f;
    float inverseTilesY = 1.0f;
    // The texture flips' probabilities, read when the word's flip bit is set.
    float flipU = 0.0f;
    float flipV = 0.0f;
    Vector3f emitterScale = Vector3f(1, 1, 1);
    // Camera-space axes of the horizontal and vertical billboards.
    Vector3f billboardAxis1 = Vector3f(-1, 0, 0);
    Vector3f billboardAxis2 = Vector3f(0, 0, 1);
    float normalBendFactor = 0.0f;
    Vector3f normalBend = Vector3f(0, 0, 0);
    // In camera space.
    Vector3f cameraVelocity = Vector3f(0, 0, 0);

    ParticleFrameParameters()
    {
        cameraMatrix.SetIdentity();
        cameraToWorld.SetIdentity();
        simulationToWorld.SetIdentity();
        simulationToCamera.SetIdentity();
    }
};

struct ParticleRendererSettings
{
    uint16_t m_RenderMode = kParticleRenderModeBillboard;
    uint16_t m_SortMode = kParticleSortModeNone;
    int32_t m_RenderAlignment = kParticleRenderAlignmentView;
    Vector3f m_Pivot = Vector3f(0, 0, 0);
    float m_LengthScale = 2.0f;
    float m_VelocityScale = 0.0f;
    float m_CameraVelocityScale = 0.0f;
    bool m_UseCustomVertexStreams = false;
    // The renderer's layout: the streams each vertex carries, its size and its packed part.
    ParticleStreamList activeStreams;
    uint16_t vertexStride = sizeof(float) * 9;
    uint16_t customStride = 0;
    uint16_t uvSetCount = 0;
    // The cached meshes' bounds together, for the mesh particles' pivot.
    Vector3f meshBoundsMin = Vector3f(0, 0, 0);
    Vector3f meshBoundsMax = Vector3f(0, 0, 0);
};
