/*
 * Tests the particle system component by producing it, changing its settings, state and modules
 * directly, and comparing what its operations leave behind. A global environment registers the
 * needed classes before the tests run. ProducedSystem holds a component without a game object, and
 * StoredSystemFields exposes its fields to the in-memory transfer, so a round trip goes from a
 * source system to bytes, with a type tree for checked reads, and into a fresh system. Hand-made
 * old layouts follow the same path. The last test can also save its bytes as fuzz seeds.
 */
#include "Modules/ParticleSystem/ParticleSystem.h"

#include "Modules/ParticleSystem/ParticleCollisionRecorder.h"
#include "Modules/ParticleSystem/ParticleTestVolume.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/TestRigidbody/TestRigidbody.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"

#include <gtest/gtest.h>
#include <limits>

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

using InMemoryTransfer::Bytes;

namespace
{
// Keeps the object model up for the whole run, since producing a component needs its class to be
// registered.
class ParticleSystemEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        InitializeObjectModel(
            [](TypeRegistry& registry)
            {
                RegisterMeshClass(registry);
                RegisterTextureClasses(registry);
                RegisterParticleSystemClass(registry);
                RegisterParticleCollisionRecorder(registry);
                RegisterParticleTestVolume(registry);
                RegisterTestRigidbody(registry);
            });
    }
    void TearDown() override { CleanupObjectModel(); }
};
// The framework owns and deletes the environment; initialising this global is what adds it.
testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new ParticleSystemEnvironment);

// A produced component, destroyed at the end of the scope.
struct ProducedSystem
{
    // The factory's object belongs to no game object, so this holder is the one that has to
    // destroy it.
    ProducedSystem()
        : system(*static_cast<ParticleSystem*>(Object::Produce(
              ParticleSystem::GetClassType(), ParticleSystem::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault)))
    {
    }
    // Also runs when a failed ASSERT leaves a test early, so the component does not outlive its
    // scope.
    ~ProducedSystem() { DestroySingleObject(&system); }
    ParticleSystem& system;
};

// The component's fields under a "Base" node, as a stored object holds them.
struct StoredSystemFields
{
    ParticleSystem& system;
    static const char* GetTypeString() { return "ParticleSystem"; }
    // One template serves writing, reading and tree building, as the transfer type decides which
    // of these happens.
    template <typename T> void Transfer(T& transfer) { system.TransferFields(transfer); }
};

TEST(ParticleSystem, NewComponentHoldsItsRecordsAtTheirDefaults)
{
    ProducedSystem made;
    ParticleSystem& s = made.system;
    EXPECT_EQ(s.GetParticles().GetParticleCount(), 0u);
    // The one reference is the component's own.
    EXPECT_EQ(s.GetParticles().GetReferenceCount(), 1);
    EXPECT_EQ(s.GetMainSettings().lengthInSec, 5.0f);
    EXPECT_TRUE(s.GetState().needRestart);
    EXPECT_TRUE(s.GetState().supportsProcedural);
    EXPECT_TRUE(s.GetModules().emissionModule.enabled);
    // -1 stands for not being in the update list, where 0 would be a valid index.
    EXPECT_EQ(s.GetUpdateListIndex(), -1);
}

// A geometry job's reference keeps the store and modules after the component is gone.
// The 22 modules' switches in block order.
std::vector<bool> ModuleSwitches(ParticleSystemModules& m)
{
    std::vector<bool> out;
    // Base pointers let modules of different types share one list. A module added to the block has
    // to be added here too, or its switch goes uncompared.
    for (const ParticleSystemModule* module :
         std::initializer_list<const ParticleSystemModule*>{&m.initialModule,
                                                            &m.shapeModule,
                                                            &m.emissionModule,
                                                            &m.sizeModule,
                                                            &m.rotationModule,
                                                            &m.colorModule,
                                                            &m.uvModule,
                                                            &m.velocityModule,
                                                            &m.inheritVelocityModule,
                                                            &m.forceModule,
                                                            &m.externalForcesModule,
                                                            &m.clampVelocityModule,
                                                            &m.noiseModule,
                                                            &m.sizeBySpeedModule,
                                                            &m.rotationBySpeedModule,
                                                            &m.colorBySpeedModule,
                                                            &m.collisionModule,
                                                            &m.trailModule,
                                                            &m.triggerModule,
                                                            &m.subModule,
                                                            &m.lightsModule,
                                                            &m.customDataModule})
        out.push_back(module->enabled);
    return out;
}

// A component made from code starts from the defaults, every module's switch included, with a
// seed of the manager's, each new one its own.
TEST(ParticleSystem, ContextualResetRestoresTheDefaultsWithAFreshSeed)
{
    // The first system stays untouched and supplies the expected switches; the other two are
    // changed and reset.
    ProducedSystem fresh, first, second;
    const std::vector<bool> defaults = ModuleSwitches(fresh.system.GetModules());
    for (ProducedSystem* made : {&first, &second})
    {
        ParticleSystem& s = made->system;
        s.GetMainSettings().lengthInSec = 2.0f;
        s.GetMainSettings().looping = false;
        // Both seeds start equal at 0, so a difference at the end can come only from the reset.
        s.GetMainSettings().randomSeed = 0;
        ParticleSystemModules& m = s.GetModules();
        m.shapeModule.type = 0;
        m.emissionModule.rateOverTime.Reset(kMinMaxCurveConstant, 50.0f);
        // Flips the switches instead of setting them, so each of these nine is sure to differ from
        // its default before the reset.
        for (ParticleSystemModule* module : std::initializer_list<ParticleSystemModule*>{
                 &m.shapeModule, &m.emissionModule, &m.sizeModule, &m.velocityModule, &m.noiseModule,
                 &m.collisionModule, &m.trailModule, &m.lightsModule, &m.customDataModule})
            module->enabled = !module->enabled;
        // The reference to the modules taken above is used again below, so the reset has to
        // restore them in place.
        s.ContextualReset();
        EXPECT_EQ(s.GetMainSettings().lengthInSec, 5.0f);
        EXPECT_TRUE(s.GetMainSettings().looping);
        // The shape type was set to 0 and the rate to 50 above; 4 and 10 are the defaults coming
        // back.
        EXPECT_EQ(m.shapeModule.type, 4);
        EXPECT_EQ(m.emissionModule.rateOverTime.scalar, 10.0f);
        EXPECT_EQ(ModuleSwitches(m), defaults);
    }
    // Two systems reset one after the other must not share a seed, or they would emit the same
    // particles.
    EXPECT_NE(first.system.GetMainSettings().randomSeed, second.system.GetMainSettings().randomSeed);
}

TEST(ParticleSystem, TheLastReferenceFreesStoreAndModules)
{
    // Declared outside the inner scope because they are needed after the component has been
    // destroyed.
    ParticleStore* store;
    ParticleSystemModules* modules;
    MemLabelId label;
    {
        ProducedSystem made;
        store = &made.system.GetParticles();
        modules = &made.system.GetModules();
        label = made.system.GetMemoryLabel();
        // Plays the part of another holder: the count goes from 1 to 2, and the component's end
        // takes it back to 1.
        store->AddReference();
    }
    EXPECT_EQ(store->GetReferenceCount(), 1);
    EXPECT_TRUE(modules->emissionModule.enabled); // still readable
    // Drops the last reference, after which both pointers are dangling. The label was copied
    // earlier because the component can no longer be asked for it.
    ParticleSystem::ReleaseParticles(store, modules, label);
}

TEST(ParticleSystem, ReadingSettingsMarksTransformChangesAndBlocksProcedural)
{
    struct Case
    {
        const char* name;
        int32_t space, scaling;
        bool alreadyChanged, expectChanged;
    };
    // The reading system starts in local space and local scaling, so a stored value that differs
    // from either counts as a change. The last case shows that reading equal values does not clear
    // a mark set before.
    const Case cases[] = {
        {"same values", kParticleSimulationSpaceLocal, kParticleScalingModeLocal, false, false},
        {"scaling changed", kParticleSimulationSpaceLocal, kParticleScalingModeShape, false, true},
        {"space changed", kParticleSimulationSpaceWorld, kParticleScalingModeLocal, false, true},
        {"an earlier change stays", kParticleSimulationSpaceLocal, kParticleScalingModeLocal, true, true},
    };
    for (const Case& c : cases)
    {
        ProducedSystem source;
        source.system.GetMainSettings().moveWithTransform = c.space;
        source.system.GetMainSettings().scalingMode = c.scaling;
        // Gives the read something that rules procedural mode out, for a new system supports it.
        source.system.GetModules().noiseModule.enabled = true;
        StoredSystemFields sourceFields{source.system};
        const Bytes bytes = InMemoryTransfer::WriteStream(sourceFields);
        const TypeTree tree = InMemoryTransfer::BuildTree(sourceFields);
        // Both readers must have the same effect: the plain one follows the current layout, the
        // checked one follows the stored type tree.
        for (bool checked : {false, true})
        {
            ProducedSystem read;
            // Set on the fresh system before the read, to see whether the read keeps it.
            read.system.GetState().transformSettingsChanged = c.alreadyChanged;
            StoredSystemFields readFields{read.system};
            if (checked)
                InMemoryTransfer::ReadChecked(tree, bytes, readFields);
            else
                InMemoryTransfer::ReadStream(bytes, readFields);
            const ParticlePlaybackState& state = read.system.GetState();
            EXPECT_EQ(state.transformSettingsChanged, c.expectChanged) << c.name << checked;
            EXPECT_TRUE(state.proceduralBlocked) << c.name;
            EXPECT_FALSE(state.supportsProcedural) << c.name; // the noise module was read enabled
            // Confirms that the stored value itself arrived, and not just the mark.
            EXPECT_EQ(read.system.GetMainSettings().scalingMode, c.scaling) << c.name;
        }
    }
}

// The oldest layout's main module with its inherited velocity.
struct OldInitialModule
{
    bool enabled = true;
    float inheritVelocity;
    static const char* GetTypeString() { return "InitialModule"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("enabled", enabled);
        // Pads after the one-byte bool so that the float starts on an aligned offset, as the
        // stored layout has it.
        transfer.Align();
        transfer.Transfer("inheritVelocity", inheritVelocity);
    }
};
struct OldSystem
{
    int version;
    OldInitialModule initial;
    static const char* GetTypeString() { return "ParticleSystem"; }
    template <typename T> void Transfer(T& transfer)
    {
        // Writes the case's version, which is what the reading component decides the conversion
        // by.
        transfer.SetVersion(version);
        transfer.Transfer("InitialModule", initial);
    }
};

TEST(ParticleSystem, OldestLayoutMovesInheritedVelocityIntoItsModule)
{
    struct Case
    {
        int version;
        float inherited;
        bool enabled;
    };
    // Version 1 with 0.5 turns the module on and version 1 with 0 leaves it off; from version 2
    // the old field is ignored, even at 0.5.
    for (const Case& c : {Case{1, 0.5f, true}, Case{1, 0.0f, false}, Case{2, 0.5f, false}})
    {
        OldSystem old{c.version, {true, c.inherited}};
        const Bytes bytes = InMemoryTransfer::WriteStream(old);
        ProducedSystem read;
        StoredSystemFields fields{read.system};
        // The old data holds a single module, so the reader needs its tree to match fields by name
        // and leave the absent ones at their defaults.
        InMemoryTransfer::ReadChecked(InMemoryTransfer::BuildTree(old), bytes, fields);
        const InheritVelocityModule& inherit = read.system.GetModules().inheritVelocityModule;
        EXPECT_EQ(inherit.enabled, c.enabled) << c.version << " " << c.inherited;
        // With the module off, its curve is of no interest and is not compared.
        if (c.enabled)
        {
            // The single old number becomes a constant curve with that value.
            EXPECT_EQ(inherit.m_Curve.GetMode(), kMinMaxCurveConstant);
            EXPECT_EQ(inherit.m_Curve.scalar, c.inherited);
        }
    }
}

// Covers the two ways emission ends, the cycle running out and an explicit stop, as well as a
// looping system, which has no end.
TEST(ParticleSystem, IsAliveUntilItsLastParticlesCouldHaveDied)
{
    struct Case
    {
        const char* name;
        bool looping, stopEmitting;
        double cullTime, stopTime;
        float timeInCycle;
        double now;
        bool alive;
    };
    // Length 5 s, start lifetime 2 s.
    const Case cases[] = {
        {"looping and emitting", true, false, 0.0, 0.0, 4.0f, 1000.0, true},
        {"one cycle, within lifetime", false, false, 10.0, 0.0, 4.0f, 12.5, true},
        {"one cycle, past lifetime", false, false, 10.0, 0.0, 4.0f, 13.5, false},
        {"stopped, within lifetime", true, true, 0.0, 20.0, 1.0f, 21.5, true},
        {"stopped, past lifetime", true, true, 0.0, 20.0, 1.0f, 22.5, false},
    };
    for (const Case& c : cases)
    {
        ProducedSystem made;
        ParticleSystem& s = made.system;
        s.GetMainSettings().lengthInSec = 5.0f;
        s.GetMainSettings().looping = c.looping;
        // A constant lifetime makes the latest possible death exact.
        s.GetModules().initialModule.startLifetime.Reset(kMinMaxCurveConstant, 2.0f);
        s.GetState().stopEmitting = c.stopEmitting;
        s.GetState().cullTime = c.cullTime;
        s.GetState().stopTime = c.stopTime;
        s.GetState().timeInCycle = c.timeInCycle;
        EXPECT_EQ(s.IsAliveAt(c.now), c.alive) << c.name;
    }
}

// Clearing has to take the trigger records along with the particles, since they refer to particles
// by index.
TEST(ParticleSystem, ClearEmptiesParticlesAndTriggers)
{
    ProducedSystem made;
    ParticleSystem& s = made.system;
    ParticleStore& store = s.GetParticles();
    // Five particles make index 3, used below, a valid slot.
    store.Resize(5);
    // The inside bits are switched on before one of them is set.
    store.SetTriggerInsideBitsEnabled(true);
    ParticleStore::SetBit(store.triggerInsideBits, 3, true);
    store.triggerParticles[kParticleTriggerEnter].push_back(3);
    // Non-zero times, so that the zeros checked at the end must come from Clear.
    s.GetState().cullTime = 4.0;
    s.GetState().stopTime = 2.0;
    s.Clear();
    EXPECT_EQ(store.GetParticleCount(), 0u);
    EXPECT_EQ(store.triggerParticles[kParticleTriggerEnter].size(), 0u);
    // A bit left set would carry over to whichever particle takes slot 3 next.
    EXPECT_FALSE(ParticleStore::TestBit(store.triggerInsideBits, 3));
    EXPECT_EQ(s.GetState().cullTime, 0.0);
    EXPECT_EQ(s.GetState().stopTime, 0.0);
}

TEST(ParticleSystem, StoredSimulationSpeedIsClamped)
{
    // One value above the range, one below it, and one inside that must come through unchanged.
    for (const auto& [stored, kept] : {std::pair{250.0f, 100.0f}, {-1.0f, 0.0f}, {2.5f, 2.5f}})
    {
        ProducedSystem source, read;
        // Assigned directly, which applies no limit, so the clamping seen below has to come from
        // the transfer.
        source.system.GetMainSettings().simulationSpeed = stored;
        StoredSystemFields sourceFields{source.system}, readFields{read.system};
        const Bytes bytes = InMemoryTransfer::WriteStream(sourceFields);
        InMemoryTransfer::ReadChecked(InMemoryTransfer::BuildTree(sourceFields), bytes, readFields);
        EXPECT_EQ(read.system.GetMainSettings().simulationSpeed, kept) << stored;
    }
}
} // namespace

// The stored component without its game object link reads back as written in both orders; with
// VORUN_FUZZ_SEED_DIRECTORY set, the stored forms become seeds of the particle system fuzz target
// (a mode byte, then the fields).
TEST(ParticleSystem, StoredFieldsWithoutTheLinkReadBackInBothByteOrders)
{
    // One configuration to store, together with the way it is stored and read.
    struct Seed
    {
        const char* name;
        // Bit 1 selects the checked reader and bit 2 swaps the byte order; bits 4 and 8 change
        // nothing in this test and just travel into the seed.
        uint8_t mode;
        void (*configure)(ParticleSystem& system);
    };
    // The captureless lambdas convert to plain function pointers. The names double as file names
    // for the seeds, so they must stay distinct.
    const Seed seeds[] = {
        {"system-default-stream", 0, [](ParticleSystem&) {}},
        {"system-default-checked", 1, [](ParticleSystem&) {}},
        {"system-sphere-once-swapped", 2 | 4,
         [](ParticleSystem& s)
         {
             s.GetMainSettings().looping = false;
             s.GetMainSettings().lengthInSec = 1.0f;
             s.GetMainSettings().stopAction = 1;
             s.GetModules().shapeModule.type = 0;
         }},
        {"system-prewarmed-box-checked-simulated", 1 | 8,
         [](ParticleSystem& s)
         {
             s.GetMainSettings().prewarm = true;
             s.GetMainSettings().simulationSpeed = 3.0f;
             s.GetModules().shapeModule.type = 15;
             s.GetModules().shapeModule.arc.mode = 3;
         }},
        {"system-burst-gravity-3d-stream", 0,
         [](ParticleSystem& s)
         {
             InitialModule& initial = s.GetModules().initialModule;
             // Reset sets the mode and the main scalar; the lower bound of a two-constant curve is
             // set separately, giving 0.5 to 2.
             initial.startLifetime.Reset(kMinMaxCurveTwoConstants, 2.0f);
             initial.startLifetime.minScalar = 0.5f;
             initial.startSpeed.Reset(kMinMaxCurveCurve, 3.0f);
             initial.gravityModifier.Reset(kMinMaxCurveTwoCurves, 1.0f);
             initial.startColor.Reset(kMinMaxGradientTwoGradients);
             initial.size3D = initial.rotation3D = true;
             initial.randomizeRotationDirection = 0.5f;
             initial.maxNumParticles = 200;
             EmissionModule& emission = s.GetModules().emissionModule;
             // The burst array has a fixed size, and this count says how many of its entries are
             // in use.
             emission.m_BurstCount = 3;
             emission.m_Bursts[0].countCurve.Reset(kMinMaxCurveConstant, 50.0f);
             emission.m_Bursts[1].time = 0.5f;
             emission.m_Bursts[1].cycleCount = 3;
             // Together with the start at 0.5 and three cycles, this puts the bursts at 0.5, 0.7
             // and 0.9 s.
             emission.m_Bursts[1].repeatInterval = 0.2f;
             emission.m_Bursts[2].time = 2.0f;
             emission.m_Bursts[2].cycleCount = 0;
             emission.m_Bursts[2].countCurve.Reset(kMinMaxCurveTwoConstants, 5.9f);
             // The bounds 2.7 and 5.9 are not whole numbers, so a fractional particle count is
             // stored too.
             emission.m_Bursts[2].countCurve.minScalar = 2.7f;
         }},
        {"system-prewarm-infinite-lifetime-checked", 1,
         [](ParticleSystem& s)
         {
             s.GetMainSettings().prewarm = true;
             // Infinity has to survive the transfer as a float and, with prewarm on, gives a
             // system whose particles never age out.
             s.GetModules().initialModule.startLifetime.Reset(kMinMaxCurveConstant,
                                                              std::numeric_limits<float>::infinity());
         }},
        {"system-rates-eight-bursts-checked-world", 1 | 4,
         [](ParticleSystem& s)
         {
             EmissionModule& emission = s.GetModules().emissionModule;
             emission.rateOverTime.Reset(kMinMaxCurveTwoCurves, 40.0f);
             emission.rateOverDistance.Reset(kMinMaxCurveConstant, 2.0f);
             emission.m_BurstCount = 8;
             for (int i = 0; i < EmissionModule::kMaxBursts; ++i)
             {
                 // Start times run 0, 0.5, 1 and so on, and cycle counts repeat 0, 1, 2, so
                 // neighbouring bursts differ and a mix-up of entries would show.
                 emission.m_Bursts[i].time = 0.5f * static_cast<float>(i);
                 emission.m_Bursts[i].cycleCount = i % 3;
                 emission.m_Bursts[i].countCurve.Reset(kMinMaxCurveCurve, 10.0f);
             }
             s.GetModules().initialModule.startSize.Reset(kMinMaxCurveTwoConstants, 2.0f);
         }},
    };
    for (const Seed& seed : seeds)
    {
        ProducedSystem source;
        seed.configure(source.system);
        StoredSystemFields sourceFields{source.system};
        // The same options go to the writer, the tree and the reader; if they differed, the sides
        // would disagree on the byte order or on whether the link is present.
        const uint32_t options =
            kTransferOptionOmitComponentLinks | ((seed.mode & 2) != 0 ? uint32_t(kTransferOptionSwapEndian) : 0u);
        const Bytes bytes = InMemoryTransfer::WriteStream(sourceFields, options);
        ProducedSystem read;
        StoredSystemFields readFields{read.system};
        // The checked reader also needs the tree that describes the written bytes; the plain
        // reader takes the layout for granted.
        if ((seed.mode & 1) != 0)
            InMemoryTransfer::ReadChecked(InMemoryTransfer::BuildTree(sourceFields, options), bytes, readFields,
                                          options);
        else
            InMemoryTransfer::ReadStream(bytes, readFields, options);
        // Compared with the source system and not with fixed numbers, so the same checks serve
        // every seed.
        EXPECT_EQ(read.system.GetMainSettings().looping, source.system.GetMainSettings().looping) << seed.name;
        EXPECT_EQ(read.system.GetMainSettings().simulationSpeed, source.system.GetMainSettings().simulationSpeed);
        EXPECT_EQ(read.system.GetModules().shapeModule.type, source.system.GetModules().shapeModule.type);
        const InitialModule& initial = read.system.GetModules().initialModule;
        const EmissionModule& emission = read.system.GetModules().emissionModule;
        EXPECT_EQ(initial.startLifetime.minScalar, source.system.GetModules().initialModule.startLifetime.minScalar);
        EXPECT_EQ(initial.maxNumParticles, source.system.GetModules().initialModule.maxNumParticles);
        EXPECT_EQ(initial.size3D, source.system.GetModules().initialModule.size3D);
        // Must hold before the loop, which indexes both burst arrays by this one count.
        ASSERT_EQ(emission.m_BurstCount, source.system.GetModules().emissionModule.m_BurstCount) << seed.name;
        for (int32_t i = 0; i < emission.m_BurstCount; ++i)
        {
            const ParticleSystemEmissionBurst& written = source.system.GetModules().emissionModule.m_Bursts[i];
            EXPECT_EQ(emission.m_Bursts[i].time, written.time) << seed.name << " " << i;
            EXPECT_EQ(emission.m_Bursts[i].cycleCount, written.cycleCount) << seed.name << " " << i;
            EXPECT_EQ(emission.m_Bursts[i].countCurve.minScalar, written.countCurve.minScalar) << seed.name << " " << i;
        }
        // Saving seeds is optional; without the variable the test just compares.
        if (const char* folder = std::getenv("VORUN_FUZZ_SEED_DIRECTORY"))
        {
            // The braces make a buffer holding the mode byte itself, not one of that length; the
            // stored fields follow it.
            InMemoryTransfer::Bytes input{seed.mode};
            input.insert(input.end(), bytes.begin(), bytes.end());
            // Binary mode keeps bytes that look like line ends unchanged. The folder must already
            // exist, since the stream creates files but no folders.
            std::ofstream(std::string(folder) + "/" + seed.name, std::ios::binary)
                .write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
        }
    }
}
