// One frame of touch input: 10 moving touches recorded from one system callback, the frame's
// update and the mouse emulation (its GUI events cleared as the player loop does), against a
// plain loop copying the 128-slot touch table, the physical limit of a frame's publication.
#include "Benchmarks/InputManagerBenchmarkSetup.h"
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Classes/Touches/ShellEngineView.h"
#include "Classes/Touches/TouchInput.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr int kMovingTouches = 10;

// Both globals are filled by the set-up hook and cleared away by the tear-down hook in main; the
// benchmark relies on them being set.
InputManager* g_Manager = nullptr;
UIView* g_View = nullptr;

void BM_TouchFrame(benchmark::State& state)
{
    // The library may call this function several times with growing iteration counts, so it starts
    // and ends with empty queues to keep one run's touches out of the next.
    ResetInputQueues();
    UITouchSet touches;
    for (int i = 0; i < kMovingTouches; ++i)
    {
        auto touch = std::make_shared<UITouch>();
        touch->view = g_View;
        // The touches stand 20 apart, at x = 10, 30 and so on up to 190, inside the 320 by 480
        // view. Equal current and previous locations mean no movement yet.
        touch->windowLocation = touch->previousWindowLocation = {10.0 + i * 20.0, 100.0};
        touches.push_back(touch);
    }
    // The first record and update run before the loop, so the loop times touches that are already
    // being tracked.
    RecordTouches(touches, &touches);
    UpdateTouches();
    double time = 0.0;
    for (auto _ : state)
    {
        time += 1.0 / 60.0;
        for (const std::shared_ptr<UITouch>& touch : touches)
        {
            touch->phase = UITouchPhaseMoved;
            // The old location has to be saved before the next line overwrites it.
            touch->previousWindowLocation = touch->windowLocation;
            // Each touch moves by 1 per frame from 100 to 300, which takes 200 frames, and then
            // jumps back to 100, so it never leaves the view.
            touch->windowLocation.y = touch->windowLocation.y < 300.0 ? touch->windowLocation.y + 1.0 : 100.0;
            touch->timestamp = time;
        }
        RecordTouches(touches, &touches);
        UpdateTouches();
        g_Manager->SimulateMouseWithTouches(0);
        // The mouse emulation produces GUI events. Clearing them every frame stops them from
        // piling up over the iterations.
        GUIClearEvents();
        benchmark::DoNotOptimize(GetTouchCount());
    }
    ResetInputQueues();
}

// The slot record the frame publishes: the managed touch and its bookkeeping.
struct CopiedSlot
{
    Touch record;
    void* touch;
    uint32_t lastFrame;
    double timestamp;
    int32_t deferredPhase;
};

void BM_TouchTableCopy(benchmark::State& state)
{
    static CopiedSlot s_Tracking[kMaxTrackedTouches];
    static CopiedSlot s_List[kMaxTrackedTouches];
    for (auto _ : state)
    {
        // Tells the compiler that the source may have changed, so it cannot copy known zeros.
        // ClobberMemory then makes it treat the written list as read; without the pair the loop
        // could be removed.
        benchmark::DoNotOptimize(s_Tracking);
        for (int i = 0; i < kMaxTrackedTouches; ++i)
            s_List[i] = s_Tracking[i];
        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK(BM_TouchFrame);
BENCHMARK(BM_TouchTableCopy);

int main(int argc, char** argv)
{
    return RunBenchmarksInRuntime(argc, argv,
                                  {[]
                                   {
                                       // The touch source is installed before the manager starts,
                                       // and the view is registered before a benchmark records
                                       // touches on it. The resolution of 640 by 960 is twice the
                                       // view's size on both axes.
                                       InstallTouchSource();
                                       g_Manager = StartInputManagerForBenchmarks();
                                       SetManagerPtrInContext(kInputManager, g_Manager);
                                       g_View = new UIView(CGRectMake(0, 0, 320, 480));
                                       SetShellEngineView(g_View);
                                       SetCurrentResolution(640, 960);
                                       return g_Manager != nullptr;
                                   },
                                   []
                                   {
                                       // The registered pointer is cleared before the view is
                                       // deleted, and the context's pointer before the manager
                                       // stops, so neither is left dangling.
                                       SetShellEngineView(nullptr);
                                       delete g_View;
                                       SetManagerPtrInContext(kInputManager, nullptr);
                                       StopInputManagerForBenchmarks(g_Manager);
                                   }});
}
