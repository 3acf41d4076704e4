// Mesh particles with trails in a written scene: "Spawner" emits from the surface of a box mesh,
// its particles drawn on the CPU path as boxes or tetrahedra with a trail each, and every death
// bursts 5 particles of the child "Sparks". The spawner's Animator plays a clip whose curve drives
// "EmissionModule.rateOverTime.scalar" from 15 to 75 over its second. Booted by the application
// controller on the OpenGL ES device over Mesa in a child process (a death test), on the scripted
// clock, for 40 frames. After each frame's particle update: the rate is the clip's value for the
// time so far, the spawner was born the particles that rate gives for the frame, and Sparks holds
// 5 new particles for each spawner particle that died. The 40th frame is compared with the
// committed golden image TestImages/mesh-trail-particles-frame40.png (the golden tolerance).
// VORUN_REWRITE_GOLDEN=1 accepts a new image.
#include "Classes/BundleBootTestSupport.h"
#include "Classes/BundleGoldenFrame.h"
#include "Classes/ParticleSceneTestSupport.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace VorunMeshTrailParticlesFramesTests
{
constexpr const char* kGolden = VORUN_SHELL_TEST_IMAGES "/mesh-trail-particles-frame40.png";
constexpr int64_t kFrames = 40;
// The clip's line: the rate at its start, its slope per second and its length.
constexpr float kRateStart = 15.0f;
constexpr float kRateSlope = 60.0f;
constexpr float kClipLength = 1.0f;

std::string Project()
{
    return ParticleSceneWithCamera("Assets/Scenes/MeshTrailParticles.vorun") + R"json(
      {"class": "GameObject", "id": 10, "fields": {"m_Name": "Spawner", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 11}}, {"component": {"ref": 12}}, {"component": {"ref": 13}},
                        {"component": {"ref": 14}}]}},
      {"class": "Transform", "id": 11, "fields": {"m_GameObject": {"ref": 10},
        "m_LocalPosition": {"x": 0, "y": 0, "z": 0}, "m_LocalRotation": {"x": 0.2, "y": 0.3, "z": 0, "w": 0.9327},
        "m_LocalScale": {"x": 1, "y": 1, "z": 1}, "m_Children": [{"ref": 21}]}},
      {"class": "ParticleSystem", "id": 12, "fields": {"m_GameObject": {"ref": 10},
        "lengthInSec": 5, "looping": false, "playOnAwake": true, "autoRandomSeed": false, "randomSeed": 41,
        "InitialModule": {"startLifetime": {"minMaxState": 3, "scalar": 0.5, "minScalar": 0.3},
                          "startSpeed": {"minMaxState": 0, "scalar": 2.5, "minScalar": 2.5},
                          "startSize": {"minMaxState": 3, "scalar": 0.22, "minScalar": 0.12},
                          "startColor": {"minMaxState": 2,
                                         "minColor": {"r": 1, "g": 0.35, "b": 0.1, "a": 1},
                                         "maxColor": {"r": 0.2, "g": 0.8, "b": 1, "a": 1}}},
        "ShapeModule": {"enabled": true, "type": 6, "placementMode": 2, "m_Scale": {"x": 0.6, "y": 0.6, "z": 0.6},
                        "m_Mesh": {"file": "sharedassets0.assets", "ref": 3}},
        "EmissionModule": {"rateOverTime": {"minMaxState": 0, "scalar": 15, "minScalar": 15}},
        "TrailModule": {"enabled": true, "mode": 0, "ratio": 1, "minVertexDistance": 0.05,
                        "lifetime": {"minMaxState": 0, "scalar": 0.5, "minScalar": 0.5},
                        "widthOverTrail": {"minMaxState": 0, "scalar": 0.8, "minScalar": 0.8},
                        "worldSpace": true, "dieWithParticles": true, "sizeAffectsWidth": true,
                        "inheritParticleColor": true},
        "SubModule": {"enabled": true, "subEmitters": [{"emitter": {"ref": 22}, "type": 2, "properties": 0}]}}},
      {"class": "ParticleSystemRenderer", "id": 13, "fields": {"m_GameObject": {"ref": 10}, "m_Enabled": true,
        "m_CastShadows": 0, "m_ReceiveShadows": 0, "m_RenderMode": 4, "m_EnableGPUInstancing": false,
        "m_Mesh": {"file": "sharedassets0.assets", "ref": 3}, "m_Mesh1": {"file": "sharedassets0.assets", "ref": 5},
        "m_Materials": [{"file": "sharedassets0.assets", "ref": 2}, {"file": "sharedassets0.assets", "ref": 2}]}},
      {"class": "Animator", "id": 14, "fields": {"m_GameObject": {"ref": 10}, "m_Enabled": 1,
        "m_Controller": {"file": "sharedassets0.assets", "ref": 7}}},
      )json" +
           DeathSparksObjectsJson() + R"json(
    ],
    "assets": [
      {"class": "Shader", "id": 4, "fields": {"m_Name": "Particles/Vertex Colour"}, "shader": )json" +
           VertexColourParticleShaderJson("Particles/Vertex Colour", false) + R"json(},
      {"class": "Material", "id": 2, "fields": {"m_Name": "Mesh Particle", "m_Shader": {"ref": 4}}},
      )json" +
           BoxAndTetrahedronMeshesJson(true) + R"json(,
      {"class": "AnimationClip", "id": 6, "fields": {"m_Name": "Swell"}, "clip": {"sampleRate": 60, "loop": false,
        "curves": [{"path": "", "property": "float", "attribute": "EmissionModule.rateOverTime.scalar",
                    "class": 198, "customType": 27, "keys": [
          {"time": 0, "value": 15, "inTangent": 60, "outTangent": 60},
          {"time": 1, "value": 75, "inTangent": 60, "outTangent": 60}]}]}},
      {"class": "AnimatorController", "id": 7, "fields": {"m_Name": "Spawner", "m_AnimationClips": [{"ref": 6}]},
       "controller": {"parameters": [], "layers": [{"name": "Base Layer", "defaultState": "Swell", "states": [
         {"name": "Swell", "clip": 0, "loop": false}]}]}}
    ]
  }]
})json";
}

std::set<uint32_t> Seeds(ParticleSystem& system)
{
    const ParticleStore& store = system.GetParticles();
    return std::set<uint32_t>(store.randomSeed.begin(), store.randomSeed.begin() + store.GetParticleCount());
}

// What the frames' checks found, filled after each frame's particle update.
struct FrameChecks
{
    PlayerLoopUpdateFunction endUpdateAll = nullptr;
    int64_t frames = 0;
    // The clip's time, and the fraction of a particle the rate carries to the next frame.
    float time = 0.0f;
    float remainder = 0.0f;
    std::set<uint32_t> spawned;
    std::set<uint32_t> sparks;
    int64_t deaths = 0;
    std::vector<std::string> problems;

    void Problem(const std::string& text)
    {
        if (problems.size() < 20)
            problems.push_back(text);
    }
};
FrameChecks g_Checks;

// The particles born in an update of dt at the rate: its share of the rate, with the fraction
// carried from the updates before.
void CheckBorn(const std::set<uint32_t>& spawned, float dt, float rate, const std::string& at)
{
    int64_t born = 0;
    for (uint32_t seed : spawned)
        born += g_Checks.spawned.count(seed) == 0 ? 1 : 0;
    const float total = dt * rate + g_Checks.remainder;
    const auto due = static_cast<int64_t>(total);
    g_Checks.remainder = total - static_cast<float>(due);
    if (born != due)
        g_Checks.Problem(at + std::to_string(born) + " born at the rate " + std::to_string(rate) + ", due " +
                         std::to_string(due));
}

// The loaded scene's systems are updated once as the load ends, before the clip runs.
void CheckSceneLoadUpdate()
{
    ParticleSystem* spawner = FindLoadedParticleSystem("Spawner");
    ParticleSystem* sparks = FindLoadedParticleSystem("Sparks");
    if (spawner == nullptr || sparks == nullptr)
        return;
    const std::set<uint32_t> spawned = Seeds(*spawner);
    CheckBorn(spawned, GetTimeManager().GetDeltaTime(), spawner->GetModules().emissionModule.rateOverTime.scalar,
              "scene load: ");
    g_Checks.spawned = spawned;
    g_Checks.sparks = Seeds(*sparks);
}

void CheckFrame()
{
    g_Checks.endUpdateAll();
    ParticleSystem* spawner = FindLoadedParticleSystem("Spawner");
    ParticleSystem* sparks = FindLoadedParticleSystem("Sparks");
    if (spawner == nullptr || sparks == nullptr)
        return;
    const std::string at = "frame " + std::to_string(g_Checks.frames++) + ": ";
    const float dt = GetTimeManager().GetDeltaTime();
    g_Checks.time += dt;

    const float rate = spawner->GetModules().emissionModule.rateOverTime.scalar;
    const float expected = kRateStart + kRateSlope * std::min(g_Checks.time, kClipLength);
    if (!(std::fabs(rate - expected) <= 1e-3f * expected))
        g_Checks.Problem(at + "the rate is " + std::to_string(rate) + ", the clip gives " + std::to_string(expected) +
                         " at " + std::to_string(g_Checks.time) + " s");

    const std::set<uint32_t> spawned = Seeds(*spawner);
    int64_t died = 0;
    for (uint32_t seed : g_Checks.spawned)
        died += spawned.count(seed) == 0 ? 1 : 0;
    CheckBorn(spawned, dt, rate, at);

    const std::set<uint32_t> sparked = Seeds(*sparks);
    int64_t newSparks = 0;
    for (uint32_t seed : sparked)
        newSparks += g_Checks.sparks.count(seed) == 0 ? 1 : 0;
    if (newSparks != 5 * died)
        g_Checks.Problem(at + std::to_string(newSparks) + " new sparks for " + std::to_string(died) + " deaths");
    g_Checks.deaths += died;
    g_Checks.spawned = spawned;
    g_Checks.sparks = sparked;
}

void HookParticleUpdate()
{
    g_Checks.endUpdateAll = ReplaceParticleEndUpdate(&CheckFrame);
    // After the particle systems' own update of the load.
    GlobalCallbacks::Get().afterSceneLoad.Register(&CheckSceneLoadUpdate);
}

void RunMeshTrailFrames()
{
    GlobalCallbacks::Get().beforeFirstSceneLoad.Register(&HookParticleUpdate);
    std::vector<std::string> problems;
    CheckLastFrameWithGolden(Project(), kGolden, kFrames, problems);
    problems.insert(problems.end(), g_Checks.problems.begin(), g_Checks.problems.end());
    if (g_Checks.frames < kFrames - 1)
        problems.push_back("the particles were updated in " + std::to_string(g_Checks.frames) + " frames");
    if (g_Checks.deaths < 10)
        problems.push_back("only " + std::to_string(g_Checks.deaths) + " spawner particles died");
    ReportProblemsAndExit(problems, "mesh trail particle frames checked");
}

TEST(VorunMeshTrailParticlesFrames, TheFortiethFrameMatchesItsGoldenWithTheRateAndBurstsChecked)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunMeshTrailFrames(), testing::ExitedWithCode(0), "mesh trail particle frames checked\n$");
}
} // namespace VorunMeshTrailParticlesFramesTests
