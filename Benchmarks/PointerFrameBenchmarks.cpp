// BM_PointerFrame: one event-system frame of the standalone module with 10 touches over an overlay
// canvas of 1,000 images (the graphic raycaster's hits, their sort, the hover and press dispatch);
// the touches go down in one frame and up in the next. BM_PlainRectHitTest: the same 10,000
// rectangle-contains tests as a plain native loop, the hits sorted by depth. The scene is the UI
// tests' own (a script manager with the UI assembly, real canvases and canvas renderers), so both
// run inside a GoogleTest fixture: the program is that one test, whose body runs the benchmarks.
#include "Managed/EngineApi/ui/UIModuleCanvas.h"
#include "Managed/UI/UIEvents/InputTestSupport.h"
#include "Managed/UI/UIEvents/StandaloneInputModule.h"
#include "Managed/UI/UIGraphicRaycaster.h"
#include "Managed/UI/UIImage.h"
#include "Modules/UI/Canvas/Canvas.h"
#include "Modules/UI/Canvas/CanvasRenderer.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/Misc/RuntimeStartup.h"

#include <benchmark/benchmark.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
namespace Api = Managed::VorunEngine;
using Managed::InputTestSupport::g_Input;
using Managed::InputTestSupport::MakeTouch;

constexpr int kTouches = 10;
// 40 x 25 images of 30 x 24 pixels every 20 x 16 pixels cover the fixture's 800 x 400 screen, so
// each touch lands on two to four of them.
constexpr int kColumns = 40;
constexpr int kRows = 25;
constexpr float kStepX = 20.0f, kStepY = 16.0f;
constexpr float kWidth = 30.0f, kHeight = 24.0f;

Api::Vector2 TouchPosition(int k) { return {37.0f + 73.0f * float(k), 23.0f + 35.0f * float(k)}; }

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

class PointerFrameBenchmark : public PointerInputTest
{
  protected:
    // The canvas of images, drawn so that each has its depth, under a graphic raycaster; the
    // standalone module in place of the fixture's bare one.
    void BuildScene()
    {
        GameObject& canvasObject = MakeObject("canvas");
        UI::Canvas& canvas = AddCanvas(canvasObject, UI::Canvas::kScreenSpaceOverlay);
        m_Raycaster = AddScript<Api::UI::GraphicRaycaster>(canvasObject);
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column)
            {
                GameObject& image = MakeObject("image", &canvasObject);
                RectOf(image).SetSizeDelta(Vector2f(kWidth, kHeight));
                RectOf(image).SetPosition(Vector3f(kStepX * float(column), kStepY * float(row), 0.0f));
                AddComponent(image, Produce<UI::CanvasRenderer>());
                AddScript<Api::UI::Image>(image);
                m_Rects.push_back({kStepX * float(column) - kWidth / 2, kStepY * float(row) - kHeight / 2,
                                   kStepX * float(column) + kWidth / 2, kStepY * float(row) + kHeight / 2,
                                   row * kColumns + column});
            }
        Api::Canvas::SendWillRenderCanvases();
        canvas.CollectInstructions();
        m_Module->set_enabled(false);
        m_Standalone = AddModule<Api::UIEvents::StandaloneInputModule>();
        m_Standalone->set_inputSourceOverride(m_Source);
    }

    // The touches all down (phase 0) or all up (phase 3) this frame.
    static void SetTouches(int32_t phase)
    {
        g_Input.touches.clear();
        for (int k = 0; k < kTouches; ++k)
            g_Input.touches.push_back(MakeTouch(k, TouchPosition(k), phase));
    }

    void PointerFrame(benchmark::State& state)
    {
        int32_t phase = 0;
        for (auto _ : state)
        {
            SetTouches(phase);
            m_System->Update();
            phase = phase == 0 ? 3 : 0;
        }
        state.SetItemsProcessed(state.iterations() * kTouches * kColumns * kRows);
    }

    void PlainRectHitTest(benchmark::State& state)
    {
        std::vector<PlainHit> hits;
        hits.reserve(64);
        for (auto _ : state)
        {
            for (int k = 0; k < kTouches; ++k)
            {
                const Api::Vector2 at = TouchPosition(k);
                hits.clear();
                for (size_t i = 0; i < m_Rects.size(); ++i)
                {
                    const PlainRect& rect = m_Rects[i];
                    if (at.x >= rect.xMin && at.x < rect.xMax && at.y >= rect.yMin && at.y < rect.yMax)
                        hits.push_back({rect.depth, int(i)});
                }
                std::sort(hits.begin(), hits.end(),
                          [](const PlainHit& a, const PlainHit& b) { return a.depth > b.depth; });
                benchmark::DoNotOptimize(hits.data());
            }
        }
        state.SetItemsProcessed(state.iterations() * kTouches * kColumns * kRows);
    }

    // How many images the raycaster hits under the touch.
    int32_t HitsUnder(int k)
    {
        auto* info = Managed::InputTestSupport::NewRecord<Api::UIEvents::PointerEventInfo>(m_System);
        auto* results = Api::UI::GraphicRaycaster::ResultList::New();
        info->position = TouchPosition(k);
        m_Raycaster->Raycast(info, results);
        return results->get_Count();
    }

    Api::UIEvents::StandaloneInputModule* m_Standalone = nullptr;
    Api::UI::GraphicRaycaster* m_Raycaster = nullptr;
    std::vector<PlainRect> m_Rects;
};

TEST_F(PointerFrameBenchmark, Run)
{
    BuildScene();
    // The first frame only switches to the module; then one frame down and up reaches the images.
    SetTouches(0);
    m_System->Update();
    EXPECT_EQ(m_System->get_activeInputModule(), m_Standalone);
    for (int k = 0; k < kTouches; ++k)
        EXPECT_GE(HitsUnder(k), 1) << "touch " << k << " hits no image";
    benchmark::RegisterBenchmark("BM_PointerFrame", [this](benchmark::State& state) { PointerFrame(state); })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_PlainRectHitTest", [this](benchmark::State& state) { PlainRectHitTest(state); })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    SetTouches(3);
    m_System->Update();
}
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    testing::InitGoogleTest(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RuntimeInitialize();
    const int status = RUN_ALL_TESTS();
    benchmark::Shutdown();
    RuntimeCleanup();
    return status;
}
