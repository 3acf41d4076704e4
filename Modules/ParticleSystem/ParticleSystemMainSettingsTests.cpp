/*
 * Sends the main settings through in-memory transfers and checks defaults, clamping, byte layout
 * and the conversion of older layouts. Owner stores them on a version 5 node, while OldOwner
 * writes a chosen older version under the same type name and ReadOld reads it into an Owner. The
 * plain stream read takes only bytes and is used for the current layout; the checked read also
 * gets the writer's type tree, which lets it convert by version and find fields by name.
 */
#include "Modules/ParticleSystem/ParticleSystemMainSettings.h"

#include "Modules/ParticleSystem/ParticleCurvesFuzzSeed.h"

#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Serialize/Transfer/ReferenceRemapTransfer.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

namespace ParticleSystemMainSettingsTests
{

using InMemoryTransfer::Bytes;

namespace
{
const MemLabelId kLabel(kMemParticles);

// The settings on a node of the component's type and version, as the component stores them.
struct Owner
{
    ParticleSystemMainSettings settings{kLabel};
    static const char* GetTypeString() { return "ParticleSystem"; }
    template <typename T> void Transfer(T& transfer)
    {
        // The version is set before the settings transfer, which asks for the stored version on
        // this node. Version 5 is the first that needs none of the conversions: they end at 1 for
        // delay and scaling, 3 for the seed and 4 for the space.
        transfer.SetVersion(5);
        settings.Transfer(transfer);
    }
};

TEST(ParticleSystemMainSettings, Defaults)
{
    // Nothing but the constructor runs here, so the test also shows that it fills in every
    // default.
    const ParticleSystemMainSettings s(kLabel);
    EXPECT_EQ(s.startDelay.GetMode(), kMinMaxCurveConstant);
    EXPECT_EQ(s.startDelay.scalar, 0.0f);
    EXPECT_EQ(s.lengthInSec, 5.0f);
    EXPECT_EQ(s.simulationSpeed, 1.0f);
    EXPECT_EQ(s.randomSeed, 0);
    EXPECT_TRUE(s.autoRandomSeed && s.looping && s.playOnAwake && s.useRigidbodyForVelocity);
    EXPECT_FALSE(s.prewarm || s.useUnscaledTime);
    EXPECT_EQ(s.stopAction, kParticleSystemStopActionNone);
    EXPECT_EQ(s.moveWithTransform, kParticleSimulationSpaceLocal);
    // Local is the default for new settings; data of version 1 gets the shape mode instead, as the
    // conversion test shows.
    EXPECT_EQ(s.scalingMode, kParticleScalingModeLocal);
    EXPECT_EQ(s.moveWithCustomTransform, kInstanceIDNone);
}

// Stored values outside their ranges are clamped by both reads.
TEST(ParticleSystemMainSettings, ReadsClampEveryField)
{
    // The lambdas capture nothing and so convert to plain function pointers. set puts a raw value
    // into a field, and check tests what a read made of it.
    struct Case
    {
        const char* name;
        void (*set)(ParticleSystemMainSettings&);
        bool (*check)(const ParticleSystemMainSettings&);
    };
    const Case cases[] = {
        {"length 0", [](ParticleSystemMainSettings& s) { s.lengthInSec = 0.0f; },
         [](const ParticleSystemMainSettings& s) { return s.lengthInSec == 0.0001f; }},
        {"length 1e9", [](ParticleSystemMainSettings& s) { s.lengthInSec = 1e9f; },
         [](const ParticleSystemMainSettings& s) { return s.lengthInSec == 100000.0f; }},
        {"speed 250", [](ParticleSystemMainSettings& s) { s.simulationSpeed = 250.0f; },
         [](const ParticleSystemMainSettings& s) { return s.simulationSpeed == 100.0f; }},
        {"speed -1", [](ParticleSystemMainSettings& s) { s.simulationSpeed = -1.0f; },
         [](const ParticleSystemMainSettings& s) { return s.simulationSpeed == 0.0f; }},
        {"speed NaN",
         [](ParticleSystemMainSettings& s) { s.simulationSpeed = std::numeric_limits<float>::quiet_NaN(); },
         [](const ParticleSystemMainSettings& s) { return s.simulationSpeed == 0.0f; }},
        {"stop action 7", [](ParticleSystemMainSettings& s) { s.stopAction = 7; },
         [](const ParticleSystemMainSettings& s) { return s.stopAction == 3; }},
        {"stop action -2", [](ParticleSystemMainSettings& s) { s.stopAction = -2; },
         [](const ParticleSystemMainSettings& s) { return s.stopAction == 0; }},
        {"space 9", [](ParticleSystemMainSettings& s) { s.moveWithTransform = 9; },
         [](const ParticleSystemMainSettings& s) { return s.moveWithTransform == 2; }},
        {"scaling -1", [](ParticleSystemMainSettings& s) { s.scalingMode = -1; },
         [](const ParticleSystemMainSettings& s) { return s.scalingMode == 0; }},
        {"negative delay", [](ParticleSystemMainSettings& s) { s.startDelay.Reset(kMinMaxCurveTwoConstants, -3.0f); },
         [](const ParticleSystemMainSettings& s)
         { return s.startDelay.scalar == 0.0f && s.startDelay.minScalar == 0.0f; }},
        {"delay curve", [](ParticleSystemMainSettings& s) { s.startDelay.Reset(kMinMaxCurveCurve, -2.0f); },
         [](const ParticleSystemMainSettings& s) {
             return s.startDelay.scalar == 0.0f && s.startDelay.IsOptimized() && s.startDelay.Evaluate(1.0f, 0) == 0.0f;
         }},
    };
    // With VORUN_FUZZ_SEED_DIRECTORY set, each stored case becomes a seed of the fuzz target.
    const char* seedFolder = std::getenv("VORUN_FUZZ_SEED_DIRECTORY");
    int index = 0;
    for (const Case& c : cases)
    {
        // The write clamps only after the fields are out, so the stream holds the raw values.
        Owner source;
        c.set(source.settings);
        // Writing ends in a clamp of the source itself, so the raw value is in these bytes only.
        // Both reads therefore use this one stream.
        const Bytes bytes = InMemoryTransfer::WriteStream(source);
        if (seedFolder != nullptr)
        {
            // The index follows the order of the table, so inserting a case renames the seeds
            // after it. The two seeds of a case share a number, as in settings-0-stream and
            // settings-0-checked.
            const std::string name = "settings-" + std::to_string(index++);
            WriteParticleCurvesFuzzSeed(seedFolder, name + "-stream", 0, {{}, {}, bytes});
            WriteParticleCurvesFuzzSeed(seedFolder, name + "-checked", 1, {{}, {}, bytes});
        }
        const TypeTree tree = InMemoryTransfer::BuildTree(source);
        // Each read gets its own fresh Owner, so one read's clamp can't hide a missing clamp in
        // the other.
        Owner binary, checked;
        InMemoryTransfer::ReadStream(bytes, binary);
        InMemoryTransfer::ReadChecked(tree, bytes, checked);
        EXPECT_TRUE(c.check(binary.settings)) << c.name;
        EXPECT_TRUE(c.check(checked.settings)) << c.name;
    }
}

TEST(ParticleSystemMainSettings, StreamLayout)
{
    Owner source;
    // With the default of true the last slot would hold 0 and the seed could not be checked.
    source.settings.autoRandomSeed = false;
    source.settings.randomSeed = 0x01020304;
    source.settings.scalingMode = kParticleScalingModeShape;
    const Bytes bytes = InMemoryTransfer::WriteStream(source);
    // 3 × 4, 6 bools and 2 bytes of padding, the constant delay (4 + 4 + 4 + two empty curves),
    // the space, the reference (4 + 8), the scaling mode and the seed.
    ASSERT_EQ(bytes.size(), 12u + 8u + 44u + 4u + 12u + 4u + 4u);
    // Length, speed and stop action fill bytes 0 to 11. The bools follow one byte each: looping at
    // 12, prewarm 13, playOnAwake 14, useUnscaledTime 15, autoRandomSeed 16 and
    // useRigidbodyForVelocity 17. Bytes 18 and 19 are padding up to the next multiple of four.
    EXPECT_EQ(bytes[12], 1); // looping
    EXPECT_EQ(bytes[16], 0); // autoRandomSeed
    EXPECT_EQ(bytes[18], 0);
    EXPECT_EQ(bytes[19], 0);
    int32_t tail[2];
    // The whole stream is 88 bytes, so the last two integers start at byte 80: the scaling mode,
    // then the seed.
    std::memcpy(tail, bytes.data() + bytes.size() - 8, 8);
    EXPECT_EQ(tail[0], kParticleScalingModeShape);
    EXPECT_EQ(tail[1], 0x01020304);
}

// With autoRandomSeed the stream holds 0 and reads leave the seed alone.
TEST(ParticleSystemMainSettings, AutoRandomSeedIsNotStored)
{
    // autoRandomSeed is left at its default of true, so the 77 set below must not reach the
    // stream.
    Owner source;
    source.settings.randomSeed = 77;
    const Bytes bytes = InMemoryTransfer::WriteStream(source);
    int32_t stored;
    std::memcpy(&stored, bytes.data() + bytes.size() - 4, 4);
    EXPECT_EQ(stored, 0);

    Bytes patched = bytes;
    const int32_t other = 1234;
    // A nonzero value is put into the slot, because a read that wrongly took over a 0 would be
    // harder to tell from one that left a default seed alone.
    std::memcpy(patched.data() + patched.size() - 4, &other, 4);
    const TypeTree tree = InMemoryTransfer::BuildTree(source);
    Owner binary, checked;
    // 5 differs from the default 0, the source's 77 and the patched 1234, so finding it after the
    // read proves that the field was not touched.
    binary.settings.randomSeed = 5;
    checked.settings.randomSeed = 5;
    InMemoryTransfer::ReadStream(patched, binary);
    InMemoryTransfer::ReadChecked(tree, patched, checked);
    EXPECT_EQ(binary.settings.randomSeed, 5);
    EXPECT_EQ(checked.settings.randomSeed, 5);
    EXPECT_TRUE(checked.settings.autoRandomSeed);
}

TEST(ParticleSystemMainSettings, ConsistencyKeepsPrewarmToLoopingSystems)
{
    ParticleSystemMainSettings s(kLabel);
    s.looping = false;
    s.prewarm = true;
    // The delay of 3 must survive the first call, as prewarm is dropped before the delay is looked
    // at. The second call, with looping on, then finds it and sets it to 0.
    s.startDelay.Reset(kMinMaxCurveConstant, 3.0f);
    s.CheckConsistency();
    EXPECT_FALSE(s.prewarm);
    EXPECT_EQ(s.startDelay.scalar, 3.0f);

    s.looping = true;
    s.prewarm = true;
    s.CheckConsistency();
    EXPECT_TRUE(s.prewarm);
    EXPECT_EQ(s.startDelay.GetMode(), kMinMaxCurveConstant);
    EXPECT_EQ(s.startDelay.scalar, 0.0f);
}

// Older layouts of the component node, by its stored version.
template <int Version> struct OldOwner
{
    float lengthInSec = 2.0f;
    // Stored under the older key and above the limit of 100, so one value tests both the renaming
    // and the clamp after it.
    float speed = 250.0f;
    // In these versions the space is a bool, and false stands for world space. The default in the
    // current struct is local, so a read that skipped the field would be noticed.
    bool moveWithTransform = false;
    float startDelay = 1.5f;
    int32_t randomSeed = 0;
    static const char* GetTypeString() { return "ParticleSystem"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.SetVersion(Version);
        transfer.Transfer("lengthInSec", lengthInSec);
        transfer.Transfer("speed", speed);
        transfer.Transfer("moveWithTransform", moveWithTransform);
        transfer.Align();
        // Only version 1 has the delay as a float. The later layouts here leave it out, and the
        // read keeps the delay it had.
        if constexpr (Version <= 1)
        {
            transfer.Transfer("startDelay", startDelay);
        }
        // The delay and the seed stand in another order relative to the space than in the current
        // layout, which works because the checked read finds fields by name.
        transfer.Transfer("randomSeed", randomSeed);
    }
};

template <typename Old> void ReadOld(Old& old, Owner& read)
{
    const Bytes bytes = InMemoryTransfer::WriteStream(old);
    const TypeTree tree = InMemoryTransfer::BuildTree(old);
    // Hierarchy is neither the default, local, nor the shape mode that the version 1 conversion
    // sets, so the result tells whether the field was converted, reset or kept.
    read.settings.scalingMode = kParticleScalingModeHierarchy;
    InMemoryTransfer::ReadChecked(tree, bytes, read);
}

TEST(ParticleSystemMainSettings, OlderLayoutsAreConverted)
{
    // The renamed key has to be registered before the first read; otherwise "speed" would not be
    // found and simulationSpeed would stay at 1.
    ParticleSystemMainSettings::RegisterRenamedFields("ParticleSystem");
    {
        OldOwner<1> old;
        Owner read;
        ReadOld(old, read);
        EXPECT_EQ(read.settings.lengthInSec, 2.0f);
        EXPECT_EQ(read.settings.simulationSpeed, 100.0f); // "speed", clamped
        EXPECT_EQ(read.settings.moveWithTransform, kParticleSimulationSpaceWorld);
        EXPECT_EQ(read.settings.scalingMode, kParticleScalingModeShape);
        EXPECT_EQ(read.settings.startDelay.GetMode(), kMinMaxCurveConstant);
        EXPECT_EQ(read.settings.startDelay.scalar, 1.5f);
        // The stored seed is 0, which in versions up to 3 turns autoRandomSeed on.
        EXPECT_TRUE(read.settings.autoRandomSeed);
    }
    {
        OldOwner<3> old;
        old.moveWithTransform = true;
        // A nonzero seed in version 3 means a fixed one: autoRandomSeed goes off and 17 is kept.
        // The version is already too new for the scaling conversion.
        old.randomSeed = 17;
        Owner read;
        ReadOld(old, read);
        EXPECT_EQ(read.settings.moveWithTransform, kParticleSimulationSpaceLocal);
        EXPECT_EQ(read.settings.scalingMode, kParticleScalingModeHierarchy); // absent: kept
        EXPECT_FALSE(read.settings.autoRandomSeed);
        EXPECT_EQ(read.settings.randomSeed, 17);
    }
    {
        // From version 4 the seed follows autoRandomSeed (absent here, so still set).
        OldOwner<4> old;
        // The same 17 as above, but in version 4 it is dropped, since autoRandomSeed is still true
        // from the defaults when the seed is read.
        old.randomSeed = 17;
        Owner read;
        ReadOld(old, read);
        EXPECT_TRUE(read.settings.autoRandomSeed);
        EXPECT_EQ(read.settings.randomSeed, 0);
        // The seed conversion ends at version 3, but the bool for the space is still converted in
        // version 4.
        EXPECT_EQ(read.settings.moveWithTransform, kParticleSimulationSpaceWorld);
    }
}

// The oldest layout's float delay is taken as stored, even below 0; the current layout's is clamped
// (the clamp table above).
TEST(ParticleSystemMainSettings, OldestFloatDelayIsNotClamped)
{
    // Only -2 would come out differently under a clamp, as 0; the values 0 and 4 show that
    // ordinary delays pass through the same path.
    for (const float stored : {-2.0f, 0.0f, 4.0f})
    {
        OldOwner<1> old;
        old.startDelay = stored;
        Owner read;
        ReadOld(old, read);
        EXPECT_EQ(read.settings.startDelay.GetMode(), kMinMaxCurveConstant) << stored;
        EXPECT_EQ(read.settings.startDelay.scalar, stored);
        // The old float goes into both scalars, so the lower one must hold it unclamped as well.
        EXPECT_EQ(read.settings.startDelay.minScalar, stored);
    }
}

TEST(ParticleSystemMainSettings, ReferenceRemapClamps)
{
    // A remap walks over the fields of a live object without reading stored bytes. Transfer still
    // clamps at its end, for every kind of transfer except building a type tree, so out-of-range
    // values set in code are corrected here too.
    Owner owner;
    owner.settings.simulationSpeed = 500.0f;
    owner.settings.stopAction = 9;
    ReferenceRemapTransfer remap(0, false);
    remap.Transfer("Base", owner);
    EXPECT_EQ(owner.settings.simulationSpeed, 100.0f);
    EXPECT_EQ(owner.settings.stopAction, 3);
}
} // namespace

} // namespace ParticleSystemMainSettingsTests
