// A written scene whose spawner names a death sub-emitter by reference, loaded and run through the
// real player loop: the sub-emitter is driven in its spawner's job tree and bursts 5 particles at
// each dying particle's world place, never emitting on its own.
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleSystemUpdateManager.h"
#include "Platform/Torvic/TorvicApi.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/PlayerLoop/DataFolderLoopTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace ParticleSubEmittersEndToEndTests
{

namespace
{
// Loads a scene of two particle systems from JSON text and steps it for 20 frames, so that the
// particles of one system die and burst into the other. The fixture hands the scene text and
// assembly name to its base class, FindSystem then recovers the two loaded systems by object name,
// and the test watches their particle counts. The loop systems are switched on before the scene
// loads, and the final checks rely on all spawner particles having died while the child's are
// still alive.
constexpr const char kScriptAssembly[] = "ParticleSubEmittersEndToEndTests.dll";

// The spawner bursts 3 motionless particles living 0.1 s at (4, 0, 0); each death bursts 5 in
// the child, which lives long enough to count them all.
constexpr const char kScene[] = R"({"scenes": [{"path": "Assets/Scenes/SubEmitters.vorun", "objects": [
    {"class": "GameObject", "id": 1, "fields": {"m_Name": "Spawner", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 2}}, {"component": {"ref": 3}}]}},
    {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"ref": 1},
        "m_LocalPosition": {"x": 4, "y": 0, "z": 0}}},
    {"class": "ParticleSystem", "id": 3, "fields": {"m_GameObject": {"ref": 1},
        "lengthInSec": 1, "looping": false, "playOnAwake": true, "autoRandomSeed": false, "randomSeed": 3,
        "InitialModule": {"startLifetime": {"minMaxState": 0, "scalar": 0.1, "minScalar": 0.1},
                          "startSpeed": {"minMaxState": 0, "scalar": 0, "minScalar": 0}},
        "ShapeModule": {"enabled": false},
        "EmissionModule": {"rateOverTime": {"minMaxState": 0, "scalar": 0, "minScalar": 0}, "m_BurstCount": 1,
            "m_Bursts": [{"time": 0, "countCurve": {"minMaxState": 0, "scalar": 3, "minScalar": 3},
                          "cycleCount": 1, "repeatInterval": 0.25}]},
        "SubModule": {"enabled": true, "subEmitters": [{"emitter": {"ref": 13}, "type": 2, "properties": 0}]}}},
    {"class": "GameObject", "id": 11, "fields": {"m_Name": "Child", "m_IsActive": true,
        "m_Component": [{"component": {"ref": 12}}, {"component": {"ref": 13}}]}},
    {"class": "Transform", "id": 12, "fields": {"m_GameObject": {"ref": 11}}},
    {"class": "ParticleSystem", "id": 13, "fields": {"m_GameObject": {"ref": 11},
        "moveWithTransform": 1, "playOnAwake": false, "autoRandomSeed": false, "randomSeed": 4,
        "InitialModule": {"startLifetime": {"minMaxState": 0, "scalar": 10, "minScalar": 10},
                          "startSpeed": {"minMaxState": 0, "scalar": 0, "minScalar": 0}},
        "ShapeModule": {"enabled": false},
        "EmissionModule": {"rateOverTime": {"minMaxState": 0, "scalar": 50, "minScalar": 50}, "m_BurstCount": 1,
            "m_Bursts": [{"time": 0, "countCurve": {"minMaxState": 0, "scalar": 5, "minScalar": 5},
                          "cycleCount": 1, "repeatInterval": 0.25}]}}}]}]})";

// The image is created under the same constant that ScriptAssembly returns, so the two names
// cannot drift apart. No script class is defined in it, as the scene holds built-in components
// alone.
class ParticleSubEmittersEndToEndTest : public DataFolderLoopTest
{
  protected:
    const char* Description() const override { return kScene; }
    const char* ScriptAssembly() const override { return kScriptAssembly; }
    void DefineScriptClasses() override { torvic_image_create(kScriptAssembly); }
};

// Returns the system on the first object of that name, or null when no object matches, so callers
// must check the result before using it.
ParticleSystem* FindSystem(const char* name)
{
    dynamic_array<Object*> found(kMemTempAlloc);
    Object::FindObjectsOfType(GameObject::GetClassType(), found, true);
    for (Object* object : found)
        if (std::string(static_cast<GameObject*>(object)->GetName()) == name)
            return static_cast<GameObject*>(object)->QueryComponent<ParticleSystem>();
    return nullptr;
}
} // namespace

TEST_F(ParticleSubEmittersEndToEndTest, ADeathSubEmitterBurstsAtEachDyingParticle)
{
    SetParticleSystemPlayerLoopSystems(true);
    ASSERT_TRUE(LoadWrittenScene());
    ParticleSystem* spawner = FindSystem("Spawner");
    ParticleSystem* child = FindSystem("Child");
    ASSERT_TRUE(spawner != nullptr && child != nullptr);
    ASSERT_EQ(spawner->GetModules().subModule.subEmitters.size(), 1u);
    // The scene refers to the child by its file id 13; after loading, the entry must hold the
    // child's runtime instance ID instead.
    EXPECT_EQ(spawner->GetModules().subModule.subEmitters[0].emitter, child->GetInstanceID());

    size_t mostSpawned = 0;
    // 20 frames of 0.04 s make 0.8 s: well past the spawner's 0.1 s lifetime and far short of the
    // child's 10 s, so no burst particle is lost before the final count.
    for (int frame = 0; frame < 20; ++frame)
    {
        RunFrame(0.04);
        // The peak is kept because the spawner is empty by the end, when its own count no longer
        // shows that three particles ever lived.
        mostSpawned = std::max(mostSpawned, spawner->GetParticles().GetParticleCount());
        // A multiple of 5 every frame: each death brings its whole burst.
        EXPECT_EQ(child->GetParticles().GetParticleCount() % 5, 0u) << "frame " << frame;
    }
    // Three deaths of 5 particles give the 15 below. The child's own rate of 50 per second would
    // add about 40 in 0.8 s if it were emitting by itself.
    EXPECT_EQ(mostSpawned, 3u);
    EXPECT_EQ(spawner->GetParticles().GetParticleCount(), 0u);
    const ParticleStore& born = child->GetParticles();
    ASSERT_EQ(born.GetParticleCount(), 15u);
    // The scene gives the child no position, so x = 4 has to come from the dying particles. Zero
    // speed and disabled shapes keep it there.
    for (size_t i = 0; i < born.GetParticleCount(); ++i)
        EXPECT_NEAR(born.position[0][i], 4.0f, 1e-4f) << i;
    // The scene text sets neither flag; both come from the child being driven by its spawner.
    EXPECT_TRUE(child->GetState().isSubEmitter);
    EXPECT_TRUE(child->GetState().stopEmitting);
}

} // namespace ParticleSubEmittersEndToEndTests
