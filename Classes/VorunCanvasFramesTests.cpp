// UI canvases drawn in a written scene: a camera, an overlay canvas with a canvas scaler holding a
// quad, a group of alpha 0.5 with a quad and a nested canvas that overrides sorting with a quad
// drawn over the others, and a world-space canvas in front of the camera with a quad. A behaviour
// gives every renderer its quad, the default UI material (the built-in "UI/Default", which the
// name registry lists) and a texture it makes, in the canvas rebuild registry's graphic pass.
// Booted by the application controller on the OpenGL ES device over Mesa in a child process (a
// death test), three frames on a screen of 80 x 120 points at scale 2; the third is compared with
// the committed golden image TestImages/canvas-scene-frame3.png. VORUN_REWRITE_GOLDEN=1 accepts a
// new image.
#include "Classes/BundleBootTestSupport.h"
#include "Classes/BundleGoldenFrame.h"
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleMesh.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleTextures.h"
#include "Managed/EngineApi/ui/UIModuleCanvas.h"
#include "Managed/EngineApi/ui/UIModuleCanvasRenderer.h"
#include "Managed/UI/UICanvasRebuildRegistry.h"
#include "Managed/UI/UICanvasScaler.h"
#include "Managed/UI/UIRebuildTarget.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace VorunCanvasFramesTests
{
constexpr char kScriptAssembly[] = "CanvasFramesTests.dll";
constexpr const char* kGolden = VORUN_SHELL_TEST_IMAGES "/canvas-scene-frame3.png";
int g_FedRenderers = 0;
// Whether every renderer was fed inside the registry's graphic pass.
bool g_FedInGraphicPass = true;
} // namespace VorunCanvasFramesTests

namespace Managed::CanvasFrames
{
using namespace Managed::VorunEngine;
template <class T> using List = System::Collections::Generic::List<T>;

// A quad over [x0, x1] x [y0, y1] of its renderer's space, texture coordinates over the whole.
Mesh* QuadMesh(float x0, float y0, float x1, float y1)
{
    auto* mesh = reinterpret_cast<Mesh*>(torvic_object_new(TorvicClassOf<Mesh>()));
    mesh->Construct();
    List<Vector3>* positions = List<Vector3>::New(4);
    List<Vector2>* uvs = List<Vector2>::New(4);
    List<Color32>* colors = List<Color32>::New(4);
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& corner : corners)
    {
        positions->Add(Vector3{x0 + (x1 - x0) * corner[0], y0 + (y1 - y0) * corner[1], 0.0f});
        uvs->Add(Vector2{corner[0], corner[1]});
        colors->Add(Color32{255, 255, 255, 255});
    }
    mesh->SetVertices(positions);
    mesh->SetUVs(0, uvs);
    mesh->SetColors(colors);
    List<int32_t>* triangles = List<int32_t>::New(6);
    for (const int32_t index : {0, 1, 2, 2, 3, 0})
        triangles->Add(index);
    mesh->SetTriangles(triangles, 0);
    return mesh;
}

// 2 x 2 texels: white, light grey, light grey, white, point-filtered (filter mode 0).
Texture2D* CheckerTexture()
{
    auto* texture = reinterpret_cast<Texture2D*>(torvic_object_new(TorvicClassOf<Texture2D>()));
    texture->Construct(2, 2);
    const Color light{0.75f, 0.75f, 0.75f, 1.0f};
    const Color white{1.0f, 1.0f, 1.0f, 1.0f};
    texture->SetPixel(0, 0, white);
    texture->SetPixel(1, 0, light);
    texture->SetPixel(0, 1, light);
    texture->SetPixel(1, 1, white);
    texture->set_filterMode(FilterMode(0));
    texture->Apply();
    return texture;
}

// Queues itself with the canvas rebuild registry when it starts and feeds the renderers in the
// registry's graphic pass, which the canvases' will-render event runs before their batches build.
struct CanvasQuads : MonoBehaviour
{
    void Start()
    {
        // The overlay canvas scales with the screen: 80 x 120 reference units on 160 x 240 pixels.
        if (auto* scaler = GetComponent<UI::CanvasScaler>())
        {
            scaler->set_scaleMode(UI::CanvasScaleMode::ScaleWithScreen);
            scaler->set_referenceResolution(Vector2{80.0f, 120.0f});
        }
        UI::CanvasRebuildRegistry::QueueGraphicRebuild(reinterpret_cast<UI::IRebuildTarget*>(this));
    }

    void Rebuild(UI::RebuildStage stage)
    {
        if (stage == UI::RebuildStage::BeforeRender)
            Feed();
    }
    Transform* TargetTransform() { return get_transform(); }
    void OnLayoutRebuilt() {}
    void OnGraphicRebuilt() {}
    bool IsDestroyed() { return false; }

    void Feed()
    {
        Material* material = Canvas::GetDefaultCanvasMaterial();
        Texture2D* texture = CheckerTexture();
        struct Element
        {
            const char* name;
            float x0, y0, x1, y1;
            Color color;
        };
        // Overlay elements in reference units (half pixels) from the screen's centre; the board in
        // the world canvas's units.
        const Element elements[] = {
            {"Solid", -35.0f, -50.0f, 5.0f, 0.0f, Color{0.9f, 0.2f, 0.2f, 1.0f}},
            {"Faded", -5.0f, -30.0f, 35.0f, 20.0f, Color{0.2f, 0.9f, 0.2f, 1.0f}},
            {"OnTop", -20.0f, -15.0f, 15.0f, 15.0f, Color{0.2f, 0.3f, 1.0f, 1.0f}},
            {"Board", -50.0f, -50.0f, 50.0f, 50.0f, Color{1.0f, 0.8f, 0.2f, 1.0f}},
        };
        for (const Element& element : elements)
        {
            GameObject* owner = GameObject::Find(torvic_string_new_utf8(element.name, std::strlen(element.name)));
            CanvasRenderer* renderer = owner != nullptr ? owner->GetComponent<CanvasRenderer>() : nullptr;
            if (renderer == nullptr)
                continue;
            renderer->SetMesh(QuadMesh(element.x0, element.y0, element.x1, element.y1));
            renderer->set_materialCount(1);
            renderer->SetMaterial(material, 0);
            renderer->SetTexture(texture);
            renderer->SetColor(element.color);
            VorunCanvasFramesTests::g_FedInGraphicPass =
                VorunCanvasFramesTests::g_FedInGraphicPass && UI::CanvasRebuildRegistry::InGraphicPass();
            ++VorunCanvasFramesTests::g_FedRenderers;
        }
    }
};

TORVIC_CLASS(VorunCanvasFramesTests::kScriptAssembly, CanvasQuads, MonoBehaviour, "Game", "CanvasQuads",
             kTorvicTypePublic)
{
    Implements<UI::IRebuildTarget>();
    Method<&CanvasQuads::Start>("Start", kTorvicMethodPrivate);
    Virtual<&CanvasQuads::Rebuild>("Rebuild");
    Virtual<&CanvasQuads::TargetTransform>("get_transform");
    Virtual<&CanvasQuads::OnLayoutRebuilt>("OnLayoutRebuilt");
    Virtual<&CanvasQuads::OnGraphicRebuilt>("OnGraphicRebuilt");
    Virtual<&CanvasQuads::IsDestroyed>("IsDestroyed");
}
} // namespace Managed::CanvasFrames

namespace VorunCanvasFramesTests
{
// A game object with a rect transform and the components that follow it.
std::string Element(int id, const char* name, int father, const std::string& children, const std::string& rectFields,
                    const std::string& components)
{
    std::string refs = "{\"component\": {\"ref\": " + std::to_string(id + 1) + "}}";
    for (int extra = 2; extra <= 4; ++extra)
    {
        if (components.find("\"id\": " + std::to_string(id + extra) + ",") != std::string::npos)
            refs += ", {\"component\": {\"ref\": " + std::to_string(id + extra) + "}}";
    }
    std::string rect = "{\"class\": \"RectTransform\", \"id\": " + std::to_string(id + 1) +
                       ", \"fields\": {\"m_GameObject\": {\"ref\": " + std::to_string(id) + "}";
    if (father != 0)
        rect += ", \"m_Father\": {\"ref\": " + std::to_string(father) + "}";
    if (!children.empty())
        rect += ", \"m_Children\": [" + children + "]";
    if (!rectFields.empty())
        rect += ", " + rectFields;
    rect += "}}";
    return "{\"class\": \"GameObject\", \"id\": " + std::to_string(id) + ", \"fields\": {\"m_Name\": \"" + name +
           "\", \"m_IsActive\": true, \"m_Layer\": 5, \"m_Component\": [" + refs + "]}},\n" + rect +
           (components.empty() ? "" : ",\n" + components);
}

std::string Project()
{
    const std::string objects =
        Element(10, "Overlay", 0, R"({"ref": 21}, {"ref": 31}, {"ref": 41})", "",
                R"({"class": "Canvas", "id": 12, "fields": {"m_GameObject": {"ref": 10}, "m_Enabled": 1,
                                                        "m_RenderMode": 0}},
                   {"class": "MonoBehaviour", "id": 13, "fields": {"m_GameObject": {"ref": 10}, "m_Enabled": 1,
                     "m_Script": {"file": "sharedassets0.assets", "ref": 3}}},
                   {"class": "MonoBehaviour", "id": 14, "fields": {"m_GameObject": {"ref": 10}, "m_Enabled": 1,
                     "m_Script": {"file": "sharedassets0.assets", "ref": 2}}})") +
        ",\n" +
        Element(20, "Solid", 11, "", "",
                R"({"class": "CanvasRenderer", "id": 22, "fields": {"m_GameObject": {"ref": 20}}})") +
        ",\n" +
        Element(30, "Group", 11, R"({"ref": 36})", "",
                R"({"class": "CanvasGroup", "id": 32, "fields": {"m_GameObject": {"ref": 30}, "m_Alpha": 0.5}})") +
        ",\n" +
        Element(35, "Faded", 31, "", "",
                R"({"class": "CanvasRenderer", "id": 37, "fields": {"m_GameObject": {"ref": 35}}})") +
        ",\n" +
        Element(40, "Nested", 11, R"({"ref": 46})", "",
                R"({"class": "Canvas", "id": 42, "fields": {"m_GameObject": {"ref": 40}, "m_Enabled": 1,
                     "m_OverrideSorting": true, "m_SortingOrder": 1}})") +
        ",\n" +
        Element(45, "OnTop", 41, "", "",
                R"({"class": "CanvasRenderer", "id": 47, "fields": {"m_GameObject": {"ref": 45}}})") +
        ",\n" +
        Element(50, "World", 0, R"({"ref": 56})",
                R"("m_LocalPosition": {"x": -0.3, "y": 1, "z": 2}, "m_AnchoredPosition": {"x": -0.3, "y": 1},
                   "m_LocalRotation": {"x": 0, "y": 0.258819, "z": 0, "w": 0.9659258},
                   "m_LocalScale": {"x": 0.01, "y": 0.01, "z": 0.01}, "m_SizeDelta": {"x": 100, "y": 100})",
                R"({"class": "Canvas", "id": 52, "fields": {"m_GameObject": {"ref": 50}, "m_Enabled": 1,
                                                        "m_RenderMode": 2}})") +
        ",\n" +
        Element(55, "Board", 51, "", "",
                R"({"class": "CanvasRenderer", "id": 57, "fields": {"m_GameObject": {"ref": 55}}})");
    return R"json({
  "managers": [
    {"class": "PlayerSettings", "fields": {"m_ShowVorunSplashScreen": false}},
    {"class": "BuildSettings", "fields": {"m_GraphicsAPIs": [11]}},
    {"class": "ScriptMapper", "fields": {"m_Shaders": {"m_ObjectToName": [
      {"first": {"file": "vorun default resources", "ref": 10770}, "second": "UI/Default"}]}}},
    {"class": "MonoManager", "fields": {
      "m_AssemblyNames": ["VorunEngine.dll", "VorunEngine.CoreModule.dll", "VorunEngine.UIModule.dll",
                          "VorunEngine.UI.dll", "CanvasFramesTests.dll"],
      "m_AssemblyTypes": [0, 2, 2, 0, 0]}}
  ],
  "scenes": [{
    "path": "Assets/Scenes/Canvases.vorun",
    "objects": [
      {"class": "GameObject", "id": 1, "fields": {"m_Name": "Main Camera", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 2}}, {"component": {"ref": 3}}]}},
      {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"ref": 1},
        "m_LocalPosition": {"x": 0, "y": 0, "z": -1}, "m_LocalRotation": {"x": 0, "y": 0, "z": 0, "w": 1},
        "m_LocalScale": {"x": 1, "y": 1, "z": 1}}},
      {"class": "Camera", "id": 3, "fields": {"m_GameObject": {"ref": 1}, "m_Enabled": 1, "m_ClearFlags": 2,
        "m_BackGroundColor": {"r": 0.1, "g": 0.12, "b": 0.16, "a": 1},
        "m_RenderingPath": 1, "m_HDR": false, "m_AllowMSAA": false, "near clip plane": 0.3, "far clip plane": 100}},
)json" + objects +
           R"json(
    ],
    "assets": [
      {"class": "MonoScript", "id": 2, "fields": {"m_Name": "CanvasScaler", "m_ClassName": "CanvasScaler",
        "m_Namespace": "VorunEngine.UI", "m_AssemblyName": "VorunEngine.UI.dll"}},
      {"class": "MonoScript", "id": 3, "fields": {"m_Name": "CanvasQuads", "m_ClassName": "CanvasQuads",
        "m_Namespace": "Game", "m_AssemblyName": "CanvasFramesTests.dll"}}
    ]
  }]
})json";
}

void RunCanvasFrames()
{
    std::vector<std::string> problems;
    CheckThirdFrameWithGolden(Project(), kGolden, problems);
    if (g_FedRenderers != 4)
        problems.push_back("the behaviour fed " + std::to_string(g_FedRenderers) + " renderers, not 4");
    if (!g_FedInGraphicPass)
        problems.push_back("the renderers were fed outside the registry's graphic pass");
    ReportProblemsAndExit(problems, "canvas frames checked");
}

TEST(VorunCanvasFrames, TheThirdFrameOfTheCanvasSceneMatchesItsGolden)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunCanvasFrames(), testing::ExitedWithCode(0), "canvas frames checked\n$");
}
} // namespace VorunCanvasFramesTests
