// 10,000 closest-hit rays of length 100 into 1,000 static unit boxes (a 10 x 10 x 10 grid, 3 apart),
// the same rays each run:
// - through the engine's Raycast (transform sync, the engine's filter, the kit's scene query);
// - raw Bullet on the same boxes: btCollisionWorld::rayTest with a closest-hit callback over a
//   DBVT broadphase.
#include "Benchmarks/PhysicsBenchmarkObjects.h"
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Modules/Physics/PhysicsQuery.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Jobs/JobSystem.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
constexpr int kRays = 10000;
constexpr int kSide = 10;
constexpr float kSpacing = 3.0f;
constexpr float kLength = 100.0f;

Vector3f BoxPosition(int index)
{
    return Vector3f(kSpacing * static_cast<float>(index % kSide),
                    kSpacing * static_cast<float>((index / kSide) % kSide),
                    kSpacing * static_cast<float>(index / (kSide * kSide)));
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
        uint32_t seed = 12345;
        const auto next = [&seed]
        {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        const float extent = kSpacing * static_cast<float>(kSide);
        for (int i = 0; i < kRays; ++i)
        {
            const Vector3f origin(next() * 2.0f * extent - 0.5f * extent, next() * 2.0f * extent - 0.5f * extent,
                                  -10.0f - next() * 10.0f);
            const Vector3f target(next() * extent, next() * extent, next() * extent);
            rays.push_back({origin, Normalize(target - origin)});
        }
        return rays;
    }();
    return s_Rays;
}

void EnsureEngineBoxes()
{
    static const bool s_Made = []
    {
        for (int i = 0; i < kSide * kSide * kSide; ++i)
            MakeBox(BoxPosition(i), Vector3f(1.0f, 1.0f, 1.0f), false);
        return true;
    }();
    (void)s_Made;
}

void BM_PhysicsRaycastEngine(benchmark::State& state)
{
    EnsureEngineBoxes();
    int64_t hits = 0;
    for (auto _ : state)
    {
        for (const TestRay& ray : Rays())
        {
            RaycastHit hit;
            hits += Raycast(ray.origin, ray.direction, hit, kLength, -1, 0) ? 1 : 0;
        }
    }
    state.counters["hits per run"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kRays);
}

struct RawWorld
{
    RawWorld()
        : dispatcher(&configuration), world(&dispatcher, &broadphase, &configuration), box(btVector3(0.5f, 0.5f, 0.5f))
    {
        for (int i = 0; i < kSide * kSide * kSide; ++i)
        {
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(&box);
            const Vector3f p = BoxPosition(i);
            object->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            world.addCollisionObject(object.get());
            objects.push_back(std::move(object));
        }
        world.updateAabbs();
    }
    ~RawWorld()
    {
        for (auto& object : objects)
            world.removeCollisionObject(object.get());
    }
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btCollisionWorld world;
    btBoxShape box;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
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
            const btVector3 to = from + btVector3(ray.direction.x, ray.direction.y, ray.direction.z) * kLength;
            btCollisionWorld::ClosestRayResultCallback callback(from, to);
            raw.world.rayTest(from, to, callback);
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
    return RunBenchmarksInRuntime(argc, argv, {&StartPhysicsBenchmarks, [] {}});
}
