// Game objects whose script behaviour turns its own transform by 0.01 radians about y in Update,
// run through the real player loop with the world playing, 300 frames: the time per frame, the
// time from the process start to the end of the first frame and the peak resident memory. The
// peer is another engine's headless server doing the same work (run beside this program).
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/BehaviourManagers.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Misc/PlayerLoop/PlayerLoop.h"
#include "Runtime/Misc/PlayerLoop/PlayerLoopSystems.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/TestSupport/ScriptManagerTestSetup.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <vector>

namespace
{
// Taken while the program's statics are initialised, before main.
const std::chrono::steady_clock::time_point g_ProcessStart = std::chrono::steady_clock::now();

// 0.01 radians about y.
const Quaternionf g_Step(0.0f, std::sin(0.005f), 0.0f, std::cos(0.005f));
} // namespace

namespace Managed::ScriptedObjectsBenchmarks
{
// transform.Rotate(0, 0.01 rad, 0) in the parent's space, the transform reached through the
// behaviour's native object.
struct Spin : System::Object
{
    void* m_CachedPtr;

    void Update()
    {
        Transform& transform = *static_cast<MonoBehaviour*>(m_CachedPtr)->GetGameObject().QueryComponent<Transform>();
        transform.SetLocalRotation(g_Step * transform.GetLocalRotation());
    }
};
} // namespace Managed::ScriptedObjectsBenchmarks

namespace
{
using Managed::ScriptedObjectsBenchmarks::Spin;

constexpr int kFrames = 300;
constexpr char kSpinAssembly[] = "ScriptedObjectsBenchmarks.dll";

// Script classes derive from the engine's MonoBehaviour, which exists only once the runtime runs.
ScriptingClassPtr DefineSpinClass()
{
    static ScriptingClassPtr s_Class = nullptr;
    if (s_Class != nullptr)
        return s_Class;
    ScriptingClassPtr klass = torvic_class_define(torvic_image_create(kSpinAssembly), "Bench", "Spin",
                                                  GetCoreScriptingClasses()->MonoBehaviour, kTorvicTypePublic);
    TorvicClassBuilder<Spin> builder(klass);
    builder.Method<&Spin::Update>("Update");
    klass->instanceSize = static_cast<int32_t>(sizeof(Spin));
    s_Class = klass;
    return klass;
}

template <typename T> T* Produce()
{
    return static_cast<T*>(Object::Produce(nullptr, T::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
}

struct World
{
    std::vector<GameObject*> gameObjects;
    TimeManager* time = nullptr;
    DelayedCallManager* delayed = nullptr;
    MonoManager* scripts = nullptr;
};
World g_World;

bool SetUpRuntime()
{
    InitializeObjectModel(
        [](TypeRegistry& registry)
        {
            RegisterMonoScriptClass(registry);
            RegisterMonoBehaviourClass(registry);
        });
    StartScriptingDomainForTests();
    if (!InitializeScriptingRuntime("Data/Managed", "Data/Managed", 0, nullptr))
        return false;
    // The script manager shares one method table per script class, as in the player.
    DefineSpinClass();
    g_World.scripts = CreateLoadedScriptManager(kSpinAssembly);
    if (g_World.scripts == nullptr)
        return false;
    CreateBehaviourManagers();
    g_World.time = Produce<TimeManager>();
    g_World.time->Reset();
    g_World.time->OnCreatedOrLoaded(0);
    SetManagerPtrInContext(kTimeManager, g_World.time);
    g_World.delayed = Produce<DelayedCallManager>();
    SetManagerPtrInContext(kDelayedCallManager, g_World.delayed);
    RegisterCorePlayerLoopCallbacks();
    // Headless, as the peer's server: no graphics device, nothing to render.
    SetRenderingEnabledThisFrame(false);
    return true;
}

void DestroyWorld()
{
    for (GameObject* gameObject : g_World.gameObjects)
    {
        while (gameObject->GetComponentCount() > 0)
            DestroySingleObject(&gameObject->GetComponentAtIndex(gameObject->GetComponentCount() - 1));
        DestroySingleObject(gameObject);
    }
    g_World.gameObjects.clear();
}

void TearDownRuntime()
{
    DestroyWorld();
    CleanupPlayerLoop();
    SetManagerPtrInContext(kDelayedCallManager, nullptr);
    SetManagerPtrInContext(kTimeManager, nullptr);
    DestroySingleObject(g_World.delayed);
    DestroySingleObject(g_World.time);
    DestroyBehaviourManagers();
    DestroySingleObject(g_World.scripts);
    CleanupObjectModel();
}

bool MakeWorld(const MonoScript& spin, int64_t count)
{
    for (int64_t i = 0; i < count; ++i)
    {
        GameObject* gameObject = Produce<GameObject>();
        gameObject->OnCreatedOrLoaded(0);
        g_World.gameObjects.push_back(gameObject);
        MonoBehaviour* behaviour = Produce<MonoBehaviour>();
        behaviour->AssignScript(spin.GetInstanceID());
        if (behaviour->GetInstance() == nullptr || !AddComponent(*gameObject, *Produce<Transform>()) ||
            !AddComponent(*gameObject, *behaviour))
            return false;
        gameObject->Activate();
    }
    return true;
}

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double PeakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_ScriptedObjectsRotate(benchmark::State& state)
{
    const int64_t count = state.range(0);
    // The behaviours share the script asset's method table, as behaviours loaded from a scene do.
    MonoScript& spin = *Produce<MonoScript>();
    spin.InitializeFromClass(DefineSpinClass());
    spin.RebuildScriptCache(DefineSpinClass());
    for (auto _ : state)
    {
        state.PauseTiming();
        DestroyWorld();
        state.ResumeTiming();
        if (!MakeWorld(spin, count))
        {
            state.SkipWithError("the world could not be made");
            return;
        }
        g_World.time->ResetTime(true);
        PlayerLoop();
        state.counters["startup_s"] =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - g_ProcessStart).count();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuSeconds();
        for (int frame = 1; frame < kFrames; ++frame)
            PlayerLoop();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["us_per_frame"] = seconds * 1e6 / (kFrames - 1);
        // On a loaded host the wall time includes waits for a core; the thread's CPU time does not.
        state.counters["cpu_us_per_frame"] = (ThreadCpuSeconds() - cpuStart) * 1e6 / (kFrames - 1);
    }
    // 300 turns of 0.01: the first object's angle about y, as a check that the scripts ran.
    Transform& first = *g_World.gameObjects.front()->QueryComponent<Transform>();
    state.counters["angle_rad"] = 2.0 * std::acos(std::min(1.0f, std::fabs(first.GetLocalRotation().w)));
    state.counters["peak_rss_MB"] = PeakResidentMegabytes();
    DestroyWorld();
    DestroySingleObject(&spin);
}
// One run a size: the start-up is measured from the process start, so each size runs in a process
// of its own (--benchmark_filter=BM_ScriptedObjectsRotate/1000/ and so on).
BENCHMARK(BM_ScriptedObjectsRotate)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) { return RunBenchmarksInRuntime(argc, argv, {&SetUpRuntime, &TearDownRuntime}); }

// Measured on the shared 8-core host at load average 29, each run followed at once by the peer's
// `run.sh 10000`: 473-693 us per frame against the peer's 2497-3202 us (4.6x-5.8x), the first
// frame 0.47-0.59 s after the process start against the peer's 0.49-0.68 s to ready plus
// 0.34-0.40 s to make its nodes, peak RSS 23 MB against 70-71 MB. On that load the wall times
// swing by 2x from run to run; cpu_us_per_frame is steadier. A frame is bound by the memory
// walk over each behaviour, its script instance, game object and transform hierarchy.
