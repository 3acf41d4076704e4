// Particle systems in a written scene, loaded through the real player loop and run for 200
// frames of 0.04 s on the scripted clock: a non-looping second that bursts 50 particles from a
// sphere, living 2 s under gravity, and deactivates its game object when the last one dies; and a
// looping world-space cone emitting 20 a second on a moving parent. Each frame the loaded
// systems equal systems of the same settings stepped here with SimulateStep, and two runs of the
// scene are identical.
#include "Modules/ParticleSystem/ParticleSystemTestObjects.h"
#include "Modules/ParticleSystem/ParticleSystemUpdateManager.h"
#include "Platform/Torvic/TorvicApi.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Misc/PlayerLoop/DataFolderLoopTestFixture.h"
#include "Tools/DataWriter/DataWriterTestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
constexpr const char kScriptAssembly[] = "ParticleSystemEndToEndTests.dll";
// 200 frames of 0.04 s make 8 s. That outlasts the burst's 2 s particles and also the cone's
// default 5 s lifetime, so by the last frame the cone loses as many particles as it emits.
constexpr double kFrameSeconds = 0.04;
constexpr int kFrames = 200;

// Curves and gradients are records of their stored fields. The cone's sizes follow a curve from
// 0.25 at the cycle's start to 0.5 at its end; its colours are a gradient of two keys.
constexpr const char kScene[] = R"({"scenes": [{"path": "Assets/Scenes/Particles.vorun", "objects": [
    {"class": "GameObject", "id": 1, "fields": {"m_Name": "Burst", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 2}}, {"component": {"ref": 3}}]}},
    {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"ref": 1}}},
    {"class": "ParticleSystem", "id": 3, "fields": {"m_GameObject": {"ref": 1},
        "lengthInSec": 1, "looping": false, "stopAction": 1, "playOnAwake": false,
        "autoRandomSeed": false, "randomSeed": 7,
        "InitialModule": {"startLifetime": {"minMaxState": 0, "scalar": 2, "minScalar": 2},
                          "startSpeed": {"minMaxState": 3, "scalar": 4, "minScalar": 2},
                          "gravityModifier": {"minMaxState": 0, "scalar": 1, "minScalar": 1}},
        "ShapeModule": {"enabled": true, "type": 0},
        "EmissionModule": {"rateOverTime": {"minMaxState": 0, "scalar": 0, "minScalar": 0}, "m_BurstCount": 1,
            "m_Bursts": [{"time": 0, "countCurve": {"minMaxState": 0, "scalar": 50, "minScalar": 50},
                          "cycleCount": 1, "repeatInterval": 0.25}]}}},
    {"class": "GameObject", "id": 10, "fields": {"m_Name": "Carrier", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 11}}]}},
    {"class": "Transform", "id": 11, "fields": {"m_GameObject": {"ref": 10}, "m_Children": [{"ref": 13}]}},
    {"class": "GameObject", "id": 12, "fields": {"m_Name": "Cone", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 13}}, {"component": {"ref": 14}}]}},
    {"class": "Transform", "id": 13, "fields": {"m_GameObject": {"ref": 12}, "m_Father": {"ref": 11}}},
    {"class": "ParticleSystem", "id": 14, "fields": {"m_GameObject": {"ref": 12},
        "moveWithTransform": 1, "playOnAwake": false, "autoRandomSeed": false, "randomSeed": 8,
        "InitialModule": {
            "startSize": {"minMaxState": 1, "scalar": 0.5, "maxCurve": {"m_Curve": [
                {"time": 0, "value": 0.5, "inSlope": 0.5, "outSlope": 0.5, "weightedMode": 0,
                 "inWeight": 0.25, "outWeight": 0.25},
                {"time": 1, "value": 1, "inSlope": 0.5, "outSlope": 0.5, "weightedMode": 0,
                 "inWeight": 0.25, "outWeight": 0.25}]}},
            "startColor": {"minMaxState": 1, "maxGradient": {
                "key0": {"r": 1, "g": 0.5, "b": 0, "a": 1}, "key1": {"r": 0, "g": 0.25, "b": 1, "a": 0.5},
                "ctime0": 0, "ctime1": 65535, "atime0": 0, "atime1": 65535,
                "m_Mode": 0, "m_NumColorKeys": 2, "m_NumAlphaKeys": 2}}},
        "ShapeModule": {"enabled": true, "type": 4},
        "EmissionModule": {"rateOverTime": {"minMaxState": 0, "scalar": 20, "minScalar": 20}}}}]}]})";

// The variable exists only so that the call runs during static initialisation, before the tests
// start. GoogleTest takes ownership of the environment, so nothing here deletes it.
testing::Environment* const g_Environment =
    testing::AddGlobalTestEnvironment(new DataFolderLoopObjectModel(&RegisterParticleSystemClass));

class ParticleSystemEndToEndTest : public DataFolderLoopTest
{
  protected:
    void SetUp() override
    {
        // The base set-up comes first; the particle systems' player loop entries are switched on
        // once it is done, before a test runs any frame.
        DataFolderLoopTest::SetUp();
        SetParticleSystemPlayerLoopSystems(true);
    }

    const char* Description() const override { return kScene; }
    const char* ScriptAssembly() const override { return kScriptAssembly; }
    // The image must carry the name that ScriptAssembly returns. It stays empty because the scene
    // uses no script classes.
    void DefineScriptClasses() override { torvic_image_create(kScriptAssembly); }

    // Only declared here, as RunScene takes it by reference; the definition follows the helpers
    // below.
    struct Run;
    // Loads the written scene and runs it beside the systems set in code.
    void RunScene(Run& run);
};

// Returns the first object with this name, or null if there is none. The scene's names are unique,
// so the search order doesn't matter. The pointer belongs to the loaded scene: look it up again
// after each load.
GameObject* FindGameObject(const char* name)
{
    dynamic_array<Object*> found(kMemTempAlloc);
    Object::FindObjectsOfType(GameObject::GetClassType(), found, true);
    for (Object* object : found)
        if (std::string(static_cast<GameObject*>(object)->GetName()) == name)
            return static_cast<GameObject*>(object);
    return nullptr;
}

// The settings the scene gives the two systems, set in code.
void ConfigureBurst(ParticleSystem& system)
{
    // What is set here must match kScene field by field. A value changed on one side only makes
    // the frame comparison in RunScene fail.
    ParticleSystemMainSettings& main = system.GetMainSettings();
    main.lengthInSec = 1.0f;
    main.looping = false;
    // This is the scene's stopAction 1. It is what turns the burst's object inactive, the event
    // RunScene watches for.
    main.stopAction = kParticleSystemStopActionDisable;
    // The scene pairs this seed with autoRandomSeed false. With it true, the settings' Transfer
    // would drop the stored 7 and the two sides would draw different random values.
    main.randomSeed = 7;
    ParticleSystemModules& modules = system.GetModules();
    modules.initialModule.startLifetime.Reset(kMinMaxCurveConstant, 2.0f);
    modules.initialModule.startSpeed.Reset(kMinMaxCurveTwoConstants, 4.0f);
    // Set after Reset, which would otherwise be free to overwrite it. Together they are the
    // scene's minMaxState 3 with speeds from 2 to 4.
    modules.initialModule.startSpeed.minScalar = 2.0f;
    modules.initialModule.gravityModifier.Reset(kMinMaxCurveConstant, 1.0f);
    modules.shapeModule.type = 0;
    EmissionModule& emission = modules.emissionModule;
    // With no emission over time the burst is the only source of particles, which is why RunScene
    // can expect a peak of exactly 50.
    emission.rateOverTime.Reset(kMinMaxCurveConstant, 0.0f);
    emission.m_BurstCount = 1;
    // The scene also writes time 0 and cycleCount 1 for this burst; here both are left at their
    // defaults.
    emission.m_Bursts[0].countCurve.Reset(kMinMaxCurveConstant, 50.0f);
    emission.m_Bursts[0].repeatInterval = 0.25f;
}

// Neither the scene nor this function gives the cone a length, looping or a lifetime, so both
// sides run on defaults: by ParticleSystemMainSettings::Reset, a looping cycle of 5 s.
void ConfigureCone(ParticleSystem& system)
{
    system.GetMainSettings().moveWithTransform = kParticleSimulationSpaceWorld;
    system.GetMainSettings().randomSeed = 8;
    InitialModule& initial = system.GetModules().initialModule;
    // The scalar multiplies the curve: keys of 0.5 and 1 become sizes of 0.25 and 0.5.
    initial.startSize.Reset(kMinMaxCurveCurve, 0.5f);
    Keyframe keys[2] = {Keyframe(0.0f, 0.5f), Keyframe(1.0f, 1.0f)};
    for (Keyframe& key : keys)
    {
        // The keys rise by 0.5 over a time of 1, so a slope of 0.5 at both ends makes the curve a
        // straight line.
        key.inSlope = key.outSlope = 0.5f;
        key.weightedMode = 0;
        key.inWeight = key.outWeight = 0.25f;
    }
    initial.startSize.GetOrCreateMaxCurve().curve.Assign(keys, keys + 2);
    // The keys were assigned directly to the inner curve, so the MinMaxCurve's polynomial flag has
    // to be brought up to date afterwards. The loaded curve is in its optimised form too, as the
    // dump test checks.
    initial.startSize.UpdatePolynomialFlag();
    initial.startColor.Reset(kMinMaxGradientGradient);
    Gradient& gradient = initial.startColor.GetOrCreateMaxGradient();
    // Only the two key colours are set; the key times, mode and counts that the scene spells out
    // are left at the gradient's defaults.
    gradient.m_Keys[0] = ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f);
    gradient.m_Keys[1] = ColorRGBAf(0.0f, 0.25f, 1.0f, 0.5f);
    system.GetModules().shapeModule.type = 4;
    system.GetModules().emissionModule.rateOverTime.Reset(kMinMaxCurveConstant, 20.0f);
}

// Flattens the particles into ten floats each: three pairs of position and velocity, then size,
// age, lifetime and seed. 50 particles give 500 floats. They stand in store order, so two systems
// compare equal only if their particles are also in the same order. A NaN makes the comparison
// fail, since it never equals itself.
std::vector<float> Particles(const ParticleSystem& system)
{
    // The cast only gets at the accessor from a const system; the store is read and not changed.
    const ParticleStore& store = const_cast<ParticleSystem&>(system).GetParticles();
    std::vector<float> out;
    for (size_t i = 0; i < store.GetParticleCount(); ++i)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            out.push_back(store.position[axis][i]);
            out.push_back(store.velocity[axis][i]);
        }
        out.push_back(store.size[0][i]);
        out.push_back(store.agePercent[i]);
        out.push_back(1.0f / store.inverseStartLifetime[i]);
        out.push_back(static_cast<float>(store.randomSeed[i]));
    }
    return out;
}

// What a run of the scene shows: each frame's particles of both systems, and the frame in which
// the burst's game object went inactive.
struct ParticleSystemEndToEndTest::Run
{
    // Index 0 is the burst and 1 the cone. The burst's list ends with the frame that deactivated
    // it: deactivation in frame 50 leaves 51 entries, the last one empty. The cone has an entry
    // for each of the 200 frames.
    std::vector<std::vector<float>> frames[2];
    // Stays -1 if the object never goes inactive, which then fails the lower bound at the end of
    // RunScene.
    int deactivatedFrame = -1;
};

// The ASSERT macros return from this function only, so it must return void and the caller has to
// check HasFatalFailure before going on.
void ParticleSystemEndToEndTest::RunScene(Run& run)
{
    ASSERT_TRUE(LoadWrittenScene());
    GameObject* burstObject = FindGameObject("Burst");
    GameObject* coneObject = FindGameObject("Cone");
    GameObject* carrier = FindGameObject("Carrier");
    ASSERT_TRUE(burstObject != nullptr && coneObject != nullptr && carrier != nullptr);
    ParticleSystem& burst = *burstObject->QueryComponent<ParticleSystem>();
    ParticleSystem& cone = *coneObject->QueryComponent<ParticleSystem>();

    // The references live on the stack and are stepped by hand, while the loaded systems are
    // stepped by RunFrame.
    ParticleSystemObject burstReference;
    ParticleSystemObject coneReference;
    ConfigureBurst(burstReference.system);
    ConfigureCone(coneReference.system);
    std::vector<ParticleSystem*> references{&burstReference.system, &coneReference.system};
    std::vector<ParticleSystem*> loaded{&burst, &cone};
    for (size_t i = 0; i < loaded.size(); ++i)
    {
        // The scene has playOnAwake false, so loaded and reference systems both start here, before
        // the first frame.
        loaded[i]->Play(true);
        references[i]->Play(true);
        // Taken out after Play, so that the SimulateStep below is the only thing that advances a
        // reference. If the loop updated it as well, it would run ahead of its loaded partner.
        references[i]->RemoveFromManager();
    }

    size_t mostBurstParticles = 0;
    for (int frame = 0; frame < kFrames; ++frame)
    {
        // The carrier moves by 0.05 in x and 0.01 in z per frame, so frame 100 is at (5, 0, 1).
        // The loaded cone gets there through its parent, the reference through its own transform.
        // Both are moved before the frame is simulated, since the position decides where new
        // particles appear.
        const Vector3f carried(0.05f * static_cast<float>(frame), 0.0f, 0.01f * static_cast<float>(frame));
        carrier->QueryComponent<Transform>()->SetPosition(carried);
        coneReference.transform.SetPosition(carried);
        // Must be read before RunFrame, which may deactivate the object. The frame of the
        // deactivation itself still has to be compared.
        const bool burstWasActive = burstObject->IsActive();
        RunFrame(kFrameSeconds);
        // The step is taken from the time manager, not from kFrameSeconds, because the exact
        // comparison below needs the very float the loop used.
        const float dt = GetTimeManager().GetDeltaTime();
        for (size_t i = 0; i < loaded.size(); ++i)
        {
            // An inactive burst is no longer simulated by the loop, so its reference stops as well
            // and no more frames are recorded.
            if (i == 0 && !burstWasActive)
                continue;
            // The counts around the step show that the object went inactive in the right frame:
            // particles were alive before it and none after it.
            const size_t before = references[i]->GetParticles().GetParticleCount();
            references[i]->SimulateStep(0, 0, dt);
            const size_t after = references[i]->GetParticles().GetParticleCount();
            if (i == 0 && !burstObject->IsActive())
            {
                // Deactivated in the frame in which its last particle died.
                run.deactivatedFrame = frame;
                EXPECT_GT(before, 0u) << "frame " << frame;
                EXPECT_EQ(after, 0u) << "frame " << frame;
            }
            else if (i == 0)
            {
                EXPECT_GT(after, 0u) << "frame " << frame << ": the burst's particles died, its object stays active";
            }
            const std::vector<float> particles = Particles(*loaded[i]);
            // Compared without tolerance. The first difference ends the run, as every later frame
            // would build on it.
            ASSERT_EQ(particles, Particles(*references[i])) << "frame " << frame << " system " << i;
            run.frames[i].push_back(particles);
        }
        mostBurstParticles = std::max(mostBurstParticles, burst.GetParticles().GetParticleCount());
    }
    // A second burst would show here: the cycle is 1 s and the particles live 2 s, so a repeat
    // would overlap the first and lift the peak above 50.
    EXPECT_EQ(mostBurstParticles, 50u);
    // The particles live 2 s from the first frame on.
    EXPECT_GE(run.deactivatedFrame, 49);
    // 2 s at 0.04 s a frame are 50 frames; the window of 49 to 52 allows for the counting from 0
    // and for rounding of the summed ages.
    EXPECT_LE(run.deactivatedFrame, 52);
    EXPECT_GT(cone.GetParticles().GetParticleCount(), 0u);
    // Twenty a second, each living the default 5 s, on a loop: about 100 alive.
    EXPECT_NEAR(static_cast<double>(cone.GetParticles().GetParticleCount()), 100.0, 2.0);
}
} // namespace

TEST_F(ParticleSystemEndToEndTest, WrittenSystemsRunInTheLoopAsWhenSteppedDirectlyAndRepeatExactly)
{
    // Both runs share one process, and RunScene loads the scene anew each time, so state carried
    // over from the first run would show up as a difference in the second.
    Run first, second;
    RunScene(first);
    if (HasFatalFailure())
        return;
    RunScene(second);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(first.deactivatedFrame, second.deactivatedFrame);
    for (int i = 0; i < 2; ++i)
    {
        // The sizes are compared first because the loop below indexes both lists by the first
        // one's length.
        ASSERT_EQ(first.frames[i].size(), second.frames[i].size()) << i;
        for (size_t frame = 0; frame < first.frames[i].size(); ++frame)
            ASSERT_EQ(first.frames[i][frame], second.frames[i][frame]) << "system " << i << " frame " << frame;
    }
}

// The written components hold the described fields, curves and gradients among them, and a dump
// of the scene file shows them as the description gave them.
TEST_F(ParticleSystemEndToEndTest, WrittenComponentsDumpAsDescribed)
{
    // Parses the same text the fixture supplies as its description, so the expected values are not
    // written out a second time.
    DescriptionDocument description;
    std::string error;
    ASSERT_TRUE(description.Parse(kScene, "scene.json", error)) << error;
    rapidjson::Document dump;
    // The scene's file in the folder the player runs in.
    const std::string level = std::string(FileSystem::GetCurrentDirectoryText()) + "/level0";
    // The file is read before LoadWrittenScene is called, so this half checks what was written,
    // apart from what loading makes of it.
    ASSERT_TRUE(DumpSerializedFile(level, dump, error)) << error;
    const rapidjson::Value& objects = description.Root()["scenes"][0]["objects"];
    int systems = 0;
    for (const rapidjson::Value& object : objects.GetArray())
    {
        if (std::strcmp(object["class"].GetString(), "ParticleSystem") != 0)
            continue;
        ++systems;
        // The description and the dump are matched by object id, not by position in the array.
        const rapidjson::Value* dumped = nullptr;
        for (const rapidjson::Value& candidate : dump["objects"].GetArray())
            if (candidate["id"].GetInt64() == object["id"].GetInt64())
                dumped = &candidate;
        ASSERT_NE(dumped, nullptr) << object["id"].GetInt64();
        EXPECT_STREQ((*dumped)["class"].GetString(), "ParticleSystem");
        const rapidjson::Value& fields = object["fields"];
        // The check goes one way: each described field must be in the dump, while dumped fields
        // that the description leaves out are not looked at.
        for (auto member = fields.MemberBegin(); member != fields.MemberEnd(); ++member)
        {
            // The link to the owning object is written as a ref to an id in the description and is
            // left out of the comparison.
            if (std::strcmp(member->name.GetString(), "m_GameObject") == 0)
                continue;
            const auto found = (*dumped)["fields"].FindMember(member->name);
            ASSERT_NE(found, (*dumped)["fields"].MemberEnd()) << member->name.GetString();
            EXPECT_TRUE(DataWriterTest::Covers(found->value, member->value))
                << member->name.GetString() << ": " << FormatJson(found->value);
        }
    }
    // Without this count the loop would also pass if it matched no particle system at all.
    EXPECT_EQ(systems, 2);

    // From here on the loaded components are checked instead of the file. The references below
    // point into them and hold only while this scene stays loaded.
    ASSERT_TRUE(LoadWrittenScene());
    const InitialModule& cone = FindGameObject("Cone")->QueryComponent<ParticleSystem>()->GetModules().initialModule;
    ASSERT_EQ(cone.startSize.GetMode(), kMinMaxCurveCurve);
    EXPECT_TRUE(cone.startSize.IsOptimized());
    // Halfway the line from 0.5 to 1 is at 0.75, and times the scalar 0.5 that gives 0.375.
    EXPECT_FLOAT_EQ(cone.startSize.Evaluate(0.5f, 0.0f), 0.375f);
    ASSERT_NE(cone.startColor.GetMaxGradient(), nullptr);
    // The exact comparisons here and below work because 0.5, 0.25 and 50 have exact float forms.
    EXPECT_EQ(cone.startColor.GetMaxGradient()->m_Keys[1].a, 0.5f);
    EXPECT_EQ(cone.startColor.GetMaxGradient()->m_NumColorKeys, 2);
    const EmissionModule& burst =
        FindGameObject("Burst")->QueryComponent<ParticleSystem>()->GetModules().emissionModule;
    EXPECT_EQ(burst.m_BurstCount, 1);
    EXPECT_EQ(burst.m_Bursts[0].countCurve.scalar, 50.0f);
    EXPECT_EQ(burst.m_Bursts[0].repeatInterval, 0.25f);
}
