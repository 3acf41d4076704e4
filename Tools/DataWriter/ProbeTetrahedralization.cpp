#include "Tools/DataWriter/ProbeTetrahedralization.h"

#include "Runtime/Math/Vector3d.h"

extern "C"
{
#include <libqhull_r/qhull_ra.h>
}

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

namespace
{
// Qhull's messages go to a memory stream, so that a failure can be reported as text.
class QhullMessages
{
  public:
    QhullMessages() : m_File(open_memstream(&m_Buffer, &m_Size)) {}
    ~QhullMessages()
    {
        if (m_File != nullptr)
            std::fclose(m_File);
        std::free(m_Buffer);
    }
    QhullMessages(const QhullMessages&) = delete;
    QhullMessages& operator=(const QhullMessages&) = delete;

    FILE* File() const { return m_File != nullptr ? m_File : stderr; }
    // The first line written so far.
    std::string FirstLine()
    {
        if (m_File == nullptr)
            return {};
        std::fflush(m_File);
        const std::string text(m_Buffer != nullptr ? m_Buffer : "", m_Size);
        const size_t end = text.find('\n');
        return end == std::string::npos ? text : text.substr(0, end);
    }

  private:
    char* m_Buffer = nullptr;
    size_t m_Size = 0;
    FILE* m_File = nullptr;
};

// The Delaunay tetrahedra as probe-index quadruples. "Qz" adds a point at infinity, which keeps
// cospherical sets (the corners of a box) apart; cells touching it are left out.
bool DelaunayTetrahedra(const dynamic_array<Vector3f>& positions, std::vector<std::array<int32_t, 4>>& tetrahedra,
                        std::string& error)
{
    std::vector<coordT> coordinates;
    coordinates.reserve(positions.size() * 3);
    for (const Vector3f& p : positions)
    {
        coordinates.push_back(p.x);
        coordinates.push_back(p.y);
        coordinates.push_back(p.z);
    }
    QhullMessages messages;
    qhT state;
    qhT* qh = &state;
    qh_zero(qh, messages.File());
    char options[] = "qhull d Qbb Qt Qz";
    const int exitCode =
        qh_new_qhull(qh, 3, int(positions.size()), coordinates.data(), False, options, nullptr, messages.File());
    bool ok = exitCode == 0;
    if (ok)
    {
        const int32_t count = int32_t(positions.size());
        facetT* facet;
        FORALLfacets
        {
            if (facet->upperdelaunay)
                continue;
            std::array<int32_t, 4> cell{};
            int corner = 0;
            bool finite = true;
            vertexT* vertex;
            vertexT** vertexp;
            FOREACHvertex_(facet->vertices)
            {
                const int32_t id = qh_pointid(qh, vertex->point);
                if (corner < 4)
                    cell[size_t(corner)] = id;
                ++corner;
                finite = finite && id >= 0 && id < count;
            }
            if (corner == 4 && finite)
                tetrahedra.push_back(cell);
        }
    }
    else
        error = "Qhull failed: " + messages.FirstLine();
    qh_freeqhull(qh, !qh_ALL);
    int stillLong = 0;
    int totalLong = 0;
    qh_memfreeshort(qh, &stillLong, &totalLong);
    if (ok && tetrahedra.empty())
    {
        error = "the probe positions span no volume";
        ok = false;
    }
    return ok;
}

// Inverse of the matrix with columns (V0 - V3, V1 - V3, V2 - V3): rows map P - V3 to the weights
// of corners 0-2.
void InnerMatrix(const Vector3d (&v)[4], Matrix3x4f& matrix)
{
    const Vector3d a = v[0] - v[3], b = v[1] - v[3], c = v[2] - v[3];
    // Rows of the inverse are the cross products of the other two columns over the determinant.
    const Vector3d rows[3] = {Cross(b, c), Cross(c, a), Cross(a, b)};
    const double det = Dot(a, rows[0]);
    for (int r = 0; r < 3; ++r)
    {
        matrix.Get(r, 0) = float(rows[r].x / det);
        matrix.Get(r, 1) = float(rows[r].y / det);
        matrix.Get(r, 2) = float(rows[r].z / det);
        matrix.Get(r, 3) = 0.0f;
    }
}

void SetAffineRow(Matrix3x4f& matrix, int row, const Vector3d& linear, double constant, double scale)
{
    matrix.Get(row, 0) = float(linear.x / scale);
    matrix.Get(row, 1) = float(linear.y / scale);
    matrix.Get(row, 2) = float(linear.z / scale);
    matrix.Get(row, 3) = float(constant / scale);
}

// P lies on the triangle extruded to Vk + t Rk where det(P1 - P0, P2 - P0, P - P0) = 0, a cubic
// in t whose coefficients are affine in P. Rows 0-2 hold the t^2, t and constant coefficients,
// divided by the t^3 one; without a t^3 term (rays that keep the triangle's shape) the quadratic
// form (-2) keeps its coefficients, scaled by the face's size only.
int32_t OuterMatrix(const Vector3d (&v)[3], const Vector3d (&r)[3], Matrix3x4f& matrix)
{
    const Vector3d e1 = v[1] - v[0], e2 = v[2] - v[0];
    const Vector3d f1 = r[1] - r[0], f2 = r[2] - r[0];
    const Vector3d n0 = Cross(e1, e2);
    const Vector3d n1 = Cross(e1, f2) + Cross(f1, e2);
    const Vector3d n2 = Cross(f1, f2);
    const double c3 = -Dot(n2, r[0]);
    const double c2 = -Dot(n2, v[0]) - Dot(n1, r[0]);
    const double c1 = -Dot(n1, v[0]) - Dot(n0, r[0]);
    const double c0 = -Dot(n0, v[0]);
    constexpr double kCubicEpsilon = 1e-5;
    const bool cubic = std::fabs(c3) >= kCubicEpsilon;
    const double scale = cubic ? c3 : Magnitude(n0);
    SetAffineRow(matrix, 0, n2, c2, scale);
    SetAffineRow(matrix, 1, n1, c1, scale);
    SetAffineRow(matrix, 2, n0, c0, scale);
    return cubic ? -1 : -2;
}

using Face = std::array<int32_t, 3>;
Face SortedFace(int32_t a, int32_t b, int32_t c)
{
    Face face{a, b, c};
    std::sort(face.begin(), face.end());
    return face;
}

struct FaceOwner
{
    int32_t cell;
    int32_t corner;
};
// A probe position that is not finite, named in error.
bool CheckProbePositions(const dynamic_array<Vector3f>& positions, std::string& error)
{
    for (size_t i = 0; i < positions.size(); ++i)
    {
        const Vector3f& p = positions[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
        {
            error = "probe position " + std::to_string(i) + " is not finite";
            return false;
        }
    }
    return true;
}

// The positions in double precision, and the volume below which a cell of them counts as flat.
std::vector<Vector3d> ProbePointsInDouble(const dynamic_array<Vector3f>& positions, double& flatVolume)
{
    std::vector<Vector3d> points;
    points.reserve(positions.size());
    Vector3d low = ToDouble(positions[0]), high = low;
    for (const Vector3f& p : positions)
    {
        points.push_back(ToDouble(p));
        low = {std::min(low.x, double(p.x)), std::min(low.y, double(p.y)), std::min(low.z, double(p.z))};
        high = {std::max(high.x, double(p.x)), std::max(high.y, double(p.y)), std::max(high.z, double(p.z))};
    }
    const double extent = std::max({high.x - low.x, high.y - low.y, high.z - low.z});
    flatVolume = 1e-9 * extent * extent * extent;
    return points;
}

// Inner cells, and which cell owns each face (the face opposite its corner) that no second cell
// shares; false, with the cells cleared, at a flat cell.
bool BuildInnerCells(const std::vector<std::array<int32_t, 4>>& tetrahedra, const std::vector<Vector3d>& points,
                     double flatVolume, ProbeSetTetrahedralization& out, std::map<Face, FaceOwner>& openFaces,
                     std::string& error)
{
    const int32_t innerCount = int32_t(tetrahedra.size());
    out.m_Tetrahedra.resize_initialized(size_t(innerCount));
    for (int32_t t = 0; t < innerCount; ++t)
    {
        const std::array<int32_t, 4>& c = tetrahedra[size_t(t)];
        const double volume =
            Dot(Cross(points[size_t(c[1])] - points[size_t(c[0])], points[size_t(c[2])] - points[size_t(c[0])]),
                points[size_t(c[3])] - points[size_t(c[0])]);
        if (std::fabs(volume) <= flatVolume)
        {
            error = "the probes " + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) +
                    " and " + std::to_string(c[3]) + " make a flat cell";
            out.m_Tetrahedra.clear();
            return false;
        }
        Tetrahedron& cell = out.m_Tetrahedra[size_t(t)];
        const Vector3d corners[4] = {points[size_t(c[0])], points[size_t(c[1])], points[size_t(c[2])],
                                     points[size_t(c[3])]};
        for (int i = 0; i < 4; ++i)
        {
            cell.indices[i] = c[size_t(i)];
            cell.neighbors[i] = -1;
        }
        InnerMatrix(corners, cell.matrix);
        for (int i = 0; i < 4; ++i)
        {
            const Face face = SortedFace(c[size_t((i + 1) % 4)], c[size_t((i + 2) % 4)], c[size_t((i + 3) % 4)]);
            const auto found = openFaces.find(face);
            if (found == openFaces.end())
            {
                openFaces.emplace(face, FaceOwner{t, i});
                continue;
            }
            cell.neighbors[i] = found->second.cell;
            out.m_Tetrahedra[size_t(found->second.cell)].neighbors[found->second.corner] = t;
            openFaces.erase(found);
        }
    }
    return true;
}

// A face left open, of the hull: its corners ordered so that (V2 - V0) x (V1 - V0) points away
// from the inner cell behind it.
struct HullFace
{
    int32_t corners[3];
    int32_t inner;
    Vector3d normal;
};

std::vector<HullFace> HullFacesOf(const std::map<Face, FaceOwner>& openFaces, const ProbeSetTetrahedralization& out,
                                  const std::vector<Vector3d>& points)
{
    std::vector<HullFace> hull;
    hull.reserve(openFaces.size());
    for (const auto& [face, owner] : openFaces)
    {
        const int32_t* c = out.m_Tetrahedra[size_t(owner.cell)].indices;
        HullFace h{{c[(owner.corner + 1) % 4], c[(owner.corner + 2) % 4], c[(owner.corner + 3) % 4]}, owner.cell, {}};
        const Vector3d& a = points[size_t(h.corners[0])];
        Vector3d normal = Cross(points[size_t(h.corners[2])] - a, points[size_t(h.corners[1])] - a);
        if (Dot(normal, points[size_t(c[owner.corner])] - a) > 0.0)
        {
            std::swap(h.corners[1], h.corners[2]);
            normal = normal * -1.0;
        }
        h.normal = normal * (1.0 / Magnitude(normal));
        hull.push_back(h);
    }
    return hull;
}

// Hull rays: the normalised mean of the outward normals of a hull probe's faces; zero inside.
std::vector<Vector3d> HullRaysOf(const std::vector<HullFace>& hull, const std::vector<Vector3d>& points,
                                 ProbeSetTetrahedralization& out)
{
    std::vector<Vector3d> raySums(points.size(), Vector3d{0.0, 0.0, 0.0});
    for (const HullFace& h : hull)
        for (const int32_t corner : h.corners)
            raySums[size_t(corner)] = raySums[size_t(corner)] + h.normal;
    out.m_HullRays.resize_initialized(points.size());
    std::vector<Vector3d> rays(points.size(), Vector3d{0.0, 0.0, 0.0});
    for (size_t i = 0; i < points.size(); ++i)
    {
        const double length = Magnitude(raySums[i]);
        if (length > 0.0)
            rays[i] = raySums[i] * (1.0 / length);
        out.m_HullRays[i] = Vector3f(float(rays[i].x), float(rays[i].y), float(rays[i].z));
    }
    return rays;
}

// Outer cells, one per hull face: neighbour 3 is the inner cell behind the face, neighbour k the
// outer cell across the hull edge opposite corner k.
bool BuildOuterCells(const std::vector<HullFace>& hull, const std::vector<Vector3d>& points,
                     const std::vector<Vector3d>& rays, int32_t innerCount, ProbeSetTetrahedralization& out,
                     std::string& error)
{
    std::map<std::array<int32_t, 2>, FaceOwner> openEdges;
    for (size_t f = 0; f < hull.size(); ++f)
    {
        const HullFace& h = hull[f];
        const int32_t index = innerCount + int32_t(f);
        Tetrahedron cell;
        for (int k = 0; k < 3; ++k)
            cell.indices[k] = h.corners[k];
        cell.neighbors[3] = h.inner;
        const Vector3d v[3] = {points[size_t(h.corners[0])], points[size_t(h.corners[1])],
                               points[size_t(h.corners[2])]};
        const Vector3d r[3] = {rays[size_t(h.corners[0])], rays[size_t(h.corners[1])], rays[size_t(h.corners[2])]};
        cell.indices[3] = OuterMatrix(v, r, cell.matrix);
        for (int k = 0; k < 3; ++k)
        {
            cell.neighbors[k] = -1;
            std::array<int32_t, 2> edge{h.corners[(k + 1) % 3], h.corners[(k + 2) % 3]};
            std::sort(edge.begin(), edge.end());
            const auto found = openEdges.find(edge);
            if (found == openEdges.end())
            {
                openEdges.emplace(edge, FaceOwner{index, k});
                continue;
            }
            cell.neighbors[k] = found->second.cell;
            out.m_Tetrahedra[size_t(found->second.cell)].neighbors[found->second.corner] = index;
            openEdges.erase(found);
        }
        out.m_Tetrahedra.push_back(cell);
        Tetrahedron& inner = out.m_Tetrahedra[size_t(h.inner)];
        for (int i = 0; i < 4; ++i)
        {
            if (inner.neighbors[i] == -1 && std::find(h.corners, h.corners + 3, inner.indices[i]) == h.corners + 3)
                inner.neighbors[i] = index;
        }
    }
    if (!openEdges.empty())
    {
        error = "the probes' hull is not closed";
        out.m_Tetrahedra.clear();
        out.m_HullRays.clear();
        return false;
    }
    return true;
}
} // namespace

bool TetrahedralizeProbes(const dynamic_array<Vector3f>& positions, ProbeSetTetrahedralization& out, std::string& error)
{
    out.m_Tetrahedra.clear();
    out.m_HullRays.clear();
    if (positions.size() < 4)
    {
        error = "at least 4 probe positions are needed, got " + std::to_string(positions.size());
        return false;
    }
    if (!CheckProbePositions(positions, error))
        return false;
    std::vector<std::array<int32_t, 4>> tetrahedra;
    if (!DelaunayTetrahedra(positions, tetrahedra, error))
        return false;

    double flatVolume = 0.0;
    const std::vector<Vector3d> points = ProbePointsInDouble(positions, flatVolume);
    std::map<Face, FaceOwner> openFaces;
    if (!BuildInnerCells(tetrahedra, points, flatVolume, out, openFaces, error))
        return false;
    const std::vector<HullFace> hull = HullFacesOf(openFaces, out, points);
    const std::vector<Vector3d> rays = HullRaysOf(hull, points, out);
    return BuildOuterCells(hull, points, rays, int32_t(tetrahedra.size()), out, error);
}
