// The player's boot of a data folder whose first scene holds three cameras: two sharing the full
// viewport and one rendering into a render texture of the shared assets. The child process (a
// death test) checks that the graphics settings' start-up made the render manager and that the
// written settings loaded, that the render manager holds
// the cameras off-screen and on-screen in depth order, that they form the expected stacks, and
// that a screen point's ray matches the one computed by hand; it reports on standard error.
#include "Classes/BundleBootTestSupport.h"
#include "Classes/VorunView.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering/CameraStack.h"
#include "Runtime/Camera/CameraRendering/CameraTargets.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace VorunCameraBootTests
{
// "Back" (depth -1) renders into the render texture (id 4 of the shared assets); "Main" (depth 0)
// at (0, 1, -10) and "Overlay" (depth 1) share the screen.
const char* kProject = R"json({
  "managers": [
    {"class": "PlayerSettings", "fields": {"m_ShowVorunSplashScreen": false}},
    {"class": "BuildSettings", "fields": {"m_GraphicsAPIs": [11]}},
    {"class": "GraphicsSettings",
     "fields": {"m_TransparencySortMode": 2, "m_DepthNormals": {"m_Mode": 0},
                "m_TierSettings_Tier1": {"useHDR": true}, "m_TierSettings_Tier2": {"useHDR": true},
                "m_TierSettings_Tier3": {"useHDR": true, "hdrMode": 1}}}
  ],
  "scenes": [{
    "path": "Assets/Scenes/Cameras.vorun",
    "objects": [
      {"class": "GameObject", "id": 1,
       "fields": {"m_Name": "Overlay", "m_IsActive": true,
                  "m_Component": [{"component": {"ref": 2}}, {"component": {"ref": 3}}]}},
      {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"ref": 1}}},
      {"class": "Camera", "id": 3,
       "fields": {"m_GameObject": {"ref": 1}, "m_Enabled": 1, "m_Depth": 1, "m_ClearFlags": 3}},
      {"class": "GameObject", "id": 11,
       "fields": {"m_Name": "Main", "m_IsActive": true,
                  "m_Component": [{"component": {"ref": 12}}, {"component": {"ref": 13}}]}},
      {"class": "Transform", "id": 12,
       "fields": {"m_GameObject": {"ref": 11}, "m_LocalPosition": {"x": 0, "y": 1, "z": -10}}},
      {"class": "Camera", "id": 13,
       "fields": {"m_GameObject": {"ref": 11}, "m_Enabled": 1, "m_Depth": 0, "field of view": 90,
                  "near clip plane": 0.5}},
      {"class": "GameObject", "id": 21,
       "fields": {"m_Name": "Back", "m_IsActive": true,
                  "m_Component": [{"component": {"ref": 22}}, {"component": {"ref": 23}}]}},
      {"class": "Transform", "id": 22, "fields": {"m_GameObject": {"ref": 21}}},
      {"class": "Camera", "id": 23,
       "fields": {"m_GameObject": {"ref": 21}, "m_Enabled": 1, "m_Depth": -1,
                  "m_TargetTexture": {"file": "sharedassets0.assets", "ref": 4}}},
      {"class": "PreloadData", "id": 30,
       "fields": {"m_Name": "Camera assets", "m_Assets": [{"file": "sharedassets0.assets", "ref": 4}]}}
    ],
    "assets": [
      {"class": "RenderTexture", "id": 4,
       "fields": {"m_Name": "Mirror", "m_Width": 128, "m_Height": 64, "m_DepthFormat": 2}}
    ]
  }]
})json";

std::vector<std::string> g_Problems;

template <typename Value> void Expect(const char* what, const Value& actual, const Value& expected)
{
    if (!(actual == expected))
        g_Problems.push_back(what);
}

void ExpectNear(const char* what, float actual, float expected)
{
    if (!(std::fabs(actual - expected) <= 1e-4f))
    {
        g_Problems.push_back(std::string(what) + ": " + std::to_string(actual) + " instead of " +
                             std::to_string(expected));
    }
}

std::vector<InstanceID> Listed(const RenderManager::CameraList& list) { return {list.begin(), list.end()}; }

// The ray through a pixel of a camera at `position` looking down +z with a vertical field of
// view of 90 degrees: origin on the near plane, direction through the pixel.
void CheckRay(Camera& camera, const Vector3f& position, float pixelX, float pixelY)
{
    const RectInt rect = camera.GetScreenViewportRectInt();
    const float aspect = float(rect.width) / float(rect.height);
    const float nearClip = camera.GetNear();
    // tan(45 degrees) = 1: the near plane spans [-near * aspect, near * aspect] x [-near, near].
    const float x = (2.0f * (pixelX - float(rect.x)) / float(rect.width) - 1.0f) * aspect;
    const float y = 2.0f * (pixelY - float(rect.y)) / float(rect.height) - 1.0f;
    const Vector3f expectedOrigin = position + Vector3f(x, y, 1.0f) * nearClip;
    const Vector3f expectedDirection = Normalize(Vector3f(x, y, 1.0f));
    const Ray ray = camera.ScreenPointToRay(Vector2f(pixelX, pixelY));
    ExpectNear("the ray's origin x", ray.GetOrigin().x, expectedOrigin.x);
    ExpectNear("the ray's origin y", ray.GetOrigin().y, expectedOrigin.y);
    ExpectNear("the ray's origin z", ray.GetOrigin().z, expectedOrigin.z);
    ExpectNear("the ray's direction x", ray.GetDirection().x, expectedDirection.x);
    ExpectNear("the ray's direction y", ray.GetDirection().y, expectedDirection.y);
    ExpectNear("the ray's direction z", ray.GetDirection().z, expectedDirection.z);
}

void BootCameraScene()
{
    ScopedTemporaryDirectory folder;
    const std::string bundle = WriteProjectBundleOrExit(folder, kProject);
    BootBundleOnGLES(bundle);

    RenderManager* manager = GetRenderManager();
    Camera* overlay = FindLoadedObject<Camera>("Overlay");
    Camera* main = FindLoadedObject<Camera>("Main");
    Camera* back = FindLoadedObject<Camera>("Back");
    RenderTexture* mirror = FindLoadedObject<RenderTexture>("Mirror");
    if (manager == nullptr || overlay == nullptr || main == nullptr || back == nullptr || mirror == nullptr)
    {
        std::fprintf(stderr, "problem: no render manager, or a camera or the render texture is missing\n");
        std::_Exit(3);
    }
    Expect("on-screen in depth order", Listed(manager->GetOnscreenCameras()),
           (std::vector<InstanceID>{main->GetInstanceID(), overlay->GetInstanceID()}));
    Expect("off-screen", Listed(manager->GetOffscreenCameras()), std::vector<InstanceID>{back->GetInstanceID()});
    Expect("the target texture", CameraTargets::ResolveTargetTexture(*back), mirror);
    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    Expect("the graphics settings", settings != nullptr, true);
    if (settings != nullptr)
    {
        Expect("the sort mode", settings->GetTransparencySortMode(), 2);
        Expect("the depth-normals switch", settings->m_DepthNormals.IsEnabled(), false);
        Expect("the tier's HDR", settings->GetCurrentTierSettings().useHDR, true);
    }

    dynamic_array<CameraStack> stacks;
    BuildCameraStacks(manager->GetOnscreenCameras(), stacks);
    Expect("one on-screen stack", stacks.size(), size_t(1));
    if (stacks.size() == 1)
    {
        Expect("of both screen cameras", stacks[0].cameras.size(), size_t(2));
        Expect("rendering HDR as the tier allows", stacks[0].hdr, true);
    }
    BuildCameraStacks(manager->GetOffscreenCameras(), stacks);
    Expect("one off-screen stack", stacks.size(), size_t(1));
    if (stacks.size() == 1)
        Expect("keyed by the texture", stacks[0].key.targetTexture, mirror->GetInstanceID());

    // The shell's view reports its size as it lays it out, and the cameras take its aspect.
    const VorunView view(CGRect{{0, 0}, {400, 200}}, 2.0);
    Expect("the main camera's aspect follows the view", main->GetAspect(), 2.0f);
    const RectInt rect = main->GetScreenViewportRectInt();
    Expect("the main camera fills the screen", rect, RectInt(0, 0, 800, 400));
    const Vector3f position(0.0f, 1.0f, -10.0f);
    CheckRay(*main, position, float(rect.width) * 0.5f, float(rect.height) * 0.5f);
    CheckRay(*main, position, float(rect.width) * 0.75f, float(rect.height) * 0.125f);
    // A surface recreated at another rendering size reaches the cameras too.
    SetCurrentResolution(900, 300);
    Expect("the main camera's aspect follows a recreated surface", main->GetAspect(), 3.0f);

    ReportProblemsAndExit(g_Problems, "camera boot checked");
}

TEST(VorunCameraBoot, ThreeWrittenCamerasAreListedStackedAndProjectAsComputed)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(BootCameraScene(), testing::ExitedWithCode(0),
                "vorun-player: first scene Assets/Scenes/Cameras.vorun, 3 game objects\n.*camera boot checked\n$");
}
} // namespace VorunCameraBootTests
