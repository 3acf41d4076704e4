// Particle collisions in a written scene, booted by the application controller on the OpenGL ES
// device over Mesa in a child process (a death test), on the scripted clock, for 120 frames. The
// scene holds a camera, the transform of a floor plane at y = -2, a crate (a box collider with a
// rigid body without gravity, and a script) at (2, -1, 0), and three systems:
// - "Sparks" drifts to the right and falls onto the floor plane (planes type, bounce 0.5), with
//   trails and a 2 × 2 texture sheet; only its trails are drawn;
// - "Hose" shoots down onto the crate (world type, collision messages, a small collider force);
//   each collision fires its collision sub-emitter "Splash", which bursts 5 particles that
//   outlive the run.
// No particle of Sparks is ever below the plane by more than 1e-4, the crate's script hears
// "OnParticleCollision" with Hose's game object in each frame of collisions, Splash grows by 5 a
// collision, the crate moves under the particles' pushes, and the last frame shows the trails
// along the sparks' fall and nothing away from them.
#include "Classes/BundleBootTestSupport.h"
#include "Classes/ParticleSceneTestSupport.h"
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace VorunParticleCollisionFramesTests
{
constexpr char kScriptAssembly[] = "ParticleCollisionFramesTests.dll";
constexpr int64_t kFrames = 120;
constexpr float kFloorY = -2.0f;
constexpr float kBurst = 5;
// The camera's scale at the systems' depth: 120 pixels for 10 × tan 30° metres.
constexpr float kPixelsPerMetre = 20.7846f;

// The names of the game objects the crate's script was told about, one a message.
std::vector<std::string> g_Messages;
} // namespace VorunParticleCollisionFramesTests

namespace Managed::ParticleCollisionFrames
{
using namespace Managed::VorunEngine;

struct ParticleTarget : MonoBehaviour
{
    void OnParticleCollision(GameObject* other)
    {
        const auto* native = other != nullptr ? static_cast<const ::GameObject*>(other->m_CachedPtr) : nullptr;
        VorunParticleCollisionFramesTests::g_Messages.emplace_back(native != nullptr ? native->GetName() : "?");
    }
};

TORVIC_CLASS(VorunParticleCollisionFramesTests::kScriptAssembly, ParticleTarget, MonoBehaviour, "Game",
             "ParticleTarget", kTorvicTypePublic)
{
    Method<&ParticleTarget::OnParticleCollision>("OnParticleCollision", kTorvicMethodPrivate);
}
} // namespace Managed::ParticleCollisionFrames

namespace VorunParticleCollisionFramesTests
{
std::string Constant(float value)
{
    return R"({"minMaxState": 0, "scalar": )" + JsonNumber(value) + R"(, "minScalar": )" + JsonNumber(value) + "}";
}

// A game object (id) with its transform (id + 1) at the position and rotation, and the components
// of ids id + 2 on, `count` of them.
std::string ObjectJson(int id, const char* name, float x, float y, const char* rotation, int count)
{
    std::string components = R"([{"component": {"ref": )" + std::to_string(id + 1) + "}}";
    for (int k = 0; k < count; ++k)
        components += R"(, {"component": {"ref": )" + std::to_string(id + 2 + k) + "}}";
    return R"(
      {"class": "GameObject", "id": )" +
           std::to_string(id) + R"(, "fields": {"m_Name": ")" + name + R"(", "m_IsActive": true,
        "m_Component": )" +
           components +
           R"(]}},
      {"class": "Transform", "id": )" +
           std::to_string(id + 1) + R"(, "fields": {"m_GameObject": {"ref": )" + std::to_string(id) + R"(},
        "m_LocalPosition": {"x": )" +
           JsonNumber(x) + R"(, "y": )" + JsonNumber(y) + R"(, "z": 0}, "m_LocalRotation": )" + rotation + R"(,
        "m_LocalScale": {"x": 1, "y": 1, "z": 1}}})";
}

// A world-space system (id) of game object `owner` that emits along its transform's forward axis
// without a shape, by the emission record; `modules` adds to its fields.
std::string SystemJson(int id, int owner, int seed, bool playing, float lifetime, float speed, float gravity,
                       const std::string& emission, const std::string& modules)
{
    return R"(,
      {"class": "ParticleSystem", "id": )" +
           std::to_string(id) + R"(, "fields": {"m_GameObject": {"ref": )" + std::to_string(owner) + R"(},
        "lengthInSec": 5, "looping": true, "playOnAwake": )" +
           (playing ? "true" : "false") + R"(, "autoRandomSeed": false, "randomSeed": )" + std::to_string(seed) +
           R"(, "moveWithTransform": 1,
        "InitialModule": {"startLifetime": )" +
           Constant(lifetime) + R"(, "startSpeed": )" + Constant(speed) + R"(, "startSize": )" + Constant(0.2f) +
           R"(, "gravityModifier": )" + Constant(gravity) + R"(, "maxNumParticles": 100000,
                          "startColor": {"minMaxState": 0, "maxColor": {"r": 1, "g": 0.8, "b": 0.3, "a": 1}}},
        "ShapeModule": {"enabled": false},
        "EmissionModule": )" +
           emission + modules + "}}";
}

std::string Rate(float rate) { return R"({"rateOverTime": )" + Constant(rate) + "}"; }

// No rate; one burst at the start, which each collision of the hose fires.
std::string SplashBurst()
{
    return R"({"rateOverTime": )" + Constant(0) + R"(, "m_BurstCount": 1, "m_Bursts": [{"time": 0, "countCurve": )" +
           Constant(kBurst) + R"(, "cycleCount": 1, "repeatInterval": 0.25}]})";
}

constexpr char kIdentity[] = R"({"x": 0, "y": 0, "z": 0, "w": 1})";
// Forward (+z) turned to +x, and to -y.
constexpr char kFacingRight[] = R"({"x": 0, "y": 0.70710678, "z": 0, "w": 0.70710678})";
constexpr char kFacingDown[] = R"({"x": 0.70710678, "y": 0, "z": 0, "w": 0.70710678})";

std::string Project()
{
    const std::string managers = R"({"class": "MonoManager", "fields": {"m_AssemblyNames": ["VorunEngine.dll",
      "VorunEngine.CoreModule.dll", ")" +
                                 std::string(kScriptAssembly) + R"("], "m_AssemblyTypes": [0, 2, 0]}})";
    const std::string material = R"({"file": "sharedassets0.assets", "ref": 2})";
    return ParticleSceneWithCamera("Assets/Scenes/ParticleCollisions.vorun", managers) +
           ObjectJson(10, "Floor", 0, kFloorY, kIdentity, 0) + "," + ObjectJson(20, "Crate", 2, -1, kIdentity, 3) + R"(,
      {"class": "BoxCollider", "id": 22, "fields": {"m_GameObject": {"ref": 20}}},
      {"class": "Rigidbody", "id": 23, "fields": {"m_GameObject": {"ref": 20}, "m_Mass": 1, "m_Drag": 0,
        "m_UseGravity": false, "m_Constraints": 112}},
      {"class": "MonoBehaviour", "id": 24, "fields": {"m_GameObject": {"ref": 20}, "m_Enabled": 1,
        "m_Script": {"file": "sharedassets0.assets", "ref": 3}}},)" +
           ObjectJson(30, "Sparks", -2.5f, 3, kFacingRight, 2) + SystemJson(32, 30, 41, true, 3, 1.5f, 1, Rate(10), R"(,
        "CollisionModule": {"enabled": true, "type": 0, "plane0": {"ref": 11}, "m_Bounce": )" + Constant(0.5f) + R"(},
        "TrailModule": {"enabled": true, "minVertexDistance": 0.05},
        "UVModule": {"enabled": true, "tilesX": 2, "tilesY": 2})") +
           R"(,
      {"class": "ParticleSystemRenderer", "id": 33, "fields": {"m_GameObject": {"ref": 30}, "m_Enabled": true,
        "m_CastShadows": 0, "m_ReceiveShadows": 0, "m_RenderMode": 5, "m_Materials": [)" +
           material + ", " + material + "]}}," + ObjectJson(40, "Hose", 2, 3, kFacingDown, 1) +
           SystemJson(42, 40, 42, true, 1.2f, 6, 0, Rate(10), R"(,
        "CollisionModule": {"enabled": true, "type": 1, "collisionMessages": true, "colliderForce": 0.01,
                            "multiplyColliderForceByCollisionAngle": false},
        "SubModule": {"enabled": true, "subEmitters": [{"emitter": {"ref": 52}, "type": 1, "properties": 0}]})") +
           "," + ObjectJson(50, "Splash", 0, 0, kIdentity, 1) +
           SystemJson(52, 50, 43, false, 100, 0, 0, SplashBurst(), "") +
           R"json(
    ],
    "assets": [
      {"class": "Shader", "id": 4, "fields": {"m_Name": "Particles/Trail Colour"}, "shader": )json" +
           VertexColourParticleShaderJson("Particles/Trail Colour", true) + R"json(},
      {"class": "Material", "id": 2, "fields": {"m_Name": "Trail", "m_Shader": {"ref": 4}}},
      {"class": "MonoScript", "id": 3, "fields": {"m_Name": "ParticleTarget", "m_ClassName": "ParticleTarget",
        "m_Namespace": "Game", "m_AssemblyName": ")json" +
           kScriptAssembly + R"json("}}
    ]
  }]
})json";
}

// What the checks after each frame's particle update found.
struct FrameChecks
{
    PlayerLoopUpdateFunction endUpdateAll = nullptr;
    int64_t frames = 0;
    size_t mostSparks = 0;
    float lowestSpark = 0.0f;
    size_t collisions = 0;
    int64_t framesWithCollisions = 0;
    bool crateSeen = false;
    Vector3f crateStart;
    Vector3f crateLast;
    std::vector<std::string> problems;
};
FrameChecks g_Checks;

void Problem(const std::string& text)
{
    if (g_Checks.problems.size() < 20)
        g_Checks.problems.push_back(text);
}

void CheckFrame()
{
    g_Checks.endUpdateAll();
    ParticleSystem* sparks = FindLoadedParticleSystem("Sparks");
    ParticleSystem* hose = FindLoadedParticleSystem("Hose");
    ParticleSystem* splash = FindLoadedParticleSystem("Splash");
    GameObject* crate = FindLoadedObject<GameObject>("Crate");
    if (sparks == nullptr || hose == nullptr || splash == nullptr || crate == nullptr)
        return;
    const std::string at = "frame " + std::to_string(g_Checks.frames++) + ": ";
    const ParticleStore& store = sparks->GetParticles();
    for (size_t i = 0; i < store.GetParticleCount(); ++i)
    {
        const float y = store.position[1][i];
        g_Checks.lowestSpark = std::min(g_Checks.lowestSpark, y);
        if (!(y >= kFloorY - 1e-4f))
            Problem(at + "spark " + std::to_string(i) + " at y " + std::to_string(y));
    }
    g_Checks.mostSparks = std::max(g_Checks.mostSparks, store.GetParticleCount());
    const size_t events = hose->GetParticles().collisionEvents.size();
    g_Checks.collisions += events;
    g_Checks.framesWithCollisions += events != 0 ? 1 : 0;
    const size_t splashes = splash->GetParticles().GetParticleCount();
    if (splashes != g_Checks.collisions * size_t(kBurst))
        Problem(at + std::to_string(splashes) + " splash particles after " + std::to_string(g_Checks.collisions) +
                " collisions");
    const Vector3f position = crate->QueryComponent<Transform>()->GetPosition();
    if (!g_Checks.crateSeen)
        g_Checks.crateStart = position;
    g_Checks.crateSeen = true;
    g_Checks.crateLast = position;
}

void HookParticleUpdate() { g_Checks.endUpdateAll = ReplaceParticleEndUpdate(&CheckFrame); }

void RunParticleCollisionFrames()
{
    ScopedTemporaryDirectory folder;
    const std::string bundle = WriteProjectBundleOrExit(folder, Project());
    const std::string png = folder / "png";
    std::filesystem::create_directories(png);
    GlobalCallbacks::Get().beforeFirstSceneLoad.Register(&HookParticleUpdate);
    const BundleFramesRun run = RunBundleFramesOnGLES(bundle, png, kFrames);
    std::vector<std::string>& problems = g_Checks.problems;
    std::string last;
    std::vector<uint8_t> pixels;
    if (ReadLastFrame(run, png, kFrames, last, pixels, problems))
    {
        // The sparks' first fall, from the emitter to the floor, as the camera sees it (20.78
        // pixels a metre, the view's centre at (80, 120)): a trail passes by each point.
        for (int k = 1; k < 10; ++k)
        {
            const float t = 0.1f * float(k);
            const int x = int(std::lround(80.0f + (-2.5f + 1.5f * t) * kPixelsPerMetre));
            const int y = int(std::lround(120.0f - (3.0f - 0.5f * 9.81f * t * t) * kPixelsPerMetre));
            if (CoveredParticlePixels(pixels, 160, x - 2, x + 3, y - 2, y + 3) == 0)
                problems.push_back("no trail near (" + std::to_string(x) + ", " + std::to_string(y) + ") after " +
                                   std::to_string(t) + " s of the fall");
        }
        // Nothing but the trails is drawn: the hose, the splash and the sparks themselves are not,
        // and the sparks live until x = 2 (pixel 122).
        if (CoveredParticlePixels(pixels, 160, 130, 160, 0, 240) != 0 ||
            CoveredParticlePixels(pixels, 160, 0, 160, 0, 40) != 0)
            problems.push_back("the frame is drawn away from the trails");
    }
    if (g_Checks.frames < kFrames - 1)
        problems.push_back("the particles were updated in " + std::to_string(g_Checks.frames) + " frames");
    if (g_Checks.mostSparks < 10 || g_Checks.lowestSpark > kFloorY + 0.2f)
        problems.push_back("at most " + std::to_string(g_Checks.mostSparks) + " sparks, the lowest at " +
                           std::to_string(g_Checks.lowestSpark) + ": they do not reach the floor");
    if (g_Checks.collisions == 0)
        problems.push_back("the hose's particles never met the crate");
    if (int64_t(g_Messages.size()) != g_Checks.framesWithCollisions ||
        std::any_of(g_Messages.begin(), g_Messages.end(), [](const std::string& name) { return name != "Hose"; }))
    {
        std::string heard;
        for (const std::string& name : g_Messages)
            heard += " " + name;
        problems.push_back("the crate heard" + heard + " in " + std::to_string(g_Checks.framesWithCollisions) +
                           " frames of collisions");
    }
    const Vector3f moved = g_Checks.crateLast - g_Checks.crateStart;
    if (!(moved.y < -0.01f) || std::abs(moved.x) > 1e-3f)
        problems.push_back("the crate moved by " + std::to_string(moved.x) + ", " + std::to_string(moved.y));
    ReportProblemsAndExit(problems, "particle collision frames checked");
}

TEST(VorunParticleCollisionFrames, PlanesKeepTheSparksUpAndTheHosePushesTheCrateAndFeedsItsSubEmitter)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunParticleCollisionFrames(), testing::ExitedWithCode(0), "particle collision frames checked\n$");
}
} // namespace VorunParticleCollisionFramesTests
