// The player's boot of a lit scene on the OpenGL ES device over Mesa: render settings with linear
// fog and a gradient ambient, a directional light, four cameras (depths 1, 0 and 0, and one that
// draws into a render texture) and two mesh renderers. The child process (a death test) renders
// two frames through the player's frame renderer with a camera render call that records each
// camera and sets up its pass's lighting built-ins, then checks the order of the cameras and the
// fog and ambient values the device holds; it reports on standard error.
#include "Classes/BundleBootTestSupport.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings/RenderSettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightRegistry.h"
#include "Runtime/Misc/PlayerRendering/PlayerRendering.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace VorunLightsBootTests
{
// Cameras in file order: "Far" (depth 1), "Left" and "Right" (depth 0), "Mirror" (into the render
// texture, id 4 of the shared assets).
const char* kProject = R"json({
  "managers": [
    {"class": "PlayerSettings", "fields": {"m_ShowVorunSplashScreen": false}},
    {"class": "BuildSettings", "fields": {"m_GraphicsAPIs": [11]}}
  ],
  "scenes": [{
    "path": "Assets/Scenes/Lit.vorun",
    "objects": [
      {"class": "RenderSettings", "id": 1,
       "fields": {"m_Fog": true, "m_FogMode": 1, "m_LinearFogStart": 10, "m_LinearFogEnd": 50, "m_FogDensity": 0.02,
                  "m_AmbientMode": 1,
                  "m_AmbientSkyColor": {"r": 0.5, "g": 0.25, "b": 0.125, "a": 1},
                  "m_AmbientEquatorColor": {"r": 0.2, "g": 0.2, "b": 0.2, "a": 1},
                  "m_AmbientGroundColor": {"r": 0.1, "g": 0.05, "b": 0, "a": 1}}},
      {"class": "GameObject", "id": 2,
       "fields": {"m_Name": "Sun", "m_IsActive": true, "m_Component": [{"component": {"ref": 3}}, {"component": {"ref": 4}}]}},
      {"class": "Transform", "id": 3, "fields": {"m_GameObject": {"ref": 2}}},
      {"class": "Light", "id": 4, "fields": {"m_GameObject": {"ref": 2}, "m_Type": 1, "m_Intensity": 1.25}},
      {"class": "GameObject", "id": 10,
       "fields": {"m_Name": "Far", "m_IsActive": true, "m_Component": [{"component": {"ref": 11}}, {"component": {"ref": 12}}]}},
      {"class": "Transform", "id": 11, "fields": {"m_GameObject": {"ref": 10}}},
      {"class": "Camera", "id": 12, "fields": {"m_GameObject": {"ref": 10}, "m_Enabled": 1, "m_Depth": 1}},
      {"class": "GameObject", "id": 20,
       "fields": {"m_Name": "Left", "m_IsActive": true, "m_Component": [{"component": {"ref": 21}}, {"component": {"ref": 22}}]}},
      {"class": "Transform", "id": 21, "fields": {"m_GameObject": {"ref": 20}}},
      {"class": "Camera", "id": 22, "fields": {"m_GameObject": {"ref": 20}, "m_Enabled": 1, "m_Depth": 0}},
      {"class": "GameObject", "id": 30,
       "fields": {"m_Name": "Right", "m_IsActive": true, "m_Component": [{"component": {"ref": 31}}, {"component": {"ref": 32}}]}},
      {"class": "Transform", "id": 31, "fields": {"m_GameObject": {"ref": 30}}},
      {"class": "Camera", "id": 32, "fields": {"m_GameObject": {"ref": 30}, "m_Enabled": 1, "m_Depth": 0}},
      {"class": "GameObject", "id": 40,
       "fields": {"m_Name": "Mirror", "m_IsActive": true, "m_Component": [{"component": {"ref": 41}}, {"component": {"ref": 42}}]}},
      {"class": "Transform", "id": 41, "fields": {"m_GameObject": {"ref": 40}}},
      {"class": "Camera", "id": 42,
       "fields": {"m_GameObject": {"ref": 40}, "m_Enabled": 1, "m_Depth": 5,
                  "m_TargetTexture": {"file": "sharedassets0.assets", "ref": 4}}},
      {"class": "GameObject", "id": 50,
       "fields": {"m_Name": "Floor", "m_IsActive": true,
                  "m_Component": [{"component": {"ref": 51}}, {"component": {"ref": 52}}, {"component": {"ref": 53}}]}},
      {"class": "Transform", "id": 51, "fields": {"m_GameObject": {"ref": 50}}},
      {"class": "MeshFilter", "id": 52,
       "fields": {"m_GameObject": {"ref": 50}, "m_Mesh": {"file": "sharedassets0.assets", "ref": 3}}},
      {"class": "MeshRenderer", "id": 53, "fields": {"m_GameObject": {"ref": 50}, "m_Enabled": true, "m_Materials": [null]}},
      {"class": "GameObject", "id": 60,
       "fields": {"m_Name": "Wall", "m_IsActive": true,
                  "m_Component": [{"component": {"ref": 61}}, {"component": {"ref": 62}}, {"component": {"ref": 63}}]}},
      {"class": "Transform", "id": 61, "fields": {"m_GameObject": {"ref": 60}, "m_LocalPosition": {"x": 0, "y": 1, "z": 2}}},
      {"class": "MeshFilter", "id": 62,
       "fields": {"m_GameObject": {"ref": 60}, "m_Mesh": {"file": "sharedassets0.assets", "ref": 3}}},
      {"class": "MeshRenderer", "id": 63, "fields": {"m_GameObject": {"ref": 60}, "m_Enabled": true, "m_Materials": [null]}},
      {"class": "PreloadData", "id": 70,
       "fields": {"m_Name": "Lit assets",
                  "m_Assets": [{"file": "sharedassets0.assets", "ref": 3}, {"file": "sharedassets0.assets", "ref": 4}]}}
    ],
    "assets": [
      {"class": "Mesh", "id": 3, "fields": {"m_Name": "Quad"}, "mesh": {
        "vertices": [[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0]],
        "subMeshes": [{"indices": [0, 1, 2, 0, 2, 3]}]}},
      {"class": "RenderTexture", "id": 4, "fields": {"m_Name": "Mirror Target", "m_Width": 64, "m_Height": 64}}
    ]
  }]
})json";

// Mismatches are gathered here instead of ending the run, so one boot can report several of them
// together. ReportProblemsAndExit gets the list at the end.
std::vector<std::string> g_Problems;
// Camera names in the order their render call ran. It is a global because the render callback has
// no parameter for a context, and it is not cleared between frames, so it ends up holding both.
std::vector<std::string> g_Rendered;

// Both values deduce one template type, so a literal has to be cast to the type of the actual
// value, as in size_t(3) against a size(). The label itself is the problem text; the values are
// not printed.
template <typename Value> void Expect(const char* what, const Value& actual, const Value& expected)
{
    if (!(actual == expected))
        g_Problems.push_back(what);
}

void ExpectNear(const char* what, float actual, float expected)
{
    // The tolerance is absolute. It suits the values compared here, which lie between -0.025 and
    // 1.25, where rounding in a float stays well below 1e-6.
    if (std::fabs(actual - expected) > 1e-6f)
        g_Problems.push_back(std::string(what) + ": " + std::to_string(actual) + " instead of " +
                             std::to_string(expected));
}

// The camera's render call of this test: what the camera's own render sets up for its passes.
void RecordAndSetUpPass(Camera& camera, CullResults&, int32_t, RenderManagerCalls::RenderCallback)
{
    // One entry for each call, so a camera rendered twice in a frame would appear twice and break
    // the comparison in BootLitScene.
    g_Rendered.push_back(camera.GetGameObject().GetName());
    // This callback takes the place of the normal camera render, so the lighting built-ins have to
    // be set up here. The fog and ambient checks at the end of BootLitScene read the values this
    // call leaves on the device.
    if (RenderSettings* settings = GetRenderSettings())
        settings->SetupBuiltinLightingParams();
}

// Runs in the child process and finishes by exiting it. The order matters: the scene is booted and
// its loaded objects checked, then the camera callback is swapped, then two frames are rendered,
// and only then are the recorded names and the device's built-in values compared.
void BootLitScene()
{
    ScopedTemporaryDirectory folder;
    const std::string bundle = WriteProjectBundleOrExit(folder, kProject);
    BootBundleOnGLES(bundle);

    RenderManager* manager = GetRenderManager();
    // The checks below use the manager without testing it again, so a missing one ends the child
    // at once instead of joining the problem list. Code 3 differs from the 0 the test waits for,
    // so the test fails.
    if (manager == nullptr || GetRenderSettings() == nullptr)
    {
        std::fprintf(stderr, "problem: no render manager or render settings\n");
        std::_Exit(3);
    }
    // Far, Left and Right draw to the screen. Mirror has a target texture, so it must be counted
    // in the off-screen list and not here.
    Expect("three on-screen cameras", manager->GetOnscreenCameras().size(), size_t(3));
    Expect("one off-screen camera", manager->GetOffscreenCameras().size(), size_t(1));
    // A missing "Sun" object or a missing Light component both end as null, which the next check
    // turns into a reported problem instead of a crash.
    const Light* sun = FindLoadedObject<GameObject>("Sun") != nullptr
                           ? FindLoadedObject<GameObject>("Sun")->QueryComponent<Light>()
                           : nullptr;
    Expect("the directional light", sun != nullptr && sun->GetLightData().m_Type == kLightDirectional, true);
    // The scene has a single light, so a count of 0 means it never registered and a count of 2
    // that something registered twice.
    Expect("the light is registered", GetLightRegistry() != nullptr && GetLightRegistry()->GetLightCount() == 1, true);
    Expect("two mesh renderers",
           FindLoadedObject<GameObject>("Floor") != nullptr && FindLoadedObject<GameObject>("Wall") != nullptr &&
               FindLoadedObject<GameObject>("Wall")->QueryComponent<MeshRenderer>() != nullptr,
           true);

    // The current set is copied and only the camera entry replaced, so the other calls keep
    // working as the boot left them. The swap comes after the boot, so nothing rendered earlier
    // can get into g_Rendered.
    RenderManagerCalls calls = RenderManager::GetCalls();
    calls.renderCamera = &RecordAndSetUpPass;
    RenderManager::SetCalls(calls);
    // Two frames show that the order is the same when the cameras are rendered again, not just the
    // first time.
    for (int frame = 0; frame < 2; ++frame)
    {
        PrepareSceneForRendering();
        PlayerRender();
    }
    // Mirror comes first although its depth of 5 is the highest, because off-screen cameras go
    // before on-screen ones. Left and Right share depth 0 and keep their file order. Far has depth
    // 1 and comes last although it is first in the file.
    const std::vector<std::string> order = {"Mirror", "Left", "Right", "Far"};
    // The order twice over, eight names for two frames. A skipped frame, a missing camera or a
    // repeated one all make the lists differ.
    std::vector<std::string> expected = order;
    expected.insert(expected.end(), order.begin(), order.end());
    if (g_Rendered != expected)
    {
        std::string got;
        for (const std::string& name : g_Rendered)
            got += " " + name;
        g_Problems.push_back("the cameras rendered:" + got);
    }

    // Linear fog from 10 to 50 at density 0.02: k = 1 / 40.
    const Vector4f fog = GetBuiltinVectorOrProblem("vorun_FogParams", g_Problems);
    // The x and y members depend on the density alone and are filled in linear mode too: 0.02 *
    // 1.2011224 is about 0.02402, and 0.02 * 1.442695 about 0.02885.
    ExpectNear("vorun_FogParams.x", fog.x, 0.02f * 1.2011224f);
    ExpectNear("vorun_FogParams.y", fog.y, 0.02f * 1.442695f);
    // z is -1 / (50 - 10) = -0.025 and w is 50 / (50 - 10) = 1.25. The factor z * distance + w is
    // then 1 at the fog's start (-0.25 + 1.25) and 0 at its end (-1.25 + 1.25).
    ExpectNear("vorun_FogParams.z", fog.z, -0.025f);
    ExpectNear("vorun_FogParams.w", fog.w, 1.25f);
    // The player's colour space is gamma: the sky colour as stored.
    const Vector4f sky = GetBuiltinVectorOrProblem("vorun_AmbientSky", g_Problems);
    // A conversion to linear would turn the red of 0.5 into about 0.214, so these three checks
    // also show that none took place.
    ExpectNear("vorun_AmbientSky.r", sky.x, 0.5f);
    ExpectNear("vorun_AmbientSky.g", sky.y, 0.25f);
    ExpectNear("vorun_AmbientSky.b", sky.z, 0.125f);

    ReportProblemsAndExit(g_Problems, "lit scene boot checked");
}

TEST(VorunLightsBoot, CamerasRenderInListOrderAndTheDeviceHoldsTheScenesFogAndAmbient)
{
    // In this style the child starts the test binary afresh and runs only this test, so the global
    // lists begin empty and no threads or device state come over from the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pattern ends with the end of the output, so the success line must be the last thing
    // written to standard error.
    EXPECT_EXIT(BootLitScene(), testing::ExitedWithCode(0), "lit scene boot checked\n$");
}
} // namespace VorunLightsBootTests
