// A quad built by a script in a written scene: the scene holds a camera and a game object with an
// empty mesh filter, a mesh renderer without materials and a behaviour. In Start the behaviour
// builds the quad through the managed mesh's list setters, hands it to the filter and gives the
// renderer a material made from a written shader found by name (the script mapper lists it), its
// colour set by name; a camera post-render subscriber reads the target back into a texture.
// Booted by the application controller on the OpenGL ES device over Mesa in a child process (a
// death test): the third frame shows the quad in that colour on the clear colour, and the
// read-back texture holds the same.
#include "Classes/BundleBootTestSupport.h"
#include "Managed/EngineApi/core/CoreModuleCamera.h"
#include "Managed/EngineApi/core/CoreModuleMaterials.h"
#include "Managed/EngineApi/core/CoreModuleMesh.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleRenderers.h"
#include "Managed/EngineApi/core/CoreModuleTextures.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace VorunScriptedMeshFramesTests
{
constexpr char kScriptAssembly[] = "ScriptedMeshTests.dll";
constexpr int32_t kWidth = 160;
constexpr int32_t kHeight = 240;
// The quad's colour, exact in eight bits: (0, 128, 255).
constexpr float kQuadColor[4] = {0.0f, 128.0f / 255.0f, 1.0f, 1.0f};
// The camera's clear colour: (26, 26, 26).
constexpr float kClearColor = 26.0f / 255.0f;
constexpr int kTolerance = 2;

// The centre pixel of each read-back, in the order the frames rendered.
std::vector<Managed::VorunEngine::Color> g_ReadBack;
bool g_Started = false;
} // namespace VorunScriptedMeshFramesTests

namespace Managed::ScriptedMesh
{
using namespace Managed::VorunEngine;
template <class T> using List = System::Collections::Generic::List<T>;

TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }

struct QuadBuilder : MonoBehaviour
{
    void Start()
    {
        auto* mesh = reinterpret_cast<Mesh*>(torvic_object_new(TorvicClassOf<Mesh>()));
        mesh->Construct();
        List<Vector3>* positions = List<Vector3>::New(4);
        List<Vector2>* uvs = List<Vector2>::New(4);
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& corner : corners)
        {
            positions->Add(Vector3{corner[0], corner[1], 0.0f});
            uvs->Add(Vector2{0.5f * (corner[0] + 1.0f), 0.5f * (corner[1] + 1.0f)});
        }
        mesh->SetVertices(positions);
        mesh->SetUVs(0, uvs);
        List<int32_t>* triangles = List<int32_t>::New(6);
        for (const int32_t index : {0, 2, 1, 0, 3, 2})
            triangles->Add(index);
        if (!mesh->SetTriangles(triangles, 0))
            return;
        GetComponent<MeshFilter>()->set_mesh(mesh);

        auto* material = reinterpret_cast<Material*>(torvic_object_new(TorvicClassOf<Material>()));
        material->Construct(Shader::Find(Text("Test/ScriptedQuad")));
        material->SetColor(Text("_Color"), Color{VorunScriptedMeshFramesTests::kQuadColor[0],
                                                 VorunScriptedMeshFramesTests::kQuadColor[1],
                                                 VorunScriptedMeshFramesTests::kQuadColor[2],
                                                 VorunScriptedMeshFramesTests::kQuadColor[3]});
        GetComponent<Renderer>()->set_material(material);

        auto* readBack =
            reinterpret_cast<CameraRenderStageCallback*>(torvic_object_new(TorvicClassOf<CameraRenderStageCallback>()));
        readBack->method = TorvicMethodOf<&QuadBuilder::ReadBack>();
        Camera::s_OnPostRender =
            static_cast<System::MulticastDelegate*>(System::Delegate::Combine(Camera::s_OnPostRender, readBack));
        VorunScriptedMeshFramesTests::g_Started = true;
    }

    static void ReadBack(Camera*)
    {
        auto* texture = reinterpret_cast<Texture2D*>(torvic_object_new(TorvicClassOf<Texture2D>()));
        texture->Construct(VorunScriptedMeshFramesTests::kWidth, VorunScriptedMeshFramesTests::kHeight);
        Rect whole{};
        whole.Construct(0.0f, 0.0f, float(VorunScriptedMeshFramesTests::kWidth),
                        float(VorunScriptedMeshFramesTests::kHeight));
        texture->ReadPixels(whole, 0, 0);
        VorunScriptedMeshFramesTests::g_ReadBack.push_back(
            texture->GetPixel(VorunScriptedMeshFramesTests::kWidth / 2, VorunScriptedMeshFramesTests::kHeight / 2));
        Object::DestroyImmediate(texture);
    }
};

TORVIC_CLASS(VorunScriptedMeshFramesTests::kScriptAssembly, QuadBuilder, MonoBehaviour, "Game", "QuadBuilder",
             kTorvicTypePublic)
{
    Method<&QuadBuilder::Start>("Start", kTorvicMethodPrivate);
    Method<&QuadBuilder::ReadBack>("ReadBack", kTorvicMethodPrivate);
}
} // namespace Managed::ScriptedMesh

namespace VorunScriptedMeshFramesTests
{
std::string Project()
{
    return ScriptedMeshProjectJson("ScriptedQuad", "Quad", kClearColor, "Test/ScriptedQuad",
                                   {{"ScriptedMeshTests.dll", 0}}, R"json(
      {"class": "MonoScript", "id": 3, "fields": {"m_Name": "QuadBuilder", "m_ClassName": "QuadBuilder",
        "m_Namespace": "Game", "m_AssemblyName": "ScriptedMeshTests.dll"}})json",
                                   {});
}

bool Near(int actual, float expected) { return std::abs(actual - int(std::lround(expected * 255.0f))) <= kTolerance; }

void RunScriptedMeshFrames()
{
    ScopedTemporaryDirectory folder;
    const std::string bundle = WriteProjectBundleOrExit(folder, Project());
    const std::filesystem::path frames = folder / "png";
    std::filesystem::create_directories(frames);
    const BundleFramesRun run = RunBundleFramesOnGLES(bundle, frames.string(), 3);
    std::vector<std::string> problems;
    if (!g_Started)
        problems.push_back("the behaviour's Start did not finish");
    std::string third;
    std::vector<uint8_t> pixels;
    if (ReadThirdFrame(run, frames.string(), third, pixels, problems))
    {
        const uint8_t* centre = &pixels[(size_t(kHeight / 2) * kWidth + kWidth / 2) * 4];
        const uint8_t* corner = &pixels[(size_t(4) * kWidth + 4) * 4];
        if (!(Near(centre[0], kQuadColor[0]) && Near(centre[1], kQuadColor[1]) && Near(centre[2], kQuadColor[2])))
            problems.push_back("the quad is not in its colour: " + RgbText(centre));
        if (!(Near(corner[0], kClearColor) && Near(corner[1], kClearColor) && Near(corner[2], kClearColor)))
            problems.push_back("the corner is not the clear colour: " + RgbText(corner));
        if (g_ReadBack.empty())
            problems.push_back("the post-render subscriber never ran");
        else
        {
            const Managed::VorunEngine::Color read = g_ReadBack.back();
            if (!(Near(centre[0], read.r) && Near(centre[1], read.g) && Near(centre[2], read.b)))
                problems.push_back("the read-back centre " + std::to_string(read.r) + ", " + std::to_string(read.g) +
                                   ", " + std::to_string(read.b) + " is not the frame's " + RgbText(centre));
        }
    }
    ReportProblemsAndExit(problems, "scripted mesh frames checked");
}

TEST(VorunScriptedMeshFrames, AQuadBuiltByAScriptShowsInItsMaterialsColourAndReadsBack)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunScriptedMeshFrames(), testing::ExitedWithCode(0), "scripted mesh frames checked\n$");
}
} // namespace VorunScriptedMeshFramesTests
