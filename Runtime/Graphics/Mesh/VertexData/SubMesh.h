#pragma once
// One range of a mesh's index buffer and how it is drawn.
#include "Runtime/Geometry/AABB.h"

#include <cstdint>

struct SubMesh
{
    // The triangle-list form of a strip or quad sub-mesh inside the uploaded index data.
    uint32_t triangleListFirstByte = 0;
    uint32_t triangleListIndexCount = 0;
    AABB localAABB = AABB::zero;
    uint32_t firstByte = 0;
    uint32_t indexCount = 0;
    // GfxPrimitiveType: 0 triangles, 1 strip, 2 quads, 3 lines, 4 line strip, 5 points.
    int32_t topology = 0;
    uint32_t baseVertex = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
};
