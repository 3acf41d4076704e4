// 10,000 closest-hit rays of length 100 into 1,000 static unit boxes (a 10 x 10 x 10 grid, 3 apart)
// and, behind them, a static mesh collider (a rippled wall of 64 x 64 quads, 8,192 triangles) that
// takes most of the rays the boxes let through; the same rays each run:
// - through the engine's Raycast (transform sync, the engine's filter, the kit's scene query);
// - raw Bullet on the same boxes and triangles: btCollisionWorld::rayTest with a closest-hit
//   callback over a DBVT broadphase, the wall a BVH triangle mesh.
#include "Benchmarks/PhysicsBenchmarkObjects.h"
#include "Benchmarks/RawBulletBoxes.h"
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Modules/Physics/MeshCollider.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Modules/Physics/PhysicsQuery.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Jobs/JobSystem.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
constexpr int kRays = 10000;
constexpr int kSide = 10;
constexpr float kSpacing = 3.0f;
constexpr float kLength = 100.0f;

// The index counts along x first, then y, then z: 234 gives column 4, row 3, layer 2, so (12, 9,
// 6), and the last, 999, gives (27, 27, 27). Both worlds place their boxes through this function,
// which keeps the two scenes alike.
Vector3f BoxPosition(int index)
{
    return Vector3f(kSpacing * static_cast<float>(index % kSide),
                    kSpacing * static_cast<float>((index / kSide) % kSide),
                    kSpacing * static_cast<float>(index / (kSide * kSide)));
}

// The wall: (kWallQuads + 1)^2 vertices over x and y from -30 to 60 at z = 40, rippled by a unit
// in z.
constexpr int kWallQuads = 64;
constexpr float kWallFrom = -30.0f;
constexpr float kWallSpan = 90.0f;
constexpr float kWallDepth = 40.0f;

struct WallMesh
{
    std::vector<Vector3f> vertices;
    std::vector<uint32_t> indices;
};

// Built on the first call and then kept unchanged. The raw Bullet world holds pointers into these
// vectors, so nothing may resize or edit them afterwards.
const WallMesh& Wall()
{
    static const WallMesh s_Wall = []
    {
        WallMesh wall;
        // 64 quads in a row need 65 vertices, because neighbouring quads share an edge.
        constexpr int kRow = kWallQuads + 1;
        for (int y = 0; y < kRow; ++y)
            for (int x = 0; x < kRow; ++x)
            {
                const float u = static_cast<float>(x) / kWallQuads;
                const float v = static_cast<float>(y) / kWallQuads;
                // The product of sine and cosine stays within -1 to 1, so z lies between 39 and
                // 41, well behind the last box faces at 27.5.
                wall.vertices.emplace_back(kWallFrom + u * kWallSpan, kWallFrom + v * kWallSpan,
                                           kWallDepth + std::sin(u * 17.0f) * std::cos(v * 13.0f));
            }
        for (int y = 0; y < kWallQuads; ++y)
            for (int x = 0; x < kWallQuads; ++x)
            {
                // Quad x = 1, y = 1 has corner 66 and the triangles 66, 131, 67 and 67, 131, 132.
                // They share the edge from 67 to 131 and wind the same way, with right-handed
                // normals towards negative z, the side the rays start from.
                const uint32_t corner = static_cast<uint32_t>(y * kRow + x);
                const uint32_t quad[6] = {corner,     corner + kRow, corner + 1,
                                          corner + 1, corner + kRow, corner + kRow + 1};
                wall.indices.insert(wall.indices.end(), quad, quad + 6);
            }
        return wall;
    }();
    return s_Wall;
}

struct TestRay
{
    Vector3f origin;
    Vector3f direction;
};

// Origins around the grid, directions towards a point in it: most rays hit.
const std::vector<TestRay>& Rays()
{
    static const std::vector<TestRay> s_Rays = []
    {
        std::vector<TestRay> rays;
        // A fixed seed repeats the same sequence, and both benchmarks read the one stored list.
        uint32_t seed = 12345;
        const auto next = [&seed]
        {
            // Unsigned arithmetic wraps, as the generator needs. The upper 24 bits fit a float
            // exactly, so the result can reach 0 but never 1.
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        const float extent = kSpacing * static_cast<float>(kSide);
        for (int i = 0; i < kRays; ++i)
        {
            // With an extent of 30, x and y run from -15 to 45 and z from -10 down to -20, so no
            // ray starts inside a box.
            const Vector3f origin(next() * 2.0f * extent - 0.5f * extent, next() * 2.0f * extent - 0.5f * extent,
                                  -10.0f - next() * 10.0f);
            const Vector3f target(next() * extent, next() * extent, next() * extent);
            // The target's z is at least 0 and the origin's at most -10, so the vector to
            // normalize is at least 10 long. A unit direction makes kLength a true distance in
            // both benchmarks.
            rays.push_back({origin, Normalize(target - origin)});
        }
        return rays;
    }();
    return s_Rays;
}

// The benchmark function can be entered several times while the library settles the iteration
// count. The static initializer keeps later entries from adding a second set of boxes and another
// wall.
void EnsureEngineWorld()
{
    static const bool s_Made = []
    {
        for (int i = 0; i < kSide * kSide * kSide; ++i)
            MakeBox(BoxPosition(i), Vector3f(1.0f, 1.0f, 1.0f), false);
        Mesh& mesh = Produce<Mesh>();
        mesh.SetVertices(Wall().vertices.data(), static_cast<uint32_t>(Wall().vertices.size()));
        mesh.SetIndices(Wall().indices.data(), static_cast<uint32_t>(Wall().indices.size()), 0, kPrimitiveTriangles,
                        kSetIndices32Bit, 0);
        GameObject& gameObject = Produce<GameObject>();
        gameObject.OnCreatedOrLoaded(0);
        AddComponent(gameObject, Produce<Transform>());
        gameObject.Activate();
        MeshCollider& collider = Produce<MeshCollider>();
        // The mesh is filled and assigned before the collider joins the active game object, and
        // the shape is checked after that.
        collider.SetSharedMesh(mesh.GetInstanceID());
        AddComponent(gameObject, collider);
        return collider.GetShape() != nullptr;
    }();
    // Without the wall's shape the engine would query a smaller scene than Bullet, so the run ends
    // instead of reporting times that can't be compared.
    if (!s_Made)
        std::abort();
}

void BM_PhysicsRaycastEngine(benchmark::State& state)
{
    EnsureEngineWorld();
    int64_t hits = 0;
    for (auto _ : state)
    {
        for (const TestRay& ray : Rays())
        {
            RaycastHit hit;
            hits += Raycast(ray.origin, ray.direction, hit, kLength, -1, 0) ? 1 : 0;
        }
    }
    // The hits add up over all iterations, so dividing gives the count for one pass over the rays.
    // Comparing it with the other benchmark's counter shows whether both sides found similar hits.
    state.counters["hits per run"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kRays);
}

// The boxes and the wall; the wall's shape outlives the world.
struct RawWorld
{
    // Bullet's index-vertex array keeps the pointers and strides it is given and copies no
    // geometry. The casts only drop const for its signature, and the vertex cast compiles only
    // while btScalar is float.
    RawWorld()
        : wallTriangles(static_cast<int>(Wall().indices.size() / 3),
                        reinterpret_cast<int*>(const_cast<uint32_t*>(Wall().indices.data())), 3 * sizeof(uint32_t),
                        static_cast<int>(Wall().vertices.size()), const_cast<btScalar*>(&Wall().vertices[0].x),
                        sizeof(Vector3f)),
          wallShape(&wallTriangles, true), boxes(kSide * kSide * kSide, BoxPosition)
    {
        boxes.Add(wallShape, btTransform::getIdentity());
        // The ray test finds candidates through the broadphase's bounds, so these are refreshed
        // once the last object is in.
        boxes.world.updateAabbs();
    }
    // Members are built in this order and destroyed in reverse: the shape needs the triangle
    // array, and the world needs the shape.
    btTriangleIndexVertexArray wallTriangles;
    btBvhTriangleMeshShape wallShape;
    RawBulletBoxes boxes;
};

void BM_PhysicsRaycastRawBullet(benchmark::State& state)
{
    RawWorld raw;
    int64_t hits = 0;
    for (auto _ : state)
    {
        for (const TestRay& ray : Rays())
        {
            const btVector3 from(ray.origin.x, ray.origin.y, ray.origin.z);
            // Bullet takes an end point instead of a direction and a length.
            const btVector3 to = from + btVector3(ray.direction.x, ray.direction.y, ray.direction.z) * kLength;
            // The callback remembers the closest hit fraction so far, so each ray needs a new one;
            // a reused one would cut later rays short.
            btCollisionWorld::ClosestRayResultCallback callback(from, to);
            raw.boxes.world.rayTest(from, to, callback);
            hits += callback.hasHit() ? 1 : 0;
        }
    }
    state.counters["hits per run"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kRays);
}
} // namespace

BENCHMARK(BM_PhysicsRaycastEngine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsRaycastRawBullet)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunBenchmarksInRuntime(argc, argv,
                                  {[]
                                   {
                                       return StartPhysicsBenchmarksWith(
                                           [](TypeRegistry& registry)
                                           {
                                               RegisterPhysicsClasses(registry);
                                               // The wall is an engine Mesh object, so its class
                                               // must be registered besides the physics ones before
                                               // EnsureEngineWorld produces it.
                                               RegisterMeshClass(registry);
                                           });
                                   },
                                   [] {}});
}
