// Sub-emitters over real systems: the entry list, the death path with its counts, placement and
// inheritance, the birth firing, and the driven systems in the update manager's job trees.
#include "Modules/ParticleSystem/ParticleRecord.h"
#include "Modules/ParticleSystem/ParticleSystemFrameTest.h"
#include "Modules/ParticleSystem/ParticleSystemTestObjects.h"
#include "Modules/ParticleSystem/ParticleSystemUpdateManager.h"
#include "Modules/ParticleSystem/ParticleUpdateContext.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Checks how the particles of one system emit into another, using small systems built in memory.
// AddSubEmitter links two systems, MakeBurstChild and AddParticle give them predictable contents,
// and the tests then take one of three routes: Kill enters the death path directly, StepPlaying
// advances a playing parent, and SubEmitterUpdateTest runs whole frames through the update
// manager. Other tests call the module's listing and its serialization without emitting at all.
// Results are read from the child's particle store, so speeds, shapes and lifetimes are chosen to
// keep its counts and positions exact or within a narrow range.
const char kNotChildren[] = "Sub-emitters must be children of the system that spawns them";

// Each call appends one entry and switches the module on, so a test that wants the list off must
// disable it afterwards. The entry holds the child's instance ID, not a pointer; properties are
// the inherit flags, and 0 inherits nothing.
void AddSubEmitter(ParticleSystem& parent, ParticleSystem& child, int32_t type, int32_t properties = 0)
{
    SubModule& module = parent.GetModules().subModule;
    module.enabled = true;
    module.subEmitters.push_back({child.GetInstanceID(), type, properties});
}

// Range of a burst's particle count; equal ends mean an exact count.
struct Constants
{
    float lo, hi;
};

// A child that emits nothing on its own and bursts lo to hi particles on events.
void MakeBurstChild(ParticleSystem& child, Constants count)
{
    // The burst count is drawn from this curve when an event fires. {5, 5} selects the constant
    // mode with 5, while {2, 4} selects two constants with 4 as the scalar and 2 as minScalar.
    EmissionModule& emission = child.GetModules().emissionModule;
    emission.rateOverTime.Reset(kMinMaxCurveConstant, 0.0f);
    emission.m_BurstCount = 1;
    MinMaxCurve& curve = emission.m_Bursts[0].countCurve;
    curve.Reset(count.lo == count.hi ? kMinMaxCurveConstant : kMinMaxCurveTwoConstants, count.hi);
    curve.minScalar = count.lo;
    // With no shape offset and no start speed, the new particles stay exactly where the request
    // puts them, which lets tests compare positions for equality.
    child.GetModules().shapeModule.enabled = false;
    child.GetModules().initialModule.startSpeed.Reset(kMinMaxCurveConstant, 0.0f);
}

// Appends a particle at position with the given seed, colour, size and z rotation.
size_t AddParticle(ParticleStore& store, const Vector3f& position, uint32_t seed,
                   ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255), float size = 1.0f, float rotation = 0.0f)
{
    // The old count is the index of the new particle; it is taken before Resize changes it.
    const size_t i = store.GetParticleCount();
    store.Reserve(32);
    store.Resize(i + 1);
    // Zero velocities keep the burst at the particle's own position, since requests are placed
    // along the parent's world velocity.
    for (int axis = 0; axis < 3; ++axis)
    {
        store.position[axis][i] = position[axis];
        store.velocity[axis][i] = 0.0f;
        store.animatedVelocity[axis][i] = 0.0f;
    }
    // Just the first size axis and the z rotation are written, which is what a store without 3D
    // sizes needs.
    store.size[0][i] = size;
    store.rotation[2][i] = rotation;
    store.color[i] = color;
    store.randomSeed[i] = seed;
    // Ages are percentages of the lifetime, so 100.5 is just past the end: the particle looks like
    // one that has died in this step. The inverse lifetime of 1 below makes that lifetime 1 s.
    store.agePercent[i] = 100.5f;
    store.inverseStartLifetime[i] = 1.0f;
    return i;
}

// A parent bursting one particle of lifetime 5 s, and its birth child emitting 10 per second of
// its own (it plays without emitting by itself); both playing.
void PlayBirthPair(ParticleSystem& p, ParticleSystem& k)
{
    // The single burst particle is the one parent whose age drives the child, so the rate must be
    // zero or more parents would join it.
    p.GetModules().emissionModule.rateOverTime.Reset(kMinMaxCurveConstant, 0.0f);
    p.GetModules().emissionModule.m_BurstCount = 1;
    p.GetModules().emissionModule.m_Bursts[0].countCurve.Reset(kMinMaxCurveConstant, 1.0f);
    p.GetModules().initialModule.startLifetime.Reset(kMinMaxCurveConstant, 5.0f);
    p.GetModules().shapeModule.enabled = false;
    k.GetModules().emissionModule.rateOverTime.Reset(kMinMaxCurveConstant, 10.0f);
    // 100 s outlasts the tests, so no child particle dies and the child's count equals the total
    // emitted so far.
    k.GetModules().initialModule.startLifetime.Reset(kMinMaxCurveConstant, 100.0f);
    AddSubEmitter(p, k, kParticleSubEmitterBirth);
    p.Play(true);
    k.Play(true);
    // Follows Play so that the child ends up playing but not emitting from its own timeline; what
    // appears in it then comes from the parent's particles.
    k.StopEmitting(true);
}

// Kills particle index of parent with the death path of a context built now.
void Kill(ParticleSystem& parent, size_t index)
{
    ParticleStore& store = parent.GetParticles();
    // The context is built from the parent's present state, so modules, entries and pending time
    // must be set before Kill is called. The time step is zero, as nothing is advanced here.
    ParticleUpdateContext* context = CreateParticleUpdateContext(parent, 0.0f);
    size_t count = store.GetParticleCount();
    // The death path lowers count but leaves the store's size alone; the Resize after it drops the
    // freed slot at the end.
    ParticleSystem::KillParticleWithSubEmitters(context, store, index, count);
    store.Resize(count);
    DestroyParticleUpdateContext(context);
}
} // namespace

// Of the eight entries below three are listed, ordered by event type and then by instance ID, not
// by the order they were added.
TEST(SubModule, ListsLiveDistinctSystemsByTypeWithCounts)
{
    ParticleSystemObject parent, a, b, inactive;
    inactive.gameObject.SetActive(false);
    SubModule& module = parent.system.GetModules().subModule;
    module.subEmitters.push_back({b.system.GetInstanceID(), kParticleSubEmitterCollision, 1});
    module.subEmitters.push_back({a.system.GetInstanceID(), kParticleSubEmitterBirth, 2});
    // Repeats the same system for the same event, so it adds nothing. The death entry after it
    // names the same system for another event and is listed separately.
    module.subEmitters.push_back({a.system.GetInstanceID(), kParticleSubEmitterBirth, 4});
    module.subEmitters.push_back({a.system.GetInstanceID(), kParticleSubEmitterDeath, 8});
    // The next four entries are skipped for different reasons: no reference, an inactive object,
    // an ID that belongs to a GameObject instead of a particle system, and a type outside 0 to 4.
    module.subEmitters.push_back({kInstanceIDNone, kParticleSubEmitterDeath, 0});
    module.subEmitters.push_back({inactive.system.GetInstanceID(), kParticleSubEmitterDeath, 0});
    module.subEmitters.push_back({parent.gameObject.GetInstanceID(), kParticleSubEmitterDeath, 0});
    module.subEmitters.push_back({b.system.GetInstanceID(), 7, 0});

    // The caller owns the output arrays and sizes them with GetSubEmitterCapacity, as
    // GetSubEmitters receives bare pointers with no length.
    std::vector<ParticleSystem*> systems(module.GetSubEmitterCapacity());
    std::vector<int32_t> properties(systems.size());
    int32_t counts[kParticleSubEmitterTypeCount];
    ASSERT_EQ(module.GetSubEmitters(systems.data(), properties.data(), counts), 3u);
    EXPECT_EQ(systems[0], &a.system);
    EXPECT_EQ(systems[1], &b.system);
    EXPECT_EQ(systems[2], &a.system);
    EXPECT_EQ(properties[1], 1);
    EXPECT_EQ(properties[2], 8);
    // One entry each for birth, collision and death, none for trigger and manual. The counts let a
    // caller split the flat list by type: here birth starts at index 0, collision at 1 and death
    // at 2.
    const std::vector<int32_t> expected = {1, 1, 1, 0, 0};
    EXPECT_EQ(std::vector<int32_t>(counts, counts + 5), expected);

    // A single entry naming nothing alive needs no room.
    module.subEmitters.resize_uninitialized(1);
    // The entry that is kept was b's, which is alive, so its reference has to be cleared for the
    // capacity to fall to 0.
    module.subEmitters[0].emitter = kInstanceIDNone;
    EXPECT_EQ(module.GetSubEmitterCapacity(), 0u);
}

TEST(SubModule, EntriesSurviveTheStreamAndTheCheckedRead)
{
    // The IDs 12 and 14 need not name real objects, since the test compares the stored values and
    // never resolves them.
    SubModule written(kMemDefault);
    written.enabled = true;
    written.subEmitters.push_back({InstanceID(12), kParticleSubEmitterDeath, 15});
    written.subEmitters.push_back({InstanceID(14), kParticleSubEmitterTrigger, 3});
    const InMemoryTransfer::Bytes bytes = InMemoryTransfer::WriteStream(written);
    const TypeTree tree = InMemoryTransfer::BuildTree(written);
    SubModule binary(kMemDefault), checked(kMemDefault);
    // The same bytes are read twice: straight through, relying on an identical layout, and then
    // guided by the type tree. Both readers must agree.
    InMemoryTransfer::ReadStream(bytes, binary);
    InMemoryTransfer::ReadChecked(tree, bytes, checked);
    for (const SubModule* read : {&binary, &checked})
    {
        EXPECT_TRUE(read->enabled);
        ASSERT_EQ(read->subEmitters.size(), 2u);
        EXPECT_EQ(read->subEmitters[0].emitter, InstanceID(12));
        EXPECT_EQ(read->subEmitters[0].type, kParticleSubEmitterDeath);
        EXPECT_EQ(read->subEmitters[0].properties, 15);
        EXPECT_EQ(read->subEmitters[1].type, kParticleSubEmitterTrigger);
    }
}

namespace
{
// A sub-emitter module of the first stored version: single references per event.
struct OldSubModule
{
    bool enabled = true;
    InstanceID birth = InstanceID(21);
    InstanceID death1 = InstanceID(23);
    static const char* GetTypeString() { return "SubModule"; }
    template <typename T> void Transfer(T& transfer)
    {
        // Version 1 sends the reader down its upgrade path. Two references are written, so the
        // upgrade must also cope with event fields absent from the data.
        transfer.SetVersion(1);
        transfer.Transfer("enabled", enabled);
        transfer.Align();
        transfer.TransferObjectReference("subEmitterBirth", "PPtr<ParticleSystem>", birth);
        transfer.TransferObjectReference("subEmitterDeath1", "PPtr<ParticleSystem>", death1);
    }
};
} // namespace

// Each set reference becomes an entry of its event type with no inherit flags. When neither is
// set, one birth entry without an emitter remains, so the list is not empty.
TEST(SubModule, FirstVersionSingleReferencesBecomeEntries)
{
    struct Case
    {
        const char* name;
        InstanceID birth, death1;
        std::vector<std::pair<InstanceID, int32_t>> entries;
    };
    const Case cases[] = {
        {"birth and second death",
         InstanceID(21),
         InstanceID(23),
         {{InstanceID(21), kParticleSubEmitterBirth}, {InstanceID(23), kParticleSubEmitterDeath}}},
        {"none", kInstanceIDNone, kInstanceIDNone, {{kInstanceIDNone, kParticleSubEmitterBirth}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        OldSubModule old;
        old.birth = c.birth;
        old.death1 = c.death1;
        SubModule read(kMemDefault);
        // An entry present before the read must be replaced, not kept in front of the upgraded
        // ones. Its trigger type and flags of 15 would show up in the checks below.
        read.subEmitters.push_back({InstanceID(99), kParticleSubEmitterTrigger, 15});
        InMemoryTransfer::ReadChecked(InMemoryTransfer::BuildTree(old), InMemoryTransfer::WriteStream(old), read);
        EXPECT_TRUE(read.enabled);
        ASSERT_EQ(read.subEmitters.size(), c.entries.size());
        for (size_t i = 0; i < c.entries.size(); ++i)
        {
            EXPECT_EQ(read.subEmitters[i].emitter, c.entries[i].first);
            EXPECT_EQ(read.subEmitters[i].type, c.entries[i].second);
            EXPECT_EQ(read.subEmitters[i].properties, 0);
        }
    }
}

namespace
{
// An entry as stored in version 1, with all four inherit bits set: 15 is 1 + 2 + 4 + 8.
struct OldSubEmitterData
{
    InstanceID emitter = InstanceID(5);
    int32_t type = kParticleSubEmitterDeath;
    int32_t properties = 15;
    static const char* GetTypeString() { return "SubEmitterData"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.SetVersion(1);
        transfer.TransferObjectReference("emitter", "PPtr<ParticleSystem>", emitter);
        transfer.Transfer("type", type);
        transfer.Transfer("properties", properties);
    }
};

// The outer module is written as version 2, with a list of entries, while each entry is version 1.
// That separates the upgrade of an entry from the upgrade of the single references above.
struct SubModuleWithOldEntries
{
    bool enabled = false;
    std::vector<OldSubEmitterData> subEmitters{OldSubEmitterData{}};
    static const char* GetTypeString() { return "SubModule"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer("enabled", enabled);
        transfer.Align();
        transfer.Transfer("subEmitters", subEmitters);
        transfer.Align();
    }
};
} // namespace

TEST(SubModule, EntriesOfTheFirstVersionInheritNoLifetime)
{
    SubModuleWithOldEntries old;
    SubModule read(kMemDefault);
    InMemoryTransfer::ReadChecked(InMemoryTransfer::BuildTree(old), InMemoryTransfer::WriteStream(old), read);
    ASSERT_EQ(read.subEmitters.size(), 1u);
    // Bit 3, the lifetime flag, is cleared by the upgrade: 15 without 8 leaves 7, so the other
    // three flags survive.
    EXPECT_EQ(read.subEmitters[0].properties, 7);
    EXPECT_EQ(read.subEmitters[0].type, kParticleSubEmitterDeath);
}

// Death bursts at the dying particle's world position; events other than birth emit bursts only.
TEST(ParticleSubEmitters, DeathEventsEmitTheFirstBurstAtTheDyingParticle)
{
    // Allowed holds the particle counts that may occur. The test also requires each of them to
    // occur for some seed, so a range that never reached one of its ends would fail.
    struct Case
    {
        const char* name;
        int32_t type;
        float lo, hi;
        int bursts;
        std::set<size_t> allowed;
    };
    const Case cases[] = {
        {"constant 5", kParticleSubEmitterDeath, 5.0f, 5.0f, 1, {5}},
        {"between 2 and 4", kParticleSubEmitterDeath, 2.0f, 4.0f, 1, {2, 3, 4}},
        {"no bursts", kParticleSubEmitterDeath, 5.0f, 5.0f, 0, {0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::set<size_t> seen;
        // A fresh pair of systems per seed keeps counts from adding up. 24 seeds give the range 2
        // to 4 enough draws to show all three values.
        for (uint32_t seed = 0; seed < 24; ++seed)
        {
            ParticleSystemObject parent, child;
            parent.transform.SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
            // The system must pick up the moved transform before the kill; otherwise the local
            // position would not be offset by 10 in x.
            parent.system.UpdateEmitterTransform();
            MakeBurstChild(child.system, Constants{c.lo, c.hi});
            // Replaces the count of 1 set by MakeBurstChild, so it has to come after that call.
            // With 0 the burst curve is still filled in but must not be used.
            child.system.GetModules().emissionModule.m_BurstCount = c.bursts;
            // A high rate over time and distance changes nothing for a death.
            child.system.GetModules().emissionModule.rateOverTime.Reset(kMinMaxCurveConstant, 1000.0f);
            child.system.GetModules().emissionModule.rateOverDistance.Reset(kMinMaxCurveConstant, 1000.0f);
            AddSubEmitter(parent.system, child.system, c.type);
            // Local simulation: the particle at (1, 2, 3) lies at (11, 2, 3) in the world.
            AddParticle(parent.system.GetParticles(), Vector3f(1.0f, 2.0f, 3.0f), seed);
            Kill(parent.system, 0);
            EXPECT_EQ(parent.system.GetParticles().GetParticleCount(), 0u);
            const ParticleStore& born = child.system.GetParticles();
            const size_t n = born.GetParticleCount();
            EXPECT_TRUE(c.allowed.count(n) == 1) << n;
            seen.insert(n);
            for (size_t i = 0; i < n; ++i)
                EXPECT_EQ(Vector3f(born.position[0][i], born.position[1][i], born.position[2][i]),
                          Vector3f(11.0f, 2.0f, 3.0f));
        }
        // The check inside the loop rejects counts outside the set; this one also catches allowed
        // counts that never turned up.
        EXPECT_EQ(seen, c.allowed);
    }
}

// Removal does not keep the order of particles. Killing index 2 of 3 moves nothing; killing index
// 0 of the remaining two copies particle 1 into slot 0, and its seed must move along with its
// position. The parent has no entries, so the death path must also work with nothing to emit.
TEST(ParticleSubEmitters, KillingMovesTheLastParticleIntoTheGap)
{
    ParticleSystemObject parent;
    ParticleStore& store = parent.system.GetParticles();
    for (uint32_t i = 0; i < 3; ++i)
        AddParticle(store, Vector3f(float(i), 0.0f, 0.0f), i);
    Kill(parent.system, 2);
    ASSERT_EQ(store.GetParticleCount(), 2u);
    EXPECT_EQ(store.position[0][0], 0.0f);
    EXPECT_EQ(store.position[0][1], 1.0f);
    Kill(parent.system, 0);
    ASSERT_EQ(store.GetParticleCount(), 1u);
    EXPECT_EQ(store.position[0][0], 1.0f);
    EXPECT_EQ(store.randomSeed[0], 1u);
}

// Records set past their lifetime are removed as deaths: each bursts its death child at its place.
TEST(ParticleSubEmitters, ScriptedParticlesPastTheirLifetimeFireTheirDeathChildren)
{
    ParticleSystemObject parent, child;
    MakeBurstChild(child.system, Constants{5.0f, 5.0f});
    AddSubEmitter(parent.system, child.system, kParticleSubEmitterDeath);
    ParticleRecord records[3] = {};
    // Only the middle record is past its lifetime, so one death and 5 child particles are expected
    // at that record's position, (1, 4, 0).
    const float remaining[3] = {2.0f, -1.0f, 3.0f};
    for (int i = 0; i < 3; ++i)
    {
        records[i].position = Vector3f(float(i), 4.0f, 0.0f);
        records[i].startSize = Vector3f(1.0f, 1.0f, 1.0f);
        records[i].randomSeed = uint32_t(i);
        records[i].startLifetime = 4.0f;
        records[i].remainingLifetime = remaining[i];
    }
    // Both the removal and the burst happen inside this call; no step or frame follows before the
    // stores are checked.
    parent.system.SetParticles(records, 3);
    EXPECT_EQ(parent.system.GetParticles().GetParticleCount(), 2u);
    const ParticleStore& born = child.system.GetParticles();
    ASSERT_EQ(born.GetParticleCount(), 5u);
    for (size_t i = 0; i < born.GetParticleCount(); ++i)
        EXPECT_EQ(Vector3f(born.position[0][i], born.position[1][i], born.position[2][i]), Vector3f(1.0f, 4.0f, 0.0f));
}

// Particles that would be dead after the spawner's pending time are not made.
TEST(ParticleSubEmitters, PendingTimeBeyondTheChildLifetimeEmitsNothing)
{
    // The child lives 1 s. A pending time of exactly 1 s already emits nothing, so the limit
    // itself counts as dead.
    const struct
    {
        float pending;
        size_t expected;
    } cases[] = {{1.5f, 0}, {1.0f, 0}, {0.5f, 5}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pending);
        ParticleSystemObject parent, child;
        MakeBurstChild(child.system, Constants{5.0f, 5.0f});
        // With a lifetime of 1 s each fixed step of 0.02 s ages a particle by 2 percent. Half a
        // second is 25 steps or 50 percent, and the tolerance around 48 also accepts a step or two
        // fewer from rounding.
        child.system.GetModules().initialModule.startLifetime.Reset(kMinMaxCurveConstant, 1.0f);
        AddSubEmitter(parent.system, child.system, kParticleSubEmitterDeath);
        AddParticle(parent.system.GetParticles(), Vector3f(0.0f, 0.0f, 0.0f), 3);
        // The pending time is read from the spawner, not the child, and has to be set before Kill
        // builds its context.
        parent.system.GetState().pendingTime = c.pending;
        Kill(parent.system, 0);
        const ParticleStore& born = child.system.GetParticles();
        ASSERT_EQ(born.GetParticleCount(), c.expected);
        // The survivors were fast-forwarded by whole fixed steps of 0.02 s.
        for (size_t i = 0; i < born.GetParticleCount(); ++i)
            EXPECT_NEAR(born.agePercent[i], 48.0f, 2.1f);
    }
}

// The parent's current values count: its colour module takes its red, its size module doubles it.
void TintParent(ParticleSystemModules& m)
{
    // The gradient colour multiplies the particle's own: (200, 100, 50, 128) becomes (0, 100, 50,
    // 128).
    m.colorModule.enabled = true;
    m.colorModule.gradient.Reset(kMinMaxGradientColor);
    m.colorModule.gradient.maxColor = ColorRGBAf(0.0f, 1.0f, 1.0f, 1.0f);
}

void GrowParent(ParticleSystemModules& m)
{
    // A constant factor of 2 turns a size of 2.5 into a current size of 5.
    m.sizeModule.enabled = true;
    m.sizeModule.curve.Reset(kMinMaxCurveConstant, 2.0f);
}

TEST(ParticleSubEmitters, InheritFlagsCarryTheParentsValues)
{
    // All four channels differ from each other and from white, so a swapped channel or a missed
    // override is visible.
    const ColorRGBA32 parentColor(200, 100, 50, 128);
    struct Case
    {
        const char* name;
        int32_t flags;
        ColorRGBA32 color;
        float size;
        float rotation;
        void (*setParent)(ParticleSystemModules&);
    };
    // Leaves the parent's modules as they are. Like the lambda in the last case it captures
    // nothing, which is what lets it convert to the plain function pointer in Case.
    const auto none = [](ParticleSystemModules&) {};
    const Case cases[] = {
        {"none", 0, ColorRGBA32(255, 255, 255, 255), 1.0f, 0.0f, none},
        {"colour", kParticleInheritColor, parentColor, 1.0f, 0.0f, none},
        {"size", kParticleInheritSize, ColorRGBA32(255, 255, 255, 255), 2.5f, 0.0f, none},
        {"rotation", kParticleInheritRotation, ColorRGBA32(255, 255, 255, 255), 1.0f, 0.75f, none},
        {"current colour", kParticleInheritColor, ColorRGBA32(0, 100, 50, 128), 1.0f, 0.0f, TintParent},
        {"current size", kParticleInheritSize, ColorRGBA32(255, 255, 255, 255), 5.0f, 0.0f, GrowParent},
        {"modules without inheritance", 0, ColorRGBA32(255, 255, 255, 255), 1.0f, 0.0f,
         [](ParticleSystemModules& m)
         {
             TintParent(m);
             GrowParent(m);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleSystemObject parent, child;
        c.setParent(parent.system.GetModules());
        MakeBurstChild(child.system, Constants{4.0f, 4.0f});
        // The child stores three size axes while the parent has one, so an inherited size must be
        // spread from the first axis to all three.
        child.system.GetParticles().Enable3DSize();
        child.system.GetModules().initialModule.startLifetime.Reset(kMinMaxCurveConstant, 1.0f);
        AddSubEmitter(parent.system, child.system, kParticleSubEmitterDeath, c.flags);
        // A parent without 3D sizes.
        AddParticle(parent.system.GetParticles(), Vector3f(0.0f, 0.0f, 0.0f), 9, parentColor, 2.5f, 0.75f);
        Kill(parent.system, 0);
        const ParticleStore& born = child.system.GetParticles();
        ASSERT_EQ(born.GetParticleCount(), 4u);
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ(born.color[i], c.color);
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_EQ(born.size[axis][i], c.size) << axis;
            EXPECT_EQ(born.rotation[2][i], c.rotation);
            // No case sets the lifetime flag, so the child keeps its own lifetime of 1 s whatever
            // else it inherits.
            EXPECT_EQ(born.inverseStartLifetime[i], 1.0f);
        }
        // The overrides end with the request.
        const ParticleInheritedProperties& after = child.system.GetModules().initialModule.emitOverrides;
        EXPECT_EQ(after.color, ColorRGBA32(255, 255, 255, 255));
        EXPECT_EQ(after.size, Vector3f(1.0f, 1.0f, 1.0f));
    }
}

// Injected particles come with their current sizes, as emitted ones do, so the child need not
// step again before it is drawn (a prewarmed spawner's children are not).
TEST(ParticleSubEmitters, InjectedParticlesComeWithTheirCurrentSizes)
{
    ParticleSystemObject parent, child;
    MakeBurstChild(child.system, Constants{4.0f, 4.0f});
    child.system.GetModules().initialModule.startLifetime.Reset(kMinMaxCurveConstant, 1.0f);
    child.system.GetModules().initialModule.startSize.Reset(kMinMaxCurveConstant, 1.5f);
    GrowParent(child.system.GetModules());
    // Current sizes have a separate array that must be enabled before the burst for the check on
    // currentSize below to have data.
    child.system.GetParticles().EnableCurrentSize();
    AddSubEmitter(parent.system, child.system, kParticleSubEmitterDeath);
    AddParticle(parent.system.GetParticles(), Vector3f(0.0f, 0.0f, 0.0f), 9);
    Kill(parent.system, 0);
    const ParticleStore& born = child.system.GetParticles();
    ASSERT_EQ(born.GetParticleCount(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        // The start size is left at 1.5, and the size module's factor of 2 appears in the current
        // size alone, as 3.
        EXPECT_EQ(born.size[0][i], 1.5f) << i;
        EXPECT_EQ(born.currentSize[0][i], 3.0f) << i;
    }
}

// A living parent particle emits its birth child's rate once past the child's start delay.
TEST(ParticleSubEmitters, BirthChildrenEmitAtTheirRateAfterTheirDelay)
{
    // The parent is about 1 s old at the end, and the rate is 10 per second. No delay gives about
    // 10 particles, a delay of 0.5 s about 5, and a delay of 2 s none; the bounds allow one either
    // way.
    const struct
    {
        float delay;
        size_t lo, hi;
    } cases[] = {{0.0f, 9, 11}, {0.5f, 4, 6}, {2.0f, 0, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.delay);
        ParticleSystemObject parent, child;
        ParticleSystem& p = parent.system;
        ParticleSystem& k = child.system;
        // Set before PlayBirthPair starts the systems, so the delay already holds when the child
        // begins to play.
        k.GetMainSettings().startDelay.Reset(kMinMaxCurveConstant, c.delay);
        PlayBirthPair(p, k);
        // The first step makes the single parent particle. The assertion guards the bounds below,
        // which would scale with the number of parents.
        ASSERT_EQ(StepPlaying(p, 1, 0.01f), 1u);
        StepPlaying(p, 100, 0.01f);
        const size_t n = k.GetParticles().GetParticleCount();
        EXPECT_GE(n, c.lo);
        EXPECT_LE(n, c.hi);
    }
}

// Particles emitted within a step fire their birth children in that step, each for its own age:
// 16 parents spread through 1/64 s are 0 to 15/1024 s old, so a child of 1024 per second makes
// about 0 + 1 + ... + 15 of them, at most one more or less per parent.
TEST(ParticleSubEmitters, NewbornsFireTheirBirthChildrenForTheirOwnAges)
{
    ParticleSystemObject parent, child;
    ParticleSystem& p = parent.system;
    ParticleSystem& k = child.system;
    PlayBirthPair(p, k);
    // Replaces the single burst of PlayBirthPair with a steady rate, so that the parents are
    // spread over the step instead of sharing one age.
    p.GetModules().emissionModule.m_BurstCount = 0;
    p.GetModules().emissionModule.rateOverTime.Reset(kMinMaxCurveConstant, 1024.0f);
    k.GetModules().emissionModule.rateOverTime.Reset(kMinMaxCurveConstant, 1024.0f);
    // 1024 per second for 1/64 s makes 16 parents. Powers of two are exact in floating point, so
    // this count has no rounding slack.
    ASSERT_EQ(StepPlaying(p, 1, 1.0f / 64.0f), 16u);
    const size_t n = k.GetParticles().GetParticleCount();
    // The ages add up to 0 + 1 + ... + 15 = 120 child particles. If each parent fired for the
    // whole step instead, there would be about 16 * 16 = 256.
    EXPECT_GE(n, 120u - 16u);
    EXPECT_LE(n, 120u + 16u);
}

namespace
{
// Runs complete frames through the update manager, where systems are grouped under their spawners.
// Kill and StepPlaying do not cover that grouping.
class SubEmitterUpdateTest : public ParticleSystemFrameTest
{
  protected:
    void Frame()
    {
        AdvanceOneFrame();
        GetParticleSystemUpdateManagerIfExists()->UpdateAllImmediately();
    }

    // A parent whose burst of `count` particles at the start dies within a frame.
    static void MakeShortLivedParent(ParticleSystem& parent, float count)
    {
        // The burst setup meant for children serves here as well: no rate, no shape, no speed and
        // an exact count.
        MakeBurstChild(parent, Constants{count, count});
        parent.GetModules().initialModule.startLifetime.Reset(kMinMaxCurveConstant, 0.001f);
    }
};
} // namespace

TEST_F(SubEmitterUpdateTest, ADeathChildIsDrivenInItsSpawnersTree)
{
    ParticleSystemObject parent, child;
    MakeShortLivedParent(parent.system, 3.0f);
    MakeBurstChild(child.system, Constants{5.0f, 5.0f});
    AddSubEmitter(parent.system, child.system, kParticleSubEmitterDeath);
    // The child is never played by the test. Its playing state below therefore has to come from
    // its spawner.
    parent.system.Play(true);
    LogCapture log;
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    EXPECT_TRUE(child.system.GetState().isSubEmitter);
    EXPECT_TRUE(child.system.GetState().stopEmitting);
    EXPECT_EQ(child.system.GetState().playState, kParticlePlayStatePlaying);
    EXPECT_EQ(parent.system.GetParticles().GetParticleCount(), 0u);
    // 3 parent particles die and each bursts 5. A child of one root also draws no report, as the
    // last check shows.
    EXPECT_EQ(child.system.GetParticles().GetParticleCount(), 15u);
    EXPECT_EQ(log.CountMessage(kNotChildren), 0u);
}

TEST_F(SubEmitterUpdateTest, AChildOfTwoRootsIsReportedOncePerFrame)
{
    ParticleSystemObject first, second, child;
    // Both roots name the same child, so it cannot belong to one tree alone. That is the situation
    // the message reports.
    for (ParticleSystemObject* root : {&first, &second})
    {
        MakeShortLivedParent(root->system, 1.0f);
        AddSubEmitter(root->system, child.system, kParticleSubEmitterDeath);
        root->system.Play(true);
    }
    MakeBurstChild(child.system, Constants{5.0f, 5.0f});
    LogCapture log;
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    // Three frames give three reports: one per frame, not one per root, which would make 6.
    EXPECT_EQ(log.CountMessage(kNotChildren), 3u);
    // The report does not stop emission. Each root's single particle still bursts 5 into the
    // shared child.
    EXPECT_EQ(child.system.GetParticles().GetParticleCount(), 10u);
}

// Chains back into themselves are cut before the tree is built: the frame ends, neither system
// is driven by the other, and the playing one reports its loop once.
TEST_F(SubEmitterUpdateTest, CyclicChainsAreNotExpandedAgain)
{
    // The links form two loops: A to B and back to A, and A directly to itself.
    ParticleSystemObject a, b;
    // The names are needed because the expected error message quotes the system's name.
    a.gameObject.SetName("A");
    b.gameObject.SetName("B");
    MakeShortLivedParent(a.system, 2.0f);
    MakeBurstChild(b.system, Constants{1.0f, 1.0f});
    b.system.GetModules().initialModule.startLifetime.Reset(kMinMaxCurveConstant, 0.001f);
    AddSubEmitter(a.system, b.system, kParticleSubEmitterDeath);
    AddSubEmitter(b.system, a.system, kParticleSubEmitterDeath);
    AddSubEmitter(a.system, a.system, kParticleSubEmitterDeath);
    a.system.Play(true);
    LogCapture log;
    for (int frame = 0; frame < 4; ++frame)
        Frame();
    EXPECT_FALSE(a.system.GetState().isSubEmitter);
    EXPECT_FALSE(b.system.GetState().isSubEmitter);
    EXPECT_EQ(log.CountMessage(kNotChildren), 0u);
    // One message covers all four frames, even though two of A's entries lead back to it.
    EXPECT_EQ(log.CountMessage("Particle system 'A' is its own sub-emitter; the entry is skipped"), 1u);
    // If a death in A could burst into A again, its 2 short-lived particles would keep renewing
    // themselves and the count would not settle at 0.
    EXPECT_EQ(a.system.GetParticles().GetParticleCount(), 0u);
}

namespace
{
// One graph of links, with the list expected for system 0 and whether it must log the error.
struct SelfEmissionCase
{
    const char* name;
    // Sub-emitter links among systems 0 (the lister), 1, 2 and 3 as {from, to}.
    std::vector<std::pair<int, int>> links;
    bool disableSystem2;
    std::vector<int> listed; // systems of system 0's list, in listing order
    bool reported;
};
} // namespace

TEST(SubModule, EntriesLeadingBackToTheirOwnListAreSkippedWithOneError)
{
    // In the second case entry 1 is dropped because 1 leads to 2 and 2 back to 0, while 3 stays.
    // Switching off the list of system 2 breaks that chain, so 1 is listed again without an error.
    // In the last case 1 and 2 loop without reaching 0, so the search must end by itself and keep
    // entry 1.
    const SelfEmissionCase cases[] = {
        {"itself", {{0, 0}, {0, 1}}, false, {1}, true},
        {"through a chain", {{0, 1}, {1, 2}, {2, 0}, {0, 3}}, false, {3}, true},
        {"through a chain with its list off", {{0, 1}, {1, 2}, {2, 0}, {0, 3}}, true, {1, 3}, false},
        {"a cycle further down", {{0, 1}, {1, 2}, {2, 1}}, false, {1}, false},
    };
    for (const SelfEmissionCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleSystemObject objects[4];
        ParticleSystem* systems[4];
        for (int i = 0; i < 4; ++i)
        {
            objects[i].gameObject.SetName(("System" + std::to_string(i)).c_str());
            systems[i] = &objects[i].system;
        }
        for (const auto& [from, to] : c.links)
            AddSubEmitter(*systems[from], *systems[to], kParticleSubEmitterBirth);
        // Comes after the links are added, because AddSubEmitter switches the module on each time.
        if (c.disableSystem2)
            systems[2]->GetModules().subModule.enabled = false;
        const SubModule& module = systems[0]->GetModules().subModule;
        LogCapture log;
        // The list is requested twice to show that the entry is skipped both times but reported
        // just once.
        for (int call = 0; call < 2; ++call)
        {
            std::vector<ParticleSystem*> listed(module.GetSubEmitterCapacity());
            int32_t counts[kParticleSubEmitterTypeCount];
            // The capacity is an upper bound, so the array is cut to the number actually written.
            // The properties array may be null when the caller has no use for the flags.
            listed.resize(module.GetSubEmitters(listed.data(), nullptr, counts));
            std::vector<ParticleSystem*> expected;
            for (int i : c.listed)
                expected.push_back(systems[i]);
            // Entries of one type are listed by ascending instance ID, and IDs need not follow the
            // order of the array, so the expected list is sorted the same way.
            std::sort(expected.begin(), expected.end(),
                      [](ParticleSystem* a, ParticleSystem* b) { return a->GetInstanceID() < b->GetInstanceID(); });
            EXPECT_EQ(listed, expected);
            EXPECT_EQ(counts[kParticleSubEmitterBirth], static_cast<int32_t>(expected.size()));
        }
        EXPECT_EQ(log.CountMessage("Particle system 'System0' is its own sub-emitter; the entry is skipped"),
                  c.reported ? 1u : 0u);
    }
}

TEST(SubModule, AnEntryOfAnUnknownTypeIsSkippedAndTheRestListed)
{
    ParticleSystemObject parent, a, b;
    SubModule& module = parent.system.GetModules().subModule;
    module.enabled = true;
    // Valid types run from 0 to 4, with manual as the last. -1 and 5 lie just outside either end,
    // and 1 << 30 is far enough out to corrupt memory if it were used as an index into counts.
    for (int32_t type : {-1, 5, static_cast<int32_t>(kParticleSubEmitterManual), 1 << 30})
        module.subEmitters.push_back({a.system.GetInstanceID(), type, 0});
    module.subEmitters.push_back({b.system.GetInstanceID(), kParticleSubEmitterTrigger, 0});
    std::vector<ParticleSystem*> systems(module.GetSubEmitterCapacity());
    int32_t counts[kParticleSubEmitterTypeCount];
    ASSERT_EQ(module.GetSubEmitters(systems.data(), nullptr, counts), 2u);
    // The trigger entry was added last but has the lower type, so it comes before the manual one.
    EXPECT_EQ(systems[0], &b.system);
    EXPECT_EQ(systems[1], &a.system);
    const std::vector<int32_t> expected = {0, 0, 0, 1, 1};
    EXPECT_EQ(std::vector<int32_t>(counts, counts + 5), expected);
}

// Delay 2 on a parent living 5 s: a child lasting 1 s (not looping) emits only at ages 2 to 3.
TEST(ParticleSubEmitters, ABirthChildEmitsFromItsDelayForItsDuration)
{
    ParticleSystemObject parent, child;
    ParticleSystem& p = parent.system;
    ParticleSystem& k = child.system;
    // Delay, looping and length are set before PlayBirthPair, so the child starts playing with its
    // final timeline.
    k.GetMainSettings().startDelay.Reset(kMinMaxCurveConstant, 2.0f);
    k.GetMainSettings().looping = false;
    k.GetMainSettings().lengthInSec = 1.0f;
    PlayBirthPair(p, k);
    ASSERT_EQ(StepPlaying(p, 1, 0.01f), 1u);
    // With the first step this makes 190 steps of 0.01 s. The child's delay of 2 s has not passed
    // yet, so nothing may have been emitted.
    StepPlaying(p, 189, 0.01f); // age 1.9
    EXPECT_EQ(k.GetParticles().GetParticleCount(), 0u);
    StepPlaying(p, 60, 0.01f); // age 2.5
    const size_t halfway = k.GetParticles().GetParticleCount();
    // Half a second of emission at 10 per second makes about 5 particles, give or take one.
    EXPECT_GE(halfway, 4u);
    EXPECT_LE(halfway, 6u);
    StepPlaying(p, 100, 0.01f); // age 3.5
    const size_t atEnd = k.GetParticles().GetParticleCount();
    // The child's duration ended at parent age 3, so the full second yields about 10 particles,
    // although the parent is now 3.5 s old.
    EXPECT_GE(atEnd, 9u);
    EXPECT_LE(atEnd, 11u);
    StepPlaying(p, 100, 0.01f); // age 4.5
    // The parent is still alive at 4.5 s and the child's particles live 100 s, so an unchanged
    // count means that emission has stopped, not that births and deaths balance out.
    EXPECT_EQ(k.GetParticles().GetParticleCount(), atEnd);
}
