// One frame of 1,000 Animators, each on a hierarchy of 30 bones playing a 30-curve clip under a
// two-state controller written by the data writer: the director's preparation (the state
// machines), both half-frame callbacks with their passes on the job workers, and the transform
// writes. Against it, in one process: a plain loop that evaluates the same keys by Hermite
// interpolation at the same times and writes the same 30,000 local positions. Items are Animators.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/VintralAnimation.h"
#include "Runtime/Animation/Assets/AnimationAssetClasses.h"
#include "Runtime/Animation/Assets/AnimatorController.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tools/DataWriter/TestSupport/DataFolderTestWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Builds a crowd of animated GameObjects from a data folder it writes itself, then times whole
// director frames over them. SetUp starts the runtime modules, loads the controller, fills the one
// Bench returned by Data and runs two frames untimed. BM_AnimatorFrame then repeats RunFrame,
// while BM_PlainHermiteLoop writes positions straight to the same transforms, so both need SetUp
// to have succeeded. TearDown destroys the heroes before the loaded assets, and the assets before
// the managers and modules.
constexpr int kAnimators = 1000;
constexpr int kBones = 30;
// The step is fixed, so the animation advances equally each frame whatever the machine's speed; 60
// steps cover the clip once.
constexpr float kDelta = 1.0f / 60.0f;
// The clip's keys per bone b: x from 0 at time 0 to 0.1 b at time 1, flat tangents; y 1, z 0.
constexpr float kClipLength = 1.0f;

// Bone 0 ends at 0 and so never moves, while bone 29 ends at about 2.9. Description and the plain
// loop both take their end values from here, which keeps the two sides on the same curve.
float BoneEnd(int bone) { return 0.1f * float(bone); }

// Both clips get the same curve text, so the pose doesn't depend on which state plays. Speed
// defaults to 0 and nothing here raises it above the 0.5 threshold, so the controller stays in
// Idle and tests the transition's condition without taking it. The ids matter: the controller
// refers to clips 2 and 3, and SetUp loads the controller as object 4.
std::string Description()
{
    std::string curves;
    for (int b = 0; b < kBones; ++b)
    {
        // The longest piece, for a two-digit bone, takes about 240 characters. Longer text needs a
        // larger buffer, since snprintf would cut it off and leave broken JSON.
        char curve[256];
        std::snprintf(curve, sizeof(curve),
                      R"(%s{"path": "B%d", "property": "position", "keys": [
          {"time": 0, "value": [0, 1, 0], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]},
          {"time": 1, "value": [%g, 1, 0], "inTangent": [0, 0, 0], "outTangent": [0, 0, 0]}]})",
                      b == 0 ? "" : ", ", b, double(BoneEnd(b)));
        curves += curve;
    }
    return R"({"scenes": [{"path": "Assets/Scenes/Crowd.vorun", "objects": [], "assets": [
  {"class": "AnimationClip", "id": 2, "fields": {"m_Name": "Idle"}, "clip": {"sampleRate": 30, "loop": true,
    "curves": [)" +
           curves + R"(]}},
  {"class": "AnimationClip", "id": 3, "fields": {"m_Name": "Walk"}, "clip": {"sampleRate": 30, "loop": true,
    "curves": [)" +
           curves + R"(]}},
  {"class": "AnimatorController", "id": 4, "fields": {"m_Name": "Crowd", "m_AnimationClips": [{"ref": 2}, {"ref": 3}]},
   "controller": {"parameters": [{"name": "Speed", "type": "float", "default": 0}],
    "layers": [{"name": "Base Layer", "defaultState": "Idle", "states": [
      {"name": "Idle", "clip": 0, "loop": true, "transitions": [
        {"to": "Walk", "duration": 0.25, "fixedDuration": true,
         "conditions": [{"parameter": "Speed", "mode": "greater", "threshold": 0.5}]}]},
      {"name": "Walk", "clip": 1, "loop": true}]}]}}]}]})";
}

template <typename T> T* Produce()
{
    return static_cast<T*>(
        Object::Produce(T::GetClassType(), T::GetClassType(), 0, MemLabelId(kMemBaseObject), kCreateObjectDefault));
}

// The pointers don't own their objects; TearDown destroys them. Entry b of bones is the Transform
// of entry b of boneObjects, and both belong to the curve with path "B" followed by b.
struct Hero
{
    GameObject* gameObject;
    std::vector<Transform*> bones;
    std::vector<GameObject*> boneObjects;
};

struct Bench
{
    std::string folder;
    // Filled by the data writer, needed to load the controller by its id, and used again in
    // TearDown to destroy what was loaded.
    LoadableObjectIds written;
    std::vector<Hero> heroes;
};

Bench& Data()
{
    static Bench bench;
    return bench;
}

// Names the object and adds its Transform but leaves it inactive; SetUp calls Activate once the
// hierarchy and the Animator are in place.
GameObject& MakeGameObject(const char* name)
{
    GameObject* gameObject = Produce<GameObject>();
    gameObject->SetName(name);
    gameObject->OnCreatedOrLoaded(0);
    AddComponentUnchecked(*gameObject, Transform::GetClassType());
    return *gameObject;
}

// Takes components off from the last to the first, so the Transform, added first by
// MakeGameObject, goes last. The count is read anew each round, so the loop relies on each
// destroyed component leaving the GameObject.
void DestroyGameObject(GameObject& gameObject)
{
    while (gameObject.GetComponentCount() > 0)
        DestroySingleObject(&gameObject.GetComponentAtIndex(gameObject.GetComponentCount() - 1));
    DestroySingleObject(&gameObject);
}

// Seconds spent in the graphs' preparation (the state machines), the first half (motion pass,
// events, messages, root motion) and the second half (pose pass and writes).
struct FrameShares
{
    double stateMachines = 0.0;
    double firstHalf = 0.0;
    double secondHalf = 0.0;
};

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Runs phase 3 and then phase 4, each as commands, evaluation and callbacks. With shares given,
// the time up to the callbacks of both phases adds to stateMachines, and the callbacks' time goes
// to firstHalf for phase 3 and secondHalf for phase 4. Without shares the same work runs and
// nothing is recorded.
void RunFrame(FrameShares* shares = nullptr)
{
    DirectorManager& director = GetDirectorManager();
    director.SampleFrameTime(1.0f, kDelta, kDelta, nullptr);
    for (const int32_t phase : {3, 4})
    {
        const double start = Now();
        director.ProcessCommands();
        director.EvaluatePhase(phase);
        const double prepared = Now();
        director.RunPhaseCallbacks(phase);
        if (shares == nullptr)
            continue;
        const double done = Now();
        shares->stateMachines += prepared - start;
        (phase == 3 ? shares->firstHalf : shares->secondHalf) += done - prepared;
    }
}

bool SetUp()
{
    InitializeJobSystem();
    InitializeObjectModel(
        [](TypeRegistry& registry)
        {
            RegisterRendererClass(registry);
            RegisterAnimationAssetClasses(registry);
            RegisterAnimatorClass(registry);
            RegisterTextureClasses(registry);
        });
    InitializeAnimationModule();
    CreateAsyncReadManager();
    CreatePersistentManager();
    Bench& bench = Data();
    std::string pattern = (std::filesystem::temp_directory_path() / "vorun-animator-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs the string's writable buffer, and
    // pattern holds the real folder name afterwards.
    if (mkdtemp(pattern.data()) == nullptr)
        return false;
    bench.folder = pattern;
    std::string error;
    if (!WriteDescribedDataFolder(Description(), bench.folder, bench.written, error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    auto* controller =
        dynamic_cast<AnimatorController*>(LoadWrittenObject(bench.folder + "/sharedassets0.assets", 4, bench.written));
    // The dynamic_cast gives null both for a failed load and for an object of another class, so
    // one test covers the two.
    if (controller == nullptr)
        return false;
    for (int h = 0; h < kAnimators; ++h)
    {
        Hero hero{&MakeGameObject("Hero"), {}, {}};
        Transform* root = hero.gameObject->QueryTransform();
        for (int b = 0; b < kBones; ++b)
        {
            char name[8];
            std::snprintf(name, sizeof(name), "B%d", b);
            GameObject& bone = MakeGameObject(name);
            Transform* transform = bone.QueryTransform();
            // Each bone is a direct child of the hero's root, so its path is just its name, as the
            // curves in Description expect. Deeper nesting would need longer paths there.
            transform->SetParent(root);
            transform->SetLocalPosition(Vector3f(0.0f, 1.0f, 0.0f));
            hero.bones.push_back(transform);
            hero.boneObjects.push_back(&bone);
        }
        auto* animator = static_cast<Animator*>(AddComponentUnchecked(*hero.gameObject, Animator::GetClassType()));
        animator->m_Controller = controller->GetInstanceID();
        for (GameObject* bone : hero.boneObjects)
            bone->Activate();
        hero.gameObject->Activate();
        // Runs after the bones are named, parented and activated and the controller is set, so the
        // whole hierarchy is there when the Animator initializes.
        animator->Initialize();
        bench.heroes.push_back(std::move(hero));
    }
    // The first frame builds what the later ones reuse; it must move the bones.
    RunFrame();
    RunFrame();
    // All bones start at x 0, so a nonzero x must come from the animation. The last bone is tested
    // because bone 0's curve stays at 0.
    return std::fabs(bench.heroes.back().bones.back()->GetLocalPosition().x) > 0.0f;
}

void TearDown()
{
    Bench& bench = Data();
    for (Hero& hero : bench.heroes)
    {
        for (GameObject* bone : hero.boneObjects)
            DestroyGameObject(*bone);
        DestroyGameObject(*hero.gameObject);
    }
    bench.heroes.clear();
    // Runs after the heroes are gone and before the loaded assets are destroyed, so the director
    // works through its pending commands while those assets still exist.
    GetDirectorManager().ProcessCommands();
    DestroyLoadedObjects(bench.written);
    DestroyPersistentManager();
    DestroyAsyncReadManager();
    std::filesystem::remove_all(bench.folder);
    CleanupAnimationModule();
    CleanupObjectModel();
    ShutdownJobSystem();
}

void BM_AnimatorFrame(benchmark::State& state)
{
    FrameShares shares;
    for (auto _ : state)
        RunFrame(&shares);
    state.SetItemsProcessed(state.iterations() * kAnimators);
    const double total = shares.stateMachines + shares.firstHalf + shares.secondHalf;
    if (total > 0.0)
    {
        // The counters are fractions of the measured time that add up to 1, not seconds.
        state.counters["stateMachines"] = shares.stateMachines / total;
        state.counters["firstHalf"] = shares.firstHalf / total;
        state.counters["secondHalf"] = shares.secondHalf / total;
    }
}
// Part of the work runs on job workers, which the main thread's CPU time would miss, so wall time
// is used.
BENCHMARK(BM_AnimatorFrame)->UseRealTime();

// The keys' cubic Hermite segment at each Animator's time, written to the same transforms.
void BM_PlainHermiteLoop(benchmark::State& state)
{
    std::vector<float> times(kAnimators, 0.0f);
    const Bench& bench = Data();
    for (auto _ : state)
    {
        for (int h = 0; h < kAnimators; ++h)
        {
            float& time = times[size_t(h)];
            // The time wraps at the clip's length, as the looping clip does.
            time = std::fmod(time + kDelta, kClipLength);
            const float u = time / kClipLength;
            // Weight of the end key when both tangents are flat: at u 0.25 it is 0.0625 * 2.5 =
            // 0.15625, so bone 10, which ends at 1, stands at x 0.15625. The start key's x is 0
            // and adds nothing.
            const float h01 = u * u * (3.0f - 2.0f * u);
            const std::vector<Transform*>& bones = bench.heroes[size_t(h)].bones;
            for (int b = 0; b < kBones; ++b)
                bones[size_t(b)]->SetLocalPosition(Vector3f(BoneEnd(b) * h01, 1.0f, 0.0f));
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kAnimators);
}
BENCHMARK(BM_PlainHermiteLoop)->UseRealTime();
} // namespace

int main(int argc, char** argv) { return RunBenchmarksInRuntime(argc, argv, {&SetUp, &TearDown}); }
