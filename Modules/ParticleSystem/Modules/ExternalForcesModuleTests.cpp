/*
 * Checks the wind forces from the pulse formula up to a playing system. TestZones builds linked
 * zones, and Pass holds the settings, bounds and context that a direct call of Update needs, with
 * Gather filling the snapshot first. Two of the tests then compare velocities with values worked
 * out by hand for a step of 0.5 s. Another runs a whole system and links its zone into the shared
 * list, and the last one covers the property table.
 */
#include "Modules/ParticleSystem/Modules/ExternalForcesModule.h"

#include "Modules/ParticleSystem/Modules/ParticleModuleTestSupport.h"
#include "Modules/ParticleSystem/ParticlePlaybackState.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleSystemMainSettings.h"
#include "Modules/ParticleSystem/ParticleUpdateContext.h"
#include "Runtime/Misc/Wind/WindZoneList.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace ExternalForcesModuleTests
{

using InMemoryTransfer::Bytes;

namespace
{
const MemLabelId kLabel(kMemParticles);
const float kHalfSecond[4] = {0.5f, 0.5f, 0.5f, 0.5f};

using Owner = ModuleOwner<ExternalForcesModule>;

// Wind zones on game objects of their own (a particle system object's game object and
// transform), linked into a list head of the test's own, or into the given list.
class TestZones
{
  public:
    // m_Head is declared before m_List, so it exists when the reference is bound to it. With a
    // list given, the zones go there and Head() stays empty.
    explicit TestZones(WindZoneListNode* list = nullptr) : m_List(list != nullptr ? *list : m_Head)
    {
        m_Head.LinkToSelf();
    }
    // The nodes must leave the list before they are freed, since a list passed in can outlive this
    // object and would keep pointers to them.
    ~TestZones()
    {
        for (std::unique_ptr<Zone>& zone : m_Zones)
            zone->node.Unlink();
    }

    WindZone& Add(int32_t mode, const Vector3f& position, float strength, float radius = 0.0f)
    {
        // Each zone has its own heap block, so the list links, the owner pointer and the returned
        // reference stay valid when the vector grows.
        m_Zones.push_back(std::make_unique<Zone>());
        Zone& z = *m_Zones.back();
        z.object.transform.SetPosition(position);
        z.zone.owner = &z.object.gameObject;
        z.zone.mode = mode;
        z.zone.mainStrength = strength;
        z.zone.radius = radius;
        z.node.zone = &z.zone;
        // Inserting before the head of a circular list appends, so list order is the order of the
        // Add calls.
        z.node.InsertBefore(m_List);
        return z.zone;
    }
    Transform& TransformOf(size_t i) { return m_Zones[i]->object.transform; }
    const WindZoneListNode& Head() const { return m_Head; }

  private:
    struct Zone
    {
        ParticleSystemObject object;
        WindZone zone;
        WindZoneListNode node;
    };
    WindZoneListNode m_Head;
    WindZoneListNode& m_List;
    std::vector<std::unique_ptr<Zone>> m_Zones;
};

// A world-space system whose bounds are the box [-10, 10]³, so every sphere near the origin
// reaches them.
struct Pass
{
    // Declared before the context, which is built from its system.
    ParticleSystemObject object;
    ParticleSystemMainSettings settings{kLabel};
    ParticlePlaybackState state;
    ParticleUpdateContext context{object.system, 0.5f};

    Pass()
    {
        settings.moveWithTransform = kParticleSimulationSpaceWorld;
        state.boundsMin = Vector3f(-10.0f, -10.0f, -10.0f);
        state.boundsMax = Vector3f(10.0f, 10.0f, 10.0f);
    }
    void Gather(const TestZones& zones)
    {
        ExternalForcesModule::GatherForceSources(context, zones.Head());
        // Between the two calls the time is set to 0, so a pulse can't vary with the clock. Add
        // sets no pulse magnitude, and the expected velocities count on it being 0.
        context.forceTime = 0.0f;
        ExternalForcesModule::FillForceSources(context, zones.Head());
    }
};

TEST(ExternalForcesModule, StoredFieldsKeepAnyMultiplier)
{
    Owner source;
    source.module.enabled = true;
    // A large negative value shows that neither writing nor reading clamps it.
    source.module.multiplier = -250.0f;
    const TypeTree tree = InMemoryTransfer::BuildTree(source);
    EXPECT_EQ(ModuleFieldNames(tree), (std::vector<std::string>{"enabled", "multiplier"}));
    ExpectReadBackByBothReaders(source,
                                [](const ExternalForcesModule& m)
                                {
                                    EXPECT_TRUE(m.enabled);
                                    EXPECT_EQ(m.multiplier, -250.0f);
                                });
    EXPECT_EQ(ExternalForcesModule(kLabel).multiplier, 1.0f);
}

TEST(ExternalForcesModule, PulseAveragesThreeCosines)
{
    struct Case
    {
        float magnitude;
        float frequency;
        float time;
        float expected;
    };
    // With frequency 0 every cosine is 1, and 3 × 0.333 + 1 gives 1.999 rather than 2. With
    // magnitude 0 the time has no effect and the main strength of 2 comes back.
    const Case cases[] = {
        {1.0f, 0.0f, 7.0f, 2.0f * 1.999f},
        {0.0f, 3.0f, 7.0f, 2.0f},
        // a = π: cos π = −1, cos 0.375π and cos 0.05π.
        {1.0f, 1.0f, 1.0f,
         2.0f * (1.0f + (-1.0f + std::cos(3.1415927f * 0.375f) + std::cos(3.1415927f * 0.05f)) * 0.333f)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ExternalForcesModule::PulsedStrength(2.0f, c.magnitude, c.frequency, c.time), c.expected, 1e-5f)
            << c.magnitude << " " << c.frequency;
}

// One pass of 0.5 s over particles at x = 0, 2, 4, 5 and the centre's own place.
TEST(ExternalForcesModule, ZonesPushTheParticles)
{
    struct Case
    {
        const char* name;
        // Plain function pointers suffice because the lambdas capture nothing; each case builds
        // its zones in a fresh list.
        void (*add)(TestZones&);
        float multiplier;
        // Expected velocity of particles at x = 0, 2, 4, 5, 1.
        Vector3f expected[5];
    };
    const Vector3f none(0.0f, 0.0f, 0.0f);
    const Vector3f ahead(0.0f, 0.0f, 1.0f);
    const Case cases[] = {
        {"directional",
         [](TestZones& z) { z.Add(WindZone::kDirectional, Vector3f(0.0f, 0.0f, 0.0f), 2.0f); },
         1.0f,
         {ahead, ahead, ahead, ahead, ahead}},
        {"directional, scaled by 2 along z",
         [](TestZones& z)
         {
             z.Add(WindZone::kDirectional, Vector3f(0.0f, 0.0f, 0.0f), 2.0f);
             // The scaled axis (0, 0, 2) is used at its full length, so the push doubles from 1 to
             // 2.
             z.TransformOf(0).SetLocalScale(Vector3f(1.0f, 1.0f, 2.0f));
         },
         1.0f,
         {ahead * 2.0f, ahead * 2.0f, ahead * 2.0f, ahead * 2.0f, ahead * 2.0f}},
        {"directional, multiplier -1",
         [](TestZones& z) { z.Add(WindZone::kDirectional, Vector3f(0.0f, 0.0f, 0.0f), 2.0f); },
         -1.0f,
         {-ahead, -ahead, -ahead, -ahead, -ahead}},
        // Centre at x = 0, radius 4, full strength 2 × 0.5 = 1: at distance 2 three quarters of
        // it, at 4 and beyond none, at the centre nothing.
        {"spherical",
         [](TestZones& z) { z.Add(WindZone::kSpherical, Vector3f(0.0f, 0.0f, 0.0f), 2.0f, 4.0f); },
         1.0f,
         {none, Vector3f(-0.75f, 0.0f, 0.0f), none, none, Vector3f(-0.9375f, 0.0f, 0.0f)}},
        {"spherical, missing the bounds",
         [](TestZones& z) { z.Add(WindZone::kSpherical, Vector3f(100.0f, 0.0f, 0.0f), 2.0f, 4.0f); },
         1.0f,
         {none, none, none, none, none}},
        {"mode 2",
         [](TestZones& z) { z.Add(WindZone::kDirectional, Vector3f(0.0f, 0.0f, 0.0f), 2.0f).mode = 2; },
         1.0f,
         {none, none, none, none, none}},
        {"two zones add up",
         [](TestZones& z)
         {
             z.Add(WindZone::kDirectional, Vector3f(0.0f, 0.0f, 0.0f), 2.0f);
             // The position of a directional zone plays no part: 2 × 0.5 + 4 × 0.5 = 3.
             z.Add(WindZone::kDirectional, Vector3f(3.0f, 0.0f, 0.0f), 4.0f);
         },
         1.0f,
         {ahead * 3.0f, ahead * 3.0f, ahead * 3.0f, ahead * 3.0f, ahead * 3.0f}},
    };
    // Five particles fill one group of four and leave x = 1 alone in a second, so a short group is
    // tested too. There f = 0.25 in the spherical case, which gives 1 - 0.0625 = 0.9375.
    const float xs[5] = {0.0f, 2.0f, 4.0f, 5.0f, 1.0f};
    for (const Case& c : cases)
    {
        TestZones zones;
        c.add(zones);
        Pass pass;
        pass.Gather(zones);
        ExternalForcesModule module(kLabel);
        module.enabled = true;
        module.multiplier = c.multiplier;
        ParticleStore store(kLabel);
        FillParticles(store, 5);
        // Only x is set; the expected values count on FillParticles leaving y, z and the
        // velocities at 0.
        for (size_t i = 0; i < 5; ++i)
            store.position[0][i] = xs[i];
        module.Update(pass.context, pass.settings, pass.state, store, 0, 5, kHalfSecond);
        for (size_t i = 0; i < 5; ++i)
            for (int a = 0; a < 3; ++a)
                EXPECT_NEAR(store.velocity[a][i], c.expected[i][a], 1e-5f) << c.name << " x " << xs[i] << " axis " << a;
    }
}

// In local space the zones are taken into the system's space: a system at (3, 0, 0) sees a
// sphere at the world origin at its own x = -3.
TEST(ExternalForcesModule, LocalSystemsSeeZonesInTheirOwnSpace)
{
    TestZones zones;
    zones.Add(WindZone::kSpherical, Vector3f(0.0f, 0.0f, 0.0f), 2.0f, 4.0f);
    Pass pass;
    pass.settings.moveWithTransform = kParticleSimulationSpaceLocal;
    pass.state.worldToSimulation.SetIdentity();
    // The inverse of a system placed at x = 3: it takes the world origin to x = -3.
    pass.state.worldToSimulation.SetPosition(Vector3f(-3.0f, 0.0f, 0.0f));
    pass.Gather(zones);
    // Update does not look at the enabled flag, so the module can stay at its defaults here.
    ExternalForcesModule module(kLabel);
    ParticleStore store(kLabel);
    FillParticles(store, 1);
    store.position[0][0] = -1.0f; // 2 from the centre at -3
    module.Update(pass.context, pass.settings, pass.state, store, 0, 1, kHalfSecond);
    // f = 2 / 4 = 0.5 and k = 1 give 0.75, toward the centre on the negative side.
    EXPECT_NEAR(store.velocity[0][0], -0.75f, 1e-5f);
}

// The bounds follow the particles from sub-step to sub-step, so a sphere the particle reaches
// within a frame pushes it in that frame's later sub-steps.
TEST(ExternalForcesModule, ASphereReachedWithinAFramePushesInItsLaterSubSteps)
{
    // The system reads the shared list while it simulates, so the zone is linked there; the
    // destructor takes it out again.
    TestZones zones(&GetWindZones());
    zones.Add(WindZone::kSpherical, Vector3f(8.0f, 0.0f, 0.0f), 2.0f, 3.0f);
    ParticleSystemObject made;
    ParticleSystem& system = made.system;
    system.GetMainSettings().moveWithTransform = kParticleSimulationSpaceWorld;
    ParticleSystemModules& modules = system.GetModules();
    // Without emission the one particle placed by hand stays the only one.
    modules.emissionModule.enabled = false;
    modules.externalForcesModule.enabled = true;
    system.Play(true);
    ParticleStore& store = system.GetParticles();
    store.Reserve(32);
    FillParticles(store, 1);
    store.agePercent[0] = 0.0f;
    // A lifetime of 10 s, so the particle outlives the 0.6 s step.
    store.inverseStartLifetime[0] = 0.1f;
    // At 10 units per second the sphere's edge at x = 8 - 3 = 5 is reached after about 0.5 s,
    // which leaves about 0.1 s inside.
    store.velocity[0][0] = 10.0f;
    system.UpdateBounds();
    ASSERT_LT(system.GetState().boundsMax.x, 1.0f) << "the sphere is out of reach when the frame starts";
    // 0.6 s in sub-steps of at most 0.03 s: the particle enters the sphere at x = 5 near the end.
    system.SimulateStep(0, 0, 0.6f);
    // The margin of 0.01 keeps rounding from passing as a push.
    EXPECT_GT(store.velocity[0][0], 10.01f);
    EXPECT_GT(store.position[0][0], 5.0f);
}

TEST(ExternalForcesModule, ZoneWithoutTransformAddsNothing)
{
    TestZones zones;
    zones.Add(WindZone::kDirectional, Vector3f(0.0f, 0.0f, 0.0f), 2.0f).owner = nullptr;
    Pass pass;
    pass.Gather(zones);
    // The zone still takes its entry; only its strength is 0.
    ASSERT_EQ(pass.context.forceSources.size(), 1u);
    EXPECT_EQ(pass.context.forceSources[0].strength, 0.0f);

    TestZones empty;
    Pass emptyPass;
    emptyPass.Gather(empty);
    EXPECT_TRUE(emptyPass.context.forceSources.empty());
}

TEST(ExternalForcesModulePropertyBindings, PathsReadAndWriteTheirFields)
{
    ParticleSystemObject object;
    ExternalForcesModule& module = object.system.GetModules().externalForcesModule;
    ExternalForcesModulePropertyBindings table;
    ExpectTableEntries(table, {"ExternalForcesModule.enabled", "ExternalForcesModule.multiplier"}, {0});
    table.SetFloatValue(object.system, 1, -1e9f);
    EXPECT_EQ(module.multiplier, -1e9f);
    EXPECT_EQ(table.GetFloatValue(object.system, 1), -1e9f);
    table.SetFloatValue(object.system, 0, 2.0f);
    EXPECT_TRUE(module.enabled);
    // Index 2 is past the table and reads as 0 instead of reaching the multiplier, which holds
    // -1e9 here.
    EXPECT_EQ(table.GetFloatValue(object.system, 2), 0.0f);
}
} // namespace

} // namespace ExternalForcesModuleTests
