// Two particle systems in a written scene, booted by the application controller on the OpenGL ES
// device over Mesa in a child process (a death test), on the scripted clock, for 90 frames with
// the physics manager's gravity. Both emit 20 particles a second at start speed 0, living 2 s,
// pulled by gravity, their alpha fading and their size growing over their lifetimes; the second
// also moves in noise. After each frame the first system holds the particles its rate gives for
// the frame times so far, each falling at 9.81 m/s per second of its age; two runs draw the same
// frames, in which the particles of both systems show.
#include "Classes/BundleBootTestSupport.h"
#include "Classes/ParticleSceneTestSupport.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Platform/QuartzCore/GL/PNGFrameWriter.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace VorunParticleModulesFramesTests
{
constexpr int64_t kFrames = 90;
constexpr float kRate = 20.0f;
constexpr float kGravity = -9.81f;
constexpr const char* kFramesVariable = "VORUN_PARTICLE_MODULES_FRAMES";

// A falling system (ids id to id + 3) at (x, 3, 0): a sphere of radius 0.5 emitting 20 a second,
// alpha 1 to 0 and size 0.5 to 1.5 times the start size over the lifetime; `extra` adds modules.
std::string FallingSystemJson(int id, const char* name, float x, int seed, const std::string& extra)
{
    const std::string ref = [](int i) { return R"({"ref": )" + std::to_string(i) + "}"; }(id);
    return R"(
      {"class": "GameObject", "id": )" +
           std::to_string(id) + R"(, "fields": {"m_Name": ")" + name + R"(", "m_IsActive": true,
        "m_Component": [{"component": {"ref": )" +
           std::to_string(id + 1) + R"(}}, {"component": {"ref": )" + std::to_string(id + 2) +
           R"(}}, {"component": {"ref": )" + std::to_string(id + 3) + R"(}}]}},
      {"class": "Transform", "id": )" +
           std::to_string(id + 1) + R"(, "fields": {"m_GameObject": )" + ref + R"(,
        "m_LocalPosition": {"x": )" +
           JsonNumber(x) + R"(, "y": 3, "z": 0}, "m_LocalRotation": {"x": 0, "y": 0, "z": 0, "w": 1},
        "m_LocalScale": {"x": 1, "y": 1, "z": 1}}},
      {"class": "ParticleSystem", "id": )" +
           std::to_string(id + 2) + R"(, "fields": {"m_GameObject": )" + ref + R"(,
        "lengthInSec": 5, "looping": true, "playOnAwake": true, "autoRandomSeed": false, "randomSeed": )" +
           std::to_string(seed) + R"(,
        "InitialModule": {"startLifetime": {"minMaxState": 0, "scalar": 2, "minScalar": 2},
                          "startSpeed": {"minMaxState": 0, "scalar": 0, "minScalar": 0},
                          "startSize": {"minMaxState": 0, "scalar": 0.4, "minScalar": 0.4},
                          "gravityModifier": {"minMaxState": 0, "scalar": 1, "minScalar": 1},
                          "startColor": {"minMaxState": 0, "maxColor": {"r": 1, "g": 0.8, "b": 0.3, "a": 1}}},
        "ShapeModule": {"enabled": true, "type": 0, "radius": {"value": 0.5}},
        "EmissionModule": {"rateOverTime": {"minMaxState": 0, "scalar": 20, "minScalar": 20}},
        "ColorModule": {"enabled": true, "gradient": {"minMaxState": 1, "maxGradient": {
            "key0": {"r": 1, "g": 1, "b": 1, "a": 1}, "key1": {"r": 1, "g": 1, "b": 1, "a": 0},
            "ctime0": 0, "ctime1": 65535, "atime0": 0, "atime1": 65535,
            "m_Mode": 0, "m_NumColorKeys": 2, "m_NumAlphaKeys": 2}}},
        "SizeModule": {"enabled": true, "curve": {"minMaxState": 1, "scalar": 1, "maxCurve": {"m_Curve": [
            {"time": 0, "value": 0.5, "inSlope": 1, "outSlope": 1, "weightedMode": 0, "inWeight": 0.3333,
             "outWeight": 0.3333},
            {"time": 1, "value": 1.5, "inSlope": 1, "outSlope": 1, "weightedMode": 0, "inWeight": 0.3333,
             "outWeight": 0.3333}]}}})" +
           extra + R"(}},
      {"class": "ParticleSystemRenderer", "id": )" +
           std::to_string(id + 3) + R"(, "fields": {"m_GameObject": )" + ref + R"(, "m_Enabled": true,
        "m_CastShadows": 0, "m_ReceiveShadows": 0, "m_SortMode": 1, "m_MaxParticleSize": 0.5,
        "m_VertexStreams": [0, 1, 3],
        "m_Materials": [{"file": "sharedassets0.assets", "ref": 2}]}})";
}

// A camera at (0, 0, -10) looking along +z, the falling system "Rain" at x = -1.5 and the noisy
// "Drift" at x = 1.5.
std::string Project()
{
    return ParticleSceneWithCamera("Assets/Scenes/ParticleModules.vorun") +
           FallingSystemJson(10, "Rain", -1.5f, 31, "") + "," + FallingSystemJson(20, "Drift", 1.5f, 32, R"(,
        "NoiseModule": {"enabled": true, "strength": {"minMaxState": 0, "scalar": 2, "minScalar": 2},
                        "frequency": 0.8, "octaves": 2})") +
           R"json(
    ],
    "assets": [
      {"class": "Shader", "id": 4, "fields": {"m_Name": "Particles/Faded Colour"}, "shader": )json" +
           VertexColourParticleShaderJson("Particles/Faded Colour", true) + R"json(},
      {"class": "Material", "id": 2, "fields": {"m_Name": "Faded Particle", "m_Shader": {"ref": 4}}}
    ]
  }]
})json";
}

// What the frames' checks found, filled after each frame's particle update.
struct FrameChecks
{
    PlayerLoopUpdateFunction endUpdateAll = nullptr;
    int64_t frames = 0;
    // The rate's arithmetic over the frame times: the system's time, the fraction of a particle
    // carried, and the ages of the living in percent of their lifetime.
    float time = 0.0f;
    float remainder = 0.0f;
    std::vector<float> agesPercent;
    size_t mostRain = 0;
    size_t mostDrift = 0;
    std::vector<std::string> problems;
};
FrameChecks g_Checks;

// One frame of dt: the living age and those past their lifetime die, then the frame's share of the
// rate is born, spread over the frame from the youngest (the carried fraction) on.
void AdvanceRateArithmetic(float dt)
{
    constexpr float kInverseLifetime = 0.5f;
    std::vector<float>& ages = g_Checks.agesPercent;
    for (float& age : ages)
        age = std::min(age + dt * 100.0f * kInverseLifetime, 100.00001f);
    std::erase_if(ages, [](float age) { return age > 100.0f; });
    const float t0 = g_Checks.time;
    g_Checks.time = t0 + dt;
    const float amount = (g_Checks.time - t0) * kRate;
    const float total = amount + g_Checks.remainder;
    const uint64_t born = static_cast<uint64_t>(total);
    g_Checks.remainder = total - static_cast<float>(born);
    const float spacing = amount >= 0.0001f ? 1.0f / amount : 1.0f;
    for (uint64_t k = 0; k < born; ++k)
    {
        const float birth = std::clamp(spacing * (g_Checks.remainder + static_cast<float>(k)), 0.000001f, 1.0f);
        ages.push_back(dt * birth * 100.0f * kInverseLifetime);
    }
}

void CheckFrame()
{
    g_Checks.endUpdateAll();
    ParticleSystem* rain = FindLoadedParticleSystem("Rain");
    ParticleSystem* drift = FindLoadedParticleSystem("Drift");
    if (rain == nullptr || drift == nullptr)
        return;
    const int64_t frame = g_Checks.frames++;
    if (frame == 0)
        for (ParticleSystem* system : {rain, drift})
        {
            const ParticleSystemModules& modules = system->GetModules();
            if (!modules.colorModule.enabled || !modules.sizeModule.enabled ||
                modules.noiseModule.enabled != (system == drift))
                g_Checks.problems.push_back(std::string(system->GetName()) + " lacks its written modules");
        }
    const std::string at = "frame " + std::to_string(frame) + ": ";
    const float dt = GetTimeManager().GetDeltaTime();
    if (dt > 0.0f)
        AdvanceRateArithmetic(dt);
    const ParticleStore& store = rain->GetParticles();
    const size_t count = store.GetParticleCount();
    if (count != g_Checks.agesPercent.size() && g_Checks.problems.size() < 20)
        g_Checks.problems.push_back(at + std::to_string(count) + " particles, the rate gives " +
                                    std::to_string(g_Checks.agesPercent.size()) + " after " +
                                    std::to_string(g_Checks.time) + " s");
    for (size_t i = 0; i < count; ++i)
    {
        // The store keeps the age in percent of the lifetime.
        const float age = store.agePercent[i] * 0.01f / store.inverseStartLifetime[i];
        const float vy = store.velocity[1][i];
        if (!(std::fabs(vy - kGravity * age) <= 1e-3f) && g_Checks.problems.size() < 20)
            g_Checks.problems.push_back(at + "particle " + std::to_string(i) + " of age " + std::to_string(age) +
                                        " falls at " + std::to_string(vy));
    }
    g_Checks.mostRain = std::max(g_Checks.mostRain, count);
    g_Checks.mostDrift = std::max(g_Checks.mostDrift, drift->GetParticles().GetParticleCount());
}

void HookParticleUpdate() { g_Checks.endUpdateAll = ReplaceParticleEndUpdate(&CheckFrame); }

// The brightest red of the box [x0, x1) × [y0, y1) of a 160 × 240 frame.
int BrightestRed(const std::vector<uint8_t>& rgba, int x0, int x1, int y0, int y1)
{
    int brightest = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            brightest = std::max<int>(brightest, rgba[(size_t(y) * 160 + size_t(x)) * 4]);
    return brightest;
}

// Runs the scene with the checks after each frame, its frames going to the folder.
void RunParticleModuleFrames(const std::string& pngFolder)
{
    ScopedTemporaryDirectory folder;
    const std::string bundle = WriteProjectBundleOrExit(folder, Project());
    std::filesystem::create_directories(pngFolder);
    GlobalCallbacks::Get().beforeFirstSceneLoad.Register(&HookParticleUpdate);
    const BundleFramesRun run = RunBundleFramesOnGLES(bundle, pngFolder, kFrames);
    std::vector<std::string>& problems = g_Checks.problems;
    std::string last;
    std::vector<uint8_t> pixels;
    if (ReadLastFrame(run, pngFolder, kFrames, last, pixels, problems))
    {
        // The systems' columns: each emitter 21 pixels wide and its particles falling below it.
        for (const auto& [name, x0] : {std::pair{"Rain", 18}, std::pair{"Drift", 82}})
            if (CoveredParticlePixels(pixels, 160, x0, x0 + 60, 20, 240) < 100)
                problems.push_back(std::string(name) + "'s particles do not show in the last frame");
        // The young near the emitter are opaque; the old further down have faded.
        const int young = BrightestRed(pixels, 18, 78, 20, 80);
        const int old = BrightestRed(pixels, 18, 78, 180, 240);
        if (old + 40 > young)
            problems.push_back("the particles do not fade: red " + std::to_string(young) + " near the emitter, " +
                               std::to_string(old) + " further down");
        if (CoveredParticlePixels(pixels, 160, 70, 90, 0, 50) > 0)
            problems.push_back("the frame is drawn between and above the systems");
    }
    if (g_Checks.frames < kFrames - 1)
        problems.push_back("the particles were updated in " + std::to_string(g_Checks.frames) + " frames");
    if (g_Checks.mostRain < 20 || g_Checks.mostDrift < 20)
        problems.push_back("at most " + std::to_string(g_Checks.mostRain) + " and " +
                           std::to_string(g_Checks.mostDrift) + " particles");
    ReportProblemsAndExit(problems, "particle module frames checked");
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(VorunParticleModulesFrames, FallingSystemsKeepTheirRateAndGravityAndRepeatTheirFrames)
{
    // The death-test children re-run this binary with temporary folders of their own: they take
    // the parent's folders from the environment.
    const char* given = std::getenv(kFramesVariable);
    ScopedTemporaryDirectory parent;
    const std::filesystem::path runs =
        given != nullptr ? std::filesystem::path(given) : std::filesystem::path(parent.Path());
    if (given == nullptr)
        setenv(kFramesVariable, runs.c_str(), 1);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunParticleModuleFrames((runs / "first").string()), testing::ExitedWithCode(0),
                "particle module frames checked\n$");
    EXPECT_EXIT(RunParticleModuleFrames((runs / "second").string()), testing::ExitedWithCode(0),
                "particle module frames checked\n$");
    unsetenv(kFramesVariable);

    int compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(runs / "first"))
    {
        const std::filesystem::path other = runs / "second" / entry.path().filename();
        ASSERT_TRUE(std::filesystem::exists(other)) << other;
        EXPECT_TRUE(ReadFile(entry.path()) == ReadFile(other)) << entry.path().filename();
        ++compared;
    }
    EXPECT_EQ(compared, kFrames - 1);
}
} // namespace VorunParticleModulesFramesTests
