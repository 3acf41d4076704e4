/*
 * Checks the trail module at two levels: alone, through a pass that owns a module and a bare
 * particle store, and inside a whole particle system stepped in play. The isolated tests set
 * positions, sizes and ages by hand and call Update directly, so the expected points follow from a
 * few numbers. The system tests cover what also depends on other steps, such as the removal of
 * dead particles and the emptying of rings. The remaining tests cover serialization, with its
 * clamps and reset requests, and the property table, where a path's position is its index.
 */
#include "Modules/ParticleSystem/Modules/TrailModule.h"

#include "Modules/ParticleSystem/Modules/ParticleModuleTestSupport.h"
#include "Modules/ParticleSystem/ParticleModuleTransferTestSupport.h"
#include "Modules/ParticleSystem/ParticlePlaybackState.h"
#include "Modules/ParticleSystem/ParticleSystemMainSettings.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TrailModuleTests
{

namespace
{
const MemLabelId kLabel(kMemParticles);

using Owner = ModuleOwner<TrailModule>;

// n particles with trail rings, all at the origin, at 10 percent of a 1 s life.
struct TrailPass
{
    Owner owner;
    // Refers into owner, which is declared first because members are initialized in declaration
    // order.
    TrailModule& module = owner.module;
    ParticleSystemMainSettings settings{kLabel};
    ParticlePlaybackState state;
    ParticleStore store{kLabel};

    explicit TrailPass(size_t n)
    {
        module.enabled = true;
        // In world space the recorded points are the stored positions unchanged; the test of a
        // local system switches this and supplies a matrix.
        settings.moveWithTransform = kParticleSimulationSpaceWorld;
        FillNewParticles(store, n, 10.0f, 1.0f);
        // The rings have to exist before Count and Points index them by particle.
        store.EnableTrails();
    }
    void MoveX(size_t i, float x) { store.position[0][i] = x; }
    // Runs the trail module alone, with no motion or aging step, so a test that wants a particle
    // to move or age has to write that itself. The clock advances before points are stamped: a
    // first step of 0.1 stamps its points 0.1, not 0.
    void Step(float dt) { module.Update(settings, state, store, 0, dt); }
    uint64_t Count(size_t i) const { return store.trailRings.count[i]; }
    // Particle i's points oldest first as (x, stamp).
    std::vector<std::pair<float, float>> Points(size_t i) const
    {
        const ParticleTrailRings& rings = store.trailRings;
        std::vector<std::pair<float, float>> points;
        for (uint64_t k = 0; k < rings.count[i]; ++k)
        {
            // The oldest point sits at start and the rest follow with wraparound: in a ring of 4
            // with start 3 and count 3, the slots read are 3, 0 and 1. The w component holds the
            // stamp.
            const Vector4f& p = rings.Row(i)[(rings.start[i] + k) % rings.GetRingSize()];
            points.emplace_back(p.x, p.w);
        }
        return points;
    }
};

// The order of names is the serialized layout, so a field added to or moved in the module's
// Transfer has to change here too. The values set below differ from the defaults, so a reader that
// skipped one of them would fail the read-back.
TEST(TrailModule, StoredFieldsInOrder)
{
    Owner source;
    source.module.enabled = true;
    source.module.ratio = 0.5f;
    source.module.minVertexDistance = 0.75f;
    source.module.textureMode = 2;
    source.module.ribbonCount = 3;
    source.module.dieWithParticles = false;
    source.module.generateLightingData = true;
    // A curve rather than a constant, so that the read-back can check that the reader has rebuilt
    // the curve's fast form.
    source.module.widthOverTrail.Reset(kMinMaxCurveCurve, 2.0f);
    const TypeTree tree = InMemoryTransfer::BuildTree(source);
    EXPECT_EQ(
        ModuleFieldNames(tree),
        (std::vector<std::string>{"enabled", "mode", "ratio", "lifetime", "minVertexDistance", "textureMode",
                                  "ribbonCount", "worldSpace", "dieWithParticles", "sizeAffectsWidth",
                                  "sizeAffectsLifetime", "inheritParticleColor", "generateLightingData",
                                  "splitSubEmitterRibbons", "colorOverLifetime", "widthOverTrail", "colorOverTrail"}));
    ExpectReadBackByBothReaders(source,
                                [](const TrailModule& m)
                                {
                                    EXPECT_TRUE(m.enabled);
                                    EXPECT_EQ(m.ratio, 0.5f);
                                    EXPECT_EQ(m.minVertexDistance, 0.75f);
                                    EXPECT_EQ(m.textureMode, 2);
                                    EXPECT_EQ(m.ribbonCount, 3);
                                    EXPECT_FALSE(m.dieWithParticles);
                                    EXPECT_TRUE(m.sizeAffectsWidth);
                                    EXPECT_TRUE(m.generateLightingData);
                                    EXPECT_TRUE(m.widthOverTrail.IsOptimized());
                                    // Mode and worldSpace were left at their defaults in the
                                    // source, so the read changes neither and asks for no reset.
                                    EXPECT_FALSE(m.IsResetRequested());
                                });
}

// Each case puts one field out of range and names the value it must come back as. Mode and
// textureMode are clamped at both ends, to 0..1 and 0..3; the point lifetime is a fraction of the
// start lifetime, so it stops at 1.
TEST(TrailModule, EveryTransferClampsItsFields)
{
    struct Case
    {
        const char* name;
        void (*set)(TrailModule&);
        bool (*check)(const TrailModule&);
    };
    const Case cases[] = {
        {"mode 5", [](TrailModule& m) { m.mode = 5; }, [](const TrailModule& m) { return m.mode == 1; }},
        {"ribbon count 0", [](TrailModule& m) { m.ribbonCount = 0; },
         [](const TrailModule& m) { return m.ribbonCount == 1; }},
        {"texture mode -2", [](TrailModule& m) { m.textureMode = -2; },
         [](const TrailModule& m) { return m.textureMode == 0; }},
        {"ratio 3", [](TrailModule& m) { m.ratio = 3.0f; }, [](const TrailModule& m) { return m.ratio == 1.0f; }},
        {"lifetime 2", [](TrailModule& m) { m.lifetime.Reset(kMinMaxCurveConstant, 2.0f); },
         [](const TrailModule& m) { return m.lifetime.scalar == 1.0f; }},
        {"min vertex distance -1", [](TrailModule& m) { m.minVertexDistance = -1.0f; },
         [](const TrailModule& m) { return m.minVertexDistance == 0.0f; }},
        {"width -3", [](TrailModule& m) { m.widthOverTrail.Reset(kMinMaxCurveConstant, -3.0f); },
         [](const TrailModule& m) { return m.widthOverTrail.scalar == 0.0f; }},
    };
    for (const Case& c : cases)
        ExpectEveryTransferClamps<Owner>(c.name, c.set, c.check);
}

// Reading mode 5 into a module in mode 0 stores 1 and asks for a reset; into one already in mode
// 1 it asks for none. A change of worldSpace asks for one too.
TEST(TrailModule, ReadsThatChangeTheModeOrSpaceRequestAReset)
{
    struct Case
    {
        const char* name;
        // The value in the stream, which may be out of range; readerMode is what the reading
        // module holds before the read.
        int32_t storedMode;
        bool storedWorldSpace;
        int32_t readerMode;
        bool expected;
    };
    // The comparison behind a reset uses the mode after clamping. A stored 5 becomes 1, which
    // differs from a reader in mode 0 but equals a reader in mode 1, so only the first of these
    // two asks for a reset.
    const Case cases[] = {
        {"mode 5 into mode 0", 5, false, 0, true},
        {"mode 5 into mode 1", 5, false, 1, false},
        {"same mode", 0, false, 0, false},
        {"world space", 0, true, 0, true},
    };
    for (const Case& c : cases)
    {
        Owner source;
        source.module.mode = c.storedMode;
        source.module.worldSpace = c.storedWorldSpace;
        // The write clamps the held mode; the stream keeps the stored value.
        const InMemoryTransfer::Bytes bytes = InMemoryTransfer::WriteStream(source);
        const TypeTree tree = InMemoryTransfer::BuildTree(source);
        // Both read paths need a module of their own, since the first read would already have
        // changed the mode the second one has to start from.
        Owner binary, checked;
        binary.module.mode = c.readerMode;
        checked.module.mode = c.readerMode;
        InMemoryTransfer::ReadStream(bytes, binary);
        InMemoryTransfer::ReadChecked(tree, bytes, checked);
        EXPECT_EQ(binary.module.IsResetRequested(), c.expected) << c.name;
        EXPECT_EQ(checked.module.IsResetRequested(), c.expected) << c.name;
        EXPECT_EQ(binary.module.mode, std::min(c.storedMode, 1)) << c.name;
    }
}

// The first step records a point at x = 0 for each selected particle, and the second adds another
// only if the move is strictly longer than the minimum distance. An expected 1 therefore means
// that the second point was refused, and 0 that the ratio kept the particle from recording at all.
TEST(TrailModule, PointsAreRecordedPastTheMinimumDistance)
{
    struct Case
    {
        const char* name;
        float ratio;
        float minVertexDistance;
        float move;
        uint64_t expected;
    };
    // 0.25 is exact in binary, so that case really compares equal values, and 0.2500001 lies just
    // a few float steps above it. With a minimum of 0 the strict comparison still refuses a
    // particle that has not moved.
    const Case cases[] = {
        {"ratio 0", 0.0f, 0.2f, 1.0f, 0},
        {"ratio 1", 1.0f, 0.2f, 1.0f, 2},
        {"exactly the distance", 1.0f, 0.25f, 0.25f, 1},
        {"farther", 1.0f, 0.25f, 0.2500001f, 2},
        {"distance 0, unmoved", 1.0f, 0.0f, 0.0f, 1},
        {"distance 0, moved a little", 1.0f, 0.0f, 1e-6f, 2},
    };
    for (const Case& c : cases)
    {
        TrailPass pass(6);
        pass.module.ratio = c.ratio;
        pass.module.minVertexDistance = c.minVertexDistance;
        pass.Step(0.01f);
        for (size_t i = 0; i < 6; ++i)
            pass.MoveX(i, c.move);
        pass.Step(0.01f);
        for (size_t i = 0; i < 6; ++i)
            EXPECT_EQ(pass.Count(i), c.expected) << c.name << " " << i;
    }
}

// The choice is a fixed draw from the particle's seed and the ratio salt, so the test can repeat
// it and predict each particle. Changing the salt or the comparison changes which particles of
// existing effects have trails.
TEST(TrailModule, RatioSelectsParticlesByTheirSeed)
{
    TrailPass pass(40);
    pass.module.ratio = 0.5f;
    pass.Step(0.01f);
    size_t recording = 0;
    for (size_t i = 0; i < 40; ++i)
    {
        const bool expected = ParticleRandom01(pass.store.randomSeed[i], TrailModule::kRatioSalt) <= 0.5f;
        EXPECT_EQ(pass.Count(i), expected ? 1u : 0u) << i;
        recording += expected ? 1 : 0;
    }
    // Loose bounds around the expected 20 of 40. They make sure that the seeds produce both
    // outcomes, as the loop above would also pass if all particles fell on one side.
    EXPECT_GT(recording, 5u);
    EXPECT_LT(recording, 35u);
}

// A fifth point doubles the ring of every particle, each keeping its points in order.
TEST(TrailModule, FifthPointDoublesEveryRing)
{
    TrailPass pass(3);
    // With distance 0 each move records a point and standing still records none, so the moves
    // below decide the counts: five points for particle 0, two for particle 1 and only the first
    // for particle 2.
    pass.module.minVertexDistance = 0.0f;
    ASSERT_EQ(pass.store.trailRings.GetRingSize(), 4u);
    for (int step = 1; step <= 5; ++step)
    {
        pass.MoveX(0, static_cast<float>(step));
        if (step <= 2)
            pass.MoveX(1, static_cast<float>(-step));
        pass.Step(0.01f);
    }
    // The ring size is shared by all rows, so the fifth point of particle 0 alone takes it from 4
    // to 8. The rows of the other particles are laid out anew as well, which is why particle 1's
    // points are checked too.
    EXPECT_EQ(pass.store.trailRings.GetRingSize(), 8u);
    std::vector<float> xs;
    for (const auto& point : pass.Points(0))
        xs.push_back(point.first);
    EXPECT_EQ(xs, (std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f, 5.0f}));
    std::vector<float> other;
    for (const auto& point : pass.Points(1))
        other.push_back(point.first);
    EXPECT_EQ(other, (std::vector<float>{-1.0f, -2.0f}));
    EXPECT_EQ(pass.Count(2), 1u);
}

// T = lifetime × start lifetime; a point goes only once the clock is past its stamp + T.
TEST(TrailModule, PointsExpireStrictlyAfterTheirLifetime)
{
    struct Case
    {
        const char* name;
        float lifetime;
        float inverseStartLifetime;
        bool sizeAffectsLifetime;
        float size;
        // The clock after the point stamped at 0.25 and the expected count.
        float clock;
        uint64_t expected;
    };
    // T is lifetime / inverseStartLifetime, times the size where sizeAffectsLifetime is set. In
    // the first case T = 1 / 2 = 0.5, so the point stamped 0.25 survives a clock of 0.75 and is
    // gone at 0.8. With size 2, T = 0.5 × 1 × 2 = 1, so the limit is 1.25, between 1.2 and 1.3. An
    // inverse lifetime of 0 means no end, and the point stays even at 1000.
    const Case cases[] = {
        {"at stamp + T", 1.0f, 2.0f, false, 1.0f, 0.75f, 1},
        {"past stamp + T", 1.0f, 2.0f, false, 1.0f, 0.8f, 0},
        {"half lifetime", 0.5f, 1.0f, false, 1.0f, 0.75f, 1},
        {"half lifetime, past", 0.5f, 1.0f, false, 1.0f, 0.8f, 0},
        {"size 2", 0.5f, 1.0f, true, 2.0f, 1.2f, 1},
        {"size 2, past", 0.5f, 1.0f, true, 2.0f, 1.3f, 0},
        {"endless particle", 1.0f, 0.0f, false, 1.0f, 1000.0f, 1},
    };
    for (const Case& c : cases)
    {
        TrailPass pass(1);
        pass.module.lifetime.Reset(kMinMaxCurveConstant, c.lifetime);
        pass.module.sizeAffectsLifetime = c.sizeAffectsLifetime;
        pass.store.size[0][0] = c.size;
        pass.store.inverseStartLifetime[0] = c.inverseStartLifetime;
        pass.module.ratio = 1.0f;
        // Brings the clock to 0.25 and stamps the one point with it.
        pass.Step(0.25f);
        ASSERT_EQ(pass.Count(0), 1u) << c.name;
        // A particle at the end of its life records no new point.
        pass.store.agePercent[0] = 100.0f;
        // Takes the clock from 0.25 to the case's value in a single step. As nothing new is
        // recorded, the count afterwards tells only whether the first point has expired.
        pass.Step(c.clock - 0.25f);
        EXPECT_EQ(pass.module.GetTrailClock(), c.clock) << c.name;
        EXPECT_EQ(pass.Count(0), c.expected) << c.name;
    }
}

// With worldSpace set in a local system, points are stored after the simulation matrix: x = 1
// shifted by 10 gives 11.
TEST(TrailModule, WorldSpacePointsOfALocalSystemAndResetRequests)
{
    TrailPass pass(2);
    pass.settings.moveWithTransform = kParticleSimulationSpaceLocal;
    pass.state.simulationToWorld.SetIdentity();
    pass.state.simulationToWorld.SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    pass.module.worldSpace = true;
    pass.MoveX(0, 1.0f);
    pass.Step(0.1f);
    EXPECT_EQ(pass.Points(0).front().first, 11.0f);
    EXPECT_EQ(pass.Points(0).front().second, 0.1f);

    // A read that changes the space empties every trail at the next update; the clock goes on.
    Owner stored;
    // The default module has worldSpace false while the pass holds true, so this read changes the
    // space and requests the reset.
    InMemoryTransfer::ReadStream(InMemoryTransfer::WriteStream(stored), pass.owner);
    EXPECT_TRUE(pass.module.IsResetRequested());
    pass.MoveX(0, 2.0f);
    pass.Step(0.1f);
    EXPECT_FALSE(pass.module.IsResetRequested());
    // The reset and the new recording happen in the same step, so one point is left rather than
    // none. It is in local space now, x = 2 without the shift, and its stamp 0.2 shows that the
    // clock was not set back.
    EXPECT_EQ(pass.Points(0), (std::vector<std::pair<float, float>>{{2.0f, 0.2f}}));
    // The head is the slot of the newest point; an emptied ring starts again at slot 0.
    EXPECT_EQ(pass.store.trailRings.head[0], 0u);
}

// Through the system: with dieWithParticles false, particles past their lifetime stay at rest
// where they were at the end of their life until their points have expired, their trails'
// vertices counted; with it true they go at once.
TEST(TrailModule, ParticlesOutliveTheirLifetimeWhileTheirTrailLasts)
{
    for (bool die : {true, false})
    {
        ParticleSystemObject object;
        ParticleSystem& system = object.system;
        ParticleSystemModules& modules = system.GetModules();
        modules.initialModule.startLifetime.Reset(kMinMaxCurveConstant, 0.1f);
        modules.initialModule.startSpeed.Reset(kMinMaxCurveConstant, 5.0f);
        // No continuous emission: the single burst of four particles is the only source. Looping
        // is off and the system lasts 5 s, so no second burst can disturb the counts.
        modules.emissionModule.rateOverTime.Reset(kMinMaxCurveConstant, 0.0f);
        modules.emissionModule.m_BurstCount = 1;
        modules.emissionModule.m_Bursts[0].countCurve.Reset(kMinMaxCurveConstant, 4.0f);
        system.GetMainSettings().looping = false;
        system.GetMainSettings().lengthInSec = 5.0f;
        modules.trailModule.enabled = true;
        modules.trailModule.minVertexDistance = 0.0f;
        modules.trailModule.dieWithParticles = die;
        system.Play(true);
        // Eight steps make 0.16 s, past the start lifetime of 0.1 s but before the last recorded
        // points have expired.
        StepPlaying(system, 8, 0.02f);
        const ParticleStore& store = system.GetParticles();
        ASSERT_TRUE(store.hasTrails);
        if (die)
        {
            EXPECT_EQ(store.GetParticleCount(), 0u);
            continue;
        }
        ASSERT_EQ(store.GetParticleCount(), 4u);
        for (size_t i = 0; i < 4; ++i)
        {
            // An age over 100 shows that the particle has outlived its lifetime and is held only
            // for its trail.
            EXPECT_GT(store.agePercent[i], 100.0f);
            EXPECT_EQ(store.velocity[0][i], 0.0f);
            EXPECT_EQ(store.velocity[1][i], 0.0f);
            EXPECT_EQ(store.velocity[2][i], 0.0f);
            EXPECT_GT(store.trailRings.count[i], 0u);
            // Stopped before the step of its death moved it: where its newest point was recorded.
            const Vector4f& newest = store.trailRings.Row(i)[store.trailRings.head[i]];
            EXPECT_EQ(store.position[0][i], newest.x);
            EXPECT_EQ(store.position[1][i], newest.y);
            EXPECT_EQ(store.position[2][i], newest.z);
        }
        // The step leaves the vertices the renderer reserves: 2n + 4 for a trail of n points.
        uint64_t vertices = 0;
        // A trail of 5 points, for example, counts 2 × 5 + 4 = 14 vertices.
        for (size_t i = 0; i < 4; ++i)
            vertices += 2 * store.trailRings.count[i] + 4;
        EXPECT_EQ(store.trailVertexCount, vertices);
        // Points live one start lifetime: all gone 0.1 s after the last one.
        StepPlaying(system, 8, 0.02f);
        EXPECT_EQ(store.GetParticleCount(), 0u);
        EXPECT_EQ(store.trailVertexCount, 0u);
    }
}

// Once the module leaves per-particle trails, each step empties the rings it recorded.
TEST(TrailModule, StepsOutOfParticleModeEmptyTheRecordedTrails)
{
    // Disabling the module and switching it to ribbons must have the same effect on the rings.
    for (bool disable : {true, false})
    {
        ParticleSystemObject object;
        ParticleSystem& system = object.system;
        ParticleSystemModules& modules = system.GetModules();
        modules.emissionModule.rateOverTime.Reset(kMinMaxCurveConstant, 200.0f);
        modules.trailModule.enabled = true;
        modules.trailModule.minVertexDistance = 0.0f;
        system.Play(true);
        StepPlaying(system, 4, 0.02f);
        const ParticleStore& store = system.GetParticles();
        ASSERT_GT(store.GetParticleCount(), 0u);
        ASSERT_GT(store.trailRings.count[0], 0u);
        if (disable)
            modules.trailModule.enabled = false;
        else
            modules.trailModule.mode = TrailModule::kTrailModeRibbon;
        StepPlaying(system, 1, 0.02f);
        // Goes over the rows of the rings rather than the particle count, so that no row keeps
        // points, whatever particles are alive after the step.
        for (size_t i = 0; i < store.trailRings.GetRows(); ++i)
            EXPECT_EQ(store.trailRings.count[i], 0u) << disable << " " << i;
    }
}

// The order of the paths is the table's index order, which the numbers in the cases below rely on:
// 0 to 8 are the plain fields and the lifetime scalars, 9 to 16 colorOverLifetime, 17 and 18
// widthOverTrail, and 19 to 26 colorOverTrail.
TEST(TrailModulePropertyBindings, PathsReadAndWriteTheirFields)
{
    ParticleSystemObject object;
    TrailModule& m = object.system.GetModules().trailModule;
    TrailModulePropertyBindings table;
    std::vector<std::string> paths = {"TrailModule.enabled",
                                      "TrailModule.ratio",
                                      "TrailModule.lifetime.scalar",
                                      "TrailModule.lifetime.minScalar",
                                      "TrailModule.minVertexDistance",
                                      "TrailModule.dieWithParticles",
                                      "TrailModule.sizeAffectsWidth",
                                      "TrailModule.sizeAffectsLifetime",
                                      "TrailModule.inheritParticleColor"};
    const auto colors = [&](const char* field)
    {
        for (const char* which : {"minColor", "maxColor"})
            for (const char* channel : {"r", "g", "b", "a"})
                paths.push_back(std::string("TrailModule.") + field + "." + which + "." + channel);
    };
    colors("colorOverLifetime");
    paths.push_back("TrailModule.widthOverTrail.scalar");
    paths.push_back("TrailModule.widthOverTrail.minScalar");
    colors("colorOverTrail");
    // The pointers are taken only once paths is complete, because a later push_back could move the
    // strings and leave them dangling.
    std::vector<const char*> cPaths;
    for (const std::string& p : paths)
        cPaths.push_back(p.c_str());
    // The listed indices are the fields held as bool.
    ExpectTableEntries(table, cPaths, {0, 5, 6, 7, 8});

    struct Case
    {
        int32_t index;
        float value;
        float read;
    };
    // Writes obey the same ranges as the transfer: ratio 2 reads back as 1 and width -2 as 0,
    // while color channels such as 12 and 26 stay unclamped. For a bool, 0.0005 counts as false
    // and -0.5 as true. Index 27 is one past the last entry; writing it has no effect and reading
    // it gives 0.
    const Case cases[] = {
        {1, 2.0f, 1.0f},    {4, -1.0f, 0.0f}, {2, 3.0f, 1.0f},  {3, -0.5f, 0.0f},   {17, -2.0f, 0.0f}, {18, 7.0f, 7.0f},
        {5, 0.0005f, 0.0f}, {7, -0.5f, 1.0f}, {12, 1.5f, 1.5f}, {26, -3.0f, -3.0f}, {27, 9.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        table.SetFloatValue(object.system, c.index, c.value);
        EXPECT_EQ(table.GetFloatValue(object.system, c.index), c.read) << c.index;
    }
    EXPECT_EQ(m.colorOverLifetime.minColor.a, 1.5f);
    EXPECT_EQ(m.colorOverTrail.maxColor.a, -3.0f);
    EXPECT_FALSE(m.dieWithParticles);
    // A scalar write to a curve rescales its fast form.
    m.widthOverTrail.Reset(kMinMaxCurveCurve, 1.0f);
    // Index 17 is the curve's scalar. The polynomial has the scalar multiplied in, so raising it
    // from 1 to 4 must bring the value at time 1 to 4 as well; otherwise evaluation would go on
    // with the old width.
    table.SetFloatValue(object.system, 17, 4.0f);
    EXPECT_FLOAT_EQ(m.widthOverTrail.GetMaxCurve()->polynomial.Evaluate(1.0f), 4.0f);
}
} // namespace

} // namespace TrailModuleTests
