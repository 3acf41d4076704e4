#pragma once
// The geometry of a line strip for line and trail meshes: transformed points, segment lengths,
// the across-line directions at the points and the miter offsets of the joins, and the two vertex
// layouts lines are written in. No state; any thread.
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>

enum LineAlignment : int32_t
{
    // Perpendiculars across the segment and the point's position vector.
    kLineAlignmentView = 0,
    // Perpendiculars in the x-y plane of the transformed space.
    kLineAlignmentTransformZ = 1,
};

// The caller sizes the arrays (count entries, joins count - 2) and sets the count, the alignment
// and the closed flag; CalculateLineStripData fills the arrays.
struct LineStripData
{
    Vector4f* positions;
    // Length of the segment that ends at the point.
    float* segmentLengths;
    // That segment's length in the x-y plane over twice the line width.
    float* widthRatios;
    // Unit direction in the x-y plane across the line at the point.
    Vector2f* perpendiculars;
    // Entry i: the miter offset at inner point i + 1, at most as long as its limit.
    Vector2f* joins;
    int32_t userWords[2];
    // At least 2; a closed loop holds its input points plus 3 wrap-around entries.
    uint64_t count;
    int32_t alignment;
    uint8_t closed;
};

// Points: count entries for an open strip, count - 3 for a closed loop. The total length is
// written to all four lanes of totalLength (at least 1e-6). A perpendicular whose direction
// vanishes (a segment along the point's position vector, or two opposite perpendiculars averaged)
// takes the previous point's, or (0, 1) at the first point.
void CalculateLineStripData(LineStripData& data, float totalLength[4], const Matrix4x4f& matrix, const Vector3f* points,
                            float width);

// 24 bytes: position, colour word, u, v.
struct LineVertex
{
    Vector3f position;
    uint32_t color;
    float u;
    float v;
};
static_assert(sizeof(LineVertex) == 24);

// 52 bytes: position, normal, tangent, colour word, u, v.
struct LineVertexWithTangent
{
    Vector3f position;
    Vector3f normal;
    Vector4f tangent;
    uint32_t color;
    float u;
    float v;
};
static_assert(sizeof(LineVertexWithTangent) == 52);

// Writes one vertex at the cursor and moves the cursor past it.
void WriteLineVertex(uint8_t*& cursor, const Matrix4x4f& matrix, const Vector3f& point, uint32_t color, float u,
                     float v);
// The normal is the matrix's third column, the tangent col0 x direction.y - col1 x direction.x.
void WriteLineVertexWithTangent(uint8_t*& cursor, const Matrix4x4f& matrix, const Vector3f& point, uint32_t color,
                                float u, const Vector2f& direction, float v);
