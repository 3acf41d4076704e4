// A step of 100,000 particles (collision quality 0: every particle swept) among 50 static unit
// boxes (a 5 x 10 grid, 2 apart), the same particle motions each run:
// - through the raycast interface's particle collision (one overlap for the candidates, then a
//   sphere sweep per particle against the candidates its motion's box meets);
// - raw Bullet on the same boxes: btCollisionWorld::convexSweepTest of the same sphere over the
//   same segment for each particle, with a closest-hit callback over a DBVT broadphase.
// Before the benchmarks run, both must find collisions for the same particles.
#include "Benchmarks/PhysicsBenchmarkObjects.h"
#include "Benchmarks/RawBulletBoxes.h"
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Modules/Physics/PhysXRaycast.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Geometry/PhysicsRecords.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace
{
constexpr int kParticles = 100000;
constexpr int kColumns = 5;
constexpr int kBoxes = 50;
constexpr float kSpacing = 2.0f;
constexpr float kStep = 0.02f;
constexpr float kRadius = 0.1f;
constexpr float kShrink = 0.151f;

Vector3f BoxPosition(int index)
{
    return Vector3f(kSpacing * static_cast<float>(index % kColumns), kSpacing * static_cast<float>(index / kColumns),
                    0.0f);
}

// Within a particle's radius of a box.
bool InsideABox(const Vector3f& p)
{
    const float reach = 0.5f + kRadius;
    for (int i = 0; i < kBoxes; ++i)
    {
        const Vector3f d = p - BoxPosition(i);
        if (std::fabs(d.x) < reach && std::fabs(d.y) < reach && std::fabs(d.z) < reach)
            return true;
    }
    return false;
}

// The particles spread over the grid's box, each moving up to 3 m/s on each axis for a step.
const std::vector<ParticleCollisionBlock>& Blocks()
{
    static const std::vector<ParticleCollisionBlock> s_Blocks = []
    {
        std::vector<ParticleCollisionBlock> blocks((kParticles + 3) / 4);
        uint32_t seed = 2024;
        const auto next = [&seed]
        {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        for (int i = 0; i < kParticles; ++i)
        {
            ParticleCollisionBlock& block = blocks[size_t(i / 4)];
            const int lane = i % 4;
            block.index[lane] = i;
            // Starts clear of the boxes: both sides report starting in contact differently.
            do
            {
                block.startX[lane] = next() * kSpacing * kColumns - 1.0f;
                block.startY[lane] = next() * kSpacing * (kBoxes / kColumns) - 1.0f;
                block.startZ[lane] = next() * 2.0f - 1.0f;
            } while (InsideABox(Vector3f(block.startX[lane], block.startY[lane], block.startZ[lane])));
            block.endX[lane] = block.startX[lane] + (next() * 6.0f - 3.0f) * kStep;
            block.endY[lane] = block.startY[lane] + (next() * 6.0f - 3.0f) * kStep;
            block.endZ[lane] = block.startZ[lane] + (next() * 6.0f - 3.0f) * kStep;
            block.radius[lane] = kRadius;
        }
        return blocks;
    }();
    return s_Blocks;
}

void EnsureEngineWorld()
{
    static const bool s_Made = []
    {
        for (int i = 0; i < kBoxes; ++i)
            MakeBox(BoxPosition(i), Vector3f(1.0f, 1.0f, 1.0f), false);
        return true;
    }();
    benchmark::DoNotOptimize(s_Made);
}

ParticleCollisionParameters Parameters()
{
    ParticleCollisionParameters parameters;
    parameters.maxCollisionShapes = 256;
    return parameters;
}

// The particles the engine finds colliding, in index order.
std::vector<int32_t> EngineCollisions()
{
    EnsureEngineWorld();
    const float timeData[] = {kStep};
    dynamic_array<ParticleCollisionInfo> collisions(kMemTempAlloc);
    dynamic_array<ParticleForce> forces(kMemTempAlloc);
    GetPhysXRaycast().ParticleCollision(timeData, Blocks().data(), kParticles, Parameters(), collisions, forces);
    std::vector<int32_t> particles;
    for (const ParticleCollisionInfo& info : collisions)
        particles.push_back(info.particleIndex);
    return particles;
}

void BM_ParticleWorldCollision(benchmark::State& state)
{
    EnsureEngineWorld();
    const float timeData[] = {kStep};
    const ParticleCollisionParameters parameters = Parameters();
    dynamic_array<ParticleCollisionInfo> collisions(kMemTempAlloc);
    dynamic_array<ParticleForce> forces(kMemTempAlloc);
    for (auto _ : state)
    {
        collisions.resize_uninitialized(0);
        GetPhysXRaycast().ParticleCollision(timeData, Blocks().data(), kParticles, parameters, collisions, forces);
        benchmark::DoNotOptimize(collisions.data());
    }
    state.counters["collisions per run"] = static_cast<double>(collisions.size());
    state.SetItemsProcessed(state.iterations() * kParticles);
}

struct RawWorld
{
    RawWorld() : boxes(kBoxes, BoxPosition), sphere(kRadius - kShrink * kRadius) {}

    // The particles whose sphere meets a box along its motion, in index order.
    void Sweep(std::vector<int32_t>& hits)
    {
        hits.clear();
        for (const ParticleCollisionBlock& block : Blocks())
            for (int lane = 0; lane < 4; ++lane)
            {
                // The engine's sweep: the sphere shrunk by 0.151 of the radius, carried that much
                // further along the motion.
                const btVector3 from(block.startX[lane], block.startY[lane], block.startZ[lane]);
                const btVector3 motion = btVector3(block.endX[lane], block.endY[lane], block.endZ[lane]) - from;
                const btScalar length = motion.length();
                if (!(length > 0.0f))
                    continue;
                const btVector3 to = from + motion * ((length + kShrink * kRadius) / length);
                btCollisionWorld::ClosestConvexResultCallback callback(from, to);
                boxes.world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                            btTransform(btQuaternion::getIdentity(), to), callback);
                if (callback.hasHit())
                    hits.push_back(block.index[lane]);
            }
    }

    RawBulletBoxes boxes;
    btSphereShape sphere;
};

void BM_ParticleWorldCollisionRawBullet(benchmark::State& state)
{
    RawWorld raw;
    std::vector<int32_t> hits;
    hits.reserve(kParticles);
    for (auto _ : state)
    {
        raw.Sweep(hits);
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["collisions per run"] = static_cast<double>(hits.size());
    state.SetItemsProcessed(state.iterations() * kParticles);
}

// Both sides sweep the same spheres: the particles they find colliding agree but for a few
// grazing ones, where the two sweeps round differently.
bool SweepsAgree()
{
    const std::vector<int32_t> engine = EngineCollisions();
    RawWorld raw;
    std::vector<int32_t> bullet;
    raw.Sweep(bullet);
    size_t shared = 0;
    for (size_t a = 0, b = 0; a < engine.size() && b < bullet.size();)
    {
        if (engine[a] == bullet[b])
        {
            ++shared;
            ++a;
            ++b;
        }
        else if (engine[a] < bullet[b])
            ++a;
        else
            ++b;
    }
    const bool agree = !bullet.empty() && shared * 100 >= bullet.size() * 95 && shared * 100 >= engine.size() * 95;
    if (!agree)
        std::fprintf(stderr, "the engine finds %zu colliding particles, Bullet %zu, %zu of them the same\n",
                     engine.size(), bullet.size(), shared);
    return agree;
}
} // namespace

BENCHMARK(BM_ParticleWorldCollision)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParticleWorldCollisionRawBullet)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunBenchmarksInRuntime(argc, argv, {[] { return StartPhysicsBenchmarks() && SweepsAgree(); }, [] {}});
}
