#include "Runtime/LightProbes/LightProbeInterpolation.h"

#include "Runtime/Geometry/Triangle.h"
#include "Runtime/LightProbes/LightProbes.h"

#include <cmath>

namespace
{
float Row(const Matrix3x4f& m, int row, const Vector3f& d)
{
    return m.Get(row, 0) * d.x + m.Get(row, 1) * d.y + m.Get(row, 2) * d.z;
}

float AffineRow(const Matrix3x4f& m, int row, const Vector3f& p) { return Row(m, row, p) + m.Get(row, 3); }

// A real root of t^3 + p2 t^2 + p1 t + p0 (Cardano, in double): the smallest non-negative one of
// three real roots, else the largest.
float SolveCubic(float p2, float p1, float p0)
{
    const double a = static_cast<double>(p2) / 3.0;
    const double b = static_cast<double>(p1) / 3.0 - a * a;
    const double d = a * a * a - a * static_cast<double>(p1) / 2.0 + static_cast<double>(p0) / 2.0;
    const double disc = b * b * b + d * d;
    if (disc > 0.0)
    {
        const double s = std::sqrt(disc) - d;
        const double e = s > 0.0 ? std::cbrt(s) : -std::cbrt(-s);
        return static_cast<float>(e - a - b / e);
    }
    const double phi = std::acos(-d / std::sqrt(-b * b * b));
    const double q = std::cbrt(std::sqrt(-b * b * b));
    const double r = q - b / q;
    constexpr double kTwoPi = 6.2831854820251465;
    constexpr double kFourPi = 12.566370964050293;
    constexpr double kThird = 0.3333333333333333;
    const double roots[3] = {r * std::cos(phi * kThird) - a, r * std::cos((phi + kTwoPi) * kThird) - a,
                             r * std::cos((phi + kFourPi) * kThird) - a};
    bool found = false;
    double smallestNonNegative = 0.0;
    double largest = roots[0];
    for (const double root : roots)
    {
        if (root >= 0.0 && (!found || root < smallestNonNegative))
        {
            smallestNonNegative = root;
            found = true;
        }
        if (root > largest)
            largest = root;
    }
    return static_cast<float>(found ? smallestNonNegative : largest);
}

// The root of p2 t^2 + p1 t + p0 the extrusion uses; 0 without a real one.
float SolveQuadratic(float p2, float p1, float p0)
{
    constexpr float kEpsilon = 0.00001f;
    if (std::fabs(p2) < kEpsilon)
        return std::fabs(p1) > kEpsilon ? -p0 / p1 : 0.0f;
    const float disc = p1 * p1 - 4.0f * p2 * p0;
    if (disc < 0.0f)
        return 0.0f;
    return (0.5f / p2) * (std::sqrt(disc) - p1);
}

// Out of line, so that the walk's steps through inner cells save none of the registers the root
// finding needs.
[[gnu::noinline]] void OuterCellWeights(const LightProbeData& data, const Tetrahedron& cell, const Vector3f& p,
                                        float (&weights)[4])
{
    const Vector3f* positions = data.m_Positions.data();
    const Vector3f* rays = data.m_Tetrahedralization.m_HullRays.data();
    const Vector3f& v0 = positions[cell.indices[0]];
    const Vector3f& v1 = positions[cell.indices[1]];
    const Vector3f& v2 = positions[cell.indices[2]];
    const Vector3f normal = Cross(v2 - v0, v1 - v0);
    if (Dot(p - v0, normal) < 0.0f)
    {
        weights[0] = weights[1] = weights[2] = 0.0f;
        weights[3] = -1.0f;
        return;
    }
    const float p2 = AffineRow(cell.matrix, 0, p);
    const float p1 = AffineRow(cell.matrix, 1, p);
    const float p0 = AffineRow(cell.matrix, 2, p);
    const float t = cell.indices[3] == -1 ? SolveCubic(p2, p1, p0) : SolveQuadratic(p2, p1, p0);
    const Vector3f extruded[3] = {v0 + rays[cell.indices[0]] * t, v1 + rays[cell.indices[1]] * t,
                                  v2 + rays[cell.indices[2]] * t};
    const Vector3f w = GetBarycentricCoordinates(extruded, p);
    weights[0] = w.x;
    weights[1] = w.y;
    weights[2] = w.z;
    weights[3] = 0.0f;
}

void InnerCellWeights(const Vector3f* positions, const Tetrahedron& cell, const Vector3f& p, float (&weights)[4])
{
    const Vector3f d = p - positions[cell.indices[3]];
    weights[0] = Row(cell.matrix, 0, d);
    weights[1] = Row(cell.matrix, 1, d);
    weights[2] = Row(cell.matrix, 2, d);
    weights[3] = 1.0f - weights[0] - weights[1] - weights[2];
}

// NaN fails too.
bool AllNonNegative(const float (&w)[4]) { return w[0] >= 0.0f && w[1] >= 0.0f && w[2] >= 0.0f && w[3] >= 0.0f; }

void Store(const float (&w)[4], float (&out)[4])
{
    for (int i = 0; i < 4; ++i)
        out[i] = w[i];
}

// The walk from a cell that does not hold the point, out of line so that the common first step
// stays small. The weights and the cell index live in
// locals until it ends, so that stores to the caller's arrays cannot alias the cells being read.
[[gnu::noinline]] void Walk(const LightProbeData& data, const Vector3f& position, int32_t& hint, float (&weights)[4])
{
    const Tetrahedron* cells = data.m_Tetrahedralization.m_Tetrahedra.data();
    const Vector3f* positions = data.m_Positions.data();
    const int32_t count = static_cast<int32_t>(data.m_Tetrahedralization.m_Tetrahedra.size());
    int32_t current = hint < 0 || hint >= count ? 0 : hint;
    int32_t twoStepsBack = -1;
    int32_t previous = -1;
    float w[4] = {};
    for (int32_t step = 0; step < count; ++step)
    {
        const Tetrahedron& cell = cells[current];
        if (cell.indices[3] >= 0)
            InnerCellWeights(positions, cell, position, w);
        else
            OuterCellWeights(data, cell, position, w);
        if (AllNonNegative(w) || current == twoStepsBack)
            break;
        twoStepsBack = previous;
        previous = current;
        int face = 3;
        if (w[0] < w[1] && w[0] < w[2] && w[0] < w[3])
            face = 0;
        else if (w[1] < w[2] && w[1] < w[3])
            face = 1;
        else if (w[2] < w[3])
            face = 2;
        current = cell.neighbors[face];
    }
    hint = current;
    Store(w, weights);
}
} // namespace

// Most queries end in the inner cell they start from (a renderer's kept cell): that one step is
// taken here, and the walk only when it fails.
void FindTetrahedronWeights(const LightProbeData& data, const Vector3f& position, int32_t& hint, float (&weights)[4])
{
    const int32_t start = hint;
    if (start >= 0 && start < static_cast<int32_t>(data.m_Tetrahedralization.m_Tetrahedra.size()))
    {
        const Tetrahedron& cell = data.m_Tetrahedralization.m_Tetrahedra[static_cast<size_t>(start)];
        if (cell.indices[3] >= 0)
        {
            float w[4];
            InnerCellWeights(data.m_Positions.data(), cell, position, w);
            if (AllNonNegative(w))
            {
                Store(w, weights);
                return;
            }
        }
    }
    Walk(data, position, hint, weights);
}
