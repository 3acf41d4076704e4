/*
 * Exercises a particle store's optional streams, resizing, particle copies, padding, reference
 * count and collision events. Populate builds a store whose values follow from the particle index,
 * so a test can tell which particle a value came from, and Values turns a stream into a vector for
 * whole comparisons. The stream defaults are checked on a new store per case, so no flag carries
 * over from one case to the next.
 */
#include "Modules/ParticleSystem/ParticleStore.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace ParticleStoreTests
{

namespace
{
const MemLabelId kLabel(kMemParticles);

// A store of n particles whose always-present streams hold p-dependent values.
void Populate(ParticleStore& store, size_t n)
{
    // The capacity is well above the counts passed in, so data sized by capacity, such as trail
    // rows, can be told from data sized by count.
    store.Reserve(32);
    store.Resize(n);
    for (size_t p = 0; p < n; ++p)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            // Particle 3 gets 30, 31 and 32 for x, y and z, so a mixed-up axis or particle shows.
            store.position[axis][p] = float(p * 10 + axis);
            store.velocity[axis][p] = float(p);
            store.animatedVelocity[axis][p] = 0.0f;
        }
        store.rotation[2][p] = float(p) * 0.5f;
        store.size[0][p] = float(p + 1);
        store.color[p] = ColorRGBA32(uint8_t(p), 0, 0, 255);
        store.randomSeed[p] = uint32_t(p * 7);
        store.agePercent[p] = float(p);
        store.inverseStartLifetime[p] = 1.0f;
    }
}

std::vector<float> Values(const dynamic_array<float>& stream)
{
    // Vectors compare length and contents at once, so a match with five zeros also proves the
    // stream holds five values.
    return std::vector<float>(stream.begin(), stream.end());
}

TEST(ParticleStore, NewStoreIsEmptyWithOneReference)
{
    ParticleStore store(kLabel);
    EXPECT_EQ(store.GetParticleCount(), 0u);
    EXPECT_EQ(store.GetReferenceCount(), 1);
    EXPECT_FALSE(store.hasTrails || store.has3DSize || store.hasAxisOfRotation || store.hasTriggerInsideBits);
    EXPECT_EQ(store.position[0].get_memory_label(), kLabel);
    EXPECT_EQ(store.trailRings.points.get_memory_label(), kLabel);
    store.AddReference();
    // Two references are held here, so the first removal reports false and the second, which drops
    // the last one, reports true.
    EXPECT_FALSE(store.RemoveReference());
    EXPECT_TRUE(store.RemoveReference());
}

// Each enabling gives every particle the stream's default.
TEST(ParticleStore, EnabledStreamsStartWithTheirDefaults)
{
    // enable changes a populated store of five particles, then check looks at its flags and
    // values; name goes into the failure message.
    struct Case
    {
        const char* name;
        std::function<void(ParticleStore&)> enable;
        std::function<bool(const ParticleStore&)> check;
    };
    const std::vector<float> zeros(5, 0.0f), ones(5, 1.0f), sizes = {1, 2, 3, 4, 5};
    const Case cases[] = {
        {"axis of rotation", [](ParticleStore& s) { s.EnableAxisOfRotation(); },
         [&](const ParticleStore& s)
         {
             return s.hasAxisOfRotation && Values(s.axisOfRotation[0]) == zeros &&
                    Values(s.axisOfRotation[1]) == ones && Values(s.axisOfRotation[2]) == zeros;
         }},
        {"angular velocity, 2D", [](ParticleStore& s) { s.EnableAngularVelocity(); },
         [&](const ParticleStore& s)
         { return Values(s.angularVelocity[2]) == zeros && s.angularVelocity[0].size() == 0; }},
        {"3D rotation refills the angular velocity",
         [](ParticleStore& s)
         {
             s.EnableAngularVelocity();
             // A leftover z velocity that the refill has to wipe.
             s.angularVelocity[2][3] = 9.0f;
             s.Enable3DRotation();
         },
         [&](const ParticleStore& s)
         {
             // rotation[2][3] is Populate's 3 * 0.5 = 1.5: turning 3D on must leave the z angles
             // alone.
             return Values(s.rotation[0]) == zeros && Values(s.rotation[1]) == zeros &&
                    Values(s.angularVelocity[0]) == zeros && Values(s.angularVelocity[2]) == zeros &&
                    s.rotation[2][3] == 1.5f;
         }},
        {"3D size copies x, also into the current size",
         [](ParticleStore& s)
         {
             s.EnableCurrentSize();
             // The 7 exists in x only and must turn up in y and z of the same particle.
             s.currentSize[0][1] = 7.0f;
             s.Enable3DSize();
         },
         [&](const ParticleStore& s)
         {
             return Values(s.size[1]) == sizes && Values(s.size[2]) == sizes && s.currentSize[1][1] == 7.0f &&
                    s.currentSize[2][1] == 7.0f;
         }},
        {"current size with 3D size",
         [](ParticleStore& s)
         {
             // The reverse order of the case above: with the 3D flag already set,
             // EnableCurrentSize itself fills three axes, with zeros.
             s.Enable3DSize();
             s.EnableCurrentSize();
         },
         [&](const ParticleStore& s) { return Values(s.currentSize[2]) == zeros; }},
        {"speed modifier", [](ParticleStore& s) { s.EnableSpeedModifier(); },
         [&](const ParticleStore& s) { return Values(s.speedModifier) == ones; }},
        {"noise, initial velocity",
         [](ParticleStore& s)
         {
             s.EnableNoiseSum();
             s.EnableNoiseStep();
             s.EnableInitialVelocity();
         },
         [&](const ParticleStore& s) {
             return Values(s.noiseSum[1]) == zeros && Values(s.noiseStep[2]) == zeros &&
                    Values(s.initialVelocity[0]) == zeros;
         }},
        {"custom data channel 2", [](ParticleStore& s) { s.EnableCustomData(1); },
         [&](const ParticleStore& s)
         { return s.hasCustomData2 && !s.hasCustomData1 && Values(s.customData[1][3]) == zeros; }},
        {"accumulators", [](ParticleStore& s) { s.SetSubEmitterAccumulatorCount(2); },
         [&](const ParticleStore& s)
         { return s.subEmitterAccumulatorCount == 2 && Values(s.subEmitterAccumulators[1]) == zeros; }},
        {"trails start empty", [](ParticleStore& s) { s.EnableTrails(); },
         [&](const ParticleStore& s)
         {
             // Rows cover the capacity of 32, not just the five particles, and an empty ring of 4
             // has its head at 3.
             return s.trailRings.GetRingSize() == 4 && s.trailRings.GetRows() >= 32 && s.trailRings.count[4] == 0 &&
                    s.trailRings.head[4] == 3;
         }},
        {"trigger bits clear", [](ParticleStore& s) { s.SetTriggerInsideBitsEnabled(true); },
         [&](const ParticleStore& s) { return s.triggerInsideBits.size() == 1 && s.triggerInsideBits[0] == 0; }},
    };
    for (const Case& c : cases)
    {
        ParticleStore store(kLabel);
        Populate(store, 5);
        c.enable(store);
        EXPECT_TRUE(c.check(store)) << c.name;
        EXPECT_EQ(store.GetParticleCount(), 5u) << c.name;
    }
}

TEST(ParticleStore, ResizeInitialisesOnlyWhatItMust)
{
    ParticleStore store(kLabel);
    Populate(store, 3);
    store.EnableCustomData(0);
    store.EnableLightBits();
    store.EnableTrails();
    // Particle 2 is given values other than the defaults. Shrinking to 2 drops it and growing
    // brings the index back, so leftovers would be seen.
    store.customData[0][0][2] = 4.0f;
    ParticleStore::SetBit(store.lightBits, 2, true);
    store.trailRings.count[2] = 2;
    store.trailRings.head[2] = 1;

    store.Resize(2);
    store.Resize(40); // past the capacity: streams and rings grow together
    EXPECT_GE(store.GetCapacity(), 40u);
    EXPECT_EQ(store.customData[0][0].size(), 40u);
    EXPECT_EQ(store.customData[0][0][2], 0.0f);
    EXPECT_TRUE(ParticleStore::TestBit(store.lightBits, 2)); // bits never shrank
    EXPECT_FALSE(ParticleStore::TestBit(store.lightBits, 39));
    EXPECT_GE(store.trailRings.GetRows(), 40u);
    // Index 2 had a used ring before the shrink, and index 39 lies beyond the 32 particles first
    // reserved. Both must come out empty.
    for (size_t p : {2u, 39u})
    {
        EXPECT_EQ(store.trailRings.count[p], 0u) << p;
        EXPECT_EQ(store.trailRings.start[p], 0u) << p;
        EXPECT_EQ(store.trailRings.head[p], 3u) << p;
    }
    // A stream whose flag is clear keeps its own size.
    EXPECT_EQ(store.axisOfRotation[0].size(), 0u);
}

TEST(ParticleStore, CopyParticleCopiesEveryPresentAttribute)
{
    ParticleStore store(kLabel);
    Populate(store, 4);
    store.Enable3DSize();
    store.EnableCustomData(1);
    store.EnableLightBits();
    store.SetTriggerInsideBitsEnabled(true);
    store.EnableTrails();
    // Particle 3 is the source and gets values that particle 0 lacks, so an attribute that is not
    // copied fails its check.
    store.size[2][3] = 8.0f;
    store.customData[1][2][3] = 6.0f;
    ParticleStore::SetBit(store.lightBits, 3, true);
    // Set on the target and clear on the source: the copy has to clear a bit as well as set one.
    ParticleStore::SetBit(store.triggerInsideBits, 0, true);
    store.trailRings.Row(3)[0] = Vector4f(1, 2, 3, 4);
    store.trailRings.count[3] = 1;
    store.trailRings.head[3] = 0;

    store.CopyParticle(0, 3);
    // Particle 3 has y = 3 * 10 + 1 = 31, and its seed is 3 * 7 = 21.
    EXPECT_EQ(store.position[1][0], 31.0f);
    EXPECT_EQ(store.randomSeed[0], 21u);
    EXPECT_EQ(store.color[0].r, 3);
    EXPECT_EQ(store.agePercent[0], 3.0f);
    EXPECT_EQ(store.size[2][0], 8.0f);
    EXPECT_EQ(store.customData[1][2][0], 6.0f);
    EXPECT_TRUE(ParticleStore::TestBit(store.lightBits, 0));
    EXPECT_FALSE(ParticleStore::TestBit(store.triggerInsideBits, 0));
    EXPECT_EQ(store.trailRings.count[0], 1u);
    EXPECT_EQ(store.trailRings.head[0], 0u);
    EXPECT_EQ(store.trailRings.Row(0)[0].w, 4.0f);
}

TEST(ParticleStore, PadToGroupOf4CopiesTheLastParticle)
{
    // These counts pad to 4, 4, 8 and 8; a count of 4 needs no padding.
    for (size_t count : {1u, 4u, 5u, 7u})
    {
        ParticleStore store(kLabel);
        store.Resize(count); // capacity not rounded up: padding must make its own room
        for (size_t p = 0; p < count; ++p)
        {
            store.position[0][p] = float(p);
            store.agePercent[p] = float(p) * 2.0f;
            store.size[0][p] = 1.0f;
        }
        store.PadToGroupOf4();
        EXPECT_EQ(store.GetParticleCount(), count);
        const size_t padded = (count + 3) / 4 * 4;
        ASSERT_GE(store.GetCapacity(), padded);
        for (size_t p = count; p < padded; ++p)
        {
            // The padding lies past the stream's size but within its capacity, so it is read
            // through data(). For 5 particles, slots 5 to 7 repeat particle 4: position 4 and age
            // 8.
            EXPECT_EQ(store.position[0].data()[p], float(count - 1)) << count;
            EXPECT_EQ(store.agePercent.data()[p], float(count - 1) * 2.0f) << count;
        }
    }
}

TEST(ParticleStore, CollisionMessagesOffDiscardPendingEvents)
{
    struct Step
    {
        uint8_t value;
        // Traced: 1 and 1 gather two events; changing to 0 empties the list, but staying at 0 lets
        // one gather; changing to 2 empties it, since bit 0 is clear, and staying at 2 gathers
        // one; 3 has the bit, so both events stay; back to 2 empties it again.
        size_t eventsAfter;
    };
    // Events are added before each step; bit 0 clear discards them when the value changes.
    const Step steps[] = {{1, 1}, {1, 2}, {0, 0}, {0, 1}, {2, 0}, {2, 1}, {3, 2}, {2, 0}};
    ParticleStore store(kLabel);
    for (const Step& s : steps)
    {
        store.collisionEvents.push_back(CollisionEventRecord{});
        store.SetCollisionMessages(s.value);
        EXPECT_EQ(store.GetCollisionMessages(), s.value);
        EXPECT_EQ(store.collisionEvents.size(), s.eventsAfter) << int(s.value);
    }
}
} // namespace

} // namespace ParticleStoreTests
