/*
 * Bakes a scene of triangle meshes into lighting descriptions by casting rays on the CPU.
 * BakeGIScene checks the renderers, groups the contributing ones into systems and turns the
 * covered UV2 texels into surface points, then computes what the points of a system receive from
 * each other. Atlas packing and the probes come last, because they need the finished systems. The
 * renderers' boxes are kept in a list parallel to scene.renderers, and visibility tests go through
 * Blocked, which uses them to skip meshes. The helpers index vertices without checks and rely on
 * CheckRenderer having passed.
 */
#include "Tools/DataWriter/GIData/GISceneBake.h"

#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Math/Vector3.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace GIDataFileWriter
{
namespace
{
constexpr float kPi = 3.14159265358979f;
// Rays meant for a hemisphere. BakeGIScene spreads twice as many over the full sphere, so about 64
// of the 128 lie in front of a surface point.
constexpr int kSkyRays = 64;
// Form factors cost points^2 ray casts: these bound a system's work.
constexpr int32_t kMaxResolution = 64;
// A single renderer at the highest resolution can just reach this, as 64 * 64 = 4096; its form
// factors then need up to about 16.8 million point pairs.
constexpr size_t kMaxSystemPoints = 4096;
// How far a ray's ends are moved off the surfaces they start or end on.
constexpr float kSurfaceOffset = 1e-3f;

Vector3f Load(const float* v) { return Vector3f(v[0], v[1], v[2]); }

// Segment origin + t * delta, t in (tMin, tMax), against one triangle (both faces).
bool SegmentHitsTriangle(const Vector3f& origin, const Vector3f& delta, const Vector3f& a, const Vector3f& b,
                         const Vector3f& c, float tMin, float tMax)
{
    float t = 0.0f;
    return IntersectRayTriangle(Ray(origin, delta), a, b, c, t) && t > tMin && t < tMax;
}

// Slab test of the segment's parameter range against a box.
bool SegmentMayHitBounds(Vector3f origin, Vector3f delta, const MinMaxAABB& b)
{
    // The segment's parameter runs from 0 to 1, and each axis narrows the interval in which it can
    // be inside the box. If x allows 0.2 to 0.4 and y allows 0.5 to 0.7, then t0 = 0.5 exceeds t1
    // = 0.4 and the box is missed.
    float t0 = 0.0f, t1 = 1.0f;
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {delta.x, delta.y, delta.z};
    const float lo[3] = {b.m_Min.x, b.m_Min.y, b.m_Min.z};
    const float hi[3] = {b.m_Max.x, b.m_Max.y, b.m_Max.z};
    for (int axis = 0; axis < 3; ++axis)
    {
        // A segment parallel to the slab would divide by nearly zero. It either lies between the
        // two planes for its whole length or misses the box.
        if (std::fabs(d[axis]) < 1e-12f)
        {
            if (o[axis] < lo[axis] - 1e-4f || o[axis] > hi[axis] + 1e-4f)
                return false;
            continue;
        }
        // The box is widened by 1e-4 on both sides, so a flat mesh whose box has no thickness is
        // not lost to rounding.
        float a = (lo[axis] - 1e-4f - o[axis]) / d[axis];
        float c = (hi[axis] + 1e-4f - o[axis]) / d[axis];
        // With a negative direction the segment meets the upper plane first.
        if (a > c)
            std::swap(a, c);
        t0 = std::max(t0, a);
        t1 = std::min(t1, c);
        if (t0 > t1)
            return false;
    }
    return true;
}

// Takes in the vertices whether or not a triangle uses them, so the box may be larger than the
// surface but not smaller. Without vertices it stays empty.
MinMaxAABB RendererBounds(const GIBakeRenderer& r)
{
    MinMaxAABB b;
    for (size_t i = 0; i + 2 < r.positions.size(); i += 3)
        b.Encapsulate(Load(&r.positions[i]));
    return b;
}

// Tells whether a triangle lies between the two points. Renderers that do not contribute still
// block; bounds must hold one box per renderer in scene order.
bool Blocked(const GIBakeScene& scene, const std::vector<MinMaxAABB>& bounds, Vector3f origin, Vector3f target)
{
    const Vector3f delta = (target - origin);
    const float length = Magnitude(delta);
    if (length <= 0.0f)
        return false;
    // The hit parameter is a fraction of the segment, so the distance kept free at both ends is
    // divided by the length: at length 2 hits count from 0.0005 to 0.9995. The cap of 0.49 keeps a
    // range open for very short segments, where the quotient could pass one half.
    const float slack = std::min(0.49f, kSurfaceOffset / length);
    for (size_t r = 0; r < scene.renderers.size(); ++r)
    {
        const GIBakeRenderer& renderer = scene.renderers[r];
        if (!SegmentMayHitBounds(origin, delta, bounds[r]))
            continue;
        for (size_t t = 0; t + 2 < renderer.indices.size(); t += 3)
        {
            const Vector3f a = Load(&renderer.positions[size_t(renderer.indices[t]) * 3]);
            const Vector3f b = Load(&renderer.positions[size_t(renderer.indices[t + 1]) * 3]);
            const Vector3f c = Load(&renderer.positions[size_t(renderer.indices[t + 2]) * 3]);
            if (SegmentHitsTriangle(origin, delta, a, b, c, slack, 1.0f - slack))
                return true;
        }
    }
    return false;
}

// Directions over the unit sphere (Fibonacci spiral), the same for every call.
std::vector<Vector3f> SphereDirections(int count)
{
    std::vector<Vector3f> directions;
    // The golden angle, about 2.4 radians, turns each direction away from the one before, so that
    // they do not line up in columns.
    const float golden = kPi * (3.0f - std::sqrt(5.0f));
    for (int i = 0; i < count; ++i)
    {
        // Heights are the centres of equal slices: a count of 4 gives 0.75, 0.25, -0.25 and -0.75.
        // Slices of equal height cover equal areas of a sphere, so directions can simply be
        // counted without weights.
        const float y = 1.0f - (float(i) + 0.5f) * 2.0f / float(count);
        // The clamp keeps rounding from passing a negative number to the square root.
        const float radius = std::sqrt(std::max(0.0f, 1.0f - y * y));
        const float phi = golden * float(i);
        directions.push_back({std::cos(phi) * radius, y, std::sin(phi) * radius});
    }
    return directions;
}

// A surface sample for one covered texel: world position, unit normal and the world area it
// represents. Its position in the system's list is the point index that texels, form factors and
// probes refer to.
struct BakePoint
{
    Vector3f position;
    Vector3f normal;
    float area;
};

// Checks what the later steps index without looking. UV2 and resolution matter just for
// contributing renderers, so a mesh that only blocks light can leave them out.
bool CheckRenderer(const GIBakeRenderer& r, size_t index, std::string& error)
{
    const size_t vertices = r.positions.size() / 3;
    const std::string name = "renderer " + std::to_string(index);
    if (r.positions.size() % 3 != 0 || r.normals.size() != r.positions.size() || r.indices.size() % 3 != 0)
    {
        error = name + ": positions, normals and indices must come in threes, as many normals as positions";
        return false;
    }
    if (r.contributes && r.uv2.size() != vertices * 2)
    {
        error = name + ": needs one UV2 pair per vertex";
        return false;
    }
    // Later code multiplies these indices by 3 or 2 and reads the arrays directly.
    for (uint32_t i : r.indices)
    {
        if (i >= vertices)
        {
            error = name + ": index " + std::to_string(i) + " is out of range";
            return false;
        }
    }
    if (r.contributes && (r.resolution < 1 || r.resolution > kMaxResolution))
    {
        error = name + ": resolution must be 1 to " + std::to_string(kMaxResolution);
        return false;
    }
    return true;
}

// The texels of a renderer's square whose centre lies on one of its UV2 triangles, row by row,
// the first triangle found winning; -1 marks texels no triangle covers.
void RasteriseRenderer(const GIBakeRenderer& r, std::vector<BakePoint>& points, std::vector<int32_t>& texels)
{
    const int32_t res = r.resolution;
    texels.assign(size_t(res) * size_t(res), -1);
    const float texelArea = 1.0f / (float(res) * float(res));
    for (int32_t y = 0; y < res; ++y)
    {
        for (int32_t x = 0; x < res; ++x)
        {
            // Samples the texel's centre: at resolution 4, column 1 has u = 1.5 / 4 = 0.375.
            const float u = (float(x) + 0.5f) / float(res);
            const float v = (float(y) + 0.5f) / float(res);
            for (size_t t = 0; t + 2 < r.indices.size(); t += 3)
            {
                const uint32_t i0 = r.indices[t], i1 = r.indices[t + 1], i2 = r.indices[t + 2];
                const float* a = &r.uv2[size_t(i0) * 2];
                const float* b = &r.uv2[size_t(i1) * 2];
                const float* c = &r.uv2[size_t(i2) * 2];
                // Twice the signed UV area of the triangle. Dividing by the signed value gives the
                // same weights for both windings, and mirrored UVs therefore work. Triangles with
                // almost no UV area are skipped, since the division would blow up.
                const float uvArea = (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]);
                if (std::fabs(uvArea) < 1e-12f)
                    continue;
                // w0, w1 and w2 are the barycentric weights of the texel's centre. A negative one
                // puts it outside the triangle; zero, on an edge, counts as inside.
                const float w1 = ((u - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (v - a[1])) / uvArea;
                const float w2 = ((b[0] - a[0]) * (v - a[1]) - (u - a[0]) * (b[1] - a[1])) / uvArea;
                const float w0 = 1.0f - w1 - w2;
                if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f)
                    continue;
                const Vector3f p0 = Load(&r.positions[size_t(i0) * 3]);
                const Vector3f p1 = Load(&r.positions[size_t(i1) * 3]);
                const Vector3f p2 = Load(&r.positions[size_t(i2) * 3]);
                const Vector3f n =
                    (((Load(&r.normals[size_t(i0) * 3]) * w0) + (Load(&r.normals[size_t(i1) * 3]) * w1)) +
                     (Load(&r.normals[size_t(i2) * 3]) * w2));
                const float worldArea = 0.5f * Magnitude(Cross((p1 - p0), (p2 - p0)));
                BakePoint point;
                point.position = (((p0 * w0) + (p1 * w1)) + (p2 * w2));
                // Interpolated normals can cancel out, and up is then used as the direction.
                point.normal = NormalizeSafe(n, Vector3f(0, 1, 0));
                // Scales the texel's UV area by the triangle's ratio of world area to UV area. A
                // 4x4 quad filling the UV square has triangles of world area 8 and UV area 0.5; at
                // resolution 4 a texel gets 8 * (1/16) / 0.5 = 1, and the 16 texels add up to 16.
                point.area = worldArea * texelArea / (0.5f * std::fabs(uvArea));
                // The index is taken before the push. The list already holds the points of the
                // system's earlier renderers, so the index is valid for the whole system and needs
                // no later shift.
                texels[size_t(y) * size_t(res) + size_t(x)] = int32_t(points.size());
                points.push_back(point);
                // Without this a texel on an edge shared by two triangles would produce two
                // points.
                break;
            }
        }
    }
}

Vector3f Offset(const BakePoint& p) { return (p.position + (p.normal * kSurfaceOffset)); }

// The diagonal of the box around the scene, and at least 1, so that sky rays keep a usable length
// in an empty or tiny scene. Boxes of renderers without vertices have their minimum above their
// maximum and are skipped.
float SceneExtent(const std::vector<MinMaxAABB>& bounds)
{
    MinMaxAABB all;
    for (const MinMaxAABB& b : bounds)
    {
        if (b.m_Min.x <= b.m_Max.x)
        {
            all.Encapsulate(b.m_Min);
            all.Encapsulate(b.m_Max);
        }
    }
    return all.m_Min.x <= all.m_Max.x ? std::max(1.0f, Magnitude(all.m_Max - all.m_Min)) : 1.0f;
}

// The share of the sphere's directions (the hemisphere's around normal, when given) that leave
// the scene unblocked.
float SkyVisibility(const GIBakeScene& scene, const std::vector<MinMaxAABB>& bounds, Vector3f origin,
                    const Vector3f* normal, float extent, const std::vector<Vector3f>& directions)
{
    int total = 0, open = 0;
    for (const Vector3f& d : directions)
    {
        if (normal != nullptr && Dot(d, *normal) <= 0.0f)
            continue;
        ++total;
        // The ray is twice the scene's diagonal long, so from inside the scene's box it ends
        // outside. With a 3 by 4 flat scene the extent is 5 and the ray 10.
        if (!Blocked(scene, bounds, origin, (origin + (d * 2.0f * extent))))
            ++open;
    }
    // A plain share, not weighted by angle: 60 open rays of 64 give 0.9375. If no direction passes
    // the hemisphere test the result is 0.
    return total > 0 ? float(open) / float(total) : 0.0f;
}

// The renderers of one system as indices into scene.renderers, with the size of their combined
// output: the sum of their resolutions wide and the largest of them high.
struct SystemLayout
{
    std::vector<size_t> renderers;
    int32_t width = 0;
    int32_t height = 0;
};

// Shelf packing of the systems' outputs into square atlases, in system order.
bool PackAtlases(std::vector<GIBakedSystem>& systems, int32_t atlasSize, std::vector<int32_t>& sizes,
                 std::string& error)
{
    // In an atlas of 64, systems of 32x32, 32x16 and 40x20 land at (0, 0), (32, 0) and (0, 32). A
    // fourth of 32x32 fits neither beside the third nor below it at y = 52, so it starts a second
    // atlas.
    int32_t x = 0, y = 0, shelf = 0;
    for (size_t s = 0; s < systems.size(); ++s)
    {
        const int32_t w = systems[s].description.outputWidth;
        const int32_t h = systems[s].description.outputHeight;
        // Checked first, so a system is certain to fit once it is given an empty atlas.
        if (w > atlasSize || h > atlasSize)
        {
            error = "system " + std::to_string(s) + " (" + std::to_string(w) + "x" + std::to_string(h) +
                    ") does not fit an atlas of " + std::to_string(atlasSize);
            return false;
        }
        // The first atlas is created on demand, so a scene without systems has none.
        if (sizes.empty())
            sizes.push_back(atlasSize);
        if (x + w > atlasSize)
        {
            x = 0;
            // The next shelf starts below the tallest system of the current one.
            y += shelf;
            shelf = 0;
        }
        // Tested after the shelf change, which may have moved y past the end. Earlier atlases are
        // not tried again.
        if (y + h > atlasSize)
        {
            sizes.push_back(atlasSize);
            x = y = shelf = 0;
        }
        systems[s].atlasIndex = int32_t(sizes.size()) - 1;
        systems[s].atlasOffsetX = x;
        systems[s].atlasOffsetY = y;
        x += w;
        shelf = std::max(shelf, h);
    }
    return true;
}
// The systems' layouts: the contributing renderers of each, side by side.
std::map<int32_t, SystemLayout> LayOutSystems(const GIBakeScene& scene)
{
    // The map sorts by system key, and that order decides the index of the baked systems: keys 7
    // and 3 make key 3 system 0. The order of the scene's renderers does not affect it.
    std::map<int32_t, SystemLayout> layouts;
    for (size_t r = 0; r < scene.renderers.size(); ++r)
    {
        const GIBakeRenderer& renderer = scene.renderers[r];
        if (!renderer.contributes)
            continue;
        SystemLayout& layout = layouts[renderer.system];
        layout.renderers.push_back(r);
        layout.width += renderer.resolution;
        layout.height = std::max(layout.height, renderer.resolution);
    }
    return layouts;
}

// The renderers of a system's layout rasterised side by side into its output texels, points and
// materials, each placed renderer recorded in baked.
void PlaceSystemRenderers(const GIBakeScene& scene, const SystemLayout& layout, size_t index, SystemDescription& d,
                          std::vector<BakePoint>& points, GIBakedScene& baked)
{
    // Left column of the current renderer. Resolutions 4 and 2 give an output 6 wide and 4 high,
    // with the second renderer at column 4; the two rows beyond its height keep the -1 set by the
    // caller.
    int32_t offsetX = 0;
    for (size_t local = 0; local < layout.renderers.size(); ++local)
    {
        const GIBakeRenderer& renderer = scene.renderers[layout.renderers[local]];
        const size_t first = points.size();
        std::vector<int32_t> texels;
        RasteriseRenderer(renderer, points, texels);
        for (int32_t y = 0; y < renderer.resolution; ++y)
        {
            for (int32_t x = 0; x < renderer.resolution; ++x)
                d.outputTexels[size_t(y) * size_t(layout.width) + size_t(offsetX + x)] =
                    texels[size_t(y) * size_t(renderer.resolution) + size_t(x)];
        }
        for (size_t p = first; p < points.size(); ++p)
        {
            PointDescription point{};
            std::memcpy(point.position, &points[p].position, sizeof(point.position));
            std::memcpy(point.normal, &points[p].normal, sizeof(point.normal));
            std::memcpy(point.albedo, renderer.albedo.data(), sizeof(point.albedo));
            d.points.push_back(point);
            // The material index is the renderer's place in the system, matching the one entry
            // pushed to d.materials below. Renderers with the same material still get separate
            // entries.
            d.pointMaterials.push_back(uint32_t(local));
        }
        // A renderer without a material gets an id made from the system's id and its place, so
        // materials stay distinct within the system.
        d.materials.push_back(renderer.material != Geo::GeoGuid::Invalid() ? renderer.material
                                                                           : Geo::GeoGuid{d.id.m_A, uint64_t(local)});
        GIBakedRenderer placed;
        placed.renderer = int32_t(layout.renderers[local]);
        placed.system = int32_t(index);
        // Maps the renderer's UV2 into the system's output, not into the atlas. In the 4 and 2
        // example the second renderer gets scale (2/6, 2/4) and offset (4/6, 0).
        placed.scaleOffset = {float(renderer.resolution) / float(layout.width),
                              float(renderer.resolution) / float(layout.height), float(offsetX) / float(layout.width),
                              0.0f};
        baked.renderers.push_back(placed);
        offsetX += renderer.resolution;
    }
}

// What point i receives from point j: cos_i cos_j A_j / (pi r^2 + A_j), when j is seen.
void ComputeFormFactors(const GIBakeScene& scene, const std::vector<MinMaxAABB>& bounds, float extent,
                        const std::vector<Vector3f>& directions, const std::vector<BakePoint>& points,
                        SystemDescription& d)
{
    // One list per point from the start, so a point that receives nothing still has an empty one.
    d.formFactors.assign(points.size(), {});
    for (size_t i = 0; i < points.size(); ++i)
    {
        const BakePoint& receiver = points[i];
        for (size_t j = 0; j < points.size(); ++j)
        {
            if (i == j)
                continue;
            const BakePoint& sender = points[j];
            const Vector3f r = (sender.position - receiver.position);
            const float distance2 = Dot(r, r);
            // Points at the same place have no direction between them and would divide by zero.
            if (distance2 <= 1e-12f)
                continue;
            const float distance = std::sqrt(distance2);
            // r runs from receiver to sender, so the sender's cosine is negated to measure against
            // the way back. Both must be positive, meaning the two faces look at each other.
            const float cosReceiver = Dot(receiver.normal, r) / distance;
            const float cosSender = -Dot(sender.normal, r) / distance;
            if (cosReceiver <= 0.0f || cosSender <= 0.0f)
                continue;
            // The ray cast is the costly step and comes after the cheap angle tests. The ends are
            // lifted off their surfaces so that these do not block the ray themselves.
            if (Blocked(scene, bounds, Offset(receiver), Offset(sender)))
                continue;
            // Two facing points at distance 1 with area 1 give 1 / (pi + 1), about 0.24. The area
            // in the denominator keeps the weight below 1 at close range: at distance 0.01 it is
            // about 0.9997, where without it the value would be over 3000.
            const float weight = cosReceiver * cosSender * sender.area / (kPi * distance2 + sender.area);
            d.formFactors[i].push_back({uint32_t(j), weight});
        }
        d.skyVisibility.push_back(SkyVisibility(scene, bounds, Offset(receiver), &receiver.normal, extent, directions));
    }
}

// The probe set: the systems it gathers from, and per probe the points it sees and its sky.
void GatherProbes(const GIBakeScene& scene, const std::vector<MinMaxAABB>& bounds, float extent,
                  const std::vector<Vector3f>& directions, const std::vector<std::vector<BakePoint>>& systemPoints,
                  GIBakedScene& baked)
{
    ProbeSetDescription& probeSet = baked.probeSet;
    probeSet.id = scene.probeSetId;
    // Caps the systems at what a probe set record can name. Points of later systems are not
    // gathered, so slots stay valid positions in probeSet.systems.
    const size_t slots = std::min(baked.systems.size(), size_t(Enlighten::kMaxProbeSetSystems));
    for (size_t s = 0; s < slots; ++s)
        probeSet.systems.push_back(baked.systems[s].description.id);
    for (const std::array<float, 3>& probe : scene.probes)
    {
        const Vector3f origin{probe[0], probe[1], probe[2]};
        std::vector<Enlighten::ProbeGatherEntry> gather;
        for (size_t s = 0; s < slots; ++s)
        {
            for (size_t j = 0; j < systemPoints[s].size(); ++j)
            {
                const BakePoint& point = systemPoints[s][j];
                const Vector3f r = (point.position - origin);
                const float distance2 = Dot(r, r);
                if (distance2 <= 1e-12f)
                    continue;
                const float distance = std::sqrt(distance2);
                const float cosPoint = -Dot(point.normal, r) / distance;
                // A probe has no surface, so it needs no facing test or offset of its own; just
                // the point must face it.
                if (cosPoint <= 0.0f || Blocked(scene, bounds, origin, Offset(point)))
                    continue;
                Enlighten::ProbeGatherEntry entry{};
                entry.m_SystemSlot = uint32_t(s);
                entry.m_Point = uint32_t(j);
                entry.m_Direction[0] = r.x / distance;
                entry.m_Direction[1] = r.y / distance;
                entry.m_Direction[2] = r.z / distance;
                // The share of the sphere around the probe that the point covers: area 1 facing it
                // at distance 1 gives 1 / (4 pi), about 0.08.
                entry.m_Weight = point.area * cosPoint / (4.0f * kPi * distance2);
                gather.push_back(entry);
            }
        }
        // Stored even when empty, so that gather and skyVisibility keep one entry per probe in
        // scene order.
        probeSet.gather.push_back(std::move(gather));
        probeSet.skyVisibility.push_back(SkyVisibility(scene, bounds, origin, nullptr, extent, directions));
    }
}
} // namespace

// A single query that rebuilds the boxes on each call. It does not check the renderers, so their
// indices must be in range.
bool SegmentBlocked(const GIBakeScene& scene, const float origin[3], const float target[3])
{
    std::vector<MinMaxAABB> bounds;
    for (const GIBakeRenderer& r : scene.renderers)
        bounds.push_back(RendererBounds(r));
    return Blocked(scene, bounds, Load(origin), Load(target));
}

bool BakeGIScene(const GIBakeScene& scene, GIBakedScene& baked, std::string& error)
{
    // Old results are dropped first. After a failure baked may hold the systems finished so far,
    // so it is usable just when true is returned.
    baked = GIBakedScene();
    if (scene.atlasSize < 1)
    {
        error = "the atlas size must be positive";
        return false;
    }
    std::vector<MinMaxAABB> bounds;
    // All renderers are checked before any is baked, so a bad one late in the list fails before
    // the costly work.
    for (size_t r = 0; r < scene.renderers.size(); ++r)
    {
        if (!CheckRenderer(scene.renderers[r], r, error))
            return false;
        bounds.push_back(RendererBounds(scene.renderers[r]));
    }
    const float extent = SceneExtent(bounds);
    const std::vector<Vector3f> directions = SphereDirections(kSkyRays * 2);

    const std::map<int32_t, SystemLayout> layouts = LayOutSystems(scene);
    std::vector<std::vector<BakePoint>> systemPoints;
    for (const auto& [key, layout] : layouts)
    {
        const size_t index = baked.systems.size();
        GIBakedSystem system;
        SystemDescription& d = system.description;
        // Given ids are matched by baked index, that is in ascending order of the system keys;
        // systems beyond the list get an id made from their index.
        d.id = index < scene.systemIds.size() ? scene.systemIds[index] : Geo::GeoGuid{uint64_t(index) + 1, 0x4749};
        d.outputWidth = layout.width;
        d.outputHeight = layout.height;
        // Starts with no point in any texel, because shorter renderers leave part of the output
        // untouched.
        d.outputTexels.assign(size_t(layout.width) * size_t(layout.height), -1);
        // Removes the description's default material, which would otherwise take index 0 and shift
        // the renderers' entries by one.
        d.materials.clear();
        std::vector<BakePoint> points;
        PlaceSystemRenderers(scene, layout, index, d, points, baked);

        // The limit applies to the whole system: two fully covered renderers of resolution 64 give
        // 8192 points and are refused. It comes before the form factors because their cost grows
        // with the square of the count.
        if (points.size() > kMaxSystemPoints)
        {
            error = "system " + std::to_string(index) + " has " + std::to_string(points.size()) +
                    " input points; at most " + std::to_string(kMaxSystemPoints);
            return false;
        }
        ComputeFormFactors(scene, bounds, extent, directions, points, d);
        // Pushed together with the system below, so that both lists share one index when the
        // probes gather.
        systemPoints.push_back(std::move(points));
        baked.systems.push_back(std::move(system));
    }
    if (!PackAtlases(baked.systems, scene.atlasSize, baked.atlasSizes, error))
        return false;

    GatherProbes(scene, bounds, extent, directions, systemPoints, baked);
    return true;
}
} // namespace GIDataFileWriter
