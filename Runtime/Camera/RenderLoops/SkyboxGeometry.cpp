/*
 * Builds the skybox's two triangle lists from constants. The cube comes straight from tables of
 * corners and texture coordinates. The sphere starts as an octahedron whose triangles are split in
 * four, step by step, after which those near y = 0 are cut in three. New points pass through
 * Midpoint, which puts them back on the unit sphere, and the triangles of each split keep their
 * parent's winding.
 */
#include "Runtime/Camera/RenderLoops/SkyboxGeometry.h"

#include <cmath>

namespace
{
// Each step multiplies the count by four: 8, 32, 128, then 512 triangles.
constexpr int32_t kSubdivisions = 3;

// Normalizing pushes the chord's middle out to the sphere: the x and y axes give (0.5, 0.5, 0),
// then about (0.707, 0.707, 0). Opposite points would sum to zero and have no direction.
Vector3f Midpoint(const Vector3f& a, const Vector3f& b) { return Normalize((a + b) * 0.5f); }

void Emit(std::vector<Vector3f>& out, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    out.push_back(a);
    out.push_back(b);
    out.push_back(c);
}

// Cut into the apex triangle and the quadrilateral below it, split along its shorter diagonal.
void CutTriangle(std::vector<Vector3f>& out, const Vector3f p[3])
{
    // The base is the edge whose ends differ least in y; on a tie the earlier edge stays. It is
    // left whole, and the two sides that climb to the apex are halved.
    int32_t base = 0;
    float smallest = std::fabs(p[0].y - p[1].y);
    for (int32_t edge = 1; edge < 3; ++edge)
    {
        const float difference = std::fabs(p[edge].y - p[(edge + 1) % 3].y);
        if (difference < smallest)
        {
            smallest = difference;
            base = edge;
        }
    }
    const Vector3f& apex = p[(base + 2) % 3];
    const Vector3f& a = p[(base + 2 + 1) % 3];
    const Vector3f& b = p[(base + 2 + 2) % 3];
    const Vector3f m1 = Midpoint(apex, a);
    const Vector3f m2 = Midpoint(apex, b);
    Emit(out, apex, m1, m2);
    // The quadrilateral is m1, a, b, m2. When m2-a is the longer diagonal it is split along m1-b,
    // otherwise along m2-a; both branches list their corners in the winding of (apex, a, b).
    if (SqrMagnitude(m2 - a) > SqrMagnitude(m1 - b))
    {
        Emit(out, m1, a, b);
        Emit(out, m2, m1, b);
    }
    else
    {
        Emit(out, m2, m1, a);
        Emit(out, m2, a, b);
    }
}
} // namespace

void BuildSkyboxCubeVertices(SkyboxCubeVertex out[kSkyboxCubeVertexCount])
{
    // Corners TL, TR, BR, BL of each face.
    static constexpr float kCorners[6][4][3] = {
        {{-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1}}, {{1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}},
        {{1, 1, 1}, {1, 1, -1}, {1, -1, -1}, {1, -1, 1}}, {{-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}},
        {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}}, {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}},
    };
    static constexpr float kUVs[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    // Triangles (TL, TR, BR) and (TL, BR, BL).
    static constexpr int32_t kCornerOrder[kSkyboxCubeFaceVertexCount] = {0, 1, 2, 0, 2, 3};
    for (int32_t face = 0; face < 6; ++face)
    {
        for (int32_t i = 0; i < kSkyboxCubeFaceVertexCount; ++i)
        {
            const int32_t corner = kCornerOrder[i];
            // Face 2 with i = 4 fills out[16] from corner 2: position (1, -1, -1), coordinate (1,
            // 0).
            SkyboxCubeVertex& vertex = out[face * kSkyboxCubeFaceVertexCount + i];
            for (int32_t axis = 0; axis < 3; ++axis)
                vertex.position[axis] = kCorners[face][corner][axis];
            for (uint8_t& channel : vertex.color)
                channel = 255;
            vertex.uv[0] = kUVs[corner][0];
            vertex.uv[1] = kUVs[corner][1];
        }
    }
}

void SubdivideSkyboxOctahedron(std::vector<Vector3f>& triangles)
{
    const Vector3f px = Vector3f::xAxis;
    const Vector3f py = Vector3f::yAxis;
    const Vector3f pz = Vector3f::zAxis;
    const Vector3f nx = -px;
    const Vector3f ny = -py;
    const Vector3f nz = -pz;
    // Eight triangles around the poles, all wound alike: for the first, the cross product of its
    // edges is (-1, -1, 1), which points at the centre.
    triangles = {py, nz, px, py, px, pz, py, pz, nx, py, nx, nz, ny, px, nz, ny, pz, px, ny, nx, pz, ny, nz, nx};
    for (int32_t step = 0; step < kSubdivisions; ++step)
    {
        std::vector<Vector3f> next;
        next.reserve(triangles.size() * 4);
        for (size_t t = 0; t + 2 < triangles.size(); t += 3)
        {
            const Vector3f& p0 = triangles[t];
            const Vector3f& p1 = triangles[t + 1];
            const Vector3f& p2 = triangles[t + 2];
            const Vector3f m01 = Midpoint(p0, p1);
            const Vector3f m02 = Midpoint(p0, p2);
            const Vector3f m12 = Midpoint(p1, p2);
            Emit(next, p0, m01, m02);
            Emit(next, m01, p1, m12);
            Emit(next, m12, m02, m01);
            Emit(next, p2, m02, m12);
        }
        triangles.swap(next);
    }
}

void RefineSkyboxSphereNearHorizon(std::vector<Vector3f>& triangles, float limit)
{
    std::vector<Vector3f> next;
    next.reserve(triangles.size() * 2);
    for (size_t t = 0; t + 2 < triangles.size(); t += 3)
    {
        const Vector3f p[3] = {triangles[t], triangles[t + 1], triangles[t + 2]};
        // A vertex exactly at the limit still counts as inside; a single vertex beyond it keeps
        // the triangle whole.
        if (std::fabs(p[0].y) > limit || std::fabs(p[1].y) > limit || std::fabs(p[2].y) > limit)
            Emit(next, p[0], p[1], p[2]);
        else
            CutTriangle(next, p);
    }
    triangles.swap(next);
}

void BuildSkyboxSphereVertices(std::vector<SkyboxSphereVertex>& out)
{
    std::vector<Vector3f> triangles;
    SubdivideSkyboxOctahedron(triangles);
    // The wide band goes first, so a triangle within 0.25 is cut here and its pieces are tested
    // again by the next call.
    RefineSkyboxSphereNearHorizon(triangles, 0.5f);
    RefineSkyboxSphereNearHorizon(triangles, 0.25f);
    out.resize(triangles.size());
    for (size_t i = 0; i < triangles.size(); ++i)
    {
        const Vector3f& p = triangles[i];
        SkyboxSphereVertex& vertex = out[i];
        vertex.position[0] = vertex.uvw[0] = p.x;
        vertex.position[1] = vertex.uvw[1] = p.y;
        vertex.position[2] = vertex.uvw[2] = p.z;
        for (uint8_t& channel : vertex.color)
            channel = 255;
    }
}
