/*
 * Runs WriteParticleVertexStreams on a store of two particles and reads the staging bytes back as
 * floats. The fixture's Write first builds a layout for the same list, so the record size comes
 * from the layout code and the contents from the stream writer, and a disagreement between the two
 * shows up in the records. One test goes on to the billboard generator to follow the slots into
 * finished vertices.
 */
#include "Modules/ParticleSystem/Renderer/ParticleVertexStreams.h"

#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/Renderer/ParticleBillboardGeometry.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace ParticleVertexStreamsTests
{

namespace
{
ParticleStreamList List(const std::vector<uint8_t>& ids)
{
    ParticleStreamList list;
    list.Assign(ids.data(), static_cast<int32_t>(ids.size()));
    return list;
}

// Copies the bytes out, since a byte pointer into a vertex cannot simply be read as a float
// object.
float FloatAt(const uint8_t* at)
{
    float value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

// The particles differ in x position, size and seed, so a value taken from the wrong particle can
// be told apart. Angular velocity stays off until a test enables it.
class ParticleVertexStreamsTest : public testing::Test
{
  protected:
    ParticleStore store{kMemDefault};

    ParticleVertexStreamsTest()
    {
        store.Resize(2);
        for (size_t p = 0; p < 2; ++p)
        {
            for (int axis = 0; axis < 3; ++axis)
                store.position[axis][p] = store.velocity[axis][p] = store.animatedVelocity[axis][p] = 0.0f;
            store.position[0][p] = float(p) * 10.0f;
            store.size[0][p] = 1.0f + float(p);
            store.rotation[2][p] = 0.5f;
            store.agePercent[p] = 20.0f;
            store.inverseStartLifetime[p] = 0.25f;
            store.randomSeed[p] = 100 + uint32_t(p);
            store.color[p] = ColorRGBA32(1, 2, 3, 4);
        }
    }

    // The staging record of each particle for the list.
    std::vector<std::vector<float>> Write(const std::vector<uint8_t>& ids, const float* frameValues = nullptr,
                                          float frameCount = 1.0f, bool rotation3D = false)
    {
        ParticleVertexLayout layout;
        const ParticleStreamList active = List(ids);
        ParticleLayoutInputs inputs;
        inputs.useCustomStreams = true;
        inputs.customStreams = &active;
        BuildParticleVertexLayout(inputs, layout);
        // Zero-filled and twice as large as two particles need; a place the writer skips reads as
        // 0.
        std::vector<uint8_t> staging(size_t(layout.customStride) * 4);
        WriteParticleVertexStreams(active, staging.data(), layout.customStride, rotation3D, frameCount, store,
                                   frameValues, slots, false);
        std::vector<std::vector<float>> records;
        for (size_t p = 0; p < store.GetParticleCount(); ++p)
        {
            records.emplace_back(layout.customStride / 4);
            std::memcpy(records.back().data(), staging.data() + p * layout.customStride, layout.customStride);
        }
        return records;
    }

    ParticleVertexStreamSlots slots;
};

TEST_F(ParticleVertexStreamsTest, ParticleValuesGoIntoTheStagingRecordInListOrder)
{
    const float frames[2] = {2.75f / 4.0f, 0.25f};
    // Frame blend, frame number, size x y z, rotation, age fraction, inverse lifetime.
    const auto records = Write({0, 3, 8, 9, 14, 15, 21, 22}, frames, 4.0f);
    // Position and colour take no room, so the other six streams fill 1 + 1 + 3 + 1 + 1 + 1
    // floats.
    ASSERT_EQ(records[0].size(), 8u);
    const std::vector<float> expected = {0.75f, 2.75f, 1.0f, 1.0f, 1.0f, 0.5f, 0.2f, 0.25f};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_FLOAT_EQ(records[0][i], expected[i]) << i;
    // Index 2 is the first size float; the second particle's size is 2.
    EXPECT_FLOAT_EQ(records[1][2], 2.0f);
    // Without frame values the frame streams are 0.
    EXPECT_EQ(Write({8, 9})[0], (std::vector<float>{0.0f, 0.0f}));
}

TEST_F(ParticleVertexStreamsTest, RotationSpeedsNeedTheirStreamsAndThreeAnglesTheirCaller)
{
    EXPECT_EQ(Write({18})[0], (std::vector<float>{0, 0, 0}));
    store.EnableAngularVelocity();
    store.Enable3DRotation();
    for (int axis = 0; axis < 3; ++axis)
    {
        store.angularVelocity[axis][0] = float(axis + 1);
        store.rotation[axis][0] = float(axis + 4);
    }
    // The store has three angles by now, but the caller's flag decides: without it x and y are 0
    // and only the z values 3 and 6 come through.
    EXPECT_EQ(Write({18, 16})[0], (std::vector<float>{0, 0, 3, 0, 0, 6}));
    EXPECT_EQ(Write({18, 16}, nullptr, 1.0f, true)[0], (std::vector<float>{1, 2, 3, 4, 5, 6}));
}

TEST_F(ParticleVertexStreamsTest, SeedRandomsStayAndAgeRandomsFollowTheAge)
{
    // Indices 0 to 3 hold the seed randoms of stream 26, index 4 the age random of stream 27.
    const auto before = Write({26, 27});
    store.agePercent[0] = 20.000002f; // the same 100000ths
    const auto same = Write({26, 27});
    // Moves the scaled age from 2000000 to 2050000, so stream 27 draws anew while stream 26
    // depends on the seed alone.
    store.agePercent[0] = 20.5f;
    const auto later = Write({26, 27});
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(later[0][size_t(k)], before[0][size_t(k)]) << k;
        EXPECT_GE(before[0][size_t(k)], 0.0f);
        EXPECT_LE(before[0][size_t(k)], 1.0f);
    }
    EXPECT_NE(before[0][0], before[0][1]);
    EXPECT_NE(before[0][0], before[1][0]);
    EXPECT_EQ(same[0][4], before[0][4]);
    EXPECT_NE(later[0][4], before[0][4]);
}

TEST_F(ParticleVertexStreamsTest, UnexpectedIdsAreReportedOnEveryWriteAndTakeNoRoom)
{
    LogCapture log;
    const ParticleStreamList active = List({21, 50, 22});
    std::vector<uint8_t> staging(8 * 2);
    for (int write = 1; write <= 2; ++write)
    {
        WriteParticleVertexStreams(active, staging.data(), 8, false, 1.0f, store, nullptr, slots, false);
        EXPECT_EQ(log.CountMessage("Unexpected Particle System vertex stream (50)"), size_t(write));
    }
    // The inverse lifetime sits right behind the age fraction, as if 50 were not listed.
    EXPECT_FLOAT_EQ(FloatAt(staging.data() + 4), 0.25f);
}

TEST_F(ParticleVertexStreamsTest, QuadVerticesCarryTheCentreAndTheirCornerIndex)
{
    // Position, colour, centre and vertex index: a 16-byte staging record.
    ParticleVertexLayout layout;
    const ParticleStreamList active = List({0, 3, 10, 11});
    ParticleLayoutInputs inputs;
    inputs.useCustomStreams = true;
    inputs.customStreams = &active;
    BuildParticleVertexLayout(inputs, layout);
    ASSERT_EQ(layout.customStride, 16);
    // 12 bytes of position, 4 of colour, then the staging record at offset 16.
    ASSERT_EQ(layout.vertexStride, 32);
    std::vector<uint8_t> staging(16 * 4);
    WriteParticleVertexStreams(active, staging.data(), 16, false, 1.0f, store, nullptr, slots, false);
    // Centre and colour share this address for different reasons: the centre really starts the
    // record, while the colour slot only says that the stream is listed.
    EXPECT_EQ(slots.slot[kParticleStreamCenter], staging.data());
    EXPECT_EQ(slots.slot[kParticleStreamVertexIndex], staging.data() + 12);
    EXPECT_EQ(slots.slot[kParticleStreamColor], staging.data());
    EXPECT_EQ(slots.slot[kParticleStreamNormal], nullptr);

    ParticleFrameParameters frame;
    frame.maxOrthographicSize = 1000.0f;
    ParticleRendererSettings settings;
    settings.m_RenderAlignment = kParticleRenderAlignmentWorld;
    settings.m_UseCustomVertexStreams = true;
    settings.activeStreams = layout.active;
    settings.vertexStride = layout.vertexStride;
    settings.customStride = layout.customStride;
    // Unlike the store's own colours, so byte 12 of a vertex tells that the passed array was used.
    const std::vector<ColorRGBA32> colors(2, ColorRGBA32(9, 8, 7, 6));
    // Four spare bytes with a known value show a write past the last vertex.
    std::vector<uint8_t> vertices(ParticleBillboardVertexCount(2) * 32 + 4, 0xEE);
    uint8_t* cursor = vertices.data();
    ASSERT_TRUE(GenerateBillboardParticleGeometry(cursor, frame, settings, store, nullptr, colors.data()));
    EXPECT_EQ(cursor, vertices.data() + ParticleBillboardVertexCount(2) * 32);
    EXPECT_EQ(vertices.back(), 0xEE);
    for (int particle = 0; particle < 2; ++particle)
    {
        for (int j = 0; j < 4; ++j)
        {
            // The record starts at 16, so the centre's x is there and the corner index 12 bytes
            // later, as a float.
            const uint8_t* vertex = vertices.data() + (particle * 4 + j) * 32;
            EXPECT_EQ(vertex[12], 9) << j;
            EXPECT_FLOAT_EQ(FloatAt(vertex + 16), float(particle) * 10.0f) << "centre x " << j;
            EXPECT_FLOAT_EQ(FloatAt(vertex + 28), float(j)) << "vertex index " << j;
        }
    }
    // A stride that does not match the streams writes nothing.
    settings.vertexStride = 36;
    // Set back to the start, so the check below can see whether the failed call moved it.
    cursor = vertices.data();
    EXPECT_FALSE(GenerateBillboardParticleGeometry(cursor, frame, settings, store, nullptr, colors.data()));
    EXPECT_EQ(cursor, vertices.data());
}
} // namespace

} // namespace ParticleVertexStreamsTests
