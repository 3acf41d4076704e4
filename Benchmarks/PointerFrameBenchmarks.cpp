// BM_PointerFrame: one event-system frame of the standalone module with 10 touches over an overlay
// canvas of 1,000 images (the graphic raycaster's hits, their sort, the hover and press dispatch);
// the touches go down in one frame and up in the next. BM_PlainRectHitTest: the same 10,000
// rectangle-contains tests as a plain native loop, the hits sorted by depth. The touches come from
// an input source of this program's own; time stands still.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Managed/EngineApi/ui/UIModuleCanvas.h"
#include "Managed/UI/TestSupport/UIManagedWorld.h"
#include "Managed/UI/UIEvents/EventSystem.h"
#include "Managed/UI/UIEvents/PointerEventInfo.h"
#include "Managed/UI/UIEvents/StandaloneInputModule.h"
#include "Managed/UI/UIEvents/UIInputSource.h"
#include "Managed/UI/UIGraphicRaycaster.h"
#include "Managed/UI/UIImage.h"
#include "Modules/UI/Canvas/Canvas.h"
#include "Modules/UI/Canvas/CanvasRenderer.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace Managed::PointerFrameBenchmarks
{
using VorunEngine::Touch;
using VorunEngine::Vector2;

inline std::vector<Touch> g_Touches;

// Touches only: no mouse, no axes, no buttons.
struct TouchSource : VorunEngine::UIEvents::UIInputSource
{
    bool get_mousePresent() { return false; }
    bool GetMouseButtonDown(int32_t) { return false; }
    bool GetMouseButtonUp(int32_t) { return false; }
    bool GetMouseButton(int32_t) { return false; }
    Vector2 get_mousePosition() { return {0.0f, 0.0f}; }
    Vector2 get_mouseScrollDelta() { return {0.0f, 0.0f}; }
    bool get_touchSupported() { return true; }
    int32_t get_touchCount() { return static_cast<int32_t>(g_Touches.size()); }
    Touch GetTouch(int32_t index) { return g_Touches.at(static_cast<size_t>(index)); }
    float GetAxisRaw(TorvicString*) { return 0.0f; }
    bool GetButtonDown(TorvicString*) { return false; }
};

TORVIC_CLASS("PointerFrameBenchmarks.dll", TouchSource, VorunEngine::UIEvents::UIInputSource, "PointerFrameBenchmarks",
             "TouchSource", kTorvicTypePublic)
{
    Virtual<&TouchSource::get_mousePresent>("get_mousePresent");
    Virtual<&TouchSource::GetMouseButtonDown>("GetMouseButtonDown");
    Virtual<&TouchSource::GetMouseButtonUp>("GetMouseButtonUp");
    Virtual<&TouchSource::GetMouseButton>("GetMouseButton");
    Virtual<&TouchSource::get_mousePosition>("get_mousePosition");
    Virtual<&TouchSource::get_mouseScrollDelta>("get_mouseScrollDelta");
    Virtual<&TouchSource::get_touchSupported>("get_touchSupported");
    Virtual<&TouchSource::get_touchCount>("get_touchCount");
    Virtual<&TouchSource::GetTouch>("GetTouch");
    Virtual<&TouchSource::GetAxisRaw>("GetAxisRaw");
    Virtual<&TouchSource::GetButtonDown>("GetButtonDown");
}
} // namespace Managed::PointerFrameBenchmarks

namespace
{
namespace Api = Managed::VorunEngine;
using Managed::PointerFrameBenchmarks::g_Touches;
using Managed::PointerFrameBenchmarks::TouchSource;

constexpr int kTouches = 10;
// 40 x 25 images of 30 x 24 pixels every 20 x 16 pixels cover the world's 800 x 400 screen, so
// each touch lands on two to four of them.
constexpr int kColumns = 40;
constexpr int kRows = 25;
constexpr float kStepX = 20.0f, kStepY = 16.0f;
constexpr float kWidth = 30.0f, kHeight = 24.0f;

Api::Vector2 TouchPosition(int k) { return {37.0f + 73.0f * float(k), 23.0f + 35.0f * float(k)}; }

float StillTime() { return 0.0f; }
// A handheld system: the module processes without application focus checks.
int32_t HandheldFamily() { return 3; }

struct PlainRect
{
    float xMin, yMin, xMax, yMax;
    int depth;
};
struct PlainHit
{
    int depth;
    int index;
};

struct Scene
{
    std::unique_ptr<UIObjectMaker> made = std::make_unique<UIObjectMaker>();
    Api::UIEvents::EventSystem* system = nullptr;
    Api::UIEvents::StandaloneInputModule* module = nullptr;
    Api::UI::GraphicRaycaster* raycaster = nullptr;
    std::vector<PlainRect> rects;
};
Scene* g_Scene = nullptr;

// The touches all down (phase 0) or all up (phase 3) this frame.
void SetTouches(int32_t phase)
{
    g_Touches.clear();
    for (int k = 0; k < kTouches; ++k)
    {
        Api::Touch touch{};
        touch.touchId = k;
        touch.position = TouchPosition(k);
        touch.phase = phase;
        g_Touches.push_back(touch);
    }
}

// How many images the raycaster hits under the touch.
int32_t HitsUnder(int k)
{
    auto* info = reinterpret_cast<Api::UIEvents::PointerEventInfo*>(
        torvic_object_new(TorvicClassOf<Api::UIEvents::PointerEventInfo>()));
    info->Construct(g_Scene->system);
    auto* results = Api::UI::GraphicRaycaster::ResultList::New();
    info->position = TouchPosition(k);
    g_Scene->raycaster->Raycast(info, results);
    return results->get_Count();
}

// The canvas of images under a graphic raycaster, drawn so that each has its depth; the event
// system with the standalone module over the touch source, switched to by a first frame.
bool MakeScene()
{
    torvic_add_internal_call("VorunEngine.Time::get_unscaledTime()", reinterpret_cast<const void*>(&StillTime));
    torvic_add_internal_call("VorunEngine.SystemInfo::GetOperatingSystemFamily()",
                             reinterpret_cast<const void*>(&HandheldFamily));
    g_Scene = new Scene;
    UIObjectMaker& made = *g_Scene->made;
    GameObject& canvasObject = made.Node("canvas", nullptr);
    UI::Canvas& canvas = made.OverlayCanvas(canvasObject);
    g_Scene->raycaster = made.Script<Api::UI::GraphicRaycaster>(canvasObject);
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
        {
            const float x = kStepX * float(column), y = kStepY * float(row);
            GameObject& node = made.Node("image", &canvasObject);
            RectTransform& rect = *node.QueryComponent<RectTransform>();
            rect.SetSizeDelta(Vector2f(kWidth, kHeight));
            rect.SetPosition(Vector3f(x, y, 0.0f));
            AddComponent(node, made.Produce<UI::CanvasRenderer>());
            made.Script<Api::UI::Image>(node);
            g_Scene->rects.push_back(
                {x - kWidth / 2, y - kHeight / 2, x + kWidth / 2, y + kHeight / 2, row * kColumns + column});
        }
    Api::Canvas::SendWillRenderCanvases();
    canvas.CollectInstructions();

    GameObject& input = made.Node("input", nullptr);
    TouchSource* source = made.Script<TouchSource>(input);
    g_Scene->system = made.Script<Api::UIEvents::EventSystem>(input);
    g_Scene->module = made.Script<Api::UIEvents::StandaloneInputModule>(input);
    g_Scene->module->set_inputSourceOverride(source);
    SetTouches(0);
    g_Scene->system->Update();
    if (g_Scene->system->get_activeInputModule() != g_Scene->module)
    {
        std::fprintf(stderr, "PointerFrameBenchmarks: the standalone module is not active\n");
        return false;
    }
    for (int k = 0; k < kTouches; ++k)
        if (HitsUnder(k) < 1)
        {
            std::fprintf(stderr, "PointerFrameBenchmarks: touch %d hits no image\n", k);
            return false;
        }
    return true;
}

void BM_PointerFrame(benchmark::State& state)
{
    int32_t phase = 3;
    for (auto _ : state)
    {
        SetTouches(phase);
        g_Scene->system->Update();
        phase = phase == 0 ? 3 : 0;
    }
    state.SetItemsProcessed(state.iterations() * kTouches * kColumns * kRows);
}
BENCHMARK(BM_PointerFrame)->Unit(benchmark::kMicrosecond);

void BM_PlainRectHitTest(benchmark::State& state)
{
    const std::vector<PlainRect>& rects = g_Scene->rects;
    std::vector<PlainHit> hits;
    hits.reserve(64);
    for (auto _ : state)
    {
        for (int k = 0; k < kTouches; ++k)
        {
            const Api::Vector2 at = TouchPosition(k);
            hits.clear();
            for (size_t i = 0; i < rects.size(); ++i)
            {
                const PlainRect& rect = rects[i];
                if (at.x >= rect.xMin && at.x < rect.xMax && at.y >= rect.yMin && at.y < rect.yMax)
                    hits.push_back({rect.depth, int(i)});
            }
            std::sort(hits.begin(), hits.end(), [](const PlainHit& a, const PlainHit& b) { return a.depth > b.depth; });
            benchmark::DoNotOptimize(hits.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kTouches * kColumns * kRows);
}
BENCHMARK(BM_PlainRectHitTest)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    RuntimeBenchmarkHooks hooks;
    hooks.setUp = [] { return StartManagedUIWorld() && MakeScene(); };
    hooks.tearDown = []
    {
        SetTouches(3);
        g_Scene->system->Update();
        delete g_Scene;
        StopManagedUIWorld();
    };
    return RunBenchmarksInRuntime(argc, argv, hooks);
}
