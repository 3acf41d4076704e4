// Light probes in a written scene: eight probes on the corners of a box, red on its left face and
// blue on its right, written with the level's lightmap settings; three spheres inside, the left
// and right ones blending the probes (light-probe usage 1), the middle one not (usage 0); their
// shader's base pass shows only the spherical harmonics it is given. Booted by the application
// controller on the OpenGL ES device over Mesa in a child process (a death test): three frames,
// the third compared with the committed golden image TestImages/light-probes-frame3.png, and the
// spheres' colours checked. VORUN_REWRITE_GOLDEN=1 accepts a new image.
#include "Classes/BundleBootTestSupport.h"
#include "Classes/GoldenImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace VorunLightProbesFramesTests
{
constexpr const char* kGolden = VORUN_SHELL_TEST_IMAGES "/light-probes-frame3.png";

// One sphere of the probe box, at x.
std::string SphereObjectsJson(int id, const char* name, float x, int lightProbeUsage)
{
    return RendererObjectsJson(id, name, R"({"x": )" + JsonNumber(x) + R"(, "y": 0, "z": 0})",
                               R"({"x": 0, "y": 0, "z": 0, "w": 1})", 0.9f, 4, 3, lightProbeUsage);
}

std::string ProjectJson()
{
    return R"({
  "managers": [
    {"class": "PlayerSettings", "fields": {"m_ShowVorunSplashScreen": false}},
    {"class": "BuildSettings", "fields": {"m_GraphicsAPIs": [11]}},
    {"class": "QualitySettings", "quality": {"levels": [{"name": "Probes", "pixelLightCount": 4, "shadows": 0, "antiAliasing": 0, "vSyncCount": 0}]}}
  ],
  "scenes": [{
    "path": "Assets/Scenes/Probes.vorun",
    "objects": [
      {"class": "RenderSettings", "id": 1, "fields": {"m_AmbientMode": 3,
        "m_AmbientSkyColor": {"r": 0.3, "g": 0.3, "b": 0.3, "a": 1},
        "m_AmbientProbe": {"sh[ 0]": 0.3, "sh[ 9]": 0.3, "sh[18]": 0.3}}},
      {"class": "LightmapSettings", "id": 2, "fields": {"m_LightProbes": {"file": "sharedassets0.assets", "ref": 5}}},
      {"class": "GameObject", "id": 10, "fields": {"m_Name": "Main Camera", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 11}}, {"component": {"ref": 12}}]}},
      {"class": "Transform", "id": 11, "fields": {"m_GameObject": {"ref": 10},
        "m_LocalPosition": {"x": 0, "y": 0, "z": -6}, "m_LocalRotation": {"x": 0, "y": 0, "z": 0, "w": 1},
        "m_LocalScale": {"x": 1, "y": 1, "z": 1}}},
      {"class": "Camera", "id": 12, "fields": {"m_GameObject": {"ref": 10}, "m_Enabled": 1, "m_ClearFlags": 2,
        "m_BackGroundColor": {"r": 0.05, "g": 0.05, "b": 0.05, "a": 1}, "m_RenderingPath": 1, "m_HDR": false,
        "m_AllowMSAA": false, "near clip plane": 0.3, "far clip plane": 100}},
      )" + SphereObjectsJson(20, "Left", -1.3f, 1) +
           ",\n      " + SphereObjectsJson(30, "Middle", 0.0f, 0) + ",\n      " +
           SphereObjectsJson(40, "Right", 1.3f, 1) + R"(,
      {"class": "PreloadData", "id": 100, "fields": {"m_Name": "Probe assets", "m_Assets": [
        {"file": "sharedassets0.assets", "ref": 3}, {"file": "sharedassets0.assets", "ref": 4},
        {"file": "sharedassets0.assets", "ref": 5}, {"file": "sharedassets0.assets", "ref": 6}]}}
    ],
    "assets": [
      {"class": "Material", "id": 3, "fields": {"m_Name": "Probe Lit", "m_Shader": {"ref": 6}}},
      {"class": "Mesh", "id": 4, "fields": {"m_Name": "Sphere"}, "mesh": )" +
           SphereMeshJson() + R"(},
      {"class": "LightProbes", "id": 5, "fields": {"m_Name": "Probes"}, "lightProbes": {
        "positions": [[-3, -2, -2], [3, -2, -2], [-3, 2, -2], [3, 2, -2], [-3, -2, 2], [3, -2, 2], [-3, 2, 2], [3, 2, 2]],
        "colors": [[1, 0, 0], [0, 0, 1], [1, 0, 0], [0, 0, 1], [1, 0, 0], [0, 0, 1], [1, 0, 0], [0, 0, 1]]}},
      {"class": "Shader", "id": 6, "shader": )" +
           ProbeLightingShaderJson() + R"(}
    ]
  }]
})";
}

// The pixel at the middle row of the 160 x 240 frame, at the fraction of its width.
void PixelAt(const std::vector<uint8_t>& rgba, float fraction, uint8_t (&out)[3])
{
    constexpr size_t kWidth = 160, kHeight = 240;
    const size_t x = size_t(fraction * float(kWidth));
    const size_t at = ((kHeight / 2) * kWidth + x) * 4;
    for (int c = 0; c < 3; ++c)
        out[c] = rgba[at + size_t(c)];
}

void RunLightProbesFrames()
{
    ScopedTemporaryDirectory folder;
    const std::string bundle = WriteProjectBundleOrExit(folder, ProjectJson());
    const std::filesystem::path frames = folder / "png";
    std::filesystem::create_directories(frames);
    const BundleFramesRun run = RunBundleFramesOnGLES(bundle, frames.string(), 3);
    std::vector<std::string> problems;
    std::string third;
    std::vector<uint8_t> pixels;
    if (ReadThirdFrame(run, frames.string(), third, pixels, problems))
    {
        // Sphere centres: x = -1.3, 0 and 1.3 seen from 6 in front with a vertical field of 60
        // degrees, 160 x 240 pixels.
        const float halfWidth = 6.0f * std::tan(0.5235988f) * (160.0f / 240.0f);
        uint8_t left[3], middle[3], right[3];
        PixelAt(pixels, 0.5f - 0.5f * 1.3f / halfWidth, left);
        PixelAt(pixels, 0.5f, middle);
        PixelAt(pixels, 0.5f + 0.5f * 1.3f / halfWidth, right);
        const auto text = [](const uint8_t(&c)[3])
        { return std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]); };
        if (!(left[0] > left[2] + 60 && left[1] < 20))
            problems.push_back("the left sphere is not reddish: " + text(left));
        if (!(right[2] > right[0] + 60 && right[1] < 20))
            problems.push_back("the right sphere is not bluish: " + text(right));
        if (!(std::abs(int(middle[0]) - int(middle[2])) <= 4 && middle[0] > 20))
            problems.push_back("the middle sphere has probe light: " + text(middle));
        if (const ::testing::AssertionResult matches = MatchesGoldenImage(third, kGolden); !matches)
            problems.push_back(matches.message());
    }
    ReportProblemsAndExit(problems, "light probe frames checked");
}

TEST(VorunLightProbesFrames, SpheresBlendTheWrittenProbesAndMatchTheGolden)
{
    const char* rewrite = std::getenv("VORUN_REWRITE_GOLDEN");
    if (!std::filesystem::exists(kGolden) && (rewrite == nullptr || std::string(rewrite) != "1"))
        GTEST_SKIP() << "no golden image: run with VORUN_REWRITE_GOLDEN=1 to write it";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunLightProbesFrames(), testing::ExitedWithCode(0), "light probe frames checked\n$");
}
} // namespace VorunLightProbesFramesTests
