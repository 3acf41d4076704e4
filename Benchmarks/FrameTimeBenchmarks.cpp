// The frame time of a written scene of 1,000 and of 10,000 mesh renderers (cubes of one material
// of the sample scene's "Sample/Lit Color" shader, one directional light, one camera) on the
// OpenGL ES device over Mesa, into the view's 256 x 256 layer: one display-link frame of the shell
// through the full path (culling, render data, render lists and their sort, forward jobs, device
// calls), against the limit, a raw GL ES loop on the same Mesa context of glUniformMatrix4fv
// (object-to-world and world-to-object) and glDrawElements per mesh with a program built from the
// same GLSL text, the same cube and the same target. Both end the frame with glFinish, so the
// rasteriser's work is in both. The bundle holds 10,000 renderers; the 1,000 case deactivates the
// game objects past the first 1,000.
#include "Classes/ShellProcess.h"
#include "Classes/VorunAppController.h"
#include "Classes/VorunInitRuntime.h"
#include "Platform/Foundation/NSBundle.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIScreen.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Tools/DataWriter/SampleSceneMeshes.h"
#include "Tools/DataWriter/SampleSceneShaders.h"
#include "Tools/DataWriter/ShaderDescription.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr int kMaxRenderers = 10000;
constexpr int kGridSide = 100;
constexpr float kSpacing = 0.9f;
constexpr float kCubeScale = 0.5f;

struct Placement
{
    float x, z;
};

Placement PlacementOf(int renderer)
{
    const float half = 0.5f * kSpacing * float(kGridSide - 1);
    return {float(renderer % kGridSide) * kSpacing - half, float(renderer / kGridSide) * kSpacing - half};
}

std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.6g", value);
    return text;
}

// Camera 80 above the grid looking straight down; the renderers' game objects are ids 100 + 4i.
std::string Description()
{
    std::string objects = R"(
  {"class": "GameObject", "id": 1, "fields": {"m_Name": "Camera", "m_IsActive": true,
   "m_Component": [{"component": {"ref": 2}}, {"component": {"ref": 3}}]}},
  {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"ref": 1}, "m_LocalPosition": {"x": 0, "y": 80, "z": 0},
   "m_LocalRotation": {"x": 0.7071068, "y": 0, "z": 0, "w": 0.7071068}}},
  {"class": "Camera", "id": 3, "fields": {"m_GameObject": {"ref": 1}, "m_Enabled": 1, "m_ClearFlags": 2,
   "m_RenderingPath": 1, "m_HDR": false, "m_AllowMSAA": false, "far clip plane": 200}},
  {"class": "GameObject", "id": 4, "fields": {"m_Name": "Sun", "m_IsActive": true,
   "m_Component": [{"component": {"ref": 5}}, {"component": {"ref": 6}}]}},
  {"class": "Transform", "id": 5, "fields": {"m_GameObject": {"ref": 4},
   "m_LocalRotation": {"x": 0.4545195, "y": -0.1227878, "z": 0.2353872, "w": 0.8500562}}},
  {"class": "Light", "id": 6, "fields": {"m_GameObject": {"ref": 4}, "m_Type": 1}})";
    for (int i = 0; i < kMaxRenderers; ++i)
    {
        const int id = 100 + 4 * i;
        const Placement at = PlacementOf(i);
        const std::string ids[4] = {std::to_string(id), std::to_string(id + 1), std::to_string(id + 2),
                                    std::to_string(id + 3)};
        objects += R"(,
  {"class": "GameObject", "id": )" +
                   ids[0] +
                   R"(, "fields": {"m_Name": "Cube", "m_IsActive": true, "m_Component": [{"component": {"ref": )" +
                   ids[1] + R"(}}, {"component": {"ref": )" + ids[2] + R"(}}, {"component": {"ref": )" + ids[3] +
                   R"(}}]}},
  {"class": "Transform", "id": )" +
                   ids[1] + R"(, "fields": {"m_GameObject": {"ref": )" + ids[0] + R"(}, "m_LocalPosition": {"x": )" +
                   Number(at.x) + R"(, "y": 0, "z": )" + Number(at.z) + R"(}, "m_LocalScale": {"x": )" +
                   Number(kCubeScale) + R"(, "y": )" + Number(kCubeScale) + R"(, "z": )" + Number(kCubeScale) +
                   R"(}}},
  {"class": "MeshFilter", "id": )" +
                   ids[2] + R"(, "fields": {"m_GameObject": {"ref": )" + ids[0] +
                   R"(}, "m_Mesh": {"file": "sharedassets0.assets", "ref": 2}}},
  {"class": "MeshRenderer", "id": )" +
                   ids[3] + R"(, "fields": {"m_GameObject": {"ref": )" + ids[0] +
                   R"(}, "m_Enabled": true, "m_CastShadows": 0, "m_ReceiveShadows": 0,
   "m_Materials": [{"file": "sharedassets0.assets", "ref": 4}]}})";
    }
    return R"({
"managers": [
  {"class": "PlayerSettings", "fields": {"m_ShowVorunSplashScreen": false}},
  {"class": "BuildSettings", "fields": {"m_GraphicsAPIs": [11]}},
  {"class": "MonoManager", "fields": {"m_AssemblyNames": ["VorunEngine.dll", "VorunEngine.CoreModule.dll"],
                                      "m_AssemblyTypes": [0, 2]}},
  {"class": "QualitySettings", "quality": {"levels": [{"name": "Bench", "pixelLightCount": 1, "shadows": 0,
                                                       "antiAliasing": 0, "vSyncCount": 0}]}}
],
"scenes": [{"path": "Assets/Scenes/Cubes.vorun", "objects": [)" +
           objects + R"(,
  {"class": "PreloadData", "id": 99, "fields": {"m_Name": "Cube assets",
   "m_Assets": [{"file": "sharedassets0.assets", "ref": 2}, {"file": "sharedassets0.assets", "ref": 3},
                {"file": "sharedassets0.assets", "ref": 4}]}}],
 "assets": [
  {"class": "Mesh", "id": 2, "fields": {"m_Name": "Cube"}, "mesh": )" +
           SampleCubeMeshJson() + R"(},
  {"class": "Shader", "id": 3, "shader": )" +
           SampleLitShaderJson("Sample/Lit Color", false) + R"(},
  {"class": "Material", "id": 4, "fields": {"m_Name": "Cubes", "m_Shader": {"ref": 3}},
   "material": {"colors": {"_Color": [0.86, 0.36, 0.24, 1]}}}]}]
})";
}

std::string WriteBundle()
{
    char folder[] = "/tmp/vorun-frame-time-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return {};
    const std::string description = std::string(folder) + "/project.json";
    std::ofstream(description) << Description();
    const std::string bundle = std::string(folder) + "/bundle";
    const std::string command = std::string(VORUN_DATA_WRITER) + " " + description + " " + bundle + " >/dev/null";
    return std::system(command.c_str()) == 0 ? bundle : std::string();
}

RunLoop* g_RunLoop = nullptr;
VorunAppController* g_Controller = nullptr;
std::vector<GameObject*> g_Cubes;

void SetActiveRenderers(int count)
{
    for (size_t i = 0; i < g_Cubes.size(); ++i)
        g_Cubes[i]->SetActive(int(i) < count);
}

void BM_FullPathFrame(benchmark::State& state)
{
    SetActiveRenderers(int(state.range(0)));
    // The activation's own work stays out of the measured frames.
    g_RunLoop->RunOneTurn();
    glFinish();
    for (auto _ : state)
    {
        g_RunLoop->RunOneTurn();
        glFinish();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_FullPathFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The limit's program: the base pass of the shader's first variant, split as the device splits it.
struct RawScene
{
    GLuint program = 0, vao = 0, buffers[2] = {};
    GLint objectToWorld = -1, worldToObject = -1, matrixVP = -1, lightPos = -1, lightColor = -1, color = -1;
    GLuint framebuffer = 0;
    GLsizei indexCount = 0;
    std::vector<float> worlds, inverses;

    bool Build()
    {
        rapidjson::Document shader;
        shader.Parse(SampleLitShaderJson("Sample/Lit Color", false).c_str());
        std::vector<std::string> texts;
        std::string error;
        if (shader.HasParseError() || !CollectShaderGlslTexts(shader, texts, error) || texts.empty())
            return false;
        const GlslProgramStages stages = SplitGlslProgramStages(EngineString(texts[0].c_str()));
        program = glCreateProgram();
        for (const auto& [type, stage] : {std::pair{GLenum(GL_VERTEX_SHADER), kGlslStageVertex},
                                          std::pair{GLenum(GL_FRAGMENT_SHADER), kGlslStageFragment}})
        {
            const GLuint object = glCreateShader(type);
            const char* source = stages.stages[stage].c_str();
            glShaderSource(object, 1, &source, nullptr);
            glCompileShader(object);
            glAttachShader(program, object);
            glDeleteShader(object);
        }
        glBindAttribLocation(program, 0, "in_POSITION0");
        glBindAttribLocation(program, 1, "in_NORMAL0");
        glBindAttribLocation(program, 2, "in_TEXCOORD0");
        glLinkProgram(program);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked != GL_TRUE)
            return false;
        objectToWorld = glGetUniformLocation(program, "vorun_ObjectToWorld");
        worldToObject = glGetUniformLocation(program, "vorun_WorldToObject");
        matrixVP = glGetUniformLocation(program, "vorun_MatrixVP");
        lightPos = glGetUniformLocation(program, "_WorldSpaceLightPos0");
        lightColor = glGetUniformLocation(program, "_LightColor0");
        color = glGetUniformLocation(program, "_Color");
        return BuildCube() && BuildMatrices();
    }

    bool BuildCube()
    {
        rapidjson::Document mesh;
        mesh.Parse(SampleCubeMeshJson().c_str());
        if (mesh.HasParseError())
            return false;
        std::vector<float> vertices;
        const rapidjson::Value& positions = mesh["vertices"];
        for (rapidjson::SizeType v = 0; v < positions.Size(); ++v)
        {
            for (int k = 0; k < 3; ++k)
                vertices.push_back(positions[v][k].GetFloat());
            for (int k = 0; k < 3; ++k)
                vertices.push_back(mesh["normals"][v][k].GetFloat());
            for (int k = 0; k < 2; ++k)
                vertices.push_back(mesh["uv"][v][k].GetFloat());
        }
        std::vector<uint16_t> indices;
        for (const rapidjson::Value& index : mesh["subMeshes"][0]["indices"].GetArray())
            indices.push_back(uint16_t(index.GetUint()));
        indexCount = GLsizei(indices.size());
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glGenBuffers(2, buffers);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
        const GLsizei stride = 8 * sizeof(float);
        for (GLuint attribute = 0; attribute < 3; ++attribute)
        {
            glEnableVertexAttribArray(attribute);
            glVertexAttribPointer(attribute, attribute == 2 ? 2 : 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(uintptr_t(attribute * 3 * sizeof(float))));
        }
        glBindVertexArray(0);
        return glGetError() == GL_NO_ERROR;
    }

    // Column-major object-to-world (scale then translate) and its inverse per renderer.
    bool BuildMatrices()
    {
        for (int i = 0; i < kMaxRenderers; ++i)
        {
            const Placement at = PlacementOf(i);
            const float s = kCubeScale, r = 1.0f / kCubeScale;
            const float world[16] = {s, 0, 0, 0, 0, s, 0, 0, 0, 0, s, 0, at.x, 0, at.z, 1};
            const float inverse[16] = {r, 0, 0, 0, 0, r, 0, 0, 0, 0, r, 0, -at.x * r, 0, -at.z * r, 1};
            worlds.insert(worlds.end(), world, world + 16);
            inverses.insert(inverses.end(), inverse, inverse + 16);
        }
        return true;
    }
};

RawScene g_Raw;

void BM_RawGLESFrame(benchmark::State& state)
{
    const int count = int(state.range(0));
    // Perspective of 60 degrees, aspect 1, near 0.3, far 200, looking down from 80 (column-major).
    const float f = 1.0f / std::tan(3.14159265f / 6.0f);
    const float n = 0.3f, fa = 200.0f;
    const float viewProjection[16] = {f,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      (fa + n) / (n - fa),
                                      -1,
                                      0,
                                      f,
                                      0,
                                      0,
                                      0,
                                      0,
                                      2 * fa * n / (n - fa) - 80.0f * (fa + n) / (n - fa),
                                      80.0f};
    glBindFramebuffer(GL_FRAMEBUFFER, g_Raw.framebuffer);
    glViewport(0, 0, 256, 256);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    for (auto _ : state)
    {
        glClearColor(0.19f, 0.3f, 0.47f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(g_Raw.program);
        glBindVertexArray(g_Raw.vao);
        glUniformMatrix4fv(g_Raw.matrixVP, 1, GL_FALSE, viewProjection);
        glUniform4f(g_Raw.lightPos, 0.3f, 0.8f, -0.5f, 0.0f);
        glUniform4f(g_Raw.lightColor, 1.0f, 1.0f, 1.0f, 1.0f);
        glUniform4f(g_Raw.color, 0.86f, 0.36f, 0.24f, 1.0f);
        for (int i = 0; i < count; ++i)
        {
            glUniformMatrix4fv(g_Raw.objectToWorld, 1, GL_FALSE, &g_Raw.worlds[size_t(i) * 16]);
            glUniformMatrix4fv(g_Raw.worldToObject, 1, GL_FALSE, &g_Raw.inverses[size_t(i) * 16]);
            glDrawElements(GL_TRIANGLES, g_Raw.indexCount, GL_UNSIGNED_SHORT, nullptr);
        }
        glFinish();
    }
    glBindVertexArray(0);
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}
BENCHMARK(BM_RawGLESFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const std::string bundle = WriteBundle();
    if (bundle.empty())
    {
        std::fprintf(stderr, "the bundle was not written\n");
        return 1;
    }
    SetMainBundlePath(bundle);
    // 128 x 128 points at scale 2: a 256 x 256 layer.
    UIScreen::MainScreen().widthPoints = 128.0f;
    UIScreen::MainScreen().heightPoints = 128.0f;
    UIScreen::MainScreen().scale = 2.0f;
    const char* arguments[] = {"FrameTimeBenchmarks", "-force-gfx-direct"};
    VorunInitRuntime(2, arguments);
    RegisterGfxDeviceGLES();

    ScriptedShellClock clock;
    UIApplication application(clock);
    VorunAppController controller;
    g_RunLoop = &application.MainRunLoop();
    g_Controller = &controller;
    controller.DidFinishLaunching();
    controller.DidBecomeActive();
    for (int turn = 0; turn < 60 && (controller.GetDisplayLink() == nullptr || GetFirstSceneLoad() != nullptr); ++turn)
        g_RunLoop->RunOneTurn();
    if (controller.GetDisplayLink() == nullptr || GetFirstSceneLoad() != nullptr)
    {
        std::fprintf(stderr, "the shell did not start its frames\n");
        return 1;
    }
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(GameObject::GetClassType(), objects, false);
    for (Object* object : objects)
        if (std::string(static_cast<GameObject*>(object)->GetName()) == "Cube")
            g_Cubes.push_back(static_cast<GameObject*>(object));
    g_Raw.framebuffer = controller.GetVorunView().GetSurface().systemFramebuffer;
    if (g_Cubes.size() != size_t(kMaxRenderers) || !g_Raw.Build())
    {
        std::fprintf(stderr, "%zu cubes loaded; the raw program %s\n", g_Cubes.size(),
                     g_Raw.program != 0 ? "was built" : "failed");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The raw loop changed GL state behind the device's cache.
    GetGfxDevice().InvalidateState();
    controller.WillTerminate();
    std::filesystem::remove_all(std::filesystem::path(bundle).parent_path());
    return 0;
}

// Measured on the shared 8-core host at load average 9 to 12, llvmpipe rasterizing: wall time per
// frame, full path against the raw loop, 1,000 renderers 11.6 ms / 10.6 ms (1.09x) and 14.3 /
// 12.9 ms (1.11x) over two runs; 10,000 renderers 73.3 / 41.7 ms (1.76x) and 68.8 / 65.5 ms
// (1.05x). The main thread's CPU time is 4.5 / 3.5 ms and 43.7 / 27.2 ms (1.6x at 10,000). Over a
// whole 10,000-renderer run (bundle writing and loading included) perf puts Mesa's rasterizer and
// shader code at 36% of the samples, the kernel at 18%, writing and loading the bundle at 10%,
// the device's draw submission at 9%, dynamic batching's vertex transforms at 5%, culling,
// render-node preparation and forward-light set-up at 4% and sorting the forward passes at 1.4%.
