// A laid-out hierarchy of 1,000 elements on an overlay canvas: a vertical group of 50 horizontal
// groups of 20 elements, each with a layout element, under a content size fitter at the root. Each
// frame one element's preferred width changes, which queues the root, and the canvases' will-render
// pass lays the whole hierarchy out again. Against it, a plain loop writing the same 1,000 final
// rectangles through the same rect-transform setters the groups use (the writes alone).
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"
#include "Managed/EngineApi/ui/UIModuleCanvas.h"
#include "Managed/UI/TestSupport/UIManagedWorld.h"
#include "Managed/UI/UIContentSizeFitter.h"
#include "Managed/UI/UIHorizontalLayoutGroup.h"
#include "Managed/UI/UILayoutElement.h"
#include "Managed/UI/UIVerticalLayoutGroup.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace
{
namespace Api = Managed::VorunEngine;

constexpr int kRows = 50;
constexpr int kColumns = 20;
// The element whose preferred width alternates, in the middle of the hierarchy.
constexpr int kChanging = (kRows / 2) * kColumns + kColumns / 2;
constexpr float kWidths[2] = {24.0f, 32.0f};

// One element's final place: its inset from the parent's left and top edges and its size.
struct Placement
{
    float left, top, width, height;
};

struct Scene
{
    std::unique_ptr<UIObjectMaker> made = std::make_unique<UIObjectMaker>();
    std::vector<Api::RectTransform*> elements;
    Api::UI::LayoutElement* changing = nullptr;
    // The final places for each of the two widths.
    std::vector<Placement> placed[2];
};
Scene* g_Scene = nullptr;

Api::RectTransform* Wrapper(GameObject& node)
{
    return reinterpret_cast<Api::RectTransform*>(ScriptingWrapperForObject(node.QueryComponent<RectTransform>()));
}

template <class Group> Group* AddGroup(UIObjectMaker& made, GameObject& node, float spacing)
{
    auto* group = made.Script<Group>(node);
    group->set_spacing(spacing);
    group->set_expandChildWidth(false);
    group->set_expandChildHeight(false);
    return group;
}

std::vector<Placement> ReadPlacements()
{
    std::vector<Placement> placements;
    for (Api::RectTransform* rect : g_Scene->elements)
    {
        auto* parent = static_cast<Api::RectTransform*>(rect->get_parent());
        Api::Rect own = rect->get_rect();
        Api::Rect outer = parent->get_rect();
        const Api::Vector3 at = rect->get_localPosition();
        placements.push_back(
            {at.x + own.x - outer.x, outer.get_yMax() - (at.y + own.get_yMax()), own.width, own.height});
    }
    return placements;
}

void LayOut(int state)
{
    g_Scene->changing->set_preferredWidth(kWidths[state]);
    Api::Canvas::SendWillRenderCanvases();
}

// False when the changing element does not take the widths it is given.
bool MakeScene()
{
    g_Scene = new Scene;
    UIObjectMaker& made = *g_Scene->made;
    GameObject& canvasObject = made.Node("canvas", nullptr);
    made.OverlayCanvas(canvasObject);
    GameObject& root = made.Node("root", &canvasObject);
    AddGroup<Api::UI::VerticalLayoutGroup>(made, root, 2.0f);
    auto* fitter = made.Script<Api::UI::ContentSizeFitter>(root);
    fitter->set_widthFit(Api::UI::SizeFitMode::Preferred);
    fitter->set_heightFit(Api::UI::SizeFitMode::Preferred);
    for (int row = 0; row < kRows; ++row)
    {
        GameObject& rowNode = made.Node("row", &root);
        AddGroup<Api::UI::HorizontalLayoutGroup>(made, rowNode, 1.0f);
        for (int column = 0; column < kColumns; ++column)
        {
            GameObject& node = made.Node("element", &rowNode);
            auto* element = made.Script<Api::UI::LayoutElement>(node);
            element->set_minWidth(8.0f);
            element->set_preferredWidth(kWidths[0]);
            element->set_preferredHeight(float(10 + (row + column) % 5));
            if (row * kColumns + column == kChanging)
                g_Scene->changing = element;
            g_Scene->elements.push_back(Wrapper(node));
        }
    }
    for (int state : {1, 0})
    {
        LayOut(state);
        g_Scene->placed[state] = ReadPlacements();
        const float width = g_Scene->placed[state][kChanging].width;
        if (width != kWidths[state])
        {
            std::fprintf(stderr, "the changing element is %g wide, not %g\n", width, kWidths[state]);
            return false;
        }
    }
    return true;
}

void BM_LayoutRebuild(benchmark::State& state)
{
    int64_t frame = 0;
    for (auto _ : state)
        LayOut(int(++frame % 2));
    state.counters["elements"] = double(g_Scene->elements.size());
}
BENCHMARK(BM_LayoutRebuild)->Unit(benchmark::kMicrosecond);

void BM_PlainRectWrite(benchmark::State& state)
{
    int64_t frame = 0;
    for (auto _ : state)
    {
        const std::vector<Placement>& placed = g_Scene->placed[++frame % 2];
        for (size_t i = 0; i < placed.size(); ++i)
        {
            Api::RectTransform* rect = g_Scene->elements[i];
            rect->PlaceAtParentEdge(Api::RectTransformParentEdge::Left, placed[i].left, placed[i].width);
            rect->PlaceAtParentEdge(Api::RectTransformParentEdge::Top, placed[i].top, placed[i].height);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainRectWrite)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    RuntimeBenchmarkHooks hooks;
    hooks.setUp = [] { return StartManagedUIWorld() && MakeScene(); };
    hooks.tearDown = []
    {
        delete g_Scene;
        StopManagedUIWorld();
    };
    return RunBenchmarksInRuntime(argc, argv, hooks);
}
