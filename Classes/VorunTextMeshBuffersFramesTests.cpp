// A text's mesh buffer and its camera rebuild queue in a written scene: the scene holds a camera
// and a game object with an empty mesh filter, a mesh renderer and a behaviour. In Start the
// behaviour fills a mesh buffer of five quads by hand with four quads, hides the fifth (placed over
// the screen's centre) as a generation does, uploads the positions into the buffer's own mesh and
// hands that mesh to the filter with a material of a written shader; it also makes a text that
// records the stages it is rebuilt at and queues it twice for layout and once for graphics with the
// camera queue. Booted by the application controller on the OpenGL ES device over Mesa in a child
// process (a death test): the third frame shows the four quads in their colour on the clear colour
// with nothing at the centre, and the text was rebuilt once, at stage 0 and then 3.
#include "Classes/BundleBootTestSupport.h"
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleMaterials.h"
#include "Managed/EngineApi/core/CoreModuleMesh.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"
#include "Managed/EngineApi/core/CoreModuleRenderers.h"
#include "Managed/Quillo/QLR_CameraRebuildQueue.h"
#include "Managed/Quillo/QLR_MeshInfo.h"
#include "Managed/Quillo/QLR_Text.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace VorunTextMeshBuffersFramesTests
{
constexpr char kScriptAssembly[] = "TextMeshBuffersFramesTests.dll";
constexpr int32_t kWidth = 160;
constexpr int32_t kHeight = 240;
// The quads' colour, exact in eight bits: (255, 128, 0).
constexpr float kQuadColor[4] = {1.0f, 128.0f / 255.0f, 0.0f, 1.0f};
constexpr float kClearColor = 26.0f / 255.0f;
constexpr int kTolerance = 2;
// Quad centres at (+-kX, +-kY) with half size kHalf, seen from 5 units away with a 60 degree view.
constexpr float kX = 0.9f;
constexpr float kY = 1.2f;
constexpr float kHalf = 0.3f;

std::vector<int32_t> g_Stages;
bool g_Started = false;
bool g_QueuedOnce = false;
} // namespace VorunTextMeshBuffersFramesTests

namespace Managed::TextMeshBuffers
{
using namespace Managed::VorunEngine;

TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }

// A 3D text stands outside the canvas registry: its marks queue nothing there; its rebuilds are
// recorded.
struct StageRecordingText : Quillo::QLR_Text
{
    void Construct() { QLR_Text::Construct(); }
    void MarkAllDirty() {}
    void MarkLayoutDirty() {}
    void MarkGeometryDirty() {}
    void MarkMaterialDirty() {}
    void Rebuild(UI::RebuildStage stage)
    {
        VorunTextMeshBuffersFramesTests::g_Stages.push_back(static_cast<int32_t>(stage));
    }
};

TORVIC_CLASS(VorunTextMeshBuffersFramesTests::kScriptAssembly, StageRecordingText, Quillo::QLR_Text, "Game",
             "StageRecordingText", kTorvicTypePublic)
{
    Constructor<&StageRecordingText::Construct>();
    Virtual<&StageRecordingText::MarkAllDirty>("MarkAllDirty");
    Virtual<&StageRecordingText::MarkLayoutDirty>("MarkLayoutDirty");
    Virtual<&StageRecordingText::MarkGeometryDirty>("MarkGeometryDirty");
    Virtual<&StageRecordingText::MarkMaterialDirty>("MarkMaterialDirty");
    Virtual<&StageRecordingText::Rebuild>("Rebuild");
}

struct QuadBuffers : MonoBehaviour
{
    void Start()
    {
        Quillo::QLR_MeshInfo buffer{};
        buffer.Construct(nullptr, 5);
        const float centres[4][2] = {{-VorunTextMeshBuffersFramesTests::kX, -VorunTextMeshBuffersFramesTests::kY},
                                     {-VorunTextMeshBuffersFramesTests::kX, VorunTextMeshBuffersFramesTests::kY},
                                     {VorunTextMeshBuffersFramesTests::kX, VorunTextMeshBuffersFramesTests::kY},
                                     {VorunTextMeshBuffersFramesTests::kX, -VorunTextMeshBuffersFramesTests::kY}};
        int32_t v = 0;
        for (const auto& c : centres)
            for (const auto& corner : {Vector3{c[0] - VorunTextMeshBuffersFramesTests::kHalf,
                                               c[1] - VorunTextMeshBuffersFramesTests::kHalf, 0},
                                       Vector3{c[0] - VorunTextMeshBuffersFramesTests::kHalf,
                                               c[1] + VorunTextMeshBuffersFramesTests::kHalf, 0},
                                       Vector3{c[0] + VorunTextMeshBuffersFramesTests::kHalf,
                                               c[1] + VorunTextMeshBuffersFramesTests::kHalf, 0},
                                       Vector3{c[0] + VorunTextMeshBuffersFramesTests::kHalf,
                                               c[1] - VorunTextMeshBuffersFramesTests::kHalf, 0}})
                TorvicArrayAt(buffer.vertices, v++) = corner;
        // Left from an earlier text: over the centre until hidden.
        for (const auto& corner :
             {Vector3{-VorunTextMeshBuffersFramesTests::kHalf, -VorunTextMeshBuffersFramesTests::kHalf, 0},
              Vector3{-VorunTextMeshBuffersFramesTests::kHalf, VorunTextMeshBuffersFramesTests::kHalf, 0},
              Vector3{VorunTextMeshBuffersFramesTests::kHalf, VorunTextMeshBuffersFramesTests::kHalf, 0},
              Vector3{VorunTextMeshBuffersFramesTests::kHalf, -VorunTextMeshBuffersFramesTests::kHalf, 0}})
            TorvicArrayAt(buffer.vertices, v++) = corner;
        buffer.vertexCount = 16;
        buffer.ClearUnused();
        buffer.mesh->SetVertices(buffer.vertices);
        GetComponent<MeshFilter>()->set_mesh(buffer.mesh);

        auto* material = reinterpret_cast<Material*>(torvic_object_new(TorvicClassOf<Material>()));
        material->Construct(Shader::Find(Text("Test/TextQuads")));
        material->SetColor(Text("_Color"), Color{VorunTextMeshBuffersFramesTests::kQuadColor[0],
                                                 VorunTextMeshBuffersFramesTests::kQuadColor[1],
                                                 VorunTextMeshBuffersFramesTests::kQuadColor[2],
                                                 VorunTextMeshBuffersFramesTests::kQuadColor[3]});
        GetComponent<Renderer>()->set_material(material);

        auto* types = System::Collections::Generic::TorvicNewArrayOf<System::Type*>(1);
        TorvicArrayAt(types, 0) = TypeOf<RectTransform>();
        auto* holder = reinterpret_cast<GameObject*>(torvic_object_new(TorvicClassOf<GameObject>()));
        holder->Construct(Text("Recorded text"), types);
        auto* text = holder->AddComponent<StageRecordingText>();
        if (text == nullptr)
            return;
        VorunTextMeshBuffersFramesTests::g_QueuedOnce =
            Quillo::QLR_CameraRebuildQueue::RegisterForLayoutRebuild(text) &&
            !Quillo::QLR_CameraRebuildQueue::RegisterForLayoutRebuild(text) &&
            Quillo::QLR_CameraRebuildQueue::RegisterForGraphicRebuild(text);
        VorunTextMeshBuffersFramesTests::g_Started = true;
    }
};

TORVIC_CLASS(VorunTextMeshBuffersFramesTests::kScriptAssembly, QuadBuffers, MonoBehaviour, "Game", "QuadBuffers",
             kTorvicTypePublic)
{
    Method<&QuadBuffers::Start>("Start", kTorvicMethodPrivate);
}
} // namespace Managed::TextMeshBuffers

namespace VorunTextMeshBuffersFramesTests
{
std::string Project()
{
    return ScriptedMeshProjectJson(
        "TextQuads", "Quads", kClearColor, "Test/TextQuads",
        {{"VorunEngine.UIModule.dll", 2}, {"VorunEngine.UI.dll", 0}, {"Quillo.dll", 0}, {kScriptAssembly, 0}},
        R"json(
      {"class": "MonoScript", "id": 3, "fields": {"m_Name": "QuadBuffers", "m_ClassName": "QuadBuffers",
        "m_Namespace": "Game", "m_AssemblyName": "TextMeshBuffersFramesTests.dll"}},
      {"class": "MonoScript", "id": 4, "fields": {"m_Name": "StageRecordingText",
        "m_ClassName": "StageRecordingText", "m_Namespace": "Game",
        "m_AssemblyName": "TextMeshBuffersFramesTests.dll"}})json",
        {4});
}

bool Near(const uint8_t* rgba, const float* color)
{
    for (int c = 0; c < 3; ++c)
        if (std::abs(rgba[c] - int(std::lround(color[c] * 255.0f))) > kTolerance)
            return false;
    return true;
}

void RunTextMeshBuffersFrames()
{
    ScopedTemporaryDirectory folder;
    const std::string bundle = WriteProjectBundleOrExit(folder, Project());
    const std::filesystem::path frames = folder / "png";
    std::filesystem::create_directories(frames);
    const BundleFramesRun run = RunBundleFramesOnGLES(bundle, frames.string(), 3);
    std::vector<std::string> problems;
    if (!g_Started)
        problems.push_back("the behaviour's Start did not finish");
    if (!g_QueuedOnce)
        problems.push_back("the camera queue did not take the text once per queue");
    if (g_Stages != std::vector<int32_t>{0, 3})
    {
        std::string stages;
        for (int32_t stage : g_Stages)
            stages += " " + std::to_string(stage);
        problems.push_back("the text was rebuilt at stages" + stages + ", not once at 0 then 3");
    }
    std::string third;
    std::vector<uint8_t> pixels;
    if (ReadThirdFrame(run, frames.string(), third, pixels, problems))
    {
        const auto at = [&](int x, int y) { return &pixels[(size_t(y) * kWidth + x) * 4]; };
        // Pixels per unit at the quads' distance: half the height over 5 tan 30 degrees.
        const float scale = (kHeight / 2.0f) / (5.0f * std::tan(3.14159265f / 6.0f));
        const float clear[3] = {kClearColor, kClearColor, kClearColor};
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f})
            {
                const int x = int(std::lround(kWidth / 2.0f + sx * kX * scale));
                const int y = int(std::lround(kHeight / 2.0f - sy * kY * scale));
                if (!Near(at(x, y), kQuadColor))
                    problems.push_back("no quad at " + std::to_string(x) + ", " + std::to_string(y) + ": " +
                                       RgbText(at(x, y)));
            }
        if (!Near(at(kWidth / 2, kHeight / 2), clear))
            problems.push_back("the hidden quad shows at the centre: " + RgbText(at(kWidth / 2, kHeight / 2)));
        int coloured = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                coloured += Near(at(x, y), kQuadColor) ? 1 : 0;
        const float side = 2.0f * kHalf * scale;
        if (coloured < int(4 * (side - 3) * (side - 3)) || coloured > int(4 * (side + 3) * (side + 3)))
            problems.push_back("the quads cover " + std::to_string(coloured) + " pixels, not four quads' worth");
    }
    ReportProblemsAndExit(problems, "text mesh buffer frames checked");
}

TEST(VorunTextMeshBuffersFrames, FourHandFilledQuadsShowAndTheQueuedTextIsRebuiltOnceAtBothStages)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunTextMeshBuffersFrames(), testing::ExitedWithCode(0), "text mesh buffer frames checked\n$");
}
} // namespace VorunTextMeshBuffersFramesTests
