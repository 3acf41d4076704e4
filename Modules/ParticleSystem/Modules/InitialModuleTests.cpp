/*
 * Drives the main particle module through its public calls and compares the results with values
 * worked out by hand or by an independent generator. The transfer tests write the module to bytes
 * inside a small owner object, read it back with a plain and a checked reader, and look at order,
 * clamping and the conversion of old layouts. The spawn tests seed the module, append a batch to
 * an empty store and read the store's arrays. The gravity tests share two process-wide states, the
 * registered physics interface and the warned flag, so they set them before use and take their
 * physics object out again. The last test writes the animated properties by index.
 */
#include "Modules/ParticleSystem/Modules/InitialModule.h"

#include "Modules/ParticleSystem/Modules/ParticleModuleRandom.h"
#include "Modules/ParticleSystem/ParticlePlaybackState.h"
#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/ParticleSystemMainSettings.h"
#include "Modules/ParticleSystem/ParticleSystemTestObjects.h"

#include "Modules/ParticleSystem/ParticleModuleTransferTestSupport.h"
#include "Runtime/Geometry/NullPhysics.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace InitialModuleTests
{

using InMemoryTransfer::Bytes;

namespace
{
const MemLabelId kLabel(kMemParticles);

// Gives the module a parent, so that streams and type trees hold it as the field "InitialModule"
// under a root of type "ParticleSystem". OldOwner uses the same two names, which lets a checked
// read match an old layout to this one.
struct Owner
{
    InitialModule module{kLabel};
    static const char* GetTypeString() { return "ParticleSystem"; }
    template <typename T> void Transfer(T& transfer) { transfer.Transfer("InitialModule", module); }
};

// A batch of count particles born at the end of the pass, appended to an empty store; returns the
// number appended.
size_t Spawn(InitialModule& m, ParticleStore& store, size_t count, const ParticleEmissionBatch* aged = nullptr)
{
    const ParticleSystemMainSettings settings(kLabel);
    ParticleEmissionBatch batch;
    if (aged != nullptr)
        batch = *aged;
    // Set after the copy, so the count argument wins over whatever count the aged batch carries.
    batch.count = count;
    // The module writes whole groups of four, so the room is rounded up: 7 particles need (7 + 3)
    // / 4 * 4 = 8 slots.
    store.Resize((count + 3) / 4 * 4);
    size_t spawned = 0;
    m.SpawnParticles(settings, store, Matrix4x4f::identity, batch, spawned);
    return spawned;
}

// Puts the module's random lanes into a known state. Spawning moves the lanes on, so a test that
// depends on the draws calls this right before its first Spawn.
void Reseed(InitialModule& m, int32_t seed)
{
    ParticleSystemMainSettings settings(kLabel);
    settings.randomSeed = seed;
    m.ReseedRandom(settings);
}

// Written from source, read back by the binary and the checked reader.
template <typename Source> void ReadBoth(Source& source, Owner& binary, Owner& checked)
{
    // Both readers get the same bytes. The plain reader relies on the layout being the current
    // one; the checked reader is also given the source's type tree and matches the fields against
    // it.
    const Bytes bytes = InMemoryTransfer::WriteStream(source);
    InMemoryTransfer::ReadStream(bytes, binary);
    InMemoryTransfer::ReadChecked(InMemoryTransfer::BuildTree(source), bytes, checked);
}

// The order matters because a plain read takes the fields one after another: moving one here
// changes what existing bytes mean.
TEST(InitialModule, StoredFieldsInOrder)
{
    Owner owner;
    const TypeTree tree = InMemoryTransfer::BuildTree(owner);
    const TypeTreeIterator module = tree.Root().Children();
    EXPECT_EQ(module.GetNode().m_Version, 3);
    std::vector<std::string> names;
    // Walks the module's direct children only, so the fields inside each curve and gradient are
    // not part of this list.
    for (TypeTreeIterator child = module.Children(); child; child = child.Next())
        names.push_back(std::string(child.GetName()) + ":" + child.GetType());
    // There is no inheritVelocity, since only a checked read of version 1 asks for it, and
    // gravityModifier comes last, after the alignment that follows the bools.
    const std::vector<std::string> expected = {"enabled:bool",
                                               "startLifetime:MinMaxCurve",
                                               "startSpeed:MinMaxCurve",
                                               "startColor:MinMaxGradient",
                                               "startSize:MinMaxCurve",
                                               "startSizeY:MinMaxCurve",
                                               "startSizeZ:MinMaxCurve",
                                               "startRotationX:MinMaxCurve",
                                               "startRotationY:MinMaxCurve",
                                               "startRotation:MinMaxCurve",
                                               "randomizeRotationDirection:float",
                                               "maxNumParticles:int",
                                               "size3D:bool",
                                               "rotation3D:bool",
                                               "gravityModifier:MinMaxCurve"};
    EXPECT_EQ(names, expected);
}

// Neighbouring fields of one type get different numbers, such as 2, 3 and 4 for the three sizes,
// so two swapped fields would show. The values lie inside their ranges, so clamping leaves them
// alone.
TEST(InitialModule, EveryFieldReadsBackInBothReaders)
{
    Owner source;
    InitialModule& m = source.module;
    m.startLifetime.Reset(kMinMaxCurveTwoConstants, 3.0f);
    // Reset puts the same number into both scalars, so the lower one has to be set after it.
    m.startLifetime.minScalar = 1.5f;
    m.startSpeed.Reset(kMinMaxCurveCurve, -4.0f);
    m.startColor.Reset(kMinMaxGradientTwoColors);
    m.startColor.minColor = ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f);
    m.startSize.Reset(kMinMaxCurveConstant, 2.0f);
    m.startSizeY.Reset(kMinMaxCurveConstant, 3.0f);
    m.startSizeZ.Reset(kMinMaxCurveConstant, 4.0f);
    m.startRotationX.Reset(kMinMaxCurveConstant, -0.5f);
    m.startRotationY.Reset(kMinMaxCurveConstant, 0.5f);
    m.startRotation.Reset(kMinMaxCurveTwoCurves, 1.25f);
    m.gravityModifier.Reset(kMinMaxCurveConstant, 0.75f);
    m.randomizeRotationDirection = 0.3f;
    m.maxNumParticles = 77;
    m.size3D = true;
    m.rotation3D = true;
    Owner binary, checked;
    ReadBoth(source, binary, checked);
    for (const Owner* read : {&binary, &checked})
    {
        const InitialModule& r = read->module;
        EXPECT_EQ(r.startLifetime.GetMode(), kMinMaxCurveTwoConstants);
        EXPECT_EQ(r.startLifetime.minScalar, 1.5f);
        EXPECT_EQ(r.startLifetime.scalar, 3.0f);
        EXPECT_EQ(r.startSpeed.GetMode(), kMinMaxCurveCurve);
        // The ramp of a reset curve reads scalar × t, here -4 × 0.5 = -2. This shows that the
        // curve itself came back and not just its mode.
        EXPECT_FLOAT_EQ(r.startSpeed.Evaluate(0.5f, 0.0f), -2.0f);
        EXPECT_EQ(r.startColor.GetMode(), kMinMaxGradientTwoColors);
        EXPECT_EQ(r.startColor.minColor.g, 0.5f);
        EXPECT_EQ(r.startSize.scalar, 2.0f);
        EXPECT_EQ(r.startSizeY.scalar, 3.0f);
        EXPECT_EQ(r.startSizeZ.scalar, 4.0f);
        EXPECT_EQ(r.startRotationX.scalar, -0.5f);
        EXPECT_EQ(r.startRotationY.scalar, 0.5f);
        EXPECT_EQ(r.startRotation.GetMode(), kMinMaxCurveTwoCurves);
        // A curve mode must come out of a read with its polynomial form ready.
        EXPECT_TRUE(r.startRotation.IsOptimized());
        EXPECT_EQ(r.gravityModifier.scalar, 0.75f);
        EXPECT_EQ(r.randomizeRotationDirection, 0.3f);
        EXPECT_EQ(r.maxNumParticles, 77);
        EXPECT_TRUE(r.size3D && r.rotation3D && r.enabled);
    }
}

// A stored "off" (the first byte of the module) is dropped by both readers.
TEST(InitialModule, StoredOffStillReadsAsEnabled)
{
    // The "off" has to be patched into the bytes, because Transfer sets enabled to true before it
    // writes and a disabled source would be stored as on.
    Owner source;
    Bytes bytes = InMemoryTransfer::WriteStream(source);
    // Makes sure that byte 0 really is the enabled flag; if the layout moved, the patch below
    // would change some other field and the test would prove nothing.
    ASSERT_EQ(bytes.at(0), 1);
    bytes[0] = 0;
    Owner binary, checked;
    InMemoryTransfer::ReadStream(bytes, binary);
    InMemoryTransfer::ReadChecked(InMemoryTransfer::BuildTree(source), bytes, checked);
    EXPECT_TRUE(binary.module.enabled);
    EXPECT_TRUE(checked.module.enabled);
}

// Stored values outside their ranges are clamped by every kind that reads or visits them.
TEST(InitialModule, TransfersClampEveryField)
{
    // A constexpr value can be read inside the lambdas without a capture, and only lambdas without
    // captures convert to the plain function pointers in Case.
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        void (*set)(InitialModule&);
        bool (*check)(const InitialModule&);
    };
    // Reset and direct assignment store numbers as given, so each set can put a field out of
    // range. Lifetimes stop at 0.0001, sizes stay in 0 to 100000, speed and gravity within 100000
    // either way, while rotation has no limit. NaN depends on the kind of field: a curve's scalar
    // keeps it, the direction fraction turns it into 0. The lifetime curve reads 0.0001 × 1 at t =
    // 1, which shows that its polynomial form follows the clamped scalar.
    const Case cases[] = {
        {"disabled", [](InitialModule& m) { m.enabled = false; }, [](const InitialModule& m) { return m.enabled; }},
        {"lifetime below", [](InitialModule& m) { m.startLifetime.Reset(kMinMaxCurveTwoConstants, -1.0f); },
         [](const InitialModule& m)
         { return m.startLifetime.scalar == 0.0001f && m.startLifetime.minScalar == 0.0001f; }},
        {"lifetime curve", [](InitialModule& m) { m.startLifetime.Reset(kMinMaxCurveCurve, 0.0f); },
         [](const InitialModule& m)
         { return m.startLifetime.IsOptimized() && m.startLifetime.Evaluate(1.0f, 0.0f) == 0.0001f; }},
        {"speed above", [](InitialModule& m) { m.startSpeed.Reset(kMinMaxCurveConstant, 1e9f); },
         [](const InitialModule& m) { return m.startSpeed.scalar == 100000.0f; }},
        {"speed below", [](InitialModule& m) { m.startSpeed.Reset(kMinMaxCurveConstant, -1e9f); },
         [](const InitialModule& m) { return m.startSpeed.scalar == -100000.0f; }},
        {"size negative", [](InitialModule& m) { m.startSize.Reset(kMinMaxCurveConstant, -2.0f); },
         [](const InitialModule& m) { return m.startSize.scalar == 0.0f; }},
        {"size y above", [](InitialModule& m) { m.startSizeY.Reset(kMinMaxCurveConstant, 1e6f); },
         [](const InitialModule& m) { return m.startSizeY.scalar == 100000.0f; }},
        {"size z NaN kept", [](InitialModule& m) { m.startSizeZ.scalar = kNaN; },
         [](const InitialModule& m) { return std::isnan(m.startSizeZ.scalar); }},
        {"gravity above", [](InitialModule& m) { m.gravityModifier.Reset(kMinMaxCurveTwoConstants, 2e5f); },
         [](const InitialModule& m)
         { return m.gravityModifier.scalar == 100000.0f && m.gravityModifier.minScalar == 100000.0f; }},
        {"rotation unclamped", [](InitialModule& m) { m.startRotation.Reset(kMinMaxCurveConstant, -1e9f); },
         [](const InitialModule& m) { return m.startRotation.scalar == -1e9f; }},
        {"direction above", [](InitialModule& m) { m.randomizeRotationDirection = 2.0f; },
         [](const InitialModule& m) { return m.randomizeRotationDirection == 1.0f; }},
        {"direction NaN", [](InitialModule& m) { m.randomizeRotationDirection = kNaN; },
         [](const InitialModule& m) { return m.randomizeRotationDirection == 0.0f; }},
        {"limit negative", [](InitialModule& m) { m.maxNumParticles = -5; },
         [](const InitialModule& m) { return m.maxNumParticles == 0; }},
    };
    for (const Case& c : cases)
    {
        ExpectEveryTransferClamps<Owner>(c.name, c.set, c.check);
    }
}

// Building a tree runs the same Transfer over the live object, so the clamps change the source
// module itself even though no value is stored or read.
TEST(InitialModule, BuildingTheTypeTreeClampsTheCurves)
{
    struct Case
    {
        const char* name;
        void (*set)(InitialModule&);
        bool (*check)(const InitialModule&);
    };
    // One curve of each clamped kind. The "size z" row looks at minScalar, because with two
    // constants both ends have to be brought into range.
    const Case cases[] = {
        {"lifetime", [](InitialModule& m) { m.startLifetime.Reset(kMinMaxCurveConstant, -1.0f); },
         [](const InitialModule& m) { return m.startLifetime.scalar == 0.0001f; }},
        {"speed", [](InitialModule& m) { m.startSpeed.Reset(kMinMaxCurveConstant, 1e9f); },
         [](const InitialModule& m) { return m.startSpeed.scalar == 100000.0f; }},
        {"size", [](InitialModule& m) { m.startSize.Reset(kMinMaxCurveConstant, -2.0f); },
         [](const InitialModule& m) { return m.startSize.scalar == 0.0f; }},
        {"size z", [](InitialModule& m) { m.startSizeZ.Reset(kMinMaxCurveTwoConstants, 1e6f); },
         [](const InitialModule& m) { return m.startSizeZ.minScalar == 100000.0f; }},
        {"gravity", [](InitialModule& m) { m.gravityModifier.Reset(kMinMaxCurveConstant, -2e5f); },
         [](const InitialModule& m) { return m.gravityModifier.scalar == -100000.0f; }},
    };
    for (const Case& c : cases)
    {
        ExpectTypeTreeBuildClamps<Owner>(c.name, c.set, c.check);
    }
}

// The oldest layouts: the inherited velocity (version 1) and gravity as one float (up to 2).
struct OldInitialModule
{
    // Stored as the layout's version, which the current module's Transfer then tests when it
    // decides what to convert.
    int version;
    // When false the gravity field is left out of both the tree and the bytes, and the reader has
    // to manage without it.
    bool hasGravity;
    float gravity;
    float inheritVelocity;
    static const char* GetTypeString() { return "InitialModule"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.SetVersion(version);
        bool enabled = true;
        transfer.Transfer("enabled", enabled);
        transfer.Align();
        // Written for version 2 as well, so that the test can tell "read because the version is 1"
        // from "read because the field is there".
        transfer.Transfer("inheritVelocity", inheritVelocity);
        if (hasGravity)
            transfer.Transfer("gravityModifier", gravity);
    }
};
// Same type string and field name as Owner; only the module's layout inside differs.
struct OldOwner
{
    OldInitialModule module;
    static const char* GetTypeString() { return "ParticleSystem"; }
    template <typename T> void Transfer(T& transfer) { transfer.Transfer("InitialModule", module); }
};

TEST(InitialModule, OlderLayoutsConvert)
{
    struct Case
    {
        OldInitialModule stored;
        float gravity;
        float inherited;
    };
    // Each row is the stored module, then the expected gravity and inherited velocity. The version
    // 2 rows store an inherited velocity of 0.25 that must be ignored, and the row without gravity
    // must give a constant 0. The 1e6 is ten times the signed limit and survives because Transfer
    // clamps the curve only when no old float was converted.
    const Case cases[] = {
        {{2, true, 0.5f, 0.25f}, 0.5f, 0.0f},
        {{2, false, 0.0f, 0.25f}, 0.0f, 0.0f},
        // Gravity from a float is taken as it is.
        {{2, true, 1e6f, 0.0f}, 1e6f, 0.0f},
        {{1, true, 0.5f, 0.25f}, 0.5f, 0.25f},
    };
    for (const Case& c : cases)
    {
        OldOwner old{c.stored};
        const Bytes bytes = InMemoryTransfer::WriteStream(old);
        Owner read;
        // Starts from another mode and number, so the checks below pass only if the read sets the
        // mode and both scalars.
        read.module.gravityModifier.Reset(kMinMaxCurveCurve, 3.0f);
        // Only the checked reader is used: it has the stored tree and version to convert from,
        // while a plain read assumes the current layout.
        InMemoryTransfer::ReadChecked(InMemoryTransfer::BuildTree(old), bytes, read);
        EXPECT_EQ(read.module.gravityModifier.GetMode(), kMinMaxCurveConstant) << c.stored.version;
        EXPECT_EQ(read.module.gravityModifier.scalar, c.gravity) << c.stored.version;
        EXPECT_EQ(read.module.gravityModifier.minScalar, c.gravity) << c.stored.version;
        EXPECT_EQ(read.module.inheritVelocity, c.inherited) << c.stored.version;
    }
}
TEST(InitialModule, StartValuesKeepTheirRanges)
{
    // Sixteen full groups of four, so every lane takes part many times.
    constexpr size_t kCount = 64;
    struct Case
    {
        const char* name;
        void (*set)(InitialModule&);
        bool (*check)(const ParticleStore&, size_t);
    };
    // These limits are applied while spawning, on top of those in Transfer: the curves are set
    // directly and reach SpawnParticles out of range. That is why a lifetime of 0 meets the floor
    // of 1e-6 here, giving an inverse of about a million, and not the 0.0001 that a transfer would
    // enforce. Rotation axis 2 comes from startRotation, axes 0 and 1 from the X and Y curves.
    const Case cases[] = {
        {"direction 0 keeps every sign", [](InitialModule& m) { m.randomizeRotationDirection = 0.0f; },
         [](const ParticleStore& s, size_t i)
         { return s.rotation[2][i] == 2.0f && s.rotation[0][i] == 1.0f && s.rotation[1][i] == 3.0f; }},
        {"direction 1 turns every one", [](InitialModule& m) { m.randomizeRotationDirection = 1.0f; },
         [](const ParticleStore& s, size_t i)
         { return s.rotation[2][i] == -2.0f && s.rotation[0][i] == -1.0f && s.rotation[1][i] == -3.0f; }},
        {"negative sizes start at 0",
         [](InitialModule& m)
         {
             m.startSize.Reset(kMinMaxCurveConstant, -1.0f);
             m.startSizeZ.Reset(kMinMaxCurveConstant, -2.0f);
         },
         [](const ParticleStore& s, size_t i) { return s.size[0][i] == 0.0f && s.size[2][i] == 0.0f; }},
        {"lifetime 0 lives a microsecond", [](InitialModule& m) { m.startLifetime.Reset(kMinMaxCurveConstant, 0.0f); },
         [](const ParticleStore& s, size_t i) { return s.inverseStartLifetime[i] == 1.0f / 1e-6f; }},
        {"size 3D off copies x",
         [](InitialModule& m)
         {
             m.size3D = false;
             m.startSize.Reset(kMinMaxCurveConstant, 2.5f);
         },
         [](const ParticleStore& s, size_t i) { return s.size[1][i] == 2.5f && s.size[2][i] == 2.5f; }},
    };
    for (const Case& c : cases)
    {
        InitialModule m(kLabel);
        // The common setup comes before c.set, so a case can override it, as the last one does
        // with size3D.
        m.size3D = m.rotation3D = true;
        m.startRotationX.Reset(kMinMaxCurveConstant, 1.0f);
        m.startRotation.Reset(kMinMaxCurveConstant, 2.0f);
        m.startRotationY.Reset(kMinMaxCurveConstant, 3.0f);
        c.set(m);
        Reseed(m, 11);
        ParticleStore store(kLabel);
        // Both 3D options are on in the store for every case, because the checks read the other
        // axes even when the module's own size3D is off.
        store.Enable3DSize();
        store.Enable3DRotation();
        // Stops here if fewer particles were appended, since the loop below would then read slots
        // that were not filled.
        ASSERT_EQ(Spawn(m, store, kCount), kCount);
        for (size_t i = 0; i < kCount; ++i)
            ASSERT_TRUE(c.check(store, i)) << c.name << " particle " << i;
    }
}

// A fraction of 0.5 turns about half of the particles, the same ones for the same seed.
TEST(InitialModule, RotationDirectionFollowsEachParticlesSeed)
{
    constexpr size_t kCount = 400;
    std::vector<float> runs[2];
    for (std::vector<float>& run : runs)
    {
        // A new module and a new store for each run, so the seed is all that ties the two results
        // together.
        InitialModule m(kLabel);
        m.randomizeRotationDirection = 0.5f;
        m.startRotation.Reset(kMinMaxCurveConstant, 1.0f);
        Reseed(m, 5);
        ParticleStore store(kLabel);
        Spawn(m, store, kCount);
        run.assign(store.rotation[2].begin(), store.rotation[2].begin() + kCount);
    }
    EXPECT_EQ(runs[0], runs[1]);
    // At 0.5 about 200 of the 400 turn. The standard deviation is sqrt(400 × 0.25) = 10, so the
    // bounds of 160 and 240 are four of them away on either side.
    const auto turned = std::count(runs[0].begin(), runs[0].end(), -1.0f);
    EXPECT_GT(turned, 160);
    EXPECT_LT(turned, 240);
}

// Lane k of the start values runs its own generator seeded with seed + 367 k, one draw per value
// of a group in the order lifetime, seed, size (x, y, z), rotation (z, x, y), colour; a last
// group of fewer than four still draws in every lane.
TEST(InitialModule, StartValuesDrawFourLanesInOrder)
{
    // One full group and one of three, so the last group has a lane whose particle is not counted.
    constexpr size_t kCount = 7;
    constexpr int32_t kSeed = 21;
    struct Case
    {
        bool size3D;
        bool rotation3D;
    };
    // The two flags change how many draws a group takes: 5 with both off, 7 with one on, 9 with
    // both on. A wrong count in the first group would shift all values of particles 4 to 6.
    const Case cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const Case& c : cases)
    {
        InitialModule m(kLabel);
        m.size3D = c.size3D;
        m.rotation3D = c.rotation3D;
        MinMaxCurve* const curves[] = {&m.startLifetime, &m.startSize,      &m.startSizeY,    &m.startSizeZ,
                                       &m.startRotation, &m.startRotationX, &m.startRotationY};
        for (MinMaxCurve* curve : curves)
        {
            // Every curve runs between 1 and 3, so one formula, 1 + 2 × random, predicts any of
            // them and only the order of the draws tells them apart.
            curve->Reset(kMinMaxCurveTwoConstants, 3.0f);
            curve->minScalar = 1.0f;
        }
        m.startColor.Reset(kMinMaxGradientTwoColors);
        m.startColor.minColor = ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f);
        Reseed(m, kSeed);
        ParticleStore store(kLabel);
        // Enabled even where the module's flags are off, so that the copied sizes and the zero
        // rotations can be read too.
        store.Enable3DSize();
        store.Enable3DRotation();
        ASSERT_EQ(Spawn(m, store, kCount), kCount);

        // Four scalar generators stand beside the module's four-lane one. With seed 21 they start
        // from 21, 388, 755 and 1122.
        Rand lanes[4];
        for (uint32_t k = 0; k < 4; ++k)
            lanes[k].SetSeed(static_cast<uint32_t>(kSeed) + 367u * k);
        for (size_t i = 0; i < kCount; ++i)
        {
            // Particle i uses lane i % 4, so particle 5 continues lane 1 where particle 1 left it.
            Rand& r = lanes[i % 4];
            // Each call takes one draw from the lane, so the expectations below must keep their
            // order and call this just once per drawn value.
            const auto value = [&r]() { return 1.0f + 2.0f * r.GetFloat(); };
            const std::string where = std::string(c.size3D ? "size3D " : "") + (c.rotation3D ? "rotation3D " : "") +
                                      "particle " + std::to_string(i);
            EXPECT_EQ(store.inverseStartLifetime[i], 1.0f / value()) << where;
            EXPECT_EQ(store.randomSeed[i], r.Get()) << where;
            // Kept in a variable because with size3D off the other two axes reuse this number
            // without a new draw.
            const float sizeX = value();
            EXPECT_EQ(store.size[0][i], sizeX) << where;
            EXPECT_EQ(store.size[1][i], c.size3D ? value() : sizeX) << where;
            EXPECT_EQ(store.size[2][i], c.size3D ? value() : sizeX) << where;
            // The z angle is drawn first, before x and y. With rotation3D off those two are 0 and
            // take no draw, so the colour comes right after z.
            EXPECT_EQ(store.rotation[2][i], value()) << where;
            EXPECT_EQ(store.rotation[0][i], c.rotation3D ? value() : 0.0f) << where;
            EXPECT_EQ(store.rotation[1][i], c.rotation3D ? value() : 0.0f) << where;
            EXPECT_EQ(store.color[i], MinMaxGradient::BlendColors(ColorRGBA32(0, 0, 0, 255),
                                                                  ColorRGBA32(255, 255, 255, 255), r.GetFloat()))
                << where;
            // The default batch has no age, so every particle starts at 0 percent.
            EXPECT_EQ(store.agePercent[i], 0.0f) << where;
        }
    }
}

// Particle i of a batch is baseAge + step (offset + i) old while i < rateCount; a group of four
// all dead at birth is left out and costs its one lifetime draw.
TEST(InitialModule, BatchAgesAndSkipsGroupsDeadAtBirth)
{
    InitialModule m(kLabel);
    m.startLifetime.Reset(kMinMaxCurveConstant, 1.0f);
    Reseed(m, 3);
    ParticleStore store(kLabel);
    ParticleEmissionBatch batch;
    batch.baseAge = 0.25f;
    batch.offset = 0.5f;
    batch.step = 0.125f;
    // Particles 10 and 11 fall outside the rate part and are only baseAge old, which keeps the
    // third group alive although 8 and 9 are past their lifetime.
    batch.rateCount = 10;
    // Particles 0-3 live, 4-7 are 0.8125 to 1.1875 old (group kept), 8-9 are older than 1, 10-11
    // are 0.25 old (group kept).
    ASSERT_EQ(Spawn(m, store, 12, &batch), 12u);
    for (size_t i = 0; i < 12; ++i)
    {
        const float age = i < 10 ? 0.25f + 0.125f * (0.5f + static_cast<float>(i)) : 0.25f;
        // The age is a percentage of the lifetime, which is 1 here, and is not capped: particle 7
        // is 1.1875 old and must read 118.75.
        EXPECT_FLOAT_EQ(store.agePercent[i], age * 100.0f) << i;
    }

    // The same batch with its last particles old too: the third group goes, with one draw.
    InitialModule skipped(kLabel);
    skipped.startLifetime.Reset(kMinMaxCurveConstant, 1.0f);
    Reseed(skipped, 3);
    // Now 10 and 11 belong to the rate part too and are 1.5625 and 1.6875 old, so nobody in the
    // third group is alive.
    batch.rateCount = 12;
    ParticleStore kept(kLabel);
    ASSERT_EQ(Spawn(skipped, kept, 12, &batch), 8u);
    Rand4 expected;
    Rand4::SetSeed(expected, 3);
    uint32_t words[4];
    // A kept group draws five times with the 3D flags off: lifetime, seed, size, rotation and
    // colour. Two groups make 10, and the skipped one adds its lifetime draw for 11. GetUInt moves
    // all four lanes on by one.
    for (int draw = 0; draw < 2 * 5 + 1; ++draw)
        expected.GetUInt(words);
    // Compares the whole generator state, so a single draw too many or too few in any lane fails.
    EXPECT_EQ(std::memcmp(&skipped.m_Random, &expected, sizeof(Rand4)), 0);
}

// Start positions and directions come from the emitter matrix; a matrix without a forward column
// gives no direction.
TEST(InitialModule, StartsAtTheEmitterAlongItsForwardAxis)
{
    struct Case
    {
        Vector3f forward;
        Vector3f direction;
    };
    // The axis is brought to length 1, so 2 along z gives 1 and -3 along y gives -1. A zero column
    // has no length to divide by and must give zero rather than NaN.
    const Case cases[] = {
        {{0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 1.0f}},
        {{0.0f, -3.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        Matrix4x4f emitter = Matrix4x4f::identity;
        // Overwrites the third column, the emitter's z axis, and leaves the other two as in the
        // identity matrix.
        for (int row = 0; row < 3; ++row)
            emitter.Get(row, 2) = c.forward[row];
        emitter.SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
        InitialModule m(kLabel);
        ParticleStore store(kLabel);
        // Two particles still need room for a full group of four.
        store.Resize(4);
        const ParticleSystemMainSettings settings(kLabel);
        ParticleEmissionBatch batch;
        batch.count = 2;
        size_t count = 0;
        // Called directly because Spawn passes the identity matrix. The velocity that comes out is
        // the bare direction, as the start speed is applied in a later step.
        m.SpawnParticles(settings, store, emitter, batch, count);
        ASSERT_EQ(count, 2u);
        for (size_t i = 0; i < count; ++i)
            for (int axis = 0; axis < 3; ++axis)
            {
                EXPECT_EQ(store.position[axis][i], Vector3f(1.0f, 2.0f, 3.0f)[axis]);
                EXPECT_EQ(store.velocity[axis][i], c.direction[axis]) << c.forward.y << " axis " << axis;
            }
    }
}

// The per-pass gravity: the modifier at the system's normalised time, once for all particles or,
// when it varies, from each particle's seed; the animated velocity is cleared every pass and the
// angular velocity while a rotating module runs.
TEST(InitialModule, UpdateScalesGravityByTheModifier)
{
    struct FixedGravity : NullPhysics
    {
        Vector3f GetGravity() override { return Vector3f(0.0f, -10.0f, 0.0f); }
    } physics;
    // The interface is a global pointer to a local object, so it must be set back to null before
    // this function ends.
    SetIPhysics(&physics);
    // The expected values repeat the module's per-particle draw, so this must be the same salt
    // that Update uses for gravity.
    constexpr uint32_t kSalt = 0xE2B7C3C3u;
    struct Case
    {
        const char* name;
        uint16_t mode;
        float scalar;
        float minScalar;
        // The modifier expected for a particle's seed at normalised time 0.5.
        float (*modifier)(uint32_t seed);
    };
    // At normalised time 0.5 the curve with scalar 2 gives 1. The two equal curves both give 4 ×
    // 0.5 = 2, whatever the particle's random number is. With two constants each particle gets its
    // own factor between 1 and 3.
    const Case cases[] = {
        {"constant", kMinMaxCurveConstant, 1.5f, 1.5f, [](uint32_t) { return 1.5f; }},
        {"none", kMinMaxCurveConstant, 0.0f, 0.0f, [](uint32_t) { return 0.0f; }},
        // The ramp of a reset curve reads scalar × t.
        {"curve at the system's time", kMinMaxCurveCurve, 2.0f, 2.0f, [](uint32_t) { return 1.0f; }},
        {"two constants per particle", kMinMaxCurveTwoConstants, 3.0f, 1.0f,
         [](uint32_t seed) { return 1.0f + 2.0f * ParticleRandom01(seed, kSalt); }},
        {"two equal curves", kMinMaxCurveTwoCurves, 4.0f, 4.0f, [](uint32_t) { return 2.0f; }},
    };
    for (const Case& c : cases)
        for (const bool rotating : {false, true})
        {
            InitialModule m(kLabel);
            m.gravityModifier.Reset(c.mode, c.scalar);
            m.gravityModifier.minScalar = c.minScalar;
            ParticleSystemMainSettings settings(kLabel);
            // World space keeps the expected change on the same y axis that the physics gravity
            // uses.
            settings.moveWithTransform = kParticleSimulationSpaceWorld;
            ParticlePlaybackState state;
            // Update divides the time by the cycle length, so half a cycle gives the 0.5 that the
            // cases assume.
            state.timeInCycle = 0.5f * settings.lengthInSec;
            ParticleStore store(kLabel);
            // Needed in the runs without rotation as well, which check that the angular velocity
            // is left at 2.
            store.EnableAngularVelocity();
            Reseed(m, 9);
            constexpr size_t kCount = 6;
            // The identity emitter sends the particles along z, so y velocity starts at 0 and
            // whatever it holds afterwards is gravity's doing.
            Spawn(m, store, kCount);
            for (size_t i = 0; i < kCount; ++i)
            {
                store.animatedVelocity[0][i] = 4.0f;
                store.angularVelocity[2][i] = 2.0f;
            }
            // One step per lane, all different, so a particle that took its neighbour's step would
            // show. Particles 4 and 5 use steps 0 and 1 again.
            const float steps[4] = {0.1f, 0.2f, 0.3f, 0.4f};
            m.Update(settings, state, store, 0, kCount, steps, rotating);
            for (size_t i = 0; i < kCount; ++i)
            {
                // For example, particle 1 in the constant case gets -10 × 0.2 × 1.5 = -3.
                const float expected = -10.0f * steps[i % 4] * c.modifier(store.randomSeed[i]);
                EXPECT_NEAR(store.velocity[1][i], expected, 1e-5f) << c.name << " particle " << i;
                EXPECT_EQ(store.animatedVelocity[0][i], 0.0f) << c.name;
                EXPECT_EQ(store.angularVelocity[2][i], rotating ? 0.0f : 2.0f) << c.name;
            }
        }
    SetIPhysics(nullptr);
}

// Gravity from the physics module when there is one, else the standard value with one warning
// per run; none at all while the modifier is 0.
TEST(InitialModule, GravityComesFromPhysicsOrTheStandardValue)
{
    struct FixedGravity : NullPhysics
    {
        Vector3f GetGravity() override { return Vector3f(1.0f, -5.0f, 0.0f); }
    };
    const char* const kWarning = "The ParticleSystem uses a gravityModifier, but the Physics Module is stripped, so "
                                 "using a default value  of 9.81m/sec/sec for gravity. Disable stripping in Player "
                                 "Settings to fix this.";
    InitialModule module(kLabel);
    // The fallback can only be tested with no physics registered, so this stops at once if an
    // earlier test left its object behind.
    ASSERT_EQ(GetIPhysics(), nullptr);
    // The flag is static and stays set for the whole process; cleared here, the count below does
    // not depend on which tests ran before.
    InitialModule::s_GravityFallbackWarned = false;
    LogCapture log;
    module.gravityModifier.Reset(kMinMaxCurveConstant, 0.0f);
    // A modifier of 0 returns before physics is looked up, so there is nothing to warn about.
    EXPECT_EQ(module.GetGravity(), Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(log.GetCount(), 0u);

    module.gravityModifier.Reset(kMinMaxCurveConstant, 1.0f);
    EXPECT_EQ(module.GetGravity(), Vector3f(0.0f, -9.81f, 0.0f));
    // The second call gives the same vector but must stay silent, which the count of one entry
    // confirms.
    EXPECT_EQ(module.GetGravity(), Vector3f(0.0f, -9.81f, 0.0f));
    const std::vector<CapturedLogEntry> entries = log.GetEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, kWarning);

    FixedGravity physics;
    SetIPhysics(&physics);
    // The interface is looked up on each call, so the module picks up physics that was registered
    // after it was built.
    EXPECT_EQ(module.GetGravity(), Vector3f(1.0f, -5.0f, 0.0f));
    SetIPhysics(nullptr);
    EXPECT_EQ(log.GetCount(), 1u);
}

// Through the system's steps: each pass at dt 0.1 takes 0.981 off every particle's v.y.
TEST(InitialModule, GravityLowersVelocityEachPass)
{
    ParticleSystemObject object;
    ParticleSystem& system = object.system;
    ParticleSystemModules& modules = system.GetModules();
    modules.initialModule.gravityModifier.Reset(kMinMaxCurveConstant, 1.0f);
    // Start speed 0 leaves gravity as the cause of the velocity change, and a lifetime of 5 s far
    // outlasts the 0.4 s played, so no particle dies and each index keeps meaning the same
    // particle.
    modules.initialModule.startSpeed.Reset(kMinMaxCurveConstant, 0.0f);
    modules.initialModule.startLifetime.Reset(kMinMaxCurveConstant, 5.0f);
    modules.emissionModule.rateOverTime.Reset(kMinMaxCurveConstant, 20.0f);
    LogCapture log;
    system.Play(true);
    StepPlaying(system, 3, 0.1f);
    const ParticleStore& store = system.GetParticles();
    ASSERT_GT(store.GetParticleCount(), 0u);
    // A copy, since the next pass changes the store in place. The count is taken now as well, so
    // particles born in that pass are not compared.
    std::vector<float> before(store.velocity[1].begin(), store.velocity[1].end());
    const size_t count = store.GetParticleCount();
    StepPlaying(system, 1, 0.1f);
    for (size_t i = 0; i < count; ++i)
        EXPECT_NEAR(store.velocity[1][i], before[i] - 0.981f, 1e-5f) << i;
}
TEST(InitialModulePropertyBindings, WritesKeepTheFieldsRanges)
{
    ParticleSystemObject object;
    InitialModulePropertyBindings table;
    ParticlePropertyBindingList list{kLabel};
    table.GenerateBindings(list);
    // Valid indices are 0 to 29. The last write below uses 30, one past the end, and must read
    // back as 0.
    ASSERT_EQ(list.size(), 30u);
    EXPECT_EQ(static_cast<uint32_t>(list[0].hash), 0x372B461Du); // "looping"
    EXPECT_EQ(list[29].hash, HashParticlePropertyPath("InitialModule.gravityModifier.minScalar"));
    struct Write
    {
        uint32_t index;
        float value;
        float readBack;
    };
    // Each row is index, written value and value read back; rows run in order on one system, so
    // the last write to an index stays. Index 0 is a switch, and 0.0005 counts as off. Index 1 is
    // held to 0 to 100 and 27 to 0 to 1, while the start delay at 2 and the colour channels at 20
    // and 26 are taken as they are.
    const Write writes[] = {
        {0, 0.0005f, 0.0f},        {0, 1.0f, 1.0f},         {1, 200.0f, 100.0f}, {1, -1.0f, 0.0f},
        {2, -3.0f, -3.0f},         {3, -1.0f, 0.0001f},     {4, 0.0f, 0.0001f},  {5, 2.0e5f, 100000.0f},
        {8, -3.0f, 0.0f},          {12, 1.0e9f, 100000.0f}, {17, -7.0f, -7.0f},  {14, 9.0f, 9.0f},
        {20, 3.0f, 3.0f},          {26, -1.0f, -1.0f},      {27, 1.5f, 1.0f},    {27, -0.5f, 0.0f},
        {28, -2.0e5f, -100000.0f}, {29, 4.0f, 4.0f},        {30, 1.0f, 0.0f},
    };
    for (const Write& w : writes)
    {
        table.SetFloatValue(object.system, w.index, w.value);
        EXPECT_EQ(table.GetFloatValue(object.system, w.index), w.readBack) << w.index << " " << w.value;
    }
    // Reads the fields themselves: a read and a write that both used the same wrong field would
    // still agree in the loop above. The lower gravity scalar stays at 4 although the upper one is
    // -100000, so the two are not held in order.
    const InitialModule& m = object.system.GetModules().initialModule;
    EXPECT_EQ(m.startColor.minColor.g, 3.0f);
    EXPECT_EQ(m.startColor.maxColor.a, -1.0f);
    EXPECT_EQ(m.gravityModifier.minScalar, 4.0f);
    EXPECT_EQ(object.system.GetMainSettings().startDelay.scalar, -3.0f);
}
} // namespace

} // namespace InitialModuleTests
