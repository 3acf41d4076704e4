/*
 * Checks how an emission module is stored, clamped, converted from older layouts, evaluated and
 * animated. The transfer tests write an owner struct to bytes and read it back, through the plain
 * stream reader and the type-tree checked reader where both apply; conversions need the checked
 * one, as only it knows the stored version. The emission tests call EmitOverTime and
 * EmitOverDistance on a ParticleEmissionState seeded by SeededState, so two states from one seed
 * can be compared to count random draws. The last test writes animated values by table index and
 * reads them back. Expected values are worked out by hand from the rules in the module's header.
 */
#include "Modules/ParticleSystem/Modules/EmissionModule.h"

#include "Modules/ParticleSystem/Modules/ParticleModuleTestSupport.h"
#include "Modules/ParticleSystem/ParticlePlaybackState.h"

#include "Modules/ParticleSystem/ParticleModuleTransferTestSupport.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace EmissionModuleTests
{

using InMemoryTransfer::Bytes;

namespace
{
const MemLabelId kLabel(kMemParticles);

// The module followed by a sentinel, to show that a read ends where the module's data ends.
struct Owner
{
    EmissionModule module{kLabel};
    int32_t after = 0;
    static const char* GetTypeString() { return "ParticleSystem"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("EmissionModule", module);
        transfer.Transfer("after", after);
    }
};

// Fills one slot with a constant count and raw values: nothing is clamped here, so tests can plant
// negative or NaN fields. m_BurstCount is left alone, so a slot at or past the count is neither
// stored nor fired until the caller raises it. slot is not checked and must lie in 0 to 7.
void SetBurst(EmissionModule& m, int slot, float time, float count, int32_t cycles, float interval)
{
    ParticleSystemEmissionBurst& burst = m.m_Bursts[slot];
    burst.time = time;
    burst.countCurve.Reset(kMinMaxCurveConstant, count);
    burst.cycleCount = cycles;
    burst.repeatInterval = interval;
}

TEST(EmissionModule, StoredLayout)
{
    // A default module has no bursts, yet the tree must still describe a burst: when a tree is
    // built, TransferBursts passes m_Bursts[0] once whatever the count is.
    Owner owner;
    const TypeTree tree = InMemoryTransfer::BuildTree(owner);
    // The module is the first child of the root because Owner::Transfer hands it over before the
    // sentinel.
    const TypeTreeIterator module = tree.Root().Children();
    EXPECT_EQ(module.GetNode().m_Version, 4);
    const std::string described = InMemoryTransfer::DescribeTypeTree(module);
    // The spaces after each line break are the depth in the tree: one for the module's own fields,
    // three for an array element, four for a field of a burst. A field that moved to another level
    // would fail as surely as one that was renamed.
    for (const char* line : {"\n enabled:bool:1", "\n rateOverTime:MinMaxCurve", "\n rateOverDistance:MinMaxCurve",
                             "\n m_BurstCount:int:4", "\n m_Bursts:vector", "\n  Array:Array",
                             "\n   data:ParticleSystemEmissionBurst", "\n    time:float:4",
                             "\n    countCurve:MinMaxCurve", "\n    cycleCount:int:4", "\n    repeatInterval:float:4"})
        EXPECT_NE(described.find(line), std::string::npos) << line << "\n" << described;
    const size_t burst = described.find("data:ParticleSystemEmissionBurst");
    ASSERT_NE(burst, std::string::npos);
    // Cuts out the single line of the burst element, so that the version suffix checked next is
    // the burst's own 2 and not the module's 4.
    const std::string burstLine = described.substr(burst, described.find('\n', burst) - burst);
    EXPECT_EQ(burstLine.substr(burstLine.size() - 3), ":v2") << burstLine;
}

TEST(EmissionModule, RatesAndActiveBurstsReadBackInBothReaders)
{
    Owner source;
    EmissionModule& m = source.module;
    m.enabled = false;
    m.rateOverTime.Reset(kMinMaxCurveTwoConstants, 20.0f);
    m.rateOverTime.minScalar = 5.0f;
    m.rateOverDistance.Reset(kMinMaxCurveCurve, 3.0f);
    m.m_BurstCount = 3;
    SetBurst(m, 0, 0.0f, 50.0f, 1, 0.01f);
    SetBurst(m, 1, 0.5f, 7.0f, 3, 0.2f);
    SetBurst(m, 2, 1.5f, 2.0f, 0, 0.25f);
    // SetBurst gives constant counts only, so the mode is replaced afterwards. The fractions 2.7
    // and 5.9 must come back whole: counts are truncated when a burst is evaluated, not when it is
    // stored.
    m.m_Bursts[2].countCurve.Reset(kMinMaxCurveTwoConstants, 5.9f);
    m.m_Bursts[2].countCurve.minScalar = 2.7f;
    // Past the count: not stored.
    SetBurst(m, 3, 4.0f, 99.0f, 9, 1.0f);
    source.after = 0x5A5A;
    const Bytes bytes = InMemoryTransfer::WriteStream(source);
    const TypeTree tree = InMemoryTransfer::BuildTree(source);

    Owner binary, checked;
    // Slot 3 gets a count of 1 in both readers, while the source holds 99 there. A writer that
    // stored slots past the count, or a reader that reset them, would change the 1.
    SetBurst(binary.module, 3, 0.0f, 1.0f, 1, 0.01f);
    SetBurst(checked.module, 3, 0.0f, 1.0f, 1, 0.01f);
    InMemoryTransfer::ReadStream(bytes, binary);
    InMemoryTransfer::ReadChecked(tree, bytes, checked);
    for (const Owner* read : {&binary, &checked})
    {
        const EmissionModule& r = read->module;
        EXPECT_FALSE(r.enabled);
        EXPECT_EQ(r.rateOverTime.GetMode(), kMinMaxCurveTwoConstants);
        EXPECT_EQ(r.rateOverTime.minScalar, 5.0f);
        EXPECT_EQ(r.rateOverTime.scalar, 20.0f);
        EXPECT_EQ(r.rateOverDistance.GetMode(), kMinMaxCurveCurve);
        // The curve rises in a straight line, so halfway it gives half its scalar: 3 * 0.5 = 1.5.
        // This shows that the keys came back as well as the scalar.
        EXPECT_FLOAT_EQ(r.rateOverDistance.Evaluate(0.5f, 0.0f), 1.5f);
        ASSERT_EQ(r.m_BurstCount, 3);
        EXPECT_EQ(r.m_Bursts[1].time, 0.5f);
        EXPECT_EQ(r.m_Bursts[1].countCurve.scalar, 7.0f);
        EXPECT_EQ(r.m_Bursts[1].cycleCount, 3);
        EXPECT_EQ(r.m_Bursts[1].repeatInterval, 0.2f);
        EXPECT_EQ(r.m_Bursts[2].cycleCount, 0);
        EXPECT_EQ(r.m_Bursts[2].countCurve.minScalar, 2.7f);
        EXPECT_EQ(r.m_Bursts[2].countCurve.scalar, 5.9f);
        // The slot past the stored count keeps what it had.
        EXPECT_EQ(r.m_Bursts[3].countCurve.scalar, 1.0f);
        EXPECT_EQ(read->after, 0x5A5A);
    }
}

// Each case plants bad values with set, and check tells whether they were brought into range. The
// lambdas capture nothing, so they convert to the plain function pointers of Case; kNaN can be
// used inside them because it is a constexpr.
TEST(EmissionModule, TransfersClampEveryField)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        void (*set)(EmissionModule&);
        bool (*check)(const EmissionModule&);
    };
    const Case cases[] = {
        {"negative rate", [](EmissionModule& m) { m.rateOverTime.Reset(kMinMaxCurveTwoConstants, -3.0f); },
         [](const EmissionModule& m) { return m.rateOverTime.scalar == 0.0f && m.rateOverTime.minScalar == 0.0f; }},
        {"rate curve", [](EmissionModule& m) { m.rateOverTime.Reset(kMinMaxCurveCurve, -2.0f); },
         [](const EmissionModule& m)
         { return m.rateOverTime.IsOptimized() && m.rateOverTime.Evaluate(1.0f, 0.0f) == 0.0f; }},
        {"distance NaN", [](EmissionModule& m) { m.rateOverDistance.scalar = kNaN; },
         [](const EmissionModule& m) { return m.rateOverDistance.scalar == 0.0f; }},
        {"12 bursts", [](EmissionModule& m) { m.m_BurstCount = 12; },
         [](const EmissionModule& m) { return m.m_BurstCount == 8; }},
        {"-3 bursts", [](EmissionModule& m) { m.m_BurstCount = -3; },
         [](const EmissionModule& m) { return m.m_BurstCount == 0; }},
        {"burst fields",
         [](EmissionModule& m)
         {
             // The count has to be 1, as a burst's fields are clamped by its own Transfer, which
             // runs only for the stored slots. The interval of 0 becomes 0.0001, the limit of the
             // transfer; the larger limit of 0.01 belongs to CheckConsistency.
             m.m_BurstCount = 1;
             SetBurst(m, 0, -1.0f, -30.0f, -2, 0.0f);
         },
         [](const EmissionModule& m)
         {
             const ParticleSystemEmissionBurst& b = m.m_Bursts[0];
             return b.time == 0.0f && b.countCurve.scalar == 0.0f && b.cycleCount == 0 && b.repeatInterval == 0.0001f;
         }},
    };
    for (const Case& c : cases)
    {
        ExpectEveryTransferClamps<Owner>(c.name, c.set, c.check);
    }
}

// A list of more entries than the module has slots: the first eight are kept, the rest are read
// past, and what follows the module is intact.
struct LongListOwner
{
    // Number of entries to write, set by the test before any transfer. It may be at most 12: eight
    // come from the module's slots and four from extra, which is indexed with i - 8.
    int32_t stored;
    EmissionModule module{kLabel};
    ParticleSystemEmissionBurst extra[4] = {ParticleSystemEmissionBurst(kLabel), ParticleSystemEmissionBurst(kLabel),
                                            ParticleSystemEmissionBurst(kLabel), ParticleSystemEmissionBurst(kLabel)};
    int32_t after = 0x1234;
    static const char* GetTypeString() { return "ParticleSystem"; }
    struct Stored
    {
        // Stands in for the module during the write, because EmissionModule clamps its count to 8
        // and could not produce a longer list itself. It holds only a reference and lives for one
        // Transfer call.
        LongListOwner& o;
        static const char* GetTypeString() { return "EmissionModule"; }
        template <typename T> void Transfer(T& transfer)
        {
            // The order of fields and the Align calls have to mirror EmissionModule::Transfer. The
            // stream reader is given no tree, so it takes the bytes by position, and a missing pad
            // would shift what follows.
            transfer.SetVersion(4);
            transfer.Transfer("enabled", o.module.enabled);
            transfer.Align();
            transfer.Transfer("rateOverTime", o.module.rateOverTime);
            transfer.Transfer("rateOverDistance", o.module.rateOverDistance);
            // One count serves both m_BurstCount and the array length. On reading, the module
            // clamps the first from 12 to 8 but still loops over all 12 array entries, which is
            // what keeps the stream position right.
            int32_t count = o.stored;
            transfer.Transfer("m_BurstCount", count);
            transfer.Align();
            transfer.BeginArray("m_Bursts", "vector", count, 0, 4);
            for (int32_t i = 0; i < count; ++i)
                transfer.Transfer("data", i < 8 ? o.module.m_Bursts[i] : o.extra[i - 8]);
            transfer.EndArray();
            transfer.Align();
        }
    };
    template <typename T> void Transfer(T& transfer)
    {
        Stored stored{*this};
        transfer.Transfer("EmissionModule", stored);
        transfer.Transfer("after", after);
    }
};

TEST(EmissionModule, ReadsKeepTheFirstEightOfALongerList)
{
    LongListOwner source;
    source.stored = 12;
    // Counts 1 to 8 differ from slot to slot, so entries that were shifted or swapped would show.
    for (int i = 0; i < 8; ++i)
        SetBurst(source.module, i, 0.1f * static_cast<float>(i), static_cast<float>(i + 1), 1, 0.01f);
    // A count of 500 marks the four surplus entries: if one of them were read into a slot instead
    // of the skipped burst, the comparison below would find it.
    for (ParticleSystemEmissionBurst& extra : source.extra)
        extra.countCurve.Reset(kMinMaxCurveConstant, 500.0f);
    const Bytes bytes = InMemoryTransfer::WriteStream(source);
    const TypeTree tree = InMemoryTransfer::BuildTree(source);
    Owner binary, checked;
    InMemoryTransfer::ReadStream(bytes, binary);
    InMemoryTransfer::ReadChecked(tree, bytes, checked);
    for (const Owner* read : {&binary, &checked})
    {
        EXPECT_EQ(read->module.m_BurstCount, 8);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(read->module.m_Bursts[i].countCurve.scalar, static_cast<float>(i + 1)) << i;
        // The sentinel is right only if entries 8 to 11 were consumed in full; stopping after the
        // eighth would read burst data here.
        EXPECT_EQ(read->after, 0x1234);
    }
}

// The layouts before version 4, as their writers stored them.
struct OldEmission
{
    // Chosen per case and passed to SetVersion. The members are in the order that the brace
    // initialisers of the cases rely on.
    int version;
    int32_t type;
    float rate;
    int32_t counts[4];
    int32_t maxCounts[4];
    float times[4];
    static const char* GetTypeString() { return "EmissionModule"; }
    template <typename T> void Transfer(T& transfer)
    {
        static const char* const kCounts[] = {"cnt0", "cnt1", "cnt2", "cnt3"};
        static const char* const kMaxCounts[] = {"cntmax0", "cntmax1", "cntmax2", "cntmax3"};
        static const char* const kTimes[] = {"time0", "time1", "time2", "time3"};
        transfer.SetVersion(version);
        bool enabled = true;
        transfer.Transfer("enabled", enabled);
        transfer.Align();
        transfer.Transfer("m_Type", type);
        MinMaxCurve stored(kLabel);
        stored.Reset(kMinMaxCurveConstant, rate);
        transfer.Transfer("rate", stored);
        for (int i = 0; i < 4; ++i)
        {
            transfer.Transfer(kCounts[i], counts[i]);
            // Version 1 had a single count per burst and no maximum. Leaving the field out, rather
            // than writing a 0, lets the conversion show that it takes the one count as both ends.
            if (version >= 2)
                transfer.Transfer(kMaxCounts[i], maxCounts[i]);
            transfer.Transfer(kTimes[i], times[i]);
        }
    }
};
struct OldOwner
{
    OldEmission module;
    static const char* GetTypeString() { return "ParticleSystem"; }
    template <typename T> void Transfer(T& transfer) { transfer.Transfer("EmissionModule", module); }
};

// Runs the three steps of the version 4 conversion: one rate goes to time or to distance by
// m_Type, the other rate becomes 0, and four separate count and time fields become burst slots.
// Only the checked reader is used, since the conversion is compiled for it alone.
TEST(EmissionModule, OlderLayoutsConvert)
{
    struct Case
    {
        const char* name;
        OldEmission stored;
        float time, distance;
        // Slot 1's count curve.
        uint16_t mode;
        float minCount, maxCount;
    };
    // Slot 1 carries the differences. Counts 4 and 9 become two constants, while 4 and 4, or a
    // lone 4 in version 1, become a constant of 4. Its time of -1 in the first case must come out
    // as 0, so converted values are clamped too.
    const Case cases[] = {
        {"v2 over time",
         {2, 0, 12.0f, {5, 4, 0, 0}, {5, 9, 0, 0}, {0.5f, -1.0f, 0, 0}},
         12.0f,
         0.0f,
         kMinMaxCurveTwoConstants,
         4.0f,
         9.0f},
        {"v2 over distance",
         {2, 1, 12.0f, {5, 4, 0, 0}, {5, 4, 0, 0}, {0.5f, 2.0f, 0, 0}},
         0.0f,
         12.0f,
         kMinMaxCurveConstant,
         4.0f,
         4.0f},
        {"v1 single counts",
         {1, 0, 3.0f, {5, 4, 0, 0}, {}, {0.5f, 2.0f, 0, 0}},
         3.0f,
         0.0f,
         kMinMaxCurveConstant,
         4.0f,
         4.0f},
    };
    for (const Case& c : cases)
    {
        OldOwner old{c.stored};
        const Bytes bytes = InMemoryTransfer::WriteStream(old);
        Owner read;
        // The old layout written here has no m_BurstCount, so the 2 set beforehand survives the
        // read when the rate is over time. With a rate over distance the conversion sets it to 0,
        // though the slots are still filled.
        read.module.m_BurstCount = 2;
        InMemoryTransfer::ReadChecked(InMemoryTransfer::BuildTree(old), bytes, read);
        const EmissionModule& m = read.module;
        EXPECT_EQ(m.rateOverTime.scalar, c.time) << c.name;
        EXPECT_EQ(m.rateOverDistance.scalar, c.distance) << c.name;
        EXPECT_EQ(m.m_BurstCount, c.stored.type != 0 ? 0 : 2) << c.name;
        EXPECT_EQ(m.m_Bursts[0].countCurve.GetMode(), kMinMaxCurveConstant) << c.name;
        EXPECT_EQ(m.m_Bursts[0].countCurve.scalar, 5.0f) << c.name;
        EXPECT_EQ(m.m_Bursts[0].time, 0.5f) << c.name;
        EXPECT_EQ(m.m_Bursts[1].countCurve.GetMode(), c.mode) << c.name;
        EXPECT_EQ(m.m_Bursts[1].countCurve.minScalar, c.minCount) << c.name;
        EXPECT_EQ(m.m_Bursts[1].countCurve.scalar, c.maxCount) << c.name;
        EXPECT_EQ(m.m_Bursts[1].time, c.stored.times[1] < 0.0f ? 0.0f : c.stored.times[1]) << c.name;
    }
}

// A burst of version 1 held a count pair instead of its curve.
struct OldBurst
{
    uint32_t minCount, maxCount;
    static const char* GetTypeString() { return "ParticleSystemEmissionBurst"; }
    template <typename T> void Transfer(T& transfer)
    {
        float time = 0.25f;
        transfer.Transfer("time", time);
        transfer.Transfer("minCount", minCount);
        transfer.Transfer("maxCount", maxCount);
    }
};
struct OldBurstOwner
{
    OldBurst burst;
    static const char* GetTypeString() { return "ParticleSystem"; }
    template <typename T> void Transfer(T& transfer) { transfer.Transfer("burst", burst); }
};
// Reads what OldBurstOwner wrote: both use the field name burst and the same type strings, so the
// checked reader can pair old data with the present type.
struct BurstOwner
{
    ParticleSystemEmissionBurst burst{kLabel};
    static const char* GetTypeString() { return "ParticleSystem"; }
    template <typename T> void Transfer(T& transfer) { transfer.Transfer("burst", burst); }
};

TEST(EmissionModule, BurstCountPairsConvert)
{
    // Equal counts 4 and 4 give a constant of 4; 2 and 6 give two constants, with the minimum in
    // minScalar and the maximum in scalar. minScalar is set in both cases.
    for (const OldBurst& stored : {OldBurst{4, 4}, OldBurst{2, 6}})
    {
        OldBurstOwner old{stored};
        const Bytes bytes = InMemoryTransfer::WriteStream(old);
        BurstOwner read;
        InMemoryTransfer::ReadChecked(InMemoryTransfer::BuildTree(old), bytes, read);
        const MinMaxCurve& count = read.burst.countCurve;
        EXPECT_EQ(count.GetMode(),
                  stored.minCount == stored.maxCount ? kMinMaxCurveConstant : kMinMaxCurveTwoConstants);
        EXPECT_EQ(count.minScalar, static_cast<float>(stored.minCount));
        EXPECT_EQ(count.scalar, static_cast<float>(stored.maxCount));
        EXPECT_EQ(read.burst.time, 0.25f);
    }
}

TEST(EmissionModule, ConsistencyKeepsEverySlotWithinTheCycle)
{
    // m_BurstCount stays at 0 here, which shows that CheckConsistency also covers slots that are
    // not in use.
    EmissionModule m(kLabel);
    SetBurst(m, 0, 7.0f, 1.0f, 1, 0.001f);
    // NaN fails ordinary comparisons, so a plain test against the cycle length could let it
    // through; it has to end as 0. The interval of 0.5 is already in range and must stay.
    SetBurst(m, 7, std::numeric_limits<float>::quiet_NaN(), 1.0f, 1, 0.5f);
    m.CheckConsistency(5.0f);
    EXPECT_EQ(m.m_Bursts[0].time, 5.0f);
    EXPECT_EQ(m.m_Bursts[0].repeatInterval, 0.01f);
    EXPECT_EQ(m.m_Bursts[7].time, 0.0f);
    EXPECT_EQ(m.m_Bursts[7].repeatInterval, 0.5f);
}
// Builds a repeatable generator state: the same seed gives the same four words. The added 1 keeps
// seed 0 from producing four zeros; its words start 0, 1, 1812433254.
ParticleEmissionState SeededState(uint32_t seed)
{
    ParticleEmissionState state;
    state.random[0] = seed;
    for (int i = 1; i < 4; ++i)
        state.random[i] = state.random[i - 1] * 1812433253u + 1u;
    return state;
}

// For two states that began with one seed, equal words mean that both have drawn equally often.
// The remainder and interval are left out on purpose, as they may differ.
bool SameRandom(const ParticleEmissionState& a, const ParticleEmissionState& b)
{
    return std::equal(a.random, a.random + 4, b.random);
}

// The default rate of 10 per second gives 0.16 particles per step of 0.016 s. Six steps add up to
// 0.96, the seventh to 1.12: one particle is emitted and 0.12 is carried on. The interval is the
// inverse of one step's share, 1 / 0.16 = 6.25.
TEST(EmissionModule, RateOverTimeCarriesTheFractionFromStepToStep)
{
    EmissionModule m(kLabel);
    ParticleEmissionState state = SeededState(3);
    uint64_t rateCount = 0;
    int firstStep = -1;
    // Stops at the first step that emits, so rateCount and the state checked below are those of
    // that step.
    for (int step = 1; step <= 7 && firstStep < 0; ++step)
    {
        const float t0 = 0.016f * static_cast<float>(step - 1), t1 = 0.016f * static_cast<float>(step);
        if (m.EmitOverTime(state, rateCount, t0, t1, 5.0f) > 0)
            firstStep = step;
    }
    EXPECT_EQ(firstStep, 7);
    EXPECT_EQ(rateCount, 1u);
    EXPECT_NEAR(state.emissionRemainder, 0.12f, 1e-4f);
    EXPECT_NEAR(state.emissionInterval, 1.0f / 0.16f, 1e-3f);
}

// Which of a run of windows a burst fires in, and with what count.
TEST(EmissionModule, BurstsFireOncePerWindowAtTheirTimesAndRepeats)
{
    struct Case
    {
        const char* name;
        float time;
        int32_t cycles;
        float interval;
        std::vector<std::pair<float, float>> windows;
        std::vector<uint64_t> expected;
    };
    // A first firing counts from the window's start up to but not including its end, a repeat
    // after the start up to and including the end; so a repeat at 0.75 fires in 0.6 to 0.75 and
    // not again in 0.75 to 0.8. Points 0.1, 0.2 and 0.3 within 0.05 to 0.35 add the count once.
    // Before a wrap a burst at exactly 5, the cycle's end, still fires, but the repeat of the 4.0
    // burst at 5.0 does not.
    const Case cases[] = {
        {"three firings 0.2 apart",
         0.5f,
         3,
         0.2f,
         {{0.4f, 0.55f}, {0.55f, 0.65f}, {0.65f, 0.75f}, {0.75f, 0.85f}, {0.85f, 0.95f}, {0.95f, 1.5f}},
         {10, 0, 10, 0, 10, 0}},
        {"time at the window's end fires in the next", 0.5f, 1, 0.01f, {{0.25f, 0.5f}, {0.5f, 0.75f}}, {0, 10}},
        {"repeat point at the window's end fires",
         0.5f,
         3,
         0.25f,
         {{0.5f, 0.6f}, {0.6f, 0.75f}, {0.75f, 0.8f}},
         {10, 10, 0}},
        {"two repeat points in one window add once", 0.0f, 0, 0.1f, {{0.0f, 0.01f}, {0.05f, 0.35f}}, {10, 10}},
        {"without end", 0.0f, 0, 1.0f, {{0.0f, 0.5f}, {3.5f, 4.25f}}, {10, 10}},
        {"once per cycle", 0.0f, 1, 1.0f, {{0.0f, 0.5f}, {0.5f, 1.5f}, {3.5f, 4.25f}}, {10, 0, 0}},
        // Wraps: the part [0, newTime) with repeats, the part before the wrap without.
        {"wrap fires a burst at 0", 0.0f, 1, 0.01f, {{4.9f, 0.1f}}, {10}},
        {"wrap fires a burst at the cycle's end", 5.0f, 1, 0.01f, {{4.9f, 0.1f}}, {10}},
        {"wrap skips repeats before it", 4.0f, 0, 0.5f, {{4.9f, 0.1f}}, {0}},
    };
    for (const Case& c : cases)
    {
        EmissionModule m(kLabel);
        // With the default rate of 10 the rate's particles would mix with the burst's 10; at 0 the
        // total is the bursts alone.
        m.rateOverTime.Reset(kMinMaxCurveConstant, 0.0f);
        m.m_BurstCount = 1;
        SetBurst(m, 0, c.time, 10.0f, c.cycles, c.interval);
        ParticleEmissionState state = SeededState(1);
        for (size_t i = 0; i < c.windows.size(); ++i)
        {
            // Starts at 7 so that the check for 0 proves the call assigns the rate's share and
            // does not add to it.
            uint64_t rateCount = 7;
            const uint64_t count = m.EmitOverTime(state, rateCount, c.windows[i].first, c.windows[i].second, 5.0f);
            EXPECT_EQ(count, c.expected[i]) << c.name << " window " << i;
            EXPECT_EQ(rateCount, 0u) << c.name;
        }
    }
}

TEST(EmissionModule, BurstCountsAndDraws)
{
    struct Case
    {
        const char* name;
        uint16_t mode;
        float minCount, maxCount;
        uint64_t lo, hi;
        bool draws;
    };
    // Two constants are truncated, put in order and drawn with both ends included: 5.9 and 2.7
    // give 2 to 5. Equal constants still use up a draw although the result is fixed, and so does a
    // curve; only the single constant draws nothing. The curve gives 8 * 0.5 = 4.
    const Case cases[] = {
        {"constant truncated", kMinMaxCurveConstant, 7.9f, 7.9f, 7, 7, false},
        {"reversed constants", kMinMaxCurveTwoConstants, 5.9f, 2.7f, 2, 5, true},
        {"equal constants", kMinMaxCurveTwoConstants, 3.0f, 3.0f, 3, 3, true},
        {"curve", kMinMaxCurveCurve, 8.0f, 8.0f, 4, 4, true},
    };
    for (const Case& c : cases)
    {
        EmissionModule m(kLabel);
        m.rateOverTime.Reset(kMinMaxCurveConstant, 0.0f);
        m.m_BurstCount = 1;
        SetBurst(m, 0, 0.0f, 0.0f, 1, 0.01f);
        m.m_Bursts[0].countCurve.Reset(c.mode, c.maxCount);
        m.m_Bursts[0].countCurve.minScalar = c.minCount;
        // Indexed by the count itself, hence hi + 1 entries. The ASSERT checks on the range must
        // come before seen[count], or a count that is too large would write past the end.
        std::vector<bool> seen(c.hi + 1, false);
        for (uint32_t seed = 0; seed < 64; ++seed)
        {
            ParticleEmissionState state = SeededState(seed), untouched = SeededState(seed);
            uint64_t rateCount = 0;
            // The window ends at half the cycle, where the curve reads half its scalar.
            const uint64_t count = m.EmitOverTime(state, rateCount, 0.0f, 2.5f, 5.0f);
            ASSERT_GE(count, c.lo) << c.name;
            ASSERT_LE(count, c.hi) << c.name;
            seen[count] = true;
            // One draw for the rate, one more for a firing that draws.
            const ParticleEmissionState before = state;
            // The burst at time 0 with one cycle cannot fire between 4.0 and 4.5, so each of these
            // calls advances the generator by the rate's draw alone. That makes the loop a
            // counter: one call matches a firing without a draw, two match one with it.
            for (int draw = 0; draw < (c.draws ? 2 : 1); ++draw)
                m.EmitOverTime(untouched, rateCount, 4.0f, 4.5f, 5.0f);
            EXPECT_TRUE(SameRandom(before, untouched)) << c.name << " seed " << seed;
        }
        // 64 seeds are enough for each value of the range to appear, both ends included, which an
        // off-by-one in the range would break.
        for (uint64_t v = c.lo; v <= c.hi; ++v)
            EXPECT_TRUE(seen[v]) << c.name << " never gave " << v;
    }
}

// Counts and totals from values out of any sensible range saturate instead of overflowing the
// conversion to an integer, NaN giving none; two equal constants never take a modulus by 0.
TEST(EmissionModule, OutOfRangeCountsSaturate)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // The ceiling for a burst's count and for the rate's share. It is far below the limit of
    // uint64_t, so adding the two cannot overflow.
    constexpr uint64_t kMost = 1000000000000u;
    struct Case
    {
        const char* name;
        float rate;
        uint16_t mode;
        float minCount, maxCount;
        uint64_t lo, hi;
    };
    // Either the rate or the burst is 0 in each row, so the total shows one of them alone. NaN as
    // one of two constants counts as 0, giving 0 to 4. With 0 and 1e30 the result is held to
    // 4294967295, the largest 32-bit value, rather than to kMost.
    const Case cases[] = {
        {"NaN burst", 0.0f, kMinMaxCurveConstant, kNaN, kNaN, 0, 0},
        {"negative burst", 0.0f, kMinMaxCurveConstant, -5.0f, -5.0f, 0, 0},
        {"huge burst", 0.0f, kMinMaxCurveConstant, 1.0e30f, 1.0e30f, kMost, kMost},
        {"infinite burst", 0.0f, kMinMaxCurveConstant, kInf, kInf, kMost, kMost},
        {"NaN between", 0.0f, kMinMaxCurveTwoConstants, kNaN, 4.0f, 0, 4},
        {"zero between", 0.0f, kMinMaxCurveTwoConstants, 0.0f, 0.0f, 0, 0},
        {"huge between", 0.0f, kMinMaxCurveTwoConstants, 0.0f, 1.0e30f, 0, 4294967295u},
        {"infinite between", 0.0f, kMinMaxCurveTwoConstants, -kInf, kInf, 0, kMost},
        {"huge rate", 1.0e30f, kMinMaxCurveConstant, 0.0f, 0.0f, kMost, kMost},
        {"infinite rate", kInf, kMinMaxCurveConstant, 0.0f, 0.0f, kMost, kMost},
        {"NaN rate", kNaN, kMinMaxCurveConstant, 0.0f, 0.0f, 0, 0},
    };
    for (const Case& c : cases)
    {
        EmissionModule m(kLabel);
        m.rateOverTime.Reset(kMinMaxCurveConstant, c.rate);
        m.m_BurstCount = 1;
        SetBurst(m, 0, 0.0f, 0.0f, 1, 0.01f);
        m.m_Bursts[0].countCurve.Reset(c.mode, c.maxCount);
        m.m_Bursts[0].countCurve.minScalar = c.minCount;
        for (uint32_t seed = 0; seed < 8; ++seed)
        {
            ParticleEmissionState state = SeededState(seed);
            uint64_t rateCount = 0;
            const uint64_t count = m.EmitOverTime(state, rateCount, 0.0f, 1.0f, 5.0f);
            EXPECT_GE(count, c.lo) << c.name;
            EXPECT_LE(count, c.hi) << c.name;
            // The remainder is carried into the next step, so an infinity or NaN left here would
            // spoil later emission even after the rate became sensible again.
            EXPECT_TRUE(std::isfinite(state.emissionRemainder)) << c.name;
        }
    }
}

TEST(EmissionModule, ARateOfZeroEmitsNothingButBurstsStillFire)
{
    EmissionModule m(kLabel);
    // The scalar is 0 while minScalar is 5: a scalar of exactly 0 switches the rate off, whatever
    // the other constant says.
    m.rateOverTime.Reset(kMinMaxCurveTwoConstants, 0.0f);
    m.rateOverTime.minScalar = 5.0f;
    m.m_BurstCount = 1;
    SetBurst(m, 0, 0.1f, 4.0f, 1, 0.01f);
    ParticleEmissionState state = SeededState(9), expected = SeededState(9);
    uint64_t rateCount = 0;
    EXPECT_EQ(m.EmitOverTime(state, rateCount, 0.0f, 1.0f, 5.0f), 4u);
    EXPECT_EQ(rateCount, 0u);
    EXPECT_EQ(state.emissionRemainder, 0.0f);
    // The rate's draw still happens.
    EmissionModule quiet(kLabel);
    quiet.rateOverTime.Reset(kMinMaxCurveConstant, 0.0f);
    // A module with a constant rate of 0 and no bursts, run once from the same seed. Equal
    // generators show that both rates took the same draws and that the burst's constant count took
    // none.
    quiet.EmitOverTime(expected, rateCount, 0.0f, 1.0f, 5.0f);
    EXPECT_TRUE(SameRandom(state, expected));
}

TEST(EmissionModule, RateOverDistance)
{
    EmissionModule m(kLabel);
    // The carried half must survive the call at rate 0, then count towards the first call that has
    // a rate.
    ParticleEmissionState state = SeededState(5);
    state.emissionRemainder = 0.5f;
    const ParticleEmissionState before = state;
    // A rate of exactly 0 leaves the state and the generator alone.
    m.rateOverDistance.Reset(kMinMaxCurveConstant, 0.0f);
    EXPECT_EQ(m.EmitOverDistance(state, Vector3f(3.0f, 0.0f, 4.0f), 1.0f, 0.5f, 5.0f), 0u);
    EXPECT_EQ(state.emissionRemainder, 0.5f);
    EXPECT_TRUE(SameRandom(state, before));
    // 2 per unit over 5 units a second for 0.5 s: 5, plus the carried half.
    m.rateOverDistance.Reset(kMinMaxCurveConstant, 2.0f);
    EXPECT_EQ(m.EmitOverDistance(state, Vector3f(3.0f, 0.0f, 4.0f), 1.0f, 0.5f, 5.0f), 5u);
    // 5 + 0.5 = 5.5 gives five particles and leaves 0.5 again.
    EXPECT_FLOAT_EQ(state.emissionRemainder, 0.5f);
    // 1 / 5: the spacing comes from this step's share alone, without the carried half.
    EXPECT_FLOAT_EQ(state.emissionInterval, 0.2f);
    // The draw is taken even though a constant rate has no use for it.
    EXPECT_FALSE(SameRandom(state, before));
}
} // namespace

namespace
{
// Writes convert and clamp as the transfers do; integer fields saturate, NaN giving 0.
TEST(EmissionModulePropertyBindings, WritesClampAndSaturate)
{
    ParticleSystemObject object;
    EmissionModule& module = object.system.GetModules().emissionModule;
    EmissionModulePropertyBindings table;
    // The position in this list is the table index used by the writes below, so the order is part
    // of the test: 0 is enabled, 1 to 4 are the rates, 5 to 20 the burst counts as scalar and
    // minScalar in turn for each slot.
    std::vector<std::string> paths = {"EmissionModule.enabled", "EmissionModule.rateOverTime.scalar",
                                      "EmissionModule.rateOverTime.minScalar", "EmissionModule.rateOverDistance.scalar",
                                      "EmissionModule.rateOverDistance.minScalar"};
    for (int i = 0; i < 8; ++i)
    {
        paths.push_back("EmissionModule.m_Bursts.Array.data[" + std::to_string(i) + "].countCurve.scalar");
        paths.push_back("EmissionModule.m_Bursts.Array.data[" + std::to_string(i) + "].countCurve.minScalar");
    }
    // Here the field is the outer loop: all eight times are 21 to 28, the cycle counts 29 to 36
    // and the intervals 37 to 44. The burst count follows as 45.
    for (const char* field : {"time", "cycleCount", "repeatInterval"})
        for (int i = 0; i < 8; ++i)
            paths.push_back("EmissionModule.m_Bursts.Array.data[" + std::to_string(i) + "]." + field);
    paths.push_back("EmissionModule.m_BurstCount");
    // Points into the strings of paths, so paths must not grow once this is being filled: a
    // reallocation would leave the pointers dangling.
    std::vector<const char*> names;
    for (const std::string& path : paths)
        names.push_back(path.c_str());
    ExpectTableEntries(table, names, {0});

    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Write
    {
        uint32_t index;
        float value;
        float readBack;
    };
    // 3e9 is beyond int32_t and has to saturate before the clamp to 8. A cycle count has no such
    // upper limit, so 1e20 stops at the largest int32_t. For enabled, 0.0005 counts as off and -1
    // as on: the size matters, not the sign. Index 46 is one past the table; the write is ignored
    // and the read gives 0.
    const Write writes[] = {
        {45, 12.0f, 8.0f},  {45, -3.0f, 0.0f},  {45, kNaN, 0.0f},
        {45, 3.0e9f, 8.0f}, {45, 2.9f, 2.0f},   {29, 2.7f, 2.0f},
        {30, -1.0f, 0.0f},  {31, kNaN, 0.0f},   {36, 1.0e20f, 2147483647.0f},
        {21, -1.0f, 0.0f},  {28, 0.25f, 0.25f}, {37, 0.0f, 0.0001f},
        {44, 2.0f, 2.0f},   {1, -5.0f, 0.0f},   {4, 7.0f, 7.0f},
        {20, -1.0f, 0.0f},  {19, 3.0f, 3.0f},   {0, 0.0005f, 0.0f},
        {0, -1.0f, 1.0f},   {46, 5.0f, 0.0f},
    };
    for (const Write& w : writes)
    {
        table.SetFloatValue(object.system, w.index, w.value);
        EXPECT_EQ(table.GetFloatValue(object.system, w.index), w.readBack) << w.index << " " << w.value;
    }
    // Looks at the module directly, because a getter and setter that shared the same wrong slot
    // would still agree in the loop. Index 19 is 5 + 2 * 7, the scalar of slot 7.
    EXPECT_EQ(module.m_Bursts[7].countCurve.scalar, 3.0f);
    // Compared as an integer, since a float cannot hold 2147483647 exactly and the read-back above
    // is rounded to 2147483648.
    EXPECT_EQ(module.m_Bursts[7].cycleCount, INT32_MAX);
    EXPECT_EQ(module.rateOverDistance.minScalar, 7.0f);
}
} // namespace

} // namespace EmissionModuleTests
