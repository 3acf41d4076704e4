// BM_TweenStep: 10,000 running travel tweens (QuadraticInOut) stepped one frame through Update,
// StepRun and ApplyTravelToward, against a plain loop that computes the same eased positions and
// sets them on the same transforms. Both go through the same engine calls, served by the tween
// tests' fake engine (positions kept in plain records), so the ratio is the tween engine's own cost.
// BM_TweenMoveStep: the short form of MoveStep on 1,000 objects per frame (each call builds and
// cleans a table), against a plain loop of the same damped step per component on the same
// transforms.
#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Managed/PluginScripts/TweenEngineFakeEngine.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
using namespace TweenTests;
using Managed::TweenEngine;

constexpr int kTweens = 10000;
constexpr float kFrame = 1.0f / 60.0f;

struct Scene
{
    FakeEngine engine;
    std::vector<TweenEngine*> tweens;
    std::vector<Api::Transform*> transforms;
};

Managed::System::Object* Text(const char* text)
{
    return reinterpret_cast<Managed::System::Object*>(torvic_string_new_utf8(text, std::strlen(text)));
}

template <class T> Managed::System::Object* Box(T value)
{
    return reinterpret_cast<Managed::System::Object*>(torvic_value_box(TorvicClassOf<T>(), &value));
}

Scene& TheScene()
{
    static Scene* s_Scene = []
    {
        torvic_init("TORVIC Root Domain", nullptr);
        auto* scene = new Scene;
        g_Engine = &scene->engine;
        InstallFakeEngineCalls();
        torvic_class_init(TorvicClassOf<TweenEngine>());
        for (int i = 0; i < kTweens; ++i)
        {
            FakeObject& object = MakeObject({static_cast<float>(i), 0, 0});
            auto* table = reinterpret_cast<Managed::System::Collections::Hashtable*>(
                torvic_object_new(TorvicClassOf<Managed::System::Collections::Hashtable>()));
            table->set_Item(Text("kind"), Text("travel"));
            table->set_Item(Text("mode"), Text("toward"));
            table->set_Item(Text("location"), Box(Api::Vector3{static_cast<float>(i), 10, 5}));
            table->set_Item(Text("easing"), Text("QuadraticInOut"));
            // Long enough never to end while the benchmark runs.
            table->set_Item(Text("duration"), Box(1.0e9f));
            TweenEngine::Attach(object.gameObject, TweenEngine::NormalizeArgs(table));
            scene->tweens.push_back(reinterpret_cast<TweenEngine*>(object.components.back()));
            scene->transforms.push_back(object.transform);
        }
        StartNewComponents();
        g_Engine->deltaTime = kFrame;
        return scene;
    }();
    return *s_Scene;
}

void BM_TweenStep(benchmark::State& state)
{
    Scene& scene = TheScene();
    for (auto _ : state)
        for (TweenEngine* tween : scene.tweens)
            tween->Update();
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenStep)->Unit(benchmark::kMicrosecond);

// The same eased positions, from the same start and end, set on the same transforms.
float QuadraticInOut(float s, float e, float t)
{
    const float d = e - s;
    const float w = t + t;
    if (w < 1.0f)
        return (d * 0.5f) * w * w + s;
    const float v = w - 1.0f;
    return (d * -0.5f) * (v * (v - 2.0f) - 1.0f) + s;
}

void BM_TweenStepPlainLoop(benchmark::State& state)
{
    Scene& scene = TheScene();
    std::vector<float> elapsed(kTweens, 0.0f);
    for (auto _ : state)
        for (int i = 0; i < kTweens; ++i)
        {
            const float t = elapsed[static_cast<size_t>(i)] / 1.0e9f;
            const float x = static_cast<float>(i);
            scene.transforms[static_cast<size_t>(i)]->set_position(
                Api::Vector3{QuadraticInOut(x, x, t), QuadraticInOut(0, 10, t), QuadraticInOut(0, 5, t)});
            elapsed[static_cast<size_t>(i)] += Api::Time::get_deltaTime();
        }
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenStepPlainLoop)->Unit(benchmark::kMicrosecond);
constexpr int kSteppers = 1000;

std::vector<FakeObject*>& Steppers()
{
    static std::vector<FakeObject*>* s_Steppers = []
    {
        TheScene();
        auto* objects = new std::vector<FakeObject*>;
        for (int i = 0; i < kSteppers; ++i)
            objects->push_back(&MakeObject({static_cast<float>(i), 0, 0}));
        return objects;
    }();
    return *s_Steppers;
}

// The goal moves away each frame so that no step reaches it.
Api::Vector3 GoalOf(int i, int frame) { return {static_cast<float>(i), 10.0f + static_cast<float>(frame % 64), 5.0f}; }

void BM_TweenMoveStep(benchmark::State& state)
{
    std::vector<FakeObject*>& objects = Steppers();
    int frame = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kSteppers; ++i)
            TweenEngine::MoveStep(objects[static_cast<size_t>(i)]->gameObject, GoalOf(i, frame), 1.0f);
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * kSteppers);
}
BENCHMARK(BM_TweenMoveStep)->Unit(benchmark::kMicrosecond);

void BM_TweenMoveStepPlainLoop(benchmark::State& state)
{
    using Api::Mathf;
    std::vector<FakeObject*>& objects = Steppers();
    int frame = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kSteppers; ++i)
        {
            Api::Transform* transform = objects[static_cast<size_t>(i)]->transform;
            const Api::Vector3 now = transform->get_position();
            const Api::Vector3 goal = GoalOf(i, frame);
            const float smoothing = 1.0f * 0.05f;
            float vx = 0.0f;
            float vy = 0.0f;
            float vz = 0.0f;
            transform->set_position(Api::Vector3{Mathf::DampTowards(now.x, goal.x, vx, smoothing),
                                                 Mathf::DampTowards(now.y, goal.y, vy, smoothing),
                                                 Mathf::DampTowards(now.z, goal.z, vz, smoothing)});
        }
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * kSteppers);
}
BENCHMARK(BM_TweenMoveStepPlainLoop)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
