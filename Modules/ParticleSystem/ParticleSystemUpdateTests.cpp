// The update of all systems on real job workers: one job per listed system between
// BeginUpdateAll and EndUpdateAll, each the same as the system stepped on the main thread.
#include "Modules/ParticleSystem/ParticleSystemFrameTest.h"
#include "Modules/ParticleSystem/ParticleSystemTestObjects.h"
#include "Modules/ParticleSystem/ParticleSystemUpdateManager.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using ParticleSystemUpdateTest = ParticleSystemFrameTest;

// A cone at rate 200 with a burst, seeded alike.
void Configure(ParticleSystem& system, int32_t seed)
{
    system.GetMainSettings().randomSeed = seed;
    system.GetModules().emissionModule.rateOverTime.Reset(kMinMaxCurveConstant, 200.0f);
    EmissionModule& emission = system.GetModules().emissionModule;
    emission.m_BurstCount = 1;
    emission.m_Bursts[0].countCurve.Reset(kMinMaxCurveConstant, 9.0f);
    system.GetModules().initialModule.gravityModifier.Reset(kMinMaxCurveConstant, 1.0f);
}

std::vector<float> Positions(const ParticleStore& store)
{
    std::vector<float> out;
    for (size_t i = 0; i < store.GetParticleCount(); ++i)
        for (int axis = 0; axis < 3; ++axis)
            out.push_back(store.position[axis][i]);
    return out;
}
} // namespace

TEST_F(ParticleSystemUpdateTest, EachListedSystemStepsInItsJobAsOnTheMainThread)
{
    ParticleSystemUpdateManager& manager = *GetParticleSystemUpdateManagerIfExists();
    std::vector<std::unique_ptr<ParticleSystemObject>> updated;
    std::vector<std::unique_ptr<ParticleSystemObject>> stepped;
    for (int32_t seed : {3, 4, 5})
    {
        for (auto* list : {&updated, &stepped})
        {
            list->push_back(std::make_unique<ParticleSystemObject>());
            Configure(list->back()->system, seed);
            list->back()->system.Play(true);
        }
        stepped.back()->system.RemoveFromManager();
    }
    for (int frame = 0; frame < 5; ++frame)
    {
        AdvanceOneFrame();
        const float dt = m_Time->GetDeltaTime();
        ASSERT_GT(dt, 0.0f);
        manager.BeginUpdateAll();
        for (auto& object : updated)
            EXPECT_TRUE(object->system.HasPendingJob());
        manager.EndUpdateAll();
        for (size_t i = 0; i < updated.size(); ++i)
        {
            ParticleSystem& reference = stepped[i]->system;
            reference.SimulateStep(0, 0, dt);
            EXPECT_FALSE(updated[i]->system.HasPendingJob());
            EXPECT_EQ(Positions(updated[i]->system.GetParticles()), Positions(reference.GetParticles()))
                << "frame " << frame << " system " << i;
        }
    }
    EXPECT_GT(updated[0]->system.GetParticles().GetParticleCount(), 9u);
}

// A frame that does not advance completes the jobs but does not finish the systems.
TEST_F(ParticleSystemUpdateTest, AFrameWithoutTimeCompletesJobsWithoutFinishing)
{
    ParticleSystemObject made;
    made.system.Play(true);
    ParticleSystemUpdateManager& manager = *GetParticleSystemUpdateManagerIfExists();
    AdvanceOneFrame();
    manager.UpdateAllImmediately();
    made.transform.SetPosition(Vector3f(1.0f, 0.0f, 0.0f));
    made.system.UpdateEmitterTransform();
    // Without a clock the frame has no step.
    SetManagerPtrInContext(kTimeManager, nullptr);
    manager.BeginUpdateAll();
    EXPECT_TRUE(made.system.HasPendingJob());
    manager.EndUpdateAll();
    SetManagerPtrInContext(kTimeManager, m_Time);
    EXPECT_FALSE(made.system.HasPendingJob());
    EXPECT_EQ(made.system.GetState().previousEmitterPosition, Vector3f(0.0f, 0.0f, 0.0f));
}

// A playing system follows its transform's moves in the next frame.
TEST_F(ParticleSystemUpdateTest, APlayingSystemFollowsItsMovedTransform)
{
    ParticleSystemObject made;
    ParticleSystem& s = made.system;
    ParticleSystemUpdateManager& manager = *GetParticleSystemUpdateManagerIfExists();
    s.Play(true);
    AdvanceOneFrame();
    manager.UpdateAllImmediately();
    made.transform.SetPosition(Vector3f(2.0f, 0.0f, 0.0f));
    AdvanceOneFrame();
    manager.UpdateAllImmediately();
    EXPECT_EQ(s.GetState().simulationToWorld.GetPosition(), Vector3f(2.0f, 0.0f, 0.0f));
    EXPECT_EQ(s.GetState().previousEmitterPosition, Vector3f(2.0f, 0.0f, 0.0f));
}

// A finished scene load steps every playing system once, through the one registration of the
// class start-up.
TEST_F(ParticleSystemUpdateTest, ASceneLoadStepsThePlayingSystemsOnce)
{
    ParticleSystemObject made;
    Configure(made.system, 7);
    made.system.Play(true);
    AdvanceOneFrame();
    const float dt = m_Time->GetDeltaTime();
    ASSERT_GT(dt, 0.0f);
    GlobalCallbacks::Get().afterSceneLoad.Invoke();
    EXPECT_FALSE(made.system.HasPendingJob());
    EXPECT_FLOAT_EQ(made.system.GetState().timeInCycle, dt);
    EXPECT_GT(made.system.GetParticles().GetParticleCount(), 0u);
}

// A stop action that deactivates a child system reorders the list under the loop; every job is
// still completed by the end of the update.
TEST_F(ParticleSystemUpdateTest, AStopActionThatDeactivatesChildrenLeavesNoJobPending)
{
    ParticleSystemObject child;
    ParticleSystemObject finished;
    ParticleSystemObject last;
    child.transform.SetParent(&finished.transform);
    ParticleSystemUpdateManager& manager = *GetParticleSystemUpdateManagerIfExists();
    child.system.Play(true);
    finished.system.Play(true);
    finished.system.GetMainSettings().stopAction = kParticleSystemStopActionDisable;
    last.system.Play(true);
    AdvanceOneFrame();
    manager.UpdateAllImmediately();
    // Finished at the next update: emission stopped and no particles.
    finished.system.StopEmitting(true);
    finished.system.AddToManager();
    ASSERT_EQ(manager.GetSystems().size(), 3u);
    AdvanceOneFrame();
    manager.BeginUpdateAll();
    manager.EndUpdateAll();
    EXPECT_FALSE(finished.gameObject.IsActive());
    EXPECT_FALSE(child.gameObject.IsActive());
    EXPECT_FALSE(last.system.HasPendingJob());
    EXPECT_EQ(manager.GetSystems().size(), 1u);
}

// Attaching systems under a playing system hands its play on awake down, depth first; a child
// without a system keeps its subtree as it was.
TEST_F(ParticleSystemUpdateTest, PlayOnAwakeFollowsTheParentSystemDownTheHierarchy)
{
    ParticleSystemObject parent;
    parent.system.GetMainSettings().playOnAwake = true;
    parent.system.Play(true);

    ParticleSystemObject child;
    ParticleSystemObject grandchild;
    grandchild.transform.SetParent(&child.transform);

    GameObject& plain = *static_cast<GameObject*>(Object::Produce(
        GameObject::GetClassType(), GameObject::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    Transform& plainTransform = *static_cast<Transform*>(Object::Produce(
        Transform::GetClassType(), Transform::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    GameObject::AddComponentInternal(plain, plainTransform);
    ParticleSystemObject underPlain;
    underPlain.transform.SetParent(&plainTransform);

    child.transform.SetParent(&parent.transform);
    EXPECT_TRUE(child.system.GetMainSettings().playOnAwake);
    EXPECT_TRUE(grandchild.system.GetMainSettings().playOnAwake);

    plainTransform.SetParent(&parent.transform);
    EXPECT_FALSE(underPlain.system.GetMainSettings().playOnAwake);

    underPlain.transform.SetParent(nullptr);
    plainTransform.SetParent(nullptr);
    DestroySingleObject(&plainTransform);
    DestroySingleObject(&plain);
}
