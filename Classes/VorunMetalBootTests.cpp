// A bundle that lists Metal first boots on the Metal device: the launch selects Metal, the main
// display's connection renders into the view's Metal layer through the Metal surface steps and
// every presented frame reaches the layer. The boot runs in a child process (a death test) that
// reports on standard error.
#include "Classes/BundleBootTestSupport.h"
#include "Classes/Metal/ShellMetalDeviceHost.h"
#include "Classes/Metal/VorunDisplaySurfaceMTL.h"
#include "Classes/Services/DisplayManager.h"
#include "Classes/Services/RenderPluginDelegate.h"
#include "Classes/Services/RenderingAPI.h"
#include "Classes/VorunAppController.h"
#include "Platform/QuartzCore/CAMetalLayer.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace VorunMetalBootTests
{
constexpr char kMetalFirstProject[] = R"json({
  "managers": [
    {"class": "PlayerSettings", "fields": {"m_ShowVorunSplashScreen": false}},
    {"class": "BuildSettings", "fields": {"m_GraphicsAPIs": [16, 11]}}
  ],
  "scenes": [{
    "path": "Assets/Scenes/Clear.vorun",
    "objects": [
      {"class": "GameObject", "id": 1, "fields": {"m_Name": "Main Camera", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 2}}, {"component": {"ref": 3}}]}},
      {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"ref": 1}}},
      {"class": "Camera", "id": 3, "fields": {"m_GameObject": {"ref": 1}, "m_Enabled": 1, "m_ClearFlags": 2,
        "m_BackGroundColor": {"r": 0, "g": 1, "b": 0, "a": 1}, "m_AllowMSAA": false}}
    ]
  }]
})json";

// Tells which record the main display's surface is and counts the resolved frames.
class SurfaceWitness : public RenderPluginDelegate
{
  public:
    void MainDisplayInited(VorunDisplaySurfaceBase& surface) override
    {
        const DisplayConnection& main = DisplayManager::Instance().mainDisplay();
        std::fprintf(stderr, "main display: api %d, the connection's Metal record: %s, Metal steps: %s\n", surface.api,
                     &surface == &main.surface ? "yes" : "no",
                     main.surfaceSteps == &GetDisplaySurfaceStepsMTL() ? "yes" : "no");
    }
    void OnFrameResolved() override { ++resolved; }
    int64_t resolved = 0;
};

[[noreturn]] void BootMetalFirstBundle()
{
    ScopedTemporaryDirectory folder;
    const std::string bundle = WriteProjectBundleOrExit(folder, kMetalFirstProject);
    // The player's start installs the Metal device.
    InstallMetalGfxDeviceCreator(ShellMetalDeviceHost());
    static SurfaceWitness s_Witness;
    const BundleFramesRun run = RunBundleFramesOnGLES(
        bundle, folder / "png", 4, [](VorunAppController& controller) { controller.SetRenderDelegate(&s_Witness); });
    const CAMetalLayer* layer = DisplayManager::Instance().mainDisplay().surface.layer.get();
    std::fprintf(stderr, "selected %d, presented %lld, resolved %lld, layer presents %d\n", VorunSelectedRenderingAPI(),
                 static_cast<long long>(run.framesPresented), static_cast<long long>(s_Witness.resolved),
                 layer != nullptr ? layer->PresentCount() : -1);
    std::_Exit(run.succeeded ? 0 : 3);
}

TEST(VorunMetalBoot, ABundleListingMetalFirstRunsOnTheMetalDeviceAndPresentsIntoTheViewsLayer)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(BootMetalFirstBundle(), testing::ExitedWithCode(0),
                "main display: api 4, the connection's Metal record: yes, Metal steps: yes\n(.*\n)*"
                "selected 4, presented 3, resolved 3, layer presents 3\n");
}
} // namespace VorunMetalBootTests
