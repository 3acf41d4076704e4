/*
 * Builds meshes as JSON from lists of convex polygon faces. Each public function lists the corners
 * and names a point on the inner side of the faces; FacesJson turns these into separate vertices
 * for each face, outward normals, texture coordinates and triangle fans. It settles the direction
 * of each face itself, so the lists need no particular winding, only corners in order around the
 * face. The icosahedron volumes are refined and scaled as face lists before that step.
 */
#include "Tools/DataWriter/SampleSceneMeshes.h"

#include "Tools/DataWriter/MeshJsonGeometry.h"

#include <cmath>
#include <vector>

namespace
{
using Point = MeshPoint;

// Convex faces around a centre; each face's corners in either order.
std::string FacesJson(const std::vector<std::vector<Point>>& faces, const Point& centre, float uvScale)
{
    std::string vertices, normals, uvs, indices;
    int index = 0;
    for (const std::vector<Point>& corners : faces)
    {
        // The first three corners fix the plane, so they must not lie on one line, and further
        // corners must lie in the same plane.
        Point normal = Normalized(Cross(corners[1] - corners[0], corners[2] - corners[0]));
        Point faceCentre{0, 0, 0};
        for (const Point& corner : corners)
            faceCentre = faceCentre + corner * (1.0f / float(corners.size()));
        // `centre` must lie off the plane of the face: at a product of zero the normal would keep
        // whatever direction the corner order gave it.
        if (Dot(normal, faceCentre - centre) < 0.0f)
            normal = normal * -1.0f;
        // Texture axes in the face's plane: u along the first edge.
        const Point u = Normalized(corners[1] - corners[0]);
        // The normal and u are perpendicular unit vectors, so v has unit length and the scale is
        // the same on both axes. For the sample plane the normal is +Y and u is +X, so v is -Z and
        // the corner (0.5, 0, 0.5) gets (tiles, -tiles).
        const Point v = Cross(normal, u);
        const int first = index;
        for (const Point& corner : corners)
        {
            const Point local = corner - corners[0];
            vertices += (vertices.empty() ? "" : ", ") + MeshRowJson({corner.x, corner.y, corner.z});
            normals += (normals.empty() ? "" : ", ") + MeshRowJson({normal.x, normal.y, normal.z});
            uvs += (uvs.empty() ? "" : ", ") + MeshRowJson({Dot(local, u) * uvScale, Dot(local, v) * uvScale});
            ++index;
        }
        // A fan whose triangles (a, b, c) have (b - a) x (c - a) outward: clockwise seen from
        // outside in the engine's left-handed space, its front faces.
        for (int k = 1; k + 1 < int(corners.size()); ++k)
        {
            const Point a = corners[0], b = corners[size_t(k)], c = corners[size_t(k) + 1];
            // Swapping the last two corners reverses a triangle. The sample plane's corners run
            // the wrong way round, so its triangles become 0, 2, 1 and 0, 3, 2.
            const bool outward = Dot(Cross(b - a, c - a), normal) > 0.0f;
            const int i1 = first + (outward ? k : k + 1);
            const int i2 = first + (outward ? k + 1 : k);
            indices += (indices.empty() ? "" : ", ") + std::to_string(first) + ", " + std::to_string(i1) + ", " +
                       std::to_string(i2);
        }
    }
    return R"({"vertices": [)" + vertices + R"(], "normals": [)" + normals + R"(], "uv": [)" + uvs +
           R"(], "subMeshes": [{"topology": 0, "indices": [)" + indices + "]}]}";
}
// The twenty faces of the icosahedron with corners on the unit sphere.
std::vector<std::vector<Point>> IcosahedronFaces()
{
    // The golden ratio, about 1.618. With it the corners of three rectangles of sides 2 and 2t, at
    // right angles to each other, are all 2 from their neighbours.
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    const Point corners[12] = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                               {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    const int triangles[20][3] = {{0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                                  {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                                  {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    std::vector<std::vector<Point>> faces;
    for (const auto& triangle : triangles)
        faces.push_back(
            {Normalized(corners[triangle[0]]), Normalized(corners[triangle[1]]), Normalized(corners[triangle[2]])});
    return faces;
}

// Each triangle in four, the new corners pushed out onto the unit sphere.
std::vector<std::vector<Point>> Subdivided(const std::vector<std::vector<Point>>& faces)
{
    std::vector<std::vector<Point>> out;
    for (const std::vector<Point>& f : faces)
    {
        // Two faces that share an edge compute the same midpoint, so the surface stays closed.
        const Point ab = Normalized((f[0] + f[1]) * 0.5f);
        const Point bc = Normalized((f[1] + f[2]) * 0.5f);
        const Point ca = Normalized((f[2] + f[0]) * 0.5f);
        out.push_back({f[0], ab, ca});
        out.push_back({ab, f[1], bc});
        out.push_back({ca, bc, f[2]});
        out.push_back({ab, bc, ca});
    }
    return out;
}

// Scaled about the origin so that the nearest face plane lies a unit away.
std::vector<std::vector<Point>> EnclosingUnitSphere(std::vector<std::vector<Point>> faces)
{
    // With corners on the unit sphere no plane lies farther than 1, so 1 is a fit start. The
    // icosahedron's planes lie at about 0.795, which moves its corners out to about 1.258.
    float nearest = 1.0f;
    for (const std::vector<Point>& f : faces)
        nearest = std::fmin(nearest, std::fabs(Dot(Normalized(Cross(f[1] - f[0], f[2] - f[0])), f[0])));
    for (std::vector<Point>& f : faces)
        for (Point& corner : f)
            corner = corner * (1.0f / nearest);
    return faces;
}

} // namespace

std::string SamplePlaneMeshJson(float tiles)
{
    const std::vector<std::vector<Point>> faces = {
        {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}}};
    // The face itself passes through the origin, so a point below it stands in as the centre and
    // turns the normal to +Y.
    return FacesJson(faces, {0, -1, 0}, tiles);
}

std::string SampleCubeMeshJson()
{
    const float h = 0.5f;
    std::vector<std::vector<Point>> faces;
    for (int axis = 0; axis < 3; ++axis)
    {
        for (const float side : {-h, h})
        {
            std::vector<Point> face;
            // The four pairs walk around the square, so the fan covers it without crossing itself.
            for (const auto& [s, t] : {std::pair{-h, -h}, std::pair{h, -h}, std::pair{h, h}, std::pair{-h, h}})
            {
                // Puts `side` on the fixed axis and s and t on the other two in order: axis 1
                // gives (s, side, t).
                const float c[3] = {axis == 0 ? side : s, axis == 1 ? side : (axis == 0 ? s : t), axis == 2 ? side : t};
                face.push_back({c[0], c[1], c[2]});
            }
            faces.push_back(face);
        }
    }
    return FacesJson(faces, {0, 0, 0}, 1.0f);
}

std::string SamplePyramidMeshJson()
{
    const Point apex{0, 0.5f, 0};
    const Point base[4] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f}};
    std::vector<std::vector<Point>> faces = {{base[0], base[1], base[2], base[3]}};
    for (int i = 0; i < 4; ++i)
        faces.push_back({base[i], base[(i + 1) % 4], apex});
    // The centre is the centroid, a quarter of the height above the base: -0.5 + 0.25 = -0.25.
    return FacesJson(faces, {0, -0.25f, 0}, 1.0f);
}

std::string SampleOctahedronMeshJson()
{
    const Point ring[4] = {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}};
    std::vector<std::vector<Point>> faces;
    for (int i = 0; i < 4; ++i)
    {
        // Both triangles take the ring in the same order, so their windings are opposite until
        // FacesJson orients them.
        faces.push_back({ring[i], ring[(i + 1) % 4], {0, 1, 0}});
        faces.push_back({ring[i], ring[(i + 1) % 4], {0, -1, 0}});
    }
    return FacesJson(faces, {0, 0, 0}, 1.0f);
}

std::string SamplePrismMeshJson()
{
    // The circumradius of an equilateral triangle of side 1, about 0.577. The triangle's height is
    // 1.5 * r, about 0.866, which puts the top edge at y = 0.366, and its centroid is 0.5 * r
    // above the base.
    const float r = 1.0f / std::sqrt(3.0f);
    const float y0 = -0.5f, y1 = y0 + 1.5f * r;
    const Point front[3] = {{-0.5f, y0, -0.5f}, {0.5f, y0, -0.5f}, {0, y1, -0.5f}};
    const Point back[3] = {{-0.5f, y0, 0.5f}, {0.5f, y0, 0.5f}, {0, y1, 0.5f}};
    std::vector<std::vector<Point>> faces = {{front[0], front[1], front[2]}, {back[0], back[1], back[2]}};
    for (int i = 0; i < 3; ++i)
        faces.push_back({front[i], front[(i + 1) % 3], back[(i + 1) % 3], back[i]});
    return FacesJson(faces, {0, y0 + 0.5f * r, 0}, 1.0f);
}

std::string BuiltinIcosahedronMeshJson() { return FacesJson(EnclosingUnitSphere(IcosahedronFaces()), {0, 0, 0}, 1.0f); }

std::string BuiltinIcosphereMeshJson()
{
    // The scaling must come last, because Subdivided puts its new corners back on the unit sphere.
    return FacesJson(EnclosingUnitSphere(Subdivided(Subdivided(IcosahedronFaces()))), {0, 0, 0}, 1.0f);
}

std::string BuiltinSpotPyramidMeshJson()
{
    const Point apex{0, 0, 0};
    const Point base[4] = {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
    std::vector<std::vector<Point>> faces = {{base[0], base[1], base[2], base[3]}};
    for (int i = 0; i < 4; ++i)
        faces.push_back({base[i], base[(i + 1) % 4], apex});
    // The origin cannot be the centre here: it is the apex and lies in the planes of all four
    // sides.
    return FacesJson(faces, {0, 0, 0.75f}, 1.0f);
}
