/*
 * Checks the record conversion by writing a record into a small store and then looking at the
 * store's streams or at the record read back. MakeRecord supplies the input, and the tests differ
 * in which optional streams they enable before writing. That order matters, since a value written
 * while its stream is absent is lost.
 */
#include "Modules/ParticleSystem/ParticleRecord.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace
{
const MemLabelId kRecordsTestLabel(kMemParticles);

// Nearly every component differs from its neighbours and from the absent values, so a swapped or
// skipped stream shows up. Only the lifetimes vary between tests.
ParticleRecord MakeRecord(float startLifetime, float remainingLifetime)
{
    ParticleRecord r{};
    r.position = Vector3f(1, 2, 3);
    r.velocity = Vector3f(4, 5, 6);
    r.animatedVelocity = Vector3f(7, 8, 9);
    r.initialVelocity = Vector3f(-1, -2, -3);
    r.axisOfRotation = Vector3f(1, 0, 0);
    r.rotation = Vector3f(0.1f, 0.2f, 0.3f);
    r.angularVelocity = Vector3f(1.5f, 2.5f, 3.5f);
    r.startSize = Vector3f(1, 2, 1);
    r.startColor = ColorRGBA32(10, 20, 30, 40);
    r.randomSeed = 0xDEADBEEFu;
    r.startLifetime = startLifetime;
    r.remainingLifetime = remainingLifetime;
    r.subEmitterAccumulators[0] = 0.25f;
    r.subEmitterAccumulators[1] = 0.75f;
    return r;
}

TEST(ParticleRecords, RoundTripThroughEveryStream)
{
    ParticleStore store(kRecordsTestLabel);
    store.Resize(3);
    store.Enable3DRotation();
    store.EnableAngularVelocity();
    store.Enable3DSize();
    store.EnableAxisOfRotation();
    store.EnableInitialVelocity();
    store.SetSubEmitterAccumulatorCount(2);
    const ParticleRecord in = MakeRecord(4.0f, 1.0f);
    // Slot 2 of 3 is used so that an ignored first argument would be noticed.
    SetParticleRecords(store, &in, 1, 2);
    // (4 - 1) / 4 * 100 = 75.
    EXPECT_FLOAT_EQ(store.agePercent[2], 75.0f);

    ParticleRecord out;
    GetParticleRecords(store, &out, 1, 2);
    // The first pair names its type, and the braced pairs after it take theirs from it.
    for (const auto& [got, want] : {std::pair{out.position, in.position},
                                    {out.velocity, in.velocity},
                                    {out.animatedVelocity, in.animatedVelocity},
                                    {out.initialVelocity, in.initialVelocity},
                                    {out.axisOfRotation, in.axisOfRotation},
                                    {out.rotation, in.rotation},
                                    {out.angularVelocity, in.angularVelocity},
                                    {out.startSize, in.startSize}})
        EXPECT_TRUE(got == want);
    EXPECT_EQ(out.startColor.b, 30);
    EXPECT_EQ(out.randomSeed, in.randomSeed);
    // The lifetimes are recalculated from the inverse and the age, so they are compared with a
    // float tolerance.
    EXPECT_FLOAT_EQ(out.startLifetime, 4.0f);
    EXPECT_FLOAT_EQ(out.remainingLifetime, 1.0f);
    EXPECT_EQ(out.subEmitterAccumulators[1], 0.75f);
}

// Without the optional streams only the plain attributes are kept and the rest read as absent.
TEST(ParticleRecords, AbsentStreamsReadAsTheirAbsentValues)
{
    ParticleStore store(kRecordsTestLabel);
    store.Resize(1);
    // One accumulator of two: the record's second value, 0.75, is dropped and reads as 0.
    store.SetSubEmitterAccumulatorCount(1);
    const ParticleRecord in = MakeRecord(2.0f, 2.0f);
    SetParticleRecords(store, &in, 1, 0);
    ParticleRecord out;
    GetParticleRecords(store, &out, 1, 0);
    EXPECT_TRUE(out.axisOfRotation == Vector3f(0, 0, 1));
    EXPECT_TRUE(out.initialVelocity == Vector3f(0, 0, 0));
    EXPECT_TRUE(out.rotation == Vector3f(0, 0, 0.3f));
    EXPECT_TRUE(out.angularVelocity == Vector3f(0, 0, 0));
    // The record's size was (1, 2, 1); without the 3D streams x stands for y and z too.
    EXPECT_TRUE(out.startSize == Vector3f(1, 1, 1));
    EXPECT_EQ(out.subEmitterAccumulators[0], 0.25f);
    EXPECT_EQ(out.subEmitterAccumulators[1], 0.0f);

    // Enabling the stream on an existing particle fills it with (0, 1, 0), which differs from the
    // (0, 0, 1) reported while it was absent.
    store.EnableAxisOfRotation();
    GetParticleRecords(store, &out, 1, 0);
    EXPECT_TRUE(out.axisOfRotation == Vector3f(0, 1, 0));
}

TEST(ParticleRecords, AgeFromTheLifetimes)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        // The age is in percent, and inverse is 1 / start.
        float start, remaining, age, inverse;
    };
    const Case cases[] = {
        {0.0f, 3.0f, 0.0f, inf}, // no lifetime: no age
        {inf, 1.0f, 0.0f, 0.0f},    {5.0f, 2.5f, 50.0f, 0.2f},
        {5.0f, 0.0f, 100.0f, 0.2f}, {2.0f, -1.0f, 150.0f, 0.5f}, // past its end: dead
    };
    for (const Case& c : cases)
    {
        ParticleStore store(kRecordsTestLabel);
        store.Resize(1);
        store.SetTriggerInsideBitsEnabled(true);
        // Set beforehand, so the check below proves that writing a record clears it.
        ParticleStore::SetBit(store.triggerInsideBits, 0, true);
        const ParticleRecord in = MakeRecord(c.start, c.remaining);
        SetParticleRecords(store, &in, 1, 0);
        EXPECT_FLOAT_EQ(store.agePercent[0], c.age) << c.start << " " << c.remaining;
        // An exact comparison works for 5 s as well, because 1 / 5 in float rounds to the same
        // value as 0.2f.
        EXPECT_EQ(store.inverseStartLifetime[0], c.inverse) << c.start;
        EXPECT_FALSE(ParticleStore::TestBit(store.triggerInsideBits, 0));
    }
}
} // namespace
