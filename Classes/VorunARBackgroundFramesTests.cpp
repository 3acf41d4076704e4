// The AR scene end to end: a written scene whose camera carries the app's SessionCameraDriver,
// CameraVideoBackground (its material over the data writer's "AR/Camera Background") and
// CameraClipPlaneSync, with a PlaneGenerator and its plane prefab, an AmbientLightDriver on the sun
// and PointCloudMarkers, booted by the application controller on the OpenGL ES device over Mesa
// and the scripted clock in a child process (a death test), beside a written session: a 1280 x 720
// image of eight colour patches, a camera looking straight down from 1.5 m that moves along x, a
// floor plane added at 1.0 s, ambient light 500 and five feature points. Frame 90 shows the patches
// where the display transform puts them with the plane over them and matches the committed golden
// image TestImages/ar-background-frame90.png (VORUN_REWRITE_GOLDEN=1 accepts a new image); the
// light, the plane object and the markers take their converted values, and no update finds a
// texture hold beside the bridge's own.
#include "Classes/ARSessionTestSupport.h"
#include "Classes/BundleBootTestSupport.h"
#include "Classes/GoldenImage.h"
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleLighting.h"
#include "Managed/EngineApi/core/CoreModuleMesh.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Modules/AR/VorunARVideoTextures.h"
#include "Platform/ARKit/ARFrame.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Lighting/Light.h"
#include "Samples/Demo/Scripts/ARPlaneAnchorManager.h"
#include "Samples/Demo/Scripts/ARPointCloudMarkers.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Tools/DataWriter/PaintedImage.h"
#include "Tools/DataWriter/SampleSceneShaders.h"
#include "Tools/DataWriter/ScriptObjectsJson.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace VorunARBackgroundFramesTests
{
constexpr char kScriptAssembly[] = "ARBackgroundFramesTests.dll";
constexpr const char* kGolden = VORUN_SHELL_TEST_IMAGES "/ar-background-frame90.png";
constexpr int kFrameLimit = 91;
constexpr int kImageWidth = 1280;
constexpr int kImageHeight = 720;
constexpr int kScreenWidth = 160;
constexpr int kScreenHeight = 240;

// The patches in four columns and two rows of the image (rows from the top), 0xRRGGBB.
constexpr uint32_t kPatches[2][4] = {{0xC04020, 0x20A040, 0x2040C0, 0xC0B040},
                                     {0x40B0C0, 0xB040B0, 0x808080, 0x605030}};

// The five feature points on the floor.
constexpr float kPoints[5][3] = {
    {0.3f, 0, -1.4f}, {0.5f, 0, -0.8f}, {0.1f, 0, -0.6f}, {0.55f, 0, -1.3f}, {0.3f, 0, -0.55f}};

// What the probe saw in the last update: the sun's intensity, the plane objects with their
// positions and their visuals' scales, and the markers' positions.
float g_SunIntensity = -1;
int g_PlaneCount = 0;
Managed::VorunEngine::Vector3 g_PlanePosition{};
Managed::VorunEngine::Vector3 g_VisualScale{};
std::vector<Managed::VorunEngine::Vector3> g_Markers;
// The most texture holds beside the bridge's own that any update saw, and the updates.
size_t g_MostHolds = 0;
int g_Updates = 0;
} // namespace VorunARBackgroundFramesTests

namespace Managed::ARBackgroundFrames
{
using namespace Managed::VorunEngine;
using namespace Managed::VorunEngine::AR;

// Reads the scene's values every frame; it finds the generator and the markers itself (the data
// writer does not know this assembly's fields).
struct SceneProbe : MonoBehaviour
{
    void Update()
    {
        // The background gave back the holds of the last frame's handles when it re-pointed its
        // textures, so every update finds none.
        VorunARBackgroundFramesTests::g_MostHolds =
            std::max(VorunARBackgroundFramesTests::g_MostHolds, GetVorunARVideoTextures().HoldCount());
        ++VorunARBackgroundFramesTests::g_Updates;
        if (const ::Light* sun = FindLoadedObject<::Light>("Sun"))
            VorunARBackgroundFramesTests::g_SunIntensity = sun->GetLightData().m_Intensity;
        auto* generator = Object::FindFirstObjectOfType<PlaneGenerator>();
        PlaneAnchorManager* manager = NotNull(generator)->manager;
        auto* planes = manager != nullptr ? manager->CurrentPlanes() : nullptr;
        VorunARBackgroundFramesTests::g_PlaneCount = planes != nullptr ? planes->_size : 0;
        if (VorunARBackgroundFramesTests::g_PlaneCount == 1)
        {
            GameObject* plane = planes->get_Item(0)->gameObject;
            VorunARBackgroundFramesTests::g_PlanePosition = NotNull(plane->get_transform())->get_position();
            auto* visual = plane->GetComponentInChildren<MeshFilter>();
            VorunARBackgroundFramesTests::g_VisualScale = NotNull(NotNull(visual)->get_transform())->get_localScale();
        }
        VorunARBackgroundFramesTests::g_Markers.clear();
        if (auto* list = NotNull(Object::FindFirstObjectOfType<PointCloudMarkers>())->markers)
            for (int32_t i = 0; i < list->_size; ++i)
                VorunARBackgroundFramesTests::g_Markers.push_back(
                    NotNull(list->get_Item(i)->get_transform())->get_position());
    }
};

TORVIC_CLASS(VorunARBackgroundFramesTests::kScriptAssembly, SceneProbe, MonoBehaviour, "Game", "SceneProbe",
             kTorvicTypePublic)
{
    Method<&SceneProbe::Update>("Update", kTorvicMethodPrivate);
}
} // namespace Managed::ARBackgroundFrames

namespace VorunARBackgroundFramesTests
{
uint32_t PatchAt(double x, double y) { return kPatches[y < 0.5 ? 0 : 1][std::min(3, int(x * 4))]; }

// Frames every 0.1 s to 2 s; the camera turned -90 degrees about x looks down -y from 1.5 m,
// moving 0.2 m a second along x.
std::string SessionJson()
{
    std::ostringstream json;
    json << R"({"frames": [)";
    for (int i = 0; i <= 20; ++i)
    {
        const double time = 0.1 * i;
        json << (i > 0 ? ", " : "") << R"({"time": )" << time
             << R"(, "intrinsics": [1000, 1000, 640, 360], "transform": [1,0,0,0, 0,0,-1,0, 0,1,0,0, )" << 0.2 * time
             << R"(,1.5,-1,1], "trackingState": 2, "trackingStateReason": 0,)"
             << R"( "light": {"ambientIntensity": 500, "ambientColorTemperature": 5000}, "points": [)";
        for (int p = 0; p < 5; ++p)
            json << (p > 0 ? ", " : "") << "[" << kPoints[p][0] << ", " << kPoints[p][1] << ", " << kPoints[p][2]
                 << "]";
        json << "]" << (i == 0 ? R"(, "image": "camera.png")" : "") << "}";
    }
    json << R"(], "anchors": [
      {"time": 1.0, "change": "added", "kind": "plane", "name": "floor",
       "transform": [1,0,0,0, 0,1,0,0, 0,0,1,0, 0.2,0,-1,1], "center": [0, 0, 0], "extent": [0.3, 0, 0.3]}]})";
    return json.str();
}

std::string Script(int id, const char* name, const char* space, const char* assembly)
{
    return ScriptAssetJson(id, name, space, assembly);
}

std::string Behaviour(int id, int owner, int script, const std::string& fields)
{
    return ScriptBehaviourJson(id, owner, script, fields);
}

// An unlit material of the colour over shader asset 2.
std::string ColorMaterial(int id, const char* name, float r, float g, float b)
{
    return R"({"class": "Material", "id": )" + std::to_string(id) + R"(, "material": {"colors": {"_Color": [)" +
           JsonNumber(r) + ", " + JsonNumber(g) + ", " + JsonNumber(b) + R"(, 1]}}, "fields": {"m_Name": ")" + name +
           R"(", "m_Shader": {"ref": 2}}})";
}

std::string Project()
{
    const char* ar = "VorunEngine.AR";
    const char* demo = "Assembly-CSharp.dll";
    const std::string assets = std::string("\n      ") + Script(3, "SessionCameraDriver", ar, demo) + ",\n      " +
                               Script(4, "CameraVideoBackground", ar, demo) + ",\n      " +
                               Script(5, "CameraClipPlaneSync", ar, demo) + ",\n      " +
                               Script(6, "PlaneGenerator", ar, demo) + ",\n      " +
                               Script(7, "AmbientLightDriver", ar, demo) + ",\n      " +
                               Script(8, "PointCloudMarkers", ar, demo) + ",\n      " +
                               Script(9, "SceneProbe", "Game", kScriptAssembly) + ",\n      " +
                               R"({"class": "Shader", "id": 10, "shader": )" + SampleARCameraBackgroundShaderJson() +
                               R"(},
      {"class": "Material", "id": 11, "fields": {"m_Name": "AR Background", "m_Shader": {"ref": 10}}},
      )" + ColorMaterial(12, "Plane", 0.95f, 0.95f, 0.9f) +
                               ",\n      " + ColorMaterial(13, "Marker", 1.0f, 0.1f, 0.1f) + R"(,
      {"class": "Mesh", "id": 14, "fields": {"m_Name": "Floor"}, "mesh": {
        "vertices": [[-5, 0, -5], [5, 0, -5], [5, 0, 5], [-5, 0, 5]],
        "subMeshes": [{"topology": 0, "indices": [0, 2, 1, 0, 3, 2]}]}},
      {"class": "Mesh", "id": 15, "fields": {"m_Name": "Marker"}, "mesh": {
        "vertices": [[-0.02, 0, -0.02], [0.02, 0, -0.02], [0.02, 0, 0.02], [-0.02, 0, 0.02]],
        "subMeshes": [{"topology": 0, "indices": [0, 2, 1, 0, 3, 2]}]}})";
    const std::string shared = R"({"file": "sharedassets0.assets", "ref": )";
    return R"json({
  "managers": [
    {"class": "PlayerSettings", "fields": {"m_ShowVorunSplashScreen": false}},
    {"class": "BuildSettings", "fields": {"m_GraphicsAPIs": [11]}},
    {"class": "ScriptMapper", "fields": {"m_Shaders": {"m_ObjectToName": [
      {"first": {"file": "sharedassets0.assets", "ref": 2}, "second": "Test/AR Unlit"},
      {"first": {"file": "sharedassets0.assets", "ref": 10}, "second": "AR/Camera Background"}]}}},
    {"class": "MonoManager", "fields": {"m_AssemblyNames": ["VorunEngine.dll", "VorunEngine.CoreModule.dll",
      "Assembly-CSharp.dll", ")json" +
           std::string(kScriptAssembly) + R"json("], "m_AssemblyTypes": [0, 2, 0, 0]}}
  ],
  "scenes": [{
    "path": "Assets/Scenes/ARBackground.vorun",
    "objects": [
      {"class": "GameObject", "id": 1, "fields": {"m_Name": "AR Camera", "m_IsActive": true, "m_Tag": 5,
        "m_Component": [{"component": {"ref": 2}}, {"component": {"ref": 3}}, {"component": {"ref": 4}},
                        {"component": {"ref": 5}}, {"component": {"ref": 6}}]}},
      {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"ref": 1}}},
      {"class": "Camera", "id": 3, "fields": {"m_GameObject": {"ref": 1}, "m_Enabled": 1, "m_ClearFlags": 2,
        "m_BackGroundColor": {"r": 0, "g": 0, "b": 0, "a": 1},
        "m_RenderingPath": 1, "m_HDR": false, "m_AllowMSAA": false, "near clip plane": 0.05, "far clip plane": 30}},
      )json" +
           Behaviour(4, 1, 3, R"(, "trackedCamera": {"ref": 3})") + ",\n      " +
           Behaviour(5, 1, 4, R"(, "m_BackgroundMaterial": )" + shared + "11}") + ",\n      " + Behaviour(6, 1, 5, "") +
           R"json(,
      {"class": "GameObject", "id": 7, "fields": {"m_Name": "Planes", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 8}}, {"component": {"ref": 9}}]}},
      {"class": "Transform", "id": 8, "fields": {"m_GameObject": {"ref": 7}}},
      )json" +
           Behaviour(9, 7, 6, R"(, "planePrefab": {"ref": 20})") + R"json(,
      {"class": "GameObject", "id": 10, "fields": {"m_Name": "Sun", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 11}}, {"component": {"ref": 12}}, {"component": {"ref": 13}}]}},
      {"class": "Transform", "id": 11, "fields": {"m_GameObject": {"ref": 10}}},
      {"class": "Light", "id": 12, "fields": {"m_GameObject": {"ref": 10}, "m_Type": 1, "m_Intensity": 1}},
      )json" +
           Behaviour(13, 10, 7, "") + R"json(,
      {"class": "GameObject", "id": 14, "fields": {"m_Name": "Points", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 15}}, {"component": {"ref": 16}}, {"component": {"ref": 17}}]}},
      {"class": "Transform", "id": 15, "fields": {"m_GameObject": {"ref": 14}}},
      )json" +
           Behaviour(16, 14, 8, R"(, "maxMarkers": 5, "markerPrefab": {"ref": 24})") + ",\n      " +
           Behaviour(17, 14, 9, "") +
           R"json(,
      {"class": "GameObject", "id": 20, "fields": {"m_Name": "Plane Prefab", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 21}}]}},
      {"class": "Transform", "id": 21, "fields": {"m_GameObject": {"ref": 20},
        "m_LocalPosition": {"x": 0, "y": 100, "z": 0}, "m_Children": [{"ref": 23}]}},
      {"class": "GameObject", "id": 22, "fields": {"m_Name": "Plane Visual", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 23}}, {"component": {"ref": 25}}, {"component": {"ref": 26}}]}},
      {"class": "Transform", "id": 23, "fields": {"m_GameObject": {"ref": 22}, "m_Father": {"ref": 21}}},
      {"class": "MeshFilter", "id": 25, "fields": {"m_GameObject": {"ref": 22}, "m_Mesh": )json" +
           shared + R"json(14}}},
      {"class": "MeshRenderer", "id": 26, "fields": {"m_GameObject": {"ref": 22}, "m_Enabled": true,
        "m_CastShadows": 0, "m_ReceiveShadows": 0, "m_Materials": [)json" +
           shared + R"json(12}]}},
      {"class": "GameObject", "id": 24, "fields": {"m_Name": "Marker Prefab", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 27}}, {"component": {"ref": 28}}, {"component": {"ref": 29}}]}},
      {"class": "Transform", "id": 27, "fields": {"m_GameObject": {"ref": 24},
        "m_LocalPosition": {"x": 0, "y": 100, "z": 0}}},
      {"class": "MeshFilter", "id": 28, "fields": {"m_GameObject": {"ref": 24}, "m_Mesh": )json" +
           shared + R"json(15}}},
      {"class": "MeshRenderer", "id": 29, "fields": {"m_GameObject": {"ref": 24}, "m_Enabled": true,
        "m_CastShadows": 0, "m_ReceiveShadows": 0, "m_Materials": [)json" +
           shared + R"json(13}]}},
      {"class": "PreloadData", "id": 30, "fields": {"m_Name": "Preloaded assets", "m_Assets": [)json" +
           shared + "2}, " + shared + "10}, " + shared + "11}, " + shared + "12}, " + shared + "13}, " + shared +
           "14}, " + shared + R"json(15}]}}
    ],
    "assets": [
      {"class": "Shader", "id": 2, "shader": {"name": "Test/AR Unlit", "platforms": [9],
        "properties": [{"name": "_Color", "type": "Color", "default": [1, 1, 1, 1]}],
        "subShaders": [{"tags": {"RenderType": "Opaque"}, "passes": [{"name": "FORWARD",
          "tags": {"LIGHTMODE": "FORWARDBASE"}, "state": {"zTest": 4, "zWrite": 1, "cull": 0, "colorMask": 15},
          "variants": [)json" +
           UnlitColorVariantsJson() + R"json(]}]}]}},)json" + assets + R"json(
    ]
  }]
})json";
}

// The screen pixel (x, y from the top) where the display transform shows the image point (x, y
// normalised, y down), as the session computes it for the portrait screen of 80 x 120 points.
void ScreenPixelOf(double imageX, double imageY, int& x, int& y)
{
    ARFrame frame;
    frame.camera.imageResolution = CGSize{double(kImageWidth), double(kImageHeight)};
    const CGAffineTransform toView = frame.displayTransformForOrientation(1, CGSize{80, 120});
    const CGPoint view = CGPointApplyAffineTransform(CGPoint{imageX, imageY}, toView);
    x = int(view.x * kScreenWidth);
    y = int(view.y * kScreenHeight);
}

void CheckPatches(const std::vector<uint8_t>& rgba, std::vector<std::string>& problems)
{
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 4; ++column)
        {
            int x = 0;
            int y = 0;
            ScreenPixelOf((column + 0.5) / 4.0, (row + 0.5) / 2.0, x, y);
            if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight)
                continue;
            const uint8_t* pixel = &rgba[(size_t(y) * kScreenWidth + size_t(x)) * 4];
            const uint32_t expected = kPatches[row][column];
            const int channels[3] = {int(expected >> 16) & 0xFF, int(expected >> 8) & 0xFF, int(expected) & 0xFF};
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(pixel[c]) - channels[c]) > 3)
                {
                    char text[160];
                    std::snprintf(text, sizeof(text),
                                  "the patch of row %d, column %d at pixel (%d, %d) is %s, not %06X", row, column, x, y,
                                  RgbText(pixel).c_str(), unsigned(expected));
                    problems.push_back(text);
                    break;
                }
        }
}

// The plane's middle, (0.2, 0, -1), seen by the camera at x 0.3, 1.5 m above it: in the image at
// x = 640 + 1000 * (0.2 - 0.3) / 1.5, y = 360. The plane visual's colour is drawn there.
void CheckPlaneOverPatches(const std::vector<uint8_t>& rgba, std::vector<std::string>& problems)
{
    int x = 0;
    int y = 0;
    ScreenPixelOf((640.0 + 1000.0 * (0.2 - 0.3) / 1.5) / kImageWidth, 0.5, x, y);
    const uint8_t* pixel = &rgba[(size_t(y) * kScreenWidth + size_t(x)) * 4];
    const int expected[3] = {242, 242, 230};
    for (int c = 0; c < 3; ++c)
        if (std::abs(int(pixel[c]) - expected[c]) > 3)
        {
            problems.push_back("the plane's middle at pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                               ") is " + RgbText(pixel));
            return;
        }
}

void RunARBackgroundFrames()
{
    ScopedTemporaryDirectory folder;
    const std::string bundle = WriteProjectBundleOrExit(folder, Project());
    const std::vector<uint8_t> png =
        PaintPng(kImageWidth, kImageHeight, [](double u, double v) { return (PatchAt(u, 1.0 - v) << 8) | 0xFFu; });
    InstallARSessionOrExit(folder, png, SessionJson());

    const std::filesystem::path frames = folder / "png";
    std::filesystem::create_directories(frames);
    const BundleFramesRun run = RunBundleFramesOnGLES(bundle, frames.string(), kFrameLimit);
    std::vector<std::string> problems;
    std::string last;
    std::vector<uint8_t> pixels;
    if (ReadLastFrame(run, frames.string(), kFrameLimit, last, pixels, problems))
    {
        CheckPatches(pixels, problems);
        CheckPlaneOverPatches(pixels, problems);
        if (const ::testing::AssertionResult matches = MatchesGoldenImage(last, kGolden); !matches)
            problems.push_back(matches.message());
    }

    CheckNear("the sun's intensity", g_SunIntensity, 0.5, problems);
    if (g_PlaneCount != 1)
        problems.push_back("the generator holds " + std::to_string(g_PlaneCount) + " planes");
    // The anchor at (0.2, 0, -1) in the engine's left hand; the visual scaled to the extent.
    CheckNear("the plane's x", g_PlanePosition.x, 0.2, problems);
    CheckNear("the plane's y", g_PlanePosition.y, 0.0, problems);
    CheckNear("the plane's z", g_PlanePosition.z, 1.0, problems);
    CheckNear("the plane visual's x scale", g_VisualScale.x, 0.03, problems);
    CheckNear("the plane visual's z scale", g_VisualScale.z, 0.03, problems);
    if (g_Markers.size() != 5)
        problems.push_back("there are " + std::to_string(g_Markers.size()) + " markers");
    else
        for (size_t i = 0; i < 5; ++i)
        {
            CheckNear("a marker's x", g_Markers[i].x, kPoints[i][0], problems);
            CheckNear("a marker's y", g_Markers[i].y, kPoints[i][1], problems);
            CheckNear("a marker's z", g_Markers[i].z, -kPoints[i][2], problems);
        }
    if (const size_t holds = GetVorunARVideoTextures().HoldCount(); holds != 0)
        problems.push_back(std::to_string(holds) + " texture holds are left beside the bridge's own");
    if (g_MostHolds != 0 || g_Updates < 80)
        problems.push_back("up to " + std::to_string(g_MostHolds) + " texture holds piled up over " +
                           std::to_string(g_Updates) + " updates");
    ReportProblemsAndExit(problems, "AR background frames checked");
}

TEST(VorunARBackgroundFrames, TheCameraImageIsDrawnBehindThePlaneAndTheSceneFollowsTheSession)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunARBackgroundFrames(), testing::ExitedWithCode(0), "AR background frames checked\n$");
}
} // namespace VorunARBackgroundFramesTests
