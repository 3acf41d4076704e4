#include "Tools/DataWriter/BuiltinPrimitiveMeshes.h"

#include "Runtime/Math/FloatConversion.h"
#include "Tools/DataWriter/MeshJsonGeometry.h"

#include <cmath>
#include <vector>

namespace
{
constexpr int kSegments = 24;
constexpr int kRings = 16;

struct PrimitiveVertex
{
    MeshPoint position;
    MeshPoint normal;
    float u, v;
};

class PrimitiveBuilder
{
  public:
    int Add(const MeshPoint& position, const MeshPoint& normal, float u, float v)
    {
        m_Vertices.push_back({position, normal, u, v});
        return int(m_Vertices.size()) - 1;
    }

    // One triangle, wound so that (b - a) x (c - a) points along the corners' normals (front-facing
    // from outside in the engine's left-handed space); a triangle without area is dropped.
    void Triangle(int a, int b, int c)
    {
        const MeshPoint& pa = m_Vertices[size_t(a)].position;
        const MeshPoint face = Cross(m_Vertices[size_t(b)].position - pa, m_Vertices[size_t(c)].position - pa);
        if (Dot(face, face) < 1e-12f)
            return;
        const MeshPoint normal =
            m_Vertices[size_t(a)].normal + m_Vertices[size_t(b)].normal + m_Vertices[size_t(c)].normal;
        if (Dot(face, normal) < 0.0f)
            std::swap(b, c);
        m_Indices.insert(m_Indices.end(), {a, b, c});
    }

    int Count() const { return int(m_Vertices.size()); }

    // Corners a b c d around a cell, as two triangles.
    void Quad(int a, int b, int c, int d)
    {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    std::string Json() const
    {
        const std::vector<MeshPoint> tangents = Tangents();
        std::string vertices, normals, tangentRows, uvs, indices;
        for (size_t i = 0; i < m_Vertices.size(); ++i)
        {
            const PrimitiveVertex& vertex = m_Vertices[i];
            const char* comma = i == 0 ? "" : ", ";
            vertices += comma + MeshRowJson({vertex.position.x, vertex.position.y, vertex.position.z});
            normals += comma + MeshRowJson({vertex.normal.x, vertex.normal.y, vertex.normal.z});
            tangentRows += comma + MeshRowJson({tangents[i].x, tangents[i].y, tangents[i].z, -1.0f});
            uvs += comma + MeshRowJson({vertex.u, vertex.v});
        }
        for (size_t i = 0; i < m_Indices.size(); ++i)
            indices += (i == 0 ? "" : ", ") + std::to_string(m_Indices[i]);
        return R"({"vertices": [)" + vertices + R"(], "normals": [)" + normals + R"(], "tangents": [)" + tangentRows +
               R"(], "uv": [)" + uvs + R"(], "subMeshes": [{"topology": 0, "indices": [)" + indices + "]}]}";
    }

  private:
    // Per vertex the direction of growing u in the surface, made perpendicular to the normal;
    // where the texture gives none, any direction perpendicular to the normal.
    std::vector<MeshPoint> Tangents() const
    {
        std::vector<MeshPoint> sums(m_Vertices.size(), MeshPoint{0, 0, 0});
        for (size_t i = 0; i + 2 < m_Indices.size(); i += 3)
        {
            const PrimitiveVertex& a = m_Vertices[size_t(m_Indices[i])];
            const PrimitiveVertex& b = m_Vertices[size_t(m_Indices[i + 1])];
            const PrimitiveVertex& c = m_Vertices[size_t(m_Indices[i + 2])];
            const MeshPoint e1 = b.position - a.position, e2 = c.position - a.position;
            const float du1 = b.u - a.u, dv1 = b.v - a.v, du2 = c.u - a.u, dv2 = c.v - a.v;
            const float determinant = du1 * dv2 - du2 * dv1;
            if (std::fabs(determinant) < 1e-12f)
                continue;
            const MeshPoint tangent = (e1 * dv2 - e2 * dv1) * (1.0f / determinant);
            for (size_t k = 0; k < 3; ++k)
                sums[size_t(m_Indices[i + k])] = sums[size_t(m_Indices[i + k])] + tangent;
        }
        for (size_t i = 0; i < sums.size(); ++i)
        {
            const MeshPoint& n = m_Vertices[i].normal;
            MeshPoint t = sums[i] - n * Dot(n, sums[i]);
            if (Dot(t, t) < 1e-12f)
                t = Cross(std::fabs(n.y) < 0.9f ? MeshPoint{0, 1, 0} : MeshPoint{1, 0, 0}, n);
            sums[i] = Normalized(t);
        }
        return sums;
    }

    std::vector<PrimitiveVertex> m_Vertices;
    std::vector<int> m_Indices;
};

// Rings of a surface of revolution around Y, from the top down: each ring's radius, height,
// outward normal in the XY half-plane (x >= 0) and texture v.
struct Ring
{
    float radius, y, normalX, normalY, v;
};

// The rings joined by quads, each ring with a seam vertex at both u = 0 and u = 1.
void Revolve(PrimitiveBuilder& builder, const std::vector<Ring>& rings)
{
    std::vector<int> first;
    for (const Ring& ring : rings)
    {
        first.push_back(builder.Count());
        for (int s = 0; s <= kSegments; ++s)
        {
            const float angle = 2.0f * kPI * float(s) / float(kSegments);
            const float c = std::cos(angle), sn = std::sin(angle);
            builder.Add({ring.radius * c, ring.y, ring.radius * sn},
                        {ring.normalX * c, ring.normalY, ring.normalX * sn}, float(s) / float(kSegments), ring.v);
        }
    }
    for (size_t r = 0; r + 1 < rings.size(); ++r)
        for (int s = 0; s < kSegments; ++s)
            builder.Quad(first[r] + s, first[r] + s + 1, first[r + 1] + s + 1, first[r + 1] + s);
}

// A flat disc at height y facing up or down, its texture projected from above.
void Cap(PrimitiveBuilder& builder, float radius, float y, float normalY)
{
    const int centre = builder.Add({0, y, 0}, {0, normalY, 0}, 0.5f, 0.5f);
    for (int s = 0; s <= kSegments; ++s)
    {
        const float angle = 2.0f * kPI * float(s) / float(kSegments);
        builder.Add({radius * std::cos(angle), y, radius * std::sin(angle)}, {0, normalY, 0},
                    0.5f + 0.5f * std::cos(angle), 0.5f + 0.5f * std::sin(angle));
    }
    for (int s = 0; s < kSegments; ++s)
        builder.Triangle(centre, centre + 1 + s, centre + 2 + s);
}

// The rings of a half sphere of radius r centred at height y, from its pole (top or bottom) to
// its equator, with v running from vPole to vEquator.
void HalfSphereRings(std::vector<Ring>& rings, float r, float y, bool top, float vPole, float vEquator)
{
    const int count = kRings / 2;
    for (int i = 0; i <= count; ++i)
    {
        const int k = top ? i : count - i;
        const float polar = 0.5f * kPI * float(k) / float(count);
        const float sign = top ? 1.0f : -1.0f;
        const float t = float(k) / float(count);
        rings.push_back({r * std::sin(polar), y + sign * r * std::cos(polar), std::sin(polar), sign * std::cos(polar),
                         vPole + (vEquator - vPole) * t});
    }
}

// A flat grid of cells x cells in the XZ plane (or the XY plane), `size` across.
std::string GridJson(float size, int cells, bool vertical)
{
    PrimitiveBuilder builder;
    const MeshPoint normal = vertical ? MeshPoint{0, 0, -1} : MeshPoint{0, 1, 0};
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i)
        {
            const float u = float(i) / float(cells), v = float(j) / float(cells);
            const float x = (u - 0.5f) * size, w = (v - 0.5f) * size;
            builder.Add(vertical ? MeshPoint{x, w, 0} : MeshPoint{x, 0, w}, normal, u, v);
        }
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i)
        {
            const int a = j * (cells + 1) + i;
            builder.Quad(a, a + 1, a + cells + 2, a + cells + 1);
        }
    return builder.Json();
}
} // namespace

std::string BuiltinSphereMeshJson()
{
    std::vector<Ring> rings;
    HalfSphereRings(rings, 0.5f, 0.0f, true, 1.0f, 0.5f);
    std::vector<Ring> lower;
    HalfSphereRings(lower, 0.5f, 0.0f, false, 0.0f, 0.5f);
    rings.insert(rings.end(), lower.begin() + 1, lower.end());
    PrimitiveBuilder builder;
    Revolve(builder, rings);
    return builder.Json();
}

std::string BuiltinCylinderMeshJson()
{
    PrimitiveBuilder builder;
    Revolve(builder, {{0.5f, 1.0f, 1, 0, 1.0f}, {0.5f, -1.0f, 1, 0, 0.0f}});
    Cap(builder, 0.5f, 1.0f, 1.0f);
    Cap(builder, 0.5f, -1.0f, -1.0f);
    return builder.Json();
}

std::string BuiltinCapsuleMeshJson()
{
    std::vector<Ring> rings;
    HalfSphereRings(rings, 0.5f, 0.5f, true, 1.0f, 0.75f);
    HalfSphereRings(rings, 0.5f, -0.5f, false, 0.0f, 0.25f);
    PrimitiveBuilder builder;
    Revolve(builder, rings);
    return builder.Json();
}

std::string BuiltinPlaneMeshJson() { return GridJson(10.0f, 10, false); }

std::string BuiltinQuadMeshJson() { return GridJson(1.0f, 1, true); }
