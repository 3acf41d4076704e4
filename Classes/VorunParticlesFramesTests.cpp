// Particles drawn in a written scene: a perspective camera and a particle system that bursts 200
// billboard particles from a sphere, with start colours between two colours and start sizes
// between two sizes from a fixed seed, sorted by distance and drawn with an alpha-blended
// particle shader (vertex colour times a soft round texture the test makes). Booted by the
// application controller on the OpenGL ES device over Mesa in a child process (a death test), on
// the scripted clock, for 30 frames; the 30th is compared with the committed golden image
// TestImages/particles-frame30.png (the golden tolerance), and a second run gives the same pixels.
// VORUN_REWRITE_GOLDEN=1 accepts a new image.
// A second scene draws mesh particles: emitted from the surface of a box mesh, each drawn as one
// of two meshes on the CPU path with an opaque vertex-colour shader, each death bursting 5 small
// mesh particles in a child sub-emitter; its 40th frame has the golden
// TestImages/mesh-particles-frame40.png.
#include "Classes/BundleBootTestSupport.h"
#include "Classes/BundleGoldenFrame.h"
#include "Classes/ParticleSceneTestSupport.h"
#include "Modules/ImageConversion/TestFiles/ImageTestFiles.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace VorunParticlesFramesTests
{
constexpr const char* kGolden = VORUN_SHELL_TEST_IMAGES "/particles-frame30.png";
constexpr int64_t kFrames = 30;
constexpr const char* kMeshGolden = VORUN_SHELL_TEST_IMAGES "/mesh-particles-frame40.png";
constexpr int64_t kMeshFrames = 40;

// White, its alpha falling from 1 at the centre to 0 at the edge.
std::vector<uint8_t> SoftRoundPixels(int size)
{
    std::vector<uint8_t> pixels;
    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            const float dx = (float(x) + 0.5f) / float(size) * 2.0f - 1.0f;
            const float dy = (float(y) + 0.5f) / float(size) * 2.0f - 1.0f;
            const float t = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            const uint8_t alpha = uint8_t(std::lround(255.0f * t * t * (3.0f - 2.0f * t)));
            pixels.insert(pixels.end(), {255, 255, 255, alpha});
        }
    }
    return pixels;
}

// Vertex colour times the texture, blended over what is there.
constexpr const char kParticleShader[] = R"json({
  "name": "Particles/Alpha Blended",
  "properties": [
    {"name": "_MainTex", "description": "Particle Texture", "type": "Texture",
     "texture": {"default": "white", "dimension": 2}}
  ],
  "subShaders": [{
    "tags": {"Queue": "Transparent", "IgnoreProjector": "True", "RenderType": "Transparent"},
    "passes": [{
      "state": {"zWrite": 0, "zTest": 4, "cull": 0, "blend": {"src": 5, "dst": 10}},
      "variants": [{
        "channels": [[0, 0], [3, 3], [4, 4]],
        "sourceMap": 25,
        "parameters": [
          {"name": "vorun_ObjectToWorld", "rows": 4, "columns": 4, "index": 0},
          {"name": "vorun_MatrixVP", "rows": 4, "columns": 4, "index": 64},
          {"name": "_MainTex_ST", "index": 128}
        ],
        "textures": [{"name": "_MainTex", "index": 0, "sampler": 0, "dim": 2}],
        "glsl": [
          "#version 300 es",
          "#ifdef VERTEX",
          "uniform highp mat4 vorun_ObjectToWorld;",
          "uniform highp mat4 vorun_MatrixVP;",
          "uniform highp vec4 _MainTex_ST;",
          "in highp vec4 in_POSITION0;",
          "in lowp vec4 in_COLOR0;",
          "in highp vec2 in_TEXCOORD0;",
          "out lowp vec4 vs_COLOR0;",
          "out highp vec2 vs_TEXCOORD0;",
          "void main()",
          "{",
          "    gl_Position = vorun_MatrixVP * (vorun_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));",
          "    vs_COLOR0 = in_COLOR0;",
          "    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;",
          "}",
          "#endif",
          "#ifdef FRAGMENT",
          "precision mediump float;",
          "uniform lowp sampler2D _MainTex;",
          "in lowp vec4 vs_COLOR0;",
          "in highp vec2 vs_TEXCOORD0;",
          "layout(location = 0) out mediump vec4 SV_Target0;",
          "void main()",
          "{",
          "    SV_Target0 = vs_COLOR0 * texture(_MainTex, vs_TEXCOORD0);",
          "}",
          "#endif"
        ]
      }]
    }]
  }]
})json";

std::string Project()
{
    return ParticleSceneWithCamera("Assets/Scenes/Particles.vorun") + R"json(
      {"class": "GameObject", "id": 10, "fields": {"m_Name": "Burst", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 11}}, {"component": {"ref": 12}}, {"component": {"ref": 13}}]}},
      {"class": "Transform", "id": 11, "fields": {"m_GameObject": {"ref": 10},
        "m_LocalPosition": {"x": 0, "y": 0, "z": 0}, "m_LocalRotation": {"x": 0, "y": 0, "z": 0, "w": 1},
        "m_LocalScale": {"x": 1, "y": 1, "z": 1}}},
      {"class": "ParticleSystem", "id": 12, "fields": {"m_GameObject": {"ref": 10},
        "lengthInSec": 5, "looping": false, "playOnAwake": true, "autoRandomSeed": false, "randomSeed": 11,
        "InitialModule": {"startLifetime": {"minMaxState": 0, "scalar": 10, "minScalar": 10},
                          "startSpeed": {"minMaxState": 3, "scalar": 2, "minScalar": 0.5},
                          "startSize": {"minMaxState": 3, "scalar": 0.9, "minScalar": 0.3},
                          "startColor": {"minMaxState": 2,
                                         "minColor": {"r": 1, "g": 0.3, "b": 0.1, "a": 1},
                                         "maxColor": {"r": 0.2, "g": 0.6, "b": 1, "a": 0.8}}},
        "ShapeModule": {"enabled": true, "type": 0},
        "EmissionModule": {"rateOverTime": {"minMaxState": 0, "scalar": 0, "minScalar": 0}, "m_BurstCount": 1,
            "m_Bursts": [{"time": 0, "countCurve": {"minMaxState": 0, "scalar": 200, "minScalar": 200},
                          "cycleCount": 1, "repeatInterval": 1}]}}},
      {"class": "ParticleSystemRenderer", "id": 13, "fields": {"m_GameObject": {"ref": 10}, "m_Enabled": true,
        "m_CastShadows": 0, "m_ReceiveShadows": 0, "m_SortMode": 1, "m_MaxParticleSize": 0.5,
        "m_VertexStreams": [0, 1, 3, 4],
        "m_Materials": [{"file": "sharedassets0.assets", "ref": 2}]}}
    ],
    "assets": [
      {"class": "Shader", "id": 4, "fields": {"m_Name": "Particles/Alpha Blended"}, "shader": )json" +
           std::string(kParticleShader) + R"json(},
      {"class": "Material", "id": 2, "fields": {"m_Name": "Particle",
        "m_Shader": {"ref": 4},
        "m_SavedProperties": {"m_TexEnvs": [{"first": "_MainTex", "second": {"m_Texture": {"ref": 3},
          "m_Scale": {"x": 1, "y": 1}, "m_Offset": {"x": 0, "y": 0}}}]}}},
      {"class": "Texture2D", "id": 3, "fields": {"m_Name": "Soft Round"},
        "texture": {"image": "soft-round.png", "wrap": 1}}
    ]
  }]
})json";
}

// Particles born on the surface of a box, drawn as boxes or tetrahedra, and a child that bursts 5
// small tetrahedra where each of them dies.
std::string MeshProject()
{
    return ParticleSceneWithCamera("Assets/Scenes/MeshParticles.vorun") + R"json(
      {"class": "GameObject", "id": 10, "fields": {"m_Name": "Spawner", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 11}}, {"component": {"ref": 12}}, {"component": {"ref": 13}}]}},
      {"class": "Transform", "id": 11, "fields": {"m_GameObject": {"ref": 10},
        "m_LocalPosition": {"x": 0, "y": 0, "z": 0}, "m_LocalRotation": {"x": 0, "y": 0, "z": 0, "w": 1},
        "m_LocalScale": {"x": 1, "y": 1, "z": 1}, "m_Children": [{"ref": 21}]}},
      {"class": "ParticleSystem", "id": 12, "fields": {"m_GameObject": {"ref": 10},
        "lengthInSec": 5, "looping": false, "playOnAwake": true, "autoRandomSeed": false, "randomSeed": 21,
        "InitialModule": {"startLifetime": {"minMaxState": 3, "scalar": 0.6, "minScalar": 0.3},
                          "startSpeed": {"minMaxState": 0, "scalar": 2, "minScalar": 2},
                          "startSize": {"minMaxState": 3, "scalar": 0.45, "minScalar": 0.25},
                          "startColor": {"minMaxState": 2,
                                         "minColor": {"r": 1, "g": 0.4, "b": 0.1, "a": 1},
                                         "maxColor": {"r": 0.2, "g": 0.7, "b": 1, "a": 1}}},
        "ShapeModule": {"enabled": true, "type": 6, "placementMode": 2,
                        "m_Mesh": {"file": "sharedassets0.assets", "ref": 3}},
        "EmissionModule": {"rateOverTime": {"minMaxState": 0, "scalar": 40, "minScalar": 40}},
        "SubModule": {"enabled": true, "subEmitters": [{"emitter": {"ref": 22}, "type": 2, "properties": 0}]}}},
      {"class": "ParticleSystemRenderer", "id": 13, "fields": {"m_GameObject": {"ref": 10}, "m_Enabled": true,
        "m_CastShadows": 0, "m_ReceiveShadows": 0, "m_RenderMode": 4, "m_EnableGPUInstancing": false,
        "m_Mesh": {"file": "sharedassets0.assets", "ref": 3}, "m_Mesh1": {"file": "sharedassets0.assets", "ref": 5},
        "m_Materials": [{"file": "sharedassets0.assets", "ref": 2}]}},
      )json" +
           DeathSparksObjectsJson() + R"json(
    ],
    "assets": [
      {"class": "Shader", "id": 4, "fields": {"m_Name": "Particles/Vertex Colour"}, "shader": )json" +
           VertexColourParticleShaderJson("Particles/Vertex Colour", false) + R"json(},
      {"class": "Material", "id": 2, "fields": {"m_Name": "Mesh Particle", "m_Shader": {"ref": 4}}},)json" +
           BoxAndTetrahedronMeshesJson(false) + R"json(
    ]
  }]
})json";
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs a scene; the last frame's pixels go to `pixelsPath` when it does not exist yet and must
// equal its contents when it does.
void RunParticleFrames(const std::string& project, const char* golden, int64_t frames, const ProjectFiles& files,
                       const std::string& pixelsPath)
{
    std::vector<std::string> problems;
    CheckLastFrameWithGolden(project, golden, frames, problems, files,
                             [&pixelsPath](const std::vector<uint8_t>& pixels, std::vector<std::string>& found)
                             {
                                 if (!std::filesystem::exists(pixelsPath))
                                 {
                                     std::ofstream(pixelsPath, std::ios::binary)
                                         .write(reinterpret_cast<const char*>(pixels.data()),
                                                std::streamsize(pixels.size()));
                                     return;
                                 }
                                 if (ReadFile(pixelsPath) != pixels)
                                     found.push_back("a second run drew other pixels");
                             });
    ReportProblemsAndExit(problems, "particle frames checked");
}

// Runs a scene twice in death-test children: each must match its golden and the second must draw
// the first's pixels.
void ExpectFramesMatchAndRepeat(const char* pixelsVariable, const char* pixelsName,
                                const std::function<void(const std::string&)>& run)
{
    // The death-test children re-run this binary with temporary folders of their own: they take
    // the parent's path from the environment.
    const char* given = std::getenv(pixelsVariable);
    const bool parent = given == nullptr;
    const std::string pixels =
        parent ? (std::filesystem::temp_directory_path() / pixelsName).string() : std::string(given);
    if (parent)
    {
        std::filesystem::remove(pixels);
        setenv(pixelsVariable, pixels.c_str(), 1);
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(run(pixels), testing::ExitedWithCode(0), "particle frames checked\n$");
    ASSERT_TRUE(std::filesystem::exists(pixels));
    EXPECT_EXIT(run(pixels), testing::ExitedWithCode(0), "particle frames checked\n$");
    std::filesystem::remove(pixels);
    unsetenv(pixelsVariable);
}

TEST(VorunParticlesFrames, TheThirtiethFrameOfABurstMatchesItsGoldenAndRepeats)
{
    ExpectFramesMatchAndRepeat(
        "VORUN_PARTICLES_FRAME_PIXELS", "particles-frame30.rgba",
        [](const std::string& pixels)
        {
            const ProjectFiles files = {
                {"soft-round.png", WriteTestPng(32, 32, SoftRoundPixels(32), PNG_COLOR_TYPE_RGBA)}};
            RunParticleFrames(Project(), kGolden, kFrames, files, pixels);
        });
}

TEST(VorunParticlesFrames, TheFortiethFrameOfMeshParticlesMatchesItsGoldenAndRepeats)
{
    ExpectFramesMatchAndRepeat("VORUN_MESH_PARTICLES_FRAME_PIXELS", "mesh-particles-frame40.rgba",
                               [](const std::string& pixels)
                               { RunParticleFrames(MeshProject(), kMeshGolden, kMeshFrames, {}, pixels); });
}
} // namespace VorunParticlesFramesTests
