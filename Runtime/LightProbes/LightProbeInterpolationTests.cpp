#include "Runtime/LightProbes/LightProbeInterpolation.h"

#include "Runtime/LightProbes/LightProbes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Probes 0-3 at the corners of the unit tetrahedron (1,0,0), (0,1,0), (0,0,1), (0,0,0).
LightProbeData UnitCorners()
{
    LightProbeData data;
    data.m_Positions.push_back(Vector3f(1, 0, 0));
    data.m_Positions.push_back(Vector3f(0, 1, 0));
    data.m_Positions.push_back(Vector3f(0, 0, 1));
    data.m_Positions.push_back(Vector3f(0, 0, 0));
    for (int i = 0; i < 4; ++i)
        data.m_Tetrahedralization.m_HullRays.push_back(Vector3f(1, 1, 1));
    return data;
}

Tetrahedron Cell(int32_t i0, int32_t i1, int32_t i2, int32_t i3, int32_t n0, int32_t n1, int32_t n2, int32_t n3)
{
    Tetrahedron cell;
    const int32_t indices[4] = {i0, i1, i2, i3};
    const int32_t neighbors[4] = {n0, n1, n2, n3};
    for (int i = 0; i < 4; ++i)
    {
        cell.indices[i] = indices[i];
        cell.neighbors[i] = neighbors[i];
    }
    return cell;
}

// The unit cell (its matrix the identity: weights are P's coordinates) with neighbours 1-4, each
// a cell whose zero matrix puts every point in it with weights (0, 0, 0, 1).
LightProbeData UnitCellAndNeighbours()
{
    LightProbeData data = UnitCorners();
    Tetrahedron unit = Cell(0, 1, 2, 3, 1, 2, 3, 4);
    for (int i = 0; i < 3; ++i)
        unit.matrix.Get(i, i) = 1.0f;
    data.m_Tetrahedralization.m_Tetrahedra.push_back(unit);
    for (int i = 0; i < 4; ++i)
        data.m_Tetrahedralization.m_Tetrahedra.push_back(Cell(0, 1, 2, 3, 0, 0, 0, 0));
    return data;
}

// Cells 0 and 1 whose smallest weight (w0 at P = (1, 0, 0)) points at the other; cell 2 unused.
LightProbeData TwoCellsPointingAtEachOther()
{
    LightProbeData data = UnitCorners();
    Tetrahedron a = Cell(0, 1, 2, 3, 1, 2, 2, 2);
    a.matrix.Get(0, 0) = -1.0f;
    a.matrix.Get(1, 0) = 0.5f;
    a.matrix.Get(2, 0) = 0.5f;
    Tetrahedron b = Cell(0, 1, 2, 3, 0, 2, 2, 2);
    b.matrix.Get(0, 0) = -1.0f;
    b.matrix.Get(1, 0) = 0.25f;
    b.matrix.Get(2, 0) = 0.25f;
    data.m_Tetrahedralization.m_Tetrahedra.push_back(a);
    data.m_Tetrahedralization.m_Tetrahedra.push_back(b);
    data.m_Tetrahedralization.m_Tetrahedra.push_back(Cell(0, 1, 2, 3, 0, 0, 0, 0));
    return data;
}

// The unit cell (0) and the outer cell (1) beyond its face (1,0,0), (0,1,0), (0,0,1), corners in
// the order that makes the face normal point outwards; the outer cell's matrix holds only the
// constant terms of p2, p1, p0.
LightProbeData UnitCellAndOuterCell(int32_t form, float p2, float p1, float p0)
{
    LightProbeData data = UnitCorners();
    Tetrahedron unit = Cell(0, 1, 2, 3, 1, 1, 1, 1);
    for (int i = 0; i < 3; ++i)
        unit.matrix.Get(i, i) = 1.0f;
    Tetrahedron outer = Cell(0, 2, 1, form, 1, 1, 1, 0);
    outer.matrix.Get(0, 3) = p2;
    outer.matrix.Get(1, 3) = p1;
    outer.matrix.Get(2, 3) = p0;
    data.m_Tetrahedralization.m_Tetrahedra.push_back(unit);
    data.m_Tetrahedralization.m_Tetrahedra.push_back(outer);
    return data;
}

// The point with weights (0.2, 0.3, 0.5) on the outer cell's triangle moved by t along the rays.
Vector3f OnExtrudedTriangle(float t)
{
    const Vector3f shift = Vector3f(1, 1, 1) * t;
    return (Vector3f(1, 0, 0) + shift) * 0.2f + (Vector3f(0, 0, 1) + shift) * 0.3f + (Vector3f(0, 1, 0) + shift) * 0.5f;
}

TEST(LightProbeInterpolation, TheWalkEndsInTheCellAndWeightsItsCorners)
{
    struct Case
    {
        const char* what;
        LightProbeData data;
        Vector3f position;
        int32_t hint;
        int32_t expectedHint;
        float expected[4];
    };
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"inside", UnitCellAndNeighbours(), Vector3f(0.2f, 0.2f, 0.5f), 0, 0, {0.2f, 0.2f, 0.5f, 0.1f}},
        {"hint -7", UnitCellAndNeighbours(), Vector3f(0.2f, 0.2f, 0.5f), -7, 0, {0.2f, 0.2f, 0.5f, 0.1f}},
        {"hint N + 3", UnitCellAndNeighbours(), Vector3f(0.2f, 0.2f, 0.5f), 8, 0, {0.2f, 0.2f, 0.5f, 0.1f}},
        {"on a shared face", UnitCellAndNeighbours(), Vector3f(0.0f, 0.3f, 0.3f), 0, 0, {0.0f, 0.3f, 0.3f, 0.4f}},
        // Equal smallest weights: the higher corner's neighbour (2), which holds every point.
        {"(-0.1, -0.1, 0.6, 0.6)", UnitCellAndNeighbours(), Vector3f(-0.1f, -0.1f, 0.6f), 0, 2, {0, 0, 0, 1}},
        {"oscillation", TwoCellsPointingAtEachOther(), Vector3f(1, 0, 0), 0, 0, {-1.0f, 0.5f, 0.5f, 1.0f}},
        // From the outer cell the point is behind its hull face: (0, 0, 0, -1) sends the walk to
        // neighbour 3, the unit cell.
        {"inner side of a hull face",
         UnitCellAndOuterCell(-1, 0, 0, 0),
         Vector3f(0.1f, 0.2f, 0.3f),
         1,
         0,
         {0.1f, 0.2f, 0.3f, 0.4f}},
        {"quadratic, p2 = p1 = 0",
         UnitCellAndOuterCell(-2, 0, 0, 5),
         OnExtrudedTriangle(0),
         1,
         1,
         {0.2f, 0.3f, 0.5f, 0}},
        {"quadratic, p2 = 0",
         UnitCellAndOuterCell(-2, 0, 2, -1),
         OnExtrudedTriangle(0.5f),
         1,
         1,
         {0.2f, 0.3f, 0.5f, 0}},
        // 2 t^2 - t - 1: roots 1 and -0.5, the first used.
        {"quadratic", UnitCellAndOuterCell(-2, 2, -1, -1), OnExtrudedTriangle(1), 1, 1, {0.2f, 0.3f, 0.5f, 0}},
        {"quadratic without a root",
         UnitCellAndOuterCell(-2, 1, 0, 1),
         OnExtrudedTriangle(0),
         1,
         1,
         {0.2f, 0.3f, 0.5f, 0}},
        // (t - 1)(t^2 + t + 2): one real root.
        {"cubic, one root", UnitCellAndOuterCell(-1, 0, 1, -2), OnExtrudedTriangle(1), 1, 1, {0.2f, 0.3f, 0.5f, 0}},
        // (t - 1)(t - 2)(t - 3): the smallest non-negative root.
        {"cubic, three roots",
         UnitCellAndOuterCell(-1, -6, 11, -6),
         OnExtrudedTriangle(1),
         1,
         1,
         {0.2f, 0.3f, 0.5f, 0}},
        // (t + 0.5)(t - 0.25)(t - 2).
        {"cubic, a negative root first",
         UnitCellAndOuterCell(-1, -1.75f, -0.625f, 0.25f),
         OnExtrudedTriangle(0.25f),
         1,
         1,
         {0.2f, 0.3f, 0.5f, 0}},
        // (t + 1)(t + 2)(t + 3): no non-negative root, the largest (-1); the point is outside that
        // triangle, and after N steps (the walk staying in the cell) its weights stay.
        {"cubic, all roots negative",
         UnitCellAndOuterCell(-1, 6, 11, 6),
         Vector3f(0.4f, 0.4f, 0.4f),
         1,
         1,
         {-1.8f, 1.4f, 1.4f, 0}},
        // NaN weights fail like negative ones: the walk moves on (to neighbour 3).
        {"NaN", UnitCellAndOuterCell(-2, kNaN, 0, 0), OnExtrudedTriangle(0), 1, 0, {0.2f, 0.5f, 0.3f, 0}},
    };
    for (const Case& c : cases)
    {
        int32_t hint = c.hint;
        float weights[4] = {9, 9, 9, 9};
        FindTetrahedronWeights(c.data, c.position, hint, weights);
        EXPECT_EQ(hint, c.expectedHint) << c.what;
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(weights[i], c.expected[i], 1e-5f) << c.what << " weight " << i;
    }
}
} // namespace
