#pragma once
// The two unit meshes the skybox is drawn on: a 36-vertex cube whose six faces are drawn one
// pass each, and a sphere made by subdividing an octahedron and cutting its triangles near the
// horizon, where the sky changes fastest. Plain functions of no state; any thread.
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <vector>

// Position, white colour, texture coordinate 0 (two floats): 24 bytes.
struct SkyboxCubeVertex
{
    float position[3];
    uint8_t color[4];
    float uv[2];
};
static_assert(sizeof(SkyboxCubeVertex) == 24);

// Position, white colour, texture coordinate 0 with three components equal to the position.
struct SkyboxSphereVertex
{
    float position[3];
    uint8_t color[4];
    float uvw[3];
};
static_assert(sizeof(SkyboxSphereVertex) == 28);

constexpr int32_t kSkyboxCubeVertexCount = 36;
constexpr int32_t kSkyboxCubeFaceVertexCount = 6;

// Face f (+Z, -Z, +X, -X, +Y, -Y) is vertices 6f .. 6f + 5.
void BuildSkyboxCubeVertices(SkyboxCubeVertex out[kSkyboxCubeVertexCount]);

// The subdivided octahedron (three times: 512 triangles) as a triangle list of unit points.
void SubdivideSkyboxOctahedron(std::vector<Vector3f>& triangles);
// Cuts every triangle whose vertices all lie within |y| <= limit across its flattest edge.
void RefineSkyboxSphereNearHorizon(std::vector<Vector3f>& triangles, float limit);
// Subdivision, then the refinements at 0.5 and 0.25.
void BuildSkyboxSphereVertices(std::vector<SkyboxSphereVertex>& out);
