// 1,000 and 10,000 unit boxes settling on a ground, 60 fixed steps of 0.02 s a run:
// - through PhysicsManager::Simulate (transform sync, the kit step on the job dispatcher, the
//   write-back of every awake body to its transform);
// - the kit alone on the same scene (simulate with the completion task, then fetch), so the
//   difference is the manager's sync and write-back share;
// - raw Bullet stepping the same world: DBVT broadphase, sequential-impulse solver with the
//   manager's default 6 iterations, the same gravity, boxes and step, no substeps.
// Each run starts from the same poses at rest (set with the timer paused).
#include "Benchmarks/PhysicsBenchmarkObjects.h"
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/PhysicsKitAdapters.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Modules/Physics/Rigidbody.h"
#include "Platform/PhysX/PxRigidActor.h"
#include "Platform/PhysX/PxScene.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Jobs/JobSystem.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr int kSteps = 60;
constexpr float kStep = 0.02f;
constexpr float kSpacing = 1.5f;
constexpr float kGravity = -9.81f;

Vector3f StartPosition(int index, int count)
{
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    const float half = 0.5f * kSpacing * static_cast<float>(side - 1);
    return Vector3f(kSpacing * static_cast<float>(index % side) - half, 0.6f,
                    kSpacing * static_cast<float>(index / side) - half);
}

float GroundHalfSize(int count) { return 0.5f * kSpacing * std::ceil(std::sqrt(static_cast<float>(count))) + 2.0f; }

// The engine's scene of `count` boxes, made once per count and kept for the program's run.
struct EngineScene
{
    explicit EngineScene(int count)
    {
        ground = &MakeBox(Vector3f(0.0f, -0.5f, 0.0f),
                          Vector3f(2.0f * GroundHalfSize(count), 1.0f, 2.0f * GroundHalfSize(count)), false);
        for (int i = 0; i < count; ++i)
            bodies.push_back(
                MakeBox(StartPosition(i, count), Vector3f(1.0f, 1.0f, 1.0f), true).QueryComponent<Rigidbody>());
    }
    void Restart()
    {
        for (size_t i = 0; i < bodies.size(); ++i)
        {
            const Vector3f position = StartPosition(static_cast<int>(i), static_cast<int>(bodies.size()));
            bodies[i]->GetGameObject().QueryTransform()->SetPositionAndRotation(position, Quaternionf::identity);
            // The kit too: without the manager's write-back the transform may already hold the pose.
            bodies[i]->GetActor()->setGlobalPose(ToPx(position, Quaternionf::identity));
            bodies[i]->SetVelocity(Vector3f(0.0f, 0.0f, 0.0f));
            bodies[i]->SetAngularVelocity(Vector3f(0.0f, 0.0f, 0.0f));
        }
        GetPhysicsManagerPtr()->SyncTransforms();
        for (Rigidbody* body : bodies)
            body->GetActor()->wakeUp();
    }
    bool IsInScene() const { return bodies[0]->IsInScene(); }
    // The ground goes with the bodies: the other count's ground under some of them would add pairs.
    void Leave()
    {
        ground->Deactivate(0);
        for (Rigidbody* body : bodies)
            body->GetGameObject().Deactivate(0);
    }
    void Enter()
    {
        ground->Activate();
        for (Rigidbody* body : bodies)
            body->GetGameObject().Activate();
    }
    GameObject* ground = nullptr;
    std::vector<Rigidbody*> bodies;
};

EngineScene& SceneOf(int count)
{
    static std::unique_ptr<EngineScene> s_Small;
    static std::unique_ptr<EngineScene> s_Large;
    std::unique_ptr<EngineScene>& scene = count <= 1000 ? s_Small : s_Large;
    // One scene at a time: the other count's objects leave the kit scene.
    for (std::unique_ptr<EngineScene>* other : {&s_Small, &s_Large})
        if (other->get() != nullptr && other->get() != scene.get() && (*other)->IsInScene())
            (*other)->Leave();
    if (scene == nullptr)
        scene = std::make_unique<EngineScene>(count);
    if (!scene->IsInScene())
        scene->Enter();
    return *scene;
}

void BM_PhysicsStepManager(benchmark::State& state)
{
    EngineScene& scene = SceneOf(static_cast<int>(state.range(0)));
    PhysicsManager& manager = *GetPhysicsManagerPtr();
    for (auto _ : state)
    {
        state.PauseTiming();
        scene.Restart();
        state.ResumeTiming();
        for (int step = 0; step < kSteps; ++step)
            manager.Simulate(kStep);
    }
    state.SetItemsProcessed(state.iterations() * kSteps * state.range(0));
}

void BM_PhysicsStepKitOnly(benchmark::State& state)
{
    EngineScene& scene = SceneOf(static_cast<int>(state.range(0)));
    physx::PxScene& kit = *GetPhysicsScene();
    CompletionTask& completion = GetPhysicsCompletionTask();
    for (auto _ : state)
    {
        state.PauseTiming();
        scene.Restart();
        state.ResumeTiming();
        for (int step = 0; step < kSteps; ++step)
        {
            completion.Init(kit);
            kit.simulate(kStep, &completion);
            completion.removeReference();
            completion.Wait();
            kit.fetchResults(true);
        }
    }
    state.SetItemsProcessed(state.iterations() * kSteps * state.range(0));
}

struct RawWorld
{
    explicit RawWorld(int count)
        : dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration),
          ground(btVector3(GroundHalfSize(count), 0.5f, GroundHalfSize(count))), box(btVector3(0.5f, 0.5f, 0.5f))
    {
        world.setGravity(btVector3(0.0f, kGravity, 0.0f));
        world.getSolverInfo().m_numIterations = 6;
        btRigidBody::btRigidBodyConstructionInfo groundInfo(0.0f, nullptr, &ground);
        groundInfo.m_startWorldTransform.setOrigin(btVector3(0.0f, -0.5f, 0.0f));
        bodies.push_back(std::make_unique<btRigidBody>(groundInfo));
        world.addRigidBody(bodies.back().get());
        btVector3 inertia;
        box.calculateLocalInertia(1.0f, inertia);
        for (int i = 0; i < count; ++i)
        {
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &box, inertia);
            const Vector3f p = StartPosition(i, count);
            info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
            bodies.push_back(std::make_unique<btRigidBody>(info));
            world.addRigidBody(bodies.back().get());
        }
        Restart();
    }
    void Restart()
    {
        const int count = static_cast<int>(bodies.size()) - 1;
        for (int i = 0; i < count; ++i)
        {
            btRigidBody& body = *bodies[static_cast<size_t>(i) + 1];
            const Vector3f p = StartPosition(i, count);
            body.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            body.setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
            body.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
            body.activate(true);
        }
    }
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    btBoxShape ground;
    btBoxShape box;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
};

void BM_PhysicsStepRawBullet(benchmark::State& state)
{
    RawWorld world(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        state.PauseTiming();
        world.Restart();
        state.ResumeTiming();
        for (int step = 0; step < kSteps; ++step)
            world.world.stepSimulation(kStep, 0, kStep);
    }
    for (auto& body : world.bodies)
        world.world.removeRigidBody(body.get());
    state.SetItemsProcessed(state.iterations() * kSteps * state.range(0));
}
} // namespace

BENCHMARK(BM_PhysicsStepManager)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsStepKitOnly)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsStepRawBullet)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunBenchmarksInRuntime(argc, argv, {&StartPhysicsBenchmarks, [] {}});
}

// Measured on the shared 15-core host, everything pinned to one core (the job worker that runs the
// kit step shares it with the waiting main thread), medians of 3, three runs each of the old and
// the new build in turn at load average 7 to 14: the manager 71 to 77 ms at 1,000 bodies and 1,056
// to 1,225 ms at 10,000, the kit alone 72 to 82 ms and 857 to 1,015 ms, raw Bullet 48 ms and 601
// to 722 ms; median ratios 1.6 and 1.8 for the manager (goal 1.2, missed) and 1.5 and 1.4 for the
// kit alone (goal 1.1, missed); per body and step from 1,000 to 10,000 the manager grows 1.4 times
// (goal 1.3, missed), the kit alone 1.3 and raw Bullet 1.3. The old build in the same runs: 1.7
// and 2.9, 2.3 and 2.3, growth 1.9: the other scene's ground stayed under the bodies, every step
// walked all actors for trigger shapes, and the bodies and box shapes lay between the engine's
// objects, so the library's passes over them missed the cache for each. What is left: at 1,000
// bodies the hand-over of each step to a job worker and the worker's idle polling on the shared
// core (about 15% of the samples) and the material combination per contact point (about 3%); at
// 10,000 the misses of the library's pair passes over the kit's actors, and for the manager the
// write-back, which touches each body's component, actor, game object and transform (about 20%).
