// Two looping particle systems moved by their velocity modules in a written scene. "Orbit"
// simulates in world space at (5, -3, 2): a burst of 16 particles on a circle of radius 1 about it,
// at speed 0, turning about the system's z axis at the constant orbital speed pi. "Drift" is
// prewarmed and moves its particles at the constant linear velocity 2 along x. A behaviour of
// Orbit, in its tenth Update, hands Orbit's particles back through the managed ParticleSystem's
// SetParticles in a new colour: 16 of an array of 20, the first with a remaining lifetime past its
// start lifetime. Booted by the application controller on the OpenGL ES device over Mesa in a child
// process (a death test), on the scripted clock, for 31 frames: after every frame each of Orbit's
// particles lies at radius 1 about the system, turned by pi times the frame's time since the last
// frame (within 1e-4), by pi times the whole run's time from the first frame to the last, and
// each of Drift's particles lies 2 x its age along x from the emitter; the
// 31st frame is compared with the committed golden image TestImages/ParticleVelocityOrbit.png (the
// golden tolerance). VORUN_REWRITE_GOLDEN=1 accepts a new image.
#include "Classes/BundleBootTestSupport.h"
#include "Classes/BundleGoldenFrame.h"
#include "Classes/ParticleSceneTestSupport.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/physics/ParticleSystemModule.h"
#include "Modules/ParticleSystem/ParticleRecord.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace VorunParticleVelocityFramesTests
{
constexpr char kScriptAssembly[] = "ParticleVelocityFramesTests.dll";
constexpr const char* kGolden = VORUN_SHELL_TEST_IMAGES "/ParticleVelocityOrbit.png";
constexpr int64_t kFrames = 31;
constexpr int kSetFrame = 10;
constexpr size_t kOrbitCount = 16;
constexpr size_t kSpareRecords = 4;
constexpr float kPi = 3.14159265f;
constexpr float kOrbitCentre[3] = {5.0f, -3.0f, 2.0f};
constexpr float kLinearX = 2.0f;
constexpr float kTolerance = 1e-4f;
// From the first frame to the last: the time manager's first advancing frame takes its default
// step of 0.02 s, the other 29 the clock's 1/30 s.
constexpr double kElapsed = 0.02 + 29.0 / 30.0;
// Orbit's particles as born and as set again; Drift's.
constexpr ColorRGBA32 kBornColour(255, 128, 26);
constexpr ColorRGBA32 kSetColour(51, 255, 102);

// What the frames' checks found, filled after each frame's particle update and by the behaviour.
struct FrameChecks
{
    PlayerLoopUpdateFunction endUpdateAll = nullptr;
    int64_t frames = 0;
    // The frame whose Update set the particles (-1 before), and the first record's remaining
    // lifetime as the call left it in the managed array, beside its start lifetime.
    int64_t setAtFrame = -1;
    float setRemaining = 0.0f;
    float setStart = 0.0f;
    // Each of Orbit's particles by seed: its angle about the centre after the last frame and how far
    // it turned and how long it was tracked since it was first seen.
    struct Track
    {
        float angle = 0.0f;
        double turned = 0.0;
        double tracked = 0.0;
    };
    std::map<uint32_t, Track> tracks;
    size_t mostDrift = 0;
    std::vector<std::string> problems;

    void Problem(const std::string& text)
    {
        if (problems.size() < 20)
            problems.push_back(text);
    }
};
FrameChecks g_Checks;
} // namespace VorunParticleVelocityFramesTests

namespace Managed::ParticleVelocityFrames
{
using namespace Managed::VorunEngine;

struct RecolourAtFrameTen : MonoBehaviour
{
    int32_t m_Frame;

    void Update()
    {
        if (++m_Frame != VorunParticleVelocityFramesTests::kSetFrame)
            return;
        // The managed API reads no particles: the records come from the system as it stands.
        const ParticleStore& store = FindLoadedParticleSystem("Orbit")->GetParticles();
        const size_t count = store.GetParticleCount();
        auto* records = System::Collections::Generic::TorvicNewArrayOf<ParticleSystemParticle>(
            int32_t(count + VorunParticleVelocityFramesTests::kSpareRecords));
        std::vector<ParticleRecord> native(count + VorunParticleVelocityFramesTests::kSpareRecords);
        GetParticleRecords(store, native.data(), count, 0);
        for (size_t i = 0; i < native.size(); ++i)
        {
            ParticleRecord& r = native[i];
            if (i >= count)
            {
                // Past the size given: they must not show, at the centre in the born colour.
                r = native[0];
                r.position = Vector3f(VorunParticleVelocityFramesTests::kOrbitCentre[0],
                                      VorunParticleVelocityFramesTests::kOrbitCentre[1],
                                      VorunParticleVelocityFramesTests::kOrbitCentre[2]);
                r.startColor = VorunParticleVelocityFramesTests::kBornColour;
                r.randomSeed = 0xFFFF0000u + uint32_t(i);
            }
            else
                r.startColor = VorunParticleVelocityFramesTests::kSetColour;
        }
        if (count > 0)
            native[0].remainingLifetime = native[0].startLifetime * 2.0f;
        std::memcpy(&TorvicArrayAt(records, 0), native.data(), native.size() * sizeof(ParticleRecord));
        GetComponent<VorunEngine::ParticleSystem>()->SetParticles(records, int32_t(count));
        VorunParticleVelocityFramesTests::g_Checks.setAtFrame = VorunParticleVelocityFramesTests::g_Checks.frames;
        ParticleRecord first;
        std::memcpy(&first, &TorvicArrayAt(records, 0), sizeof(first));
        VorunParticleVelocityFramesTests::g_Checks.setRemaining = first.remainingLifetime;
        VorunParticleVelocityFramesTests::g_Checks.setStart = first.startLifetime;
    }
};

TORVIC_CLASS(VorunParticleVelocityFramesTests::kScriptAssembly, RecolourAtFrameTen, MonoBehaviour, "Game",
             "RecolourAtFrameTen", kTorvicTypePublic)
{
    Field("m_Frame", &RecolourAtFrameTen::m_Frame, kTorvicFieldPrivate);
    Method<&RecolourAtFrameTen::Update>("Update", kTorvicMethodPrivate);
}
} // namespace Managed::ParticleVelocityFrames

namespace VorunParticleVelocityFramesTests
{
std::string Curve(float value)
{
    const std::string v = JsonNumber(value);
    return R"({"minMaxState": 0, "scalar": )" + v + R"(, "minScalar": )" + v + "}";
}

std::string ColourJson(const ColorRGBA32& c)
{
    return R"({"r": )" + JsonNumber(c.r / 255.0f) + R"(, "g": )" + JsonNumber(c.g / 255.0f) + R"(, "b": )" +
           JsonNumber(c.b / 255.0f) + R"(, "a": 1})";
}

// A game object (ids id to id + 3, and the behaviour's id + 4 when given) with a transform at
// `position`, a particle system of the given fields and its renderer drawing material 2.
std::string SystemJson(int id, const char* name, const std::string& position, const std::string& fields, bool behaviour)
{
    const auto ref = [](int i) { return R"({"ref": )" + std::to_string(i) + "}"; };
    const auto component = [&ref](int i) { return R"({"component": )" + ref(i) + "}"; };
    std::string components = component(id + 1) + ", " + component(id + 2) + ", " + component(id + 3);
    std::string extra;
    if (behaviour)
    {
        components += ", " + component(id + 4);
        extra = R"(,
      {"class": "MonoBehaviour", "id": )" +
                std::to_string(id + 4) + R"(, "fields": {"m_GameObject": )" + ref(id) +
                R"(, "m_Enabled": 1, "m_Script": {"file": "sharedassets0.assets", "ref": 3}}})";
    }
    return R"(
      {"class": "GameObject", "id": )" +
           std::to_string(id) + R"(, "fields": {"m_Name": ")" + name + R"(", "m_IsActive": true,
        "m_Component": [)" +
           components + R"(]}},
      {"class": "Transform", "id": )" +
           std::to_string(id + 1) + R"(, "fields": {"m_GameObject": )" + ref(id) + R"(,
        "m_LocalPosition": )" +
           position +
           R"(, "m_LocalRotation": {"x": 0, "y": 0, "z": 0, "w": 1}, "m_LocalScale": {"x": 1, "y": 1, "z": 1}}},
      {"class": "ParticleSystem", "id": )" +
           std::to_string(id + 2) + R"(, "fields": {"m_GameObject": )" + ref(id) + ", " + fields + R"(}},
      {"class": "ParticleSystemRenderer", "id": )" +
           std::to_string(id + 3) + R"(, "fields": {"m_GameObject": )" + ref(id) + R"(, "m_Enabled": true,
        "m_CastShadows": 0, "m_ReceiveShadows": 0, "m_MaxParticleSize": 0.5, "m_VertexStreams": [0, 1, 3],
        "m_Materials": [{"file": "sharedassets0.assets", "ref": 2}]}})" +
           extra;
}

// The velocity module with the given curves set; the others 0.
std::string VelocityModuleJson(const std::string& curves)
{
    return R"("VelocityModule": {"enabled": true, "inWorldSpace": false, )" + curves + "}";
}

std::string Project()
{
    const std::string orbit = R"("lengthInSec": 5, "looping": true, "playOnAwake": true, "autoRandomSeed": false,
        "randomSeed": 41, "moveWithTransform": 1,
        "InitialModule": {"startLifetime": )" +
                              Curve(10.0f) + R"(, "startSpeed": )" + Curve(0.0f) + R"(, "startSize": )" + Curve(0.3f) +
                              R"(,
                          "startColor": {"minMaxState": 0, "maxColor": )" +
                              ColourJson(kBornColour) + R"(}},
        "ShapeModule": {"enabled": true, "type": 10, "radius": {"value": 1}, "radiusThickness": 0,
                        "arc": {"value": 360, "mode": 3, "spread": 0}},
        "EmissionModule": {"rateOverTime": )" +
                              Curve(0.0f) + R"(, "m_BurstCount": 1,
            "m_Bursts": [{"time": 0, "countCurve": )" +
                              Curve(float(kOrbitCount)) + R"(, "cycleCount": 1, "repeatInterval": 1}]},
        )" + VelocityModuleJson(R"("orbitalZ": )" + Curve(kPi));
    const std::string drift = R"("lengthInSec": 2, "looping": true, "prewarm": true, "playOnAwake": true,
        "autoRandomSeed": false, "randomSeed": 42, "moveWithTransform": 0,
        "InitialModule": {"startLifetime": )" +
                              Curve(1.5f) + R"(, "startSpeed": )" + Curve(0.0f) + R"(, "startSize": )" + Curve(0.2f) +
                              R"(,
                          "startColor": {"minMaxState": 0, "maxColor": {"r": 0.3, "g": 0.6, "b": 1, "a": 1}}},
        "ShapeModule": {"enabled": false},
        "EmissionModule": {"rateOverTime": )" +
                              Curve(8.0f) + R"(},
        )" + VelocityModuleJson(R"("x": )" + Curve(kLinearX));
    return ParticleSceneWithCameraAt("Assets/Scenes/ParticleVelocity.vorun",
                                     R"(
    {"class": "MonoManager", "fields": {"m_AssemblyNames": ["VorunEngine.dll", "VorunEngine.CoreModule.dll",
      "VorunEngine.ParticleSystemModule.dll", ")" +
                                         std::string(kScriptAssembly) + R"("], "m_AssemblyTypes": [0, 2, 2, 0]}})",
                                     R"({"x": 2.5, "y": -1, "z": -10})") +
           SystemJson(10, "Orbit", R"({"x": 5, "y": -3, "z": 2})", orbit, true) + "," +
           SystemJson(20, "Drift", R"({"x": -1, "y": 2, "z": 0})", drift, false) + R"json(
    ],
    "assets": [
      {"class": "Shader", "id": 4, "fields": {"m_Name": "Particles/Vertex Colour"}, "shader": )json" +
           VertexColourParticleShaderJson("Particles/Vertex Colour", false) + R"json(},
      {"class": "Material", "id": 2, "fields": {"m_Name": "Particle", "m_Shader": {"ref": 4}}},
      {"class": "MonoScript", "id": 3, "fields": {"m_Name": "RecolourAtFrameTen", "m_ClassName": "RecolourAtFrameTen",
        "m_Namespace": "Game", "m_AssemblyName": ")json" +
           kScriptAssembly + R"json("}}
    ]
  }]
})json";
}

// Within a step of the description's five digits.
bool NearColour(const ColorRGBA32& a, const ColorRGBA32& b)
{
    return std::abs(a.r - b.r) <= 1 && std::abs(a.g - b.g) <= 1 && std::abs(a.b - b.b) <= 1 && std::abs(a.a - b.a) <= 1;
}

void CheckOrbit(::ParticleSystem& orbit, const std::string& at, float dt)
{
    const ParticleStore& store = orbit.GetParticles();
    const size_t count = store.GetParticleCount();
    if (count != kOrbitCount)
        g_Checks.Problem(at + "Orbit holds " + std::to_string(count) + " particles");
    const bool set = g_Checks.setAtFrame >= 0;
    for (size_t i = 0; i < count; ++i)
    {
        const std::string particle = at + "Orbit's particle " + std::to_string(store.randomSeed[i]);
        const float dx = store.position[0][i] - kOrbitCentre[0];
        const float dy = store.position[1][i] - kOrbitCentre[1];
        const float dz = store.position[2][i] - kOrbitCentre[2];
        const float radius = std::sqrt(dx * dx + dy * dy);
        if (!(std::fabs(radius - 1.0f) <= kTolerance && std::fabs(dz) <= kTolerance))
            g_Checks.Problem(particle + " lies at radius " + std::to_string(radius) + ", height " + std::to_string(dz));
        if (!NearColour(store.color[i], set ? kSetColour : kBornColour))
            g_Checks.Problem(particle + " is not in the colour " + (set ? "set" : "it was born with"));
        const float angle = std::atan2(dy, dx);
        auto [entry, first] = g_Checks.tracks.try_emplace(store.randomSeed[i]);
        FrameChecks::Track& track = entry->second;
        if (!first)
        {
            float turn = angle - track.angle;
            turn -= 2.0f * kPi * std::round(turn / (2.0f * kPi));
            if (!(std::fabs(turn - kPi * dt) <= kTolerance))
                g_Checks.Problem(particle + " turned by " + std::to_string(turn) + " in " + std::to_string(dt) + " s");
            track.turned += turn;
            track.tracked += dt;
        }
        track.angle = angle;
    }
}

void CheckDrift(::ParticleSystem& drift, const std::string& at)
{
    const ParticleStore& store = drift.GetParticles();
    const size_t count = store.GetParticleCount();
    g_Checks.mostDrift = std::max(g_Checks.mostDrift, count);
    for (size_t i = 0; i < count; ++i)
    {
        // The store keeps the age in percent of the lifetime; positions are the emitter's own.
        const float age = store.agePercent[i] * 0.01f / store.inverseStartLifetime[i];
        const Vector3f p(store.position[0][i], store.position[1][i], store.position[2][i]);
        if (!(std::fabs(p.x - kLinearX * age) <= kTolerance && std::fabs(p.y) <= kTolerance &&
              std::fabs(p.z) <= kTolerance))
            g_Checks.Problem(at + "Drift's particle " + std::to_string(i) + " of age " + std::to_string(age) +
                             " is at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " +
                             std::to_string(p.z) + ")");
    }
}

void CheckFrame()
{
    g_Checks.endUpdateAll();
    ::ParticleSystem* orbit = FindLoadedParticleSystem("Orbit");
    ::ParticleSystem* drift = FindLoadedParticleSystem("Drift");
    if (orbit == nullptr || drift == nullptr)
        return;
    const int64_t frame = g_Checks.frames++;
    const std::string at = "frame " + std::to_string(frame) + ": ";
    const float dt = GetTimeManager().GetDeltaTime();
    CheckOrbit(*orbit, at, dt);
    if (frame == 0 && drift->GetParticles().GetParticleCount() < 8)
        g_Checks.Problem("Drift starts with " + std::to_string(drift->GetParticles().GetParticleCount()) +
                         " particles: it was not prewarmed");
    CheckDrift(*drift, at);
}

void HookParticleUpdate() { g_Checks.endUpdateAll = ReplaceParticleEndUpdate(&CheckFrame); }

void RunParticleVelocityFrames()
{
    GlobalCallbacks::Get().beforeFirstSceneLoad.Register(&HookParticleUpdate);
    std::vector<std::string>& problems = g_Checks.problems;
    CheckLastFrameWithGolden(Project(), kGolden, kFrames, problems);
    if (g_Checks.frames < kFrames - 1)
        problems.push_back("the particles were updated in " + std::to_string(g_Checks.frames) + " frames");
    if (g_Checks.setAtFrame < 0)
        problems.push_back("the behaviour never set the particles");
    if (g_Checks.setRemaining != g_Checks.setStart)
        problems.push_back("the first record's remaining lifetime was left at " +
                           std::to_string(g_Checks.setRemaining) + " of " + std::to_string(g_Checks.setStart));
    // Every particle of Orbit, born in the first frame and tracked to the last, turned by pi times
    // the time between them.
    if (g_Checks.tracks.size() != kOrbitCount)
        problems.push_back(std::to_string(g_Checks.tracks.size()) + " of Orbit's particles were seen");
    for (const auto& [seed, track] : g_Checks.tracks)
        if (!(std::fabs(track.turned - kPi * track.tracked) <= kTolerance &&
              std::fabs(track.tracked - kElapsed) <= 1e-5))
            problems.push_back("Orbit's particle " + std::to_string(seed) + " turned by " +
                               std::to_string(track.turned) + " in " + std::to_string(track.tracked) + " s");
    if (g_Checks.mostDrift == 0)
        problems.push_back("Drift showed no particles");
    ReportProblemsAndExit(problems, "particle velocity frames checked");
}

TEST(VorunParticleVelocityFrames, OrbitsTurnAtTheirSpeedLinearVelocityMovesAndSetParticlesShowsInTheGolden)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunParticleVelocityFrames(), testing::ExitedWithCode(0), "particle velocity frames checked\n$");
}
} // namespace VorunParticleVelocityFramesTests
