// PoseLocalToWorld over 1,000 local poses of a 30-node skeleton with scale, against a plain
// scalar loop of the same composition rule (t = Pt + rotate(Pq, Kt * Ps), q = Pq Kq, s = Ps Ks)
// over the same values, in one process.
#include "Runtime/Animation/Vintral/ChainedAllocator.h"
#include "Runtime/Animation/Vintral/Skeleton.h"
#include "Runtime/Animation/Vintral/SkeletonPose.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
// Both benchmarks turn the same 1,000 local poses into global ones, taking the skeleton and poses
// from one shared Scene. Each pose overwrites a single reused output, so an iteration is a pass
// over all poses and the items counted are poses, not nodes. The plain version first copies
// parents and transforms into its own arrays, outside the timed loop, then walks the nodes from
// the root outwards.
constexpr uint32_t kNodes = 30;
constexpr int kPoses = 1000;

struct Scene
{
    vintral::memory::ChainedAllocator allocator{kMemAnimation};
    vintral::Skeleton* skeleton = nullptr;
    std::vector<vintral::SkeletonPose*> locals;
    vintral::SkeletonPose* global = nullptr;

    Scene()
    {
        skeleton = vintral::MakeSkeleton(kNodes, 0, allocator);
        // A spine of ten with two limbs of ten.
        for (uint32_t i = 1; i < kNodes; ++i)
            skeleton->m_Node[i].m_ParentId = i == 10 || i == 20 ? 5 : static_cast<int32_t>(i) - 1;
        for (int p = 0; p < kPoses; ++p)
        {
            vintral::SkeletonPose* pose = vintral::NewSkeletonPose(*skeleton, allocator);
            for (uint32_t i = 0; i < kNodes; ++i)
            {
                // The angle shifts with both pose and node, so neighbours differ: pose 0 has 0 at
                // node 0 and 0.07 at node 1.
                const float a = 0.01f * static_cast<float>(p + 7 * static_cast<int>(i));
                vintral::xform& x = pose->m_X[i];
                x.t = vintral::float3(0.1f * i, 0.2f, std::sin(a));
                const float s = std::sin(a * 0.5f), c = std::cos(a * 0.5f);
                // A turn by a about the axis (0.6, 0, 0.8). Since 0.36 + 0.64 = 1, the quaternion
                // has unit length, which the rotation formula in PlainCompose relies on.
                x.q = vintral::float4(0.6f * s, 0.0f, 0.8f * s, c);
                x.s = vintral::float3(1.0f + 0.01f * i, 0.9f, 1.1f);
            }
            locals.push_back(pose);
        }
        global = vintral::NewSkeletonPose(*skeleton, allocator);
    }
};

// Built on the first call, which both benchmarks make before their timed loops, and kept until the
// process ends.
Scene& GetScene()
{
    static Scene s_Scene;
    return s_Scene;
}

struct PlainXform
{
    float t[3], q[4], s[3];
};

// Rotates without a matrix: with v the child's translation scaled by the parent, the result is v +
// w * t + cross(u, t), where t = 2 * cross(u, v). For v = (2, 0, 0) and a quarter turn about z
// this gives (0, 2, 0). The output must not be p or k, since their quaternions are still read
// while out.q is written.
void PlainCompose(const PlainXform& p, const PlainXform& k, PlainXform& out)
{
    const float v[3] = {k.t[0] * p.s[0], k.t[1] * p.s[1], k.t[2] * p.s[2]};
    const float* u = p.q;
    const float w = p.q[3];
    const float c1[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const float t[3] = {2 * c1[0], 2 * c1[1], 2 * c1[2]};
    const float c2[3] = {u[1] * t[2] - u[2] * t[1], u[2] * t[0] - u[0] * t[2], u[0] * t[1] - u[1] * t[0]};
    for (int i = 0; i < 3; ++i)
        out.t[i] = p.t[i] + v[i] + w * t[i] + c2[i];
    const float* a = p.q;
    const float* b = k.q;
    // The parent's quaternion is the left factor, so the child's rotation applies first; swapping
    // a and b would flip the cross product's sign.
    out.q[0] = a[3] * b[0] + b[3] * a[0] + (a[1] * b[2] - a[2] * b[1]);
    out.q[1] = a[3] * b[1] + b[3] * a[1] + (a[2] * b[0] - a[0] * b[2]);
    out.q[2] = a[3] * b[2] + b[3] * a[2] + (a[0] * b[1] - a[1] * b[0]);
    out.q[3] = a[3] * b[3] - (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]);
    for (int i = 0; i < 3; ++i)
        out.s[i] = p.s[i] * k.s[i];
}

void BM_PoseLocalToWorld(benchmark::State& state)
{
    Scene& scene = GetScene();
    for (auto _ : state)
    {
        for (const vintral::SkeletonPose* local : scene.locals)
        {
            vintral::PoseLocalToWorld(*scene.skeleton, *local, *scene.global);
            benchmark::DoNotOptimize(scene.global->m_X[kNodes - 1].t.x);
        }
    }
    state.SetItemsProcessed(state.iterations() * kPoses);
}
BENCHMARK(BM_PoseLocalToWorld);

void BM_PlainScalarLoop(benchmark::State& state)
{
    Scene& scene = GetScene();
    std::vector<std::vector<PlainXform>> locals(kPoses, std::vector<PlainXform>(kNodes));
    std::vector<int32_t> parents(kNodes);
    for (uint32_t i = 0; i < kNodes; ++i)
        parents[i] = scene.skeleton->m_Node[i].m_ParentId;
    for (int p = 0; p < kPoses; ++p)
        for (uint32_t i = 0; i < kNodes; ++i)
        {
            const vintral::xform& x = scene.locals[p]->m_X[i];
            locals[p][i] = {{x.t.x, x.t.y, x.t.z}, {x.q.x, x.q.y, x.q.z, x.q.w}, {x.s.x, x.s.y, x.s.z}};
        }
    std::vector<PlainXform> global(kNodes);
    for (auto _ : state)
    {
        for (const std::vector<PlainXform>& local : locals)
        {
            // The root has no parent to compose with, so its local transform is already global.
            global[0] = local[0];
            // One forward pass is enough because each parent has a lower index than its child:
            // node 20 reads node 5, finished earlier in the same pass.
            for (uint32_t i = 1; i < kNodes; ++i)
                PlainCompose(global[parents[i]], local[i], global[i]);
            benchmark::DoNotOptimize(global[kNodes - 1].t[0]);
        }
    }
    state.SetItemsProcessed(state.iterations() * kPoses);
}
BENCHMARK(BM_PlainScalarLoop);
} // namespace

BENCHMARK_MAIN();
