#include "Modules/ParticleSystem/Modules/TriggerModule.h"

#include "Modules/ParticleSystem/Modules/ParticleModuleTestSupport.h"
#include "Modules/ParticleSystem/ParticleTestVolume.h"
#include "Modules/ParticleSystem/ParticleUpdateContext.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Geometry/IRaycast.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

IMPLEMENT_OBJECT_CLASS_FULL(ParticleTestVolume, Vorun::Component, "Collider", "", "ParticleSystem", 927002,
                            kClassFlagsNone, TypeCallbacks{})

void RegisterParticleTestVolume(TypeRegistry& registry) { REGISTER_CLASS(ParticleTestVolume); }

namespace
{
// Particles whose current x is at most the edge touch the volumes.
class SlabRaycast final : public IRaycast
{
  public:
    // The trigger module needs only the overlap test below, so the other queries do nothing or
    // report no hit.
    void ParticleCollision(const float*, const ParticleCollisionBlock*, int32_t, const ParticleCollisionParameters&,
                           dynamic_array<ParticleCollisionInfo>&, dynamic_array<ParticleForce>&) override
    {
    }
    void ApplyParticleForces(const dynamic_array<ParticleForce>&) override {}
    // Answers without looking at the colliders: the result is the same whichever volumes are
    // passed. Particles come in blocks of four, so particle 5 is lane 1 of block 1, and lanes from
    // count on are left unwritten.
    void ParticleOverlapTest(ParticleOverlapBlock* blocks, int32_t count, Collider* const*, int32_t volumes) override
    {
        // Lets a test prove that no query was made at all when every action is ignore.
        ++calls;
        volumeCount = volumes;
        for (int32_t i = 0; i < count; ++i)
            blocks[i / 4].result[i % 4] = blocks[i / 4].particles.endX[i % 4] <= edge ? 1 : 0;
    }
    bool Raycast(const Vector3f&, const Vector3f&, RaycastHit&, float, int32_t, int32_t) override { return false; }
    void RaycastAll(const Vector3f&, const Vector3f&, float, int32_t, int32_t, dynamic_array<RaycastHit>&) override {}
    GameObject* GetHitGameObject(const RaycastHit&) override { return nullptr; }

    // The edge itself counts as touching: at 2 the particles at x = 0, 1 and 2 are inside.
    float edge = 0.0f;
    int calls = 0;
    int32_t volumeCount = 0;
};

struct TriggerScene
{
    ParticleSystemObject object, volumeOwner;
    ParticleTestVolume* volume = nullptr;
    SlabRaycast raycast;
    // Read while the members are initialised, before the constructor body installs the scene's own
    // interface.
    IRaycast* previous = GetRaycastInterface();

    TriggerScene()
    {
        SetRaycastInterface(&raycast);
        volume = static_cast<ParticleTestVolume*>(Object::Produce(ParticleTestVolume::GetClassType(),
                                                                  ParticleTestVolume::GetClassType(), kInstanceIDNone,
                                                                  kMemBaseObject, kCreateObjectDefault));
        GameObject::AddComponentInternal(volumeOwner.gameObject, *volume);
        object.system.GetMainSettings().moveWithTransform = kParticleSimulationSpaceWorld;
        // Only slot 2 of the six is filled, so the null slots before it must be passed over and
        // must not end the search for volumes.
        TriggerModule& m = Trigger();
        m.enabled = true;
        // The transform names the game object whose first collider is the volume.
        m.collisionShapes[2] = volumeOwner.transform.GetInstanceID();
    }
    // The interface is restored first, because the installed one is a member and would leave a
    // dangling pointer behind. The volume is destroyed while the game object it was added to still
    // exists, since members go after this body.
    ~TriggerScene()
    {
        SetRaycastInterface(previous);
        DestroySingleObject(volume);
    }
    TriggerModule& Trigger() { return object.system.GetModules().triggerModule; }
    ParticleStore& Store() { return object.system.GetParticles(); }

    // Particles at x = 0, 1, 2, ...; at rest.
    void AddParticles(size_t n)
    {
        ParticleStore& store = Store();
        store.Reserve(32);
        FillParticles(store, n);
        for (size_t i = 0; i < n; ++i)
        {
            store.position[0][i] = static_cast<float>(i);
            store.size[0][i] = 1.0f;
            // Well below 100, so that only a kill can produce the value Killed looks for; Test
            // does not age the particles.
            store.agePercent[i] = 10.0f;
        }
    }
    // Builds a new context on each call, so a change to the volume slots between two calls takes
    // effect. What the module remembers about particles being inside therefore has to outlast the
    // context.
    void Test()
    {
        ParticleUpdateContext* context = CreateParticleUpdateContext(object.system, 0.02f);
        Trigger().Update(*context, Store(), 0, 0.02f);
        DestroyParticleUpdateContext(context);
    }
    std::vector<uint32_t> List(ParticleTriggerCategory category)
    {
        const dynamic_array<uint32_t>& list = Store().triggerParticles[category];
        return std::vector<uint32_t>(list.begin(), list.end());
    }
    // A kill only sets the age to 100 percent. The particle keeps its index and stays in the count
    // until a system step removes it, which is why the indices can be compared directly.
    std::vector<size_t> Killed()
    {
        std::vector<size_t> killed;
        for (size_t i = 0; i < Store().GetParticleCount(); ++i)
            if (Store().agePercent[i] == 100.0f)
                killed.push_back(i);
        return killed;
    }
};

TEST(TriggerModule, ActionsOnInsideAndOutsideParticles)
{
    using List = std::vector<uint32_t>;
    struct Case
    {
        const char* name;
        int32_t inside, outside;
        List insideList, outsideList;
        std::vector<size_t> killed;
    };
    // Particles 0 to 2 touch the volume, 3 and 4 do not.
    const Case cases[] = {
        {"defaults kill inside", 1, 0, {}, {}, {0, 1, 2}},
        {"reports, each in one list", 2, 2, {0, 1, 2}, {3, 4}, {}},
        {"outside kills", 0, 1, {}, {}, {3, 4}},
        {"nothing", 0, 0, {}, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TriggerScene scene;
        scene.raycast.edge = 2.0f;
        scene.Trigger().inside = c.inside;
        scene.Trigger().outside = c.outside;
        scene.AddParticles(5);
        // A leftover entry that has to be gone after the test. This holds in the last case too,
        // where both actions are ignore and no query is made.
        scene.Store().triggerParticles[kParticleTriggerInside].push_back(9u);
        scene.Test();
        EXPECT_EQ(scene.List(kParticleTriggerInside), c.insideList);
        EXPECT_EQ(scene.List(kParticleTriggerOutside), c.outsideList);
        EXPECT_EQ(scene.Killed(), c.killed);
        // One query covers all five particles. With enter and exit ignored by default, ignoring
        // inside and outside as well leaves nothing to ask for.
        EXPECT_EQ(scene.raycast.calls, c.inside == 0 && c.outside == 0 ? 0 : 1);
    }
}

// The enter and exit lists grow from one update to the next here, so each expectation is the whole
// history: 0 enters, then 1, then 0 again gives {0, 1, 0}.
TEST(TriggerModule, EnterAndExitFollowTheInsideState)
{
    TriggerScene scene;
    TriggerModule& m = scene.Trigger();
    // The default would kill the particles inside and mix its effect with that of enter and exit.
    m.inside = 0;
    m.enter = 2;
    m.exit = 2;
    scene.AddParticles(3);
    scene.raycast.edge = 0.0f; // particle 0 inside
    scene.Test();
    EXPECT_EQ(scene.List(kParticleTriggerEnter), (std::vector<uint32_t>{0}));
    scene.Test(); // still inside: not entered again
    EXPECT_EQ(scene.List(kParticleTriggerEnter), (std::vector<uint32_t>{0}));
    scene.raycast.edge = 1.0f; // 1 enters as well
    scene.Test();
    EXPECT_EQ(scene.List(kParticleTriggerEnter), (std::vector<uint32_t>{0, 1}));
    scene.raycast.edge = -1.0f; // both leave
    scene.Test();
    EXPECT_EQ(scene.List(kParticleTriggerExit), (std::vector<uint32_t>{0, 1}));
    scene.raycast.edge = 0.0f; // and 0 may enter again
    scene.Test();
    EXPECT_EQ(scene.List(kParticleTriggerEnter), (std::vector<uint32_t>{0, 1, 0}));

    // Without volumes every particle that was inside exits once, and the state is forgotten.
    m.collisionShapes[2] = kInstanceIDNone;
    // The edge still stands at 0 and particle 0 was inside at the last test, so it is the missing
    // volume, not a move, that makes it exit.
    scene.Test();
    EXPECT_EQ(scene.List(kParticleTriggerExit), (std::vector<uint32_t>{0, 1, 0}));
    scene.Test();
    EXPECT_EQ(scene.List(kParticleTriggerExit), (std::vector<uint32_t>{0, 1, 0}));
}

TEST(TriggerModule, EnterKillsEveryParticleInsideAndExitKillsThoseLeaving)
{
    TriggerScene scene;
    TriggerModule& m = scene.Trigger();
    m.inside = 0;
    m.enter = 1;
    // None of the new particles counts as inside yet, so at the first test 0 and 1 both enter and
    // are killed, while 2 stays out.
    scene.AddParticles(3);
    scene.raycast.edge = 1.0f;
    scene.Test();
    EXPECT_EQ(scene.Killed(), (std::vector<size_t>{0, 1}));

    TriggerScene leaving;
    leaving.Trigger().inside = 0;
    leaving.Trigger().exit = 1;
    leaving.AddParticles(3);
    leaving.raycast.edge = 1.0f;
    leaving.Test();
    // Particle 2 is outside but has never been inside, so it does not count as leaving.
    EXPECT_TRUE(leaving.Killed().empty());
    leaving.raycast.edge = 0.0f; // 1 leaves
    leaving.Test();
    EXPECT_EQ(leaving.Killed(), (std::vector<size_t>{1}));
}

// Through the system's step, where the trigger tests what is left after the step's removal: its
// report names live particles only, and a particle it kills goes at the next step even while it
// stays inside.
TEST(TriggerModule, AStepTestsTheLivingAndRemovesItsKillsAtTheNextStep)
{
    using List = std::vector<uint32_t>;
    const auto play = [](TriggerScene& scene)
    {
        ParticleSystemModules& m = scene.object.system.GetModules();
        // With emission and shape off, the four particles placed by hand are the only ones in the
        // counts below.
        m.emissionModule.enabled = false;
        m.shapeModule.enabled = false;
        scene.object.system.Play(true);
        // Far beyond x = 3, so all four particles are inside at each step.
        scene.raycast.edge = 10.0f;
        scene.AddParticles(4);
    };
    // Particles 1 and 3 reach the end of their lifetime of 1 s within the step; the last live one,
    // from x = 2, takes the place of 1.
    TriggerScene reporting;
    reporting.Trigger().inside = 2;
    play(reporting);
    // A step of 0.02 s adds 2 percent to a life of 1 s: 99 becomes 101 and the particle is
    // removed, while the others only reach 12.
    reporting.Store().agePercent[1] = 99.0f;
    reporting.Store().agePercent[3] = 99.0f;
    ASSERT_EQ(StepPlaying(reporting.object.system, 1, 0.02f), 2u);
    // The indices are those after the removal: entry 1 now means the particle that was number 2.
    EXPECT_EQ(reporting.List(kParticleTriggerInside), (List{0, 1}));
    EXPECT_EQ(reporting.Store().position[0][1], 2.0f);

    TriggerScene killing;
    play(killing);
    // All four are still counted, because the default action marks them after this step's removal
    // has run.
    ASSERT_EQ(StepPlaying(killing.object.system, 1, 0.02f), 4u);
    EXPECT_EQ(killing.Killed(), (std::vector<size_t>{0, 1, 2, 3}));
    EXPECT_EQ(StepPlaying(killing.object.system, 1, 0.02f), 0u);
}

TEST(TriggerModule, StoredActionsAndRadiusStayInRange)
{
    ModuleOwner<TriggerModule> source;
    TriggerModule& m = source.module;
    m.inside = 5;
    m.outside = -1;
    m.enter = 2;
    m.exit = 7;
    m.radiusScale = 0.0f;
    m.collisionShapes[4] = InstanceID(33);
    const TypeTree tree = InMemoryTransfer::BuildTree(source);
    EXPECT_EQ(ModuleFieldNames(tree),
              (std::vector<std::string>{"enabled", "collisionShape0", "collisionShape1", "collisionShape2",
                                        "collisionShape3", "collisionShape4", "collisionShape5", "inside", "outside",
                                        "enter", "exit", "radiusScale"}));
    // Transfer clamps the fields in place while writing too, so the source itself must show the
    // corrected values: 5 and 7 become 2, -1 becomes 0, and a radius of 0 becomes 0.0001.
    const InMemoryTransfer::Bytes bytes = InMemoryTransfer::WriteStream(source);
    ModuleOwner<TriggerModule> binary, checked;
    InMemoryTransfer::ReadStream(bytes, binary);
    InMemoryTransfer::ReadChecked(tree, bytes, checked);
    for (const ModuleOwner<TriggerModule>* read : {&source, &binary, &checked})
    {
        const TriggerModule& r = read->module;
        EXPECT_EQ(r.inside, 2);
        EXPECT_EQ(r.outside, 0);
        EXPECT_EQ(r.enter, 2);
        EXPECT_EQ(r.exit, 2);
        EXPECT_EQ(r.radiusScale, 0.0001f);
        EXPECT_EQ(r.collisionShapes[4], InstanceID(33));
    }

    ParticleSystemObject object;
    TriggerModulePropertyBindings table;
    ExpectTableEntries(table, {"TriggerModule.enabled", "TriggerModule.radiusScale"}, {0});
    // Entry 1 is the radius scale. An animated value goes through the same lower limit as a stored
    // one.
    table.SetFloatValue(object.system, 1, -4.0f);
    EXPECT_EQ(table.GetFloatValue(object.system, 1), 0.0001f);
    table.SetFloatValue(object.system, 0, 0.5f);
    EXPECT_TRUE(object.system.GetModules().triggerModule.enabled);
    // Index 2 is one past the last entry and reads as 0.
    EXPECT_EQ(table.GetFloatValue(object.system, 2), 0.0f);
}
} // namespace
