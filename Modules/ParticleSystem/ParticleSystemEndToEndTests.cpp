// Particle systems in a written scene, loaded through the real player loop and run for 200
// frames of 0.04 s on the scripted clock: a non-looping second of emission from a sphere that
// deactivates its game object when done, and a looping world-space cone on a moving parent. Each
// frame the loaded systems equal systems of the same settings stepped here with SimulateStep.
#include "Modules/ParticleSystem/ParticleSystemTestObjects.h"
#include "Modules/ParticleSystem/ParticleSystemUpdateManager.h"
#include "Platform/Torvic/TorvicApi.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Misc/PlayerLoop/DataFolderLoopTestFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr const char kScriptAssembly[] = "ParticleSystemEndToEndTests.dll";
constexpr double kFrameSeconds = 0.04;
constexpr int kFrames = 200;

testing::Environment* const g_Environment =
    testing::AddGlobalTestEnvironment(new DataFolderLoopObjectModel(&RegisterParticleSystemClass));

class ParticleSystemEndToEndTest : public DataFolderLoopTest
{
  protected:
    void SetUp() override
    {
        DataFolderLoopTest::SetUp();
        SetParticleSystemPlayerLoopSystems(true);
    }

    const char* Description() const override
    {
        return R"({
            "scenes": [
                {"path": "Assets/Scenes/Particles.vorun",
                 "objects": [
                    {"class": "GameObject", "id": 1,
                     "fields": {"m_Name": "Burst", "m_IsActive": true,
                                "m_Component": [{"component": {"ref": 2}}, {"component": {"ref": 3}}]}},
                    {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"ref": 1}}},
                    {"class": "ParticleSystem", "id": 3,
                     "fields": {"m_GameObject": {"ref": 1}, "lengthInSec": 1, "looping": false, "stopAction": 1,
                                "playOnAwake": false, "autoRandomSeed": false, "randomSeed": 7,
                                "ShapeModule": {"enabled": true, "type": 0}}},
                    {"class": "GameObject", "id": 10,
                     "fields": {"m_Name": "Carrier", "m_IsActive": true, "m_Component": [{"component": {"ref": 11}}]}},
                    {"class": "Transform", "id": 11,
                     "fields": {"m_GameObject": {"ref": 10}, "m_Children": [{"ref": 13}]}},
                    {"class": "GameObject", "id": 12,
                     "fields": {"m_Name": "Trail", "m_IsActive": true,
                                "m_Component": [{"component": {"ref": 13}}, {"component": {"ref": 14}}]}},
                    {"class": "Transform", "id": 13, "fields": {"m_GameObject": {"ref": 12}, "m_Father": {"ref": 11}}},
                    {"class": "ParticleSystem", "id": 14,
                     "fields": {"m_GameObject": {"ref": 12}, "moveWithTransform": 1, "playOnAwake": false,
                                "autoRandomSeed": false, "randomSeed": 8}}]}
            ]
        })";
    }
    const char* ScriptAssembly() const override { return kScriptAssembly; }
    void DefineScriptClasses() override { torvic_image_create(kScriptAssembly); }
};

GameObject* FindGameObject(const char* name)
{
    dynamic_array<Object*> found(kMemTempAlloc);
    Object::FindObjectsOfType(GameObject::GetClassType(), found, true);
    for (Object* object : found)
        if (std::string(static_cast<GameObject*>(object)->GetName()) == name)
            return static_cast<GameObject*>(object);
    return nullptr;
}

std::vector<float> Particles(const ParticleSystem& system)
{
    const ParticleStore& store = const_cast<ParticleSystem&>(system).GetParticles();
    std::vector<float> out;
    for (size_t i = 0; i < store.GetParticleCount(); ++i)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            out.push_back(store.position[axis][i]);
            out.push_back(store.velocity[axis][i]);
        }
        out.push_back(store.agePercent[i]);
    }
    return out;
}
} // namespace

TEST_F(ParticleSystemEndToEndTest, WrittenSystemsRunInTheLoopAsWhenSteppedDirectly)
{
    ASSERT_TRUE(LoadWrittenScene());
    GameObject* burstObject = FindGameObject("Burst");
    GameObject* trailObject = FindGameObject("Trail");
    GameObject* carrier = FindGameObject("Carrier");
    ASSERT_TRUE(burstObject != nullptr && trailObject != nullptr && carrier != nullptr);
    ParticleSystem& burst = *burstObject->QueryComponent<ParticleSystem>();
    ParticleSystem& trail = *trailObject->QueryComponent<ParticleSystem>();
    ASSERT_EQ(burst.GetMainSettings().stopAction, kParticleSystemStopActionDisable);
    ASSERT_EQ(trail.GetMainSettings().moveWithTransform, kParticleSimulationSpaceWorld);

    ParticleSystemObject burstReference;
    ParticleSystemObject trailReference;
    burstReference.system.GetMainSettings().lengthInSec = 1.0f;
    burstReference.system.GetMainSettings().looping = false;
    burstReference.system.GetMainSettings().stopAction = kParticleSystemStopActionDisable;
    burstReference.system.GetMainSettings().randomSeed = 7;
    burstReference.system.GetModules().shapeModule.type = 0;
    trailReference.system.GetMainSettings().moveWithTransform = kParticleSimulationSpaceWorld;
    trailReference.system.GetMainSettings().randomSeed = 8;
    std::vector<ParticleSystem*> references{&burstReference.system, &trailReference.system};
    std::vector<ParticleSystem*> loaded{&burst, &trail};
    for (size_t i = 0; i < loaded.size(); ++i)
    {
        loaded[i]->Play(true);
        references[i]->Play(true);
        references[i]->RemoveFromManager();
    }

    int deactivatedFrame = -1;
    size_t mostBurstParticles = 0;
    for (int frame = 0; frame < kFrames; ++frame)
    {
        const Vector3f carried(0.05f * static_cast<float>(frame), 0.0f, 0.01f * static_cast<float>(frame));
        carrier->QueryComponent<Transform>()->SetPosition(carried);
        trailReference.transform.SetPosition(carried);
        RunFrame(kFrameSeconds);
        const float dt = GetTimeManager().GetDeltaTime();
        for (size_t i = 0; i < loaded.size(); ++i)
        {
            if (!loaded[i]->GetGameObject().IsActive())
                continue;
            references[i]->SimulateStep(0, 0, dt);
            ASSERT_EQ(Particles(*loaded[i]), Particles(*references[i])) << "frame " << frame << " system " << i;
        }
        mostBurstParticles = std::max(mostBurstParticles, burstReference.system.GetParticles().GetParticleCount());
        if (deactivatedFrame < 0 && !burstObject->IsActive())
        {
            deactivatedFrame = frame;
            references[0]->SimulateStep(0, 0, dt);
            EXPECT_EQ(references[0]->GetParticles().GetParticleCount(), 0u);
        }
    }
    // Ten a second for a second, each living 5 s; the float carry-over may leave the tenth out.
    EXPECT_GE(mostBurstParticles, 9u);
    EXPECT_LE(mostBurstParticles, 10u);
    EXPECT_GT(deactivatedFrame, 0);
    EXPECT_GT(trail.GetParticles().GetParticleCount(), 0u);
}
