/*
 * Checks list choice, layout arithmetic, instance record size and mask conversion through plain
 * calls, without a device or a particle system. The layout tests fill a ParticleLayoutInputs, run
 * BuildParticleVertexLayout and compare strides, channels, flags or reported messages. The inputs
 * hold only a pointer to the custom list, so a test keeps that list in a local that outlives the
 * build.
 */
#include "Modules/ParticleSystem/Renderer/ParticleVertexLayout.h"

#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <vector>

namespace
{
constexpr uint32_t kNormals = 1u << 1;
constexpr uint32_t kTangents = 1u << 2;
// Sets fill the bits upward from bit 4, where the texture-coordinate channels start: 2 sets give
// 0x30, 3 give 0x70.
constexpr uint32_t TexCoords(int sets) { return ((1u << sets) - 1u) << 4; }

// Stops at the end marker, and widens to int so that a failed comparison prints numbers instead of
// characters.
std::vector<int> Ids(const ParticleStreamList& list) { return std::vector<int>(list.ids, list.ids + list.Count()); }

ParticleStreamList List(const std::vector<uint8_t>& ids)
{
    ParticleStreamList list;
    list.Assign(ids.data(), static_cast<int32_t>(ids.size()));
    return list;
}

struct LayoutCase
{
    const char* name;
    bool custom;
    std::vector<uint8_t> customIds;
    bool meshMode;
    bool hasMesh;
    uint32_t meshChannels;
    bool instancing;
    std::vector<int> active;
    int stride;
    int uvSets;
    // Texture-coordinate channels 0-3 as their float dimension, 0 = absent.
    std::vector<int> texCoordDims;
};

TEST(ParticleVertexLayoutTest, LaysOutTheActiveStreams)
{
    // Strides add up as position 12, normal 12, tangent 16, colour 4 and 4 per packed float: the
    // default billboard gives 12 + 12 + 4 + 8 = 36. One channel can take several streams, so UV0
    // and the one-float frame blend share a channel of dimension 3. The instanced row keeps stream
    // 9 in its list but out of the 16-byte vertex.
    const LayoutCase cases[] = {
        {"default billboard", false, {}, false, false, 0, false, {0, 1, 3, 4}, 36, 1, {2, 0, 0, 0}},
        {"custom frame blend", true, {0, 3, 4, 8}, false, false, 0, false, {0, 3, 4, 8}, 28, 1, {3, 0, 0, 0}},
        {"custom two uv sets", true, {0, 4, 5}, false, false, 0, false, {0, 4, 5}, 28, 2, {4, 0, 0, 0}},
        {"custom three vectors", true, {0, 26, 26, 26}, false, false, 0, false, {0, 26, 26, 26}, 60, 0, {4, 4, 4, 0}},
        {"mesh with normals",
         false,
         {},
         true,
         true,
         kNormals | TexCoords(2) | 1u,
         false,
         {0, 1, 3, 4, 5},
         52,
         2,
         {2, 4, 0, 0}},
        {"mesh with tangents",
         false,
         {},
         true,
         true,
         kNormals | kTangents | 1u,
         false,
         {0, 1, 2, 3},
         44,
         0,
         {0, 0, 0, 0}},
        {"instanced mesh", false, {}, true, true, TexCoords(3) | 1u, true, {0, 3, 9}, 16, 3, {0, 0, 0, 0}},
        {"mesh without a mesh", false, {}, true, false, 0, false, {}, 0, 0, {0, 0, 0, 0}},
    };
    for (const LayoutCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ParticleStreamList custom = List(c.customIds);
        ParticleLayoutInputs inputs;
        inputs.useCustomStreams = c.custom;
        inputs.customStreams = &custom;
        inputs.meshMode = c.meshMode;
        inputs.hasMesh = c.hasMesh;
        inputs.meshChannels = c.meshChannels;
        inputs.instancing = c.instancing;
        ParticleVertexLayout layout;
        BuildParticleVertexLayout(inputs, layout);
        EXPECT_EQ(Ids(layout.active), c.active);
        EXPECT_EQ(layout.vertexStride, c.stride);
        EXPECT_EQ(layout.uvSetCount, c.uvSets);
        for (int set = 0; set < 4; ++set)
        {
            const bool present = (layout.channelMask & (1u << (4 + set))) != 0;
            EXPECT_EQ(present ? layout.channels[4 + set].dimension : 0, c.texCoordDims[size_t(set)]) << set;
        }
        // The hash covers the whole array, so equal lists hash alike only because the bytes after
        // the marker are zero.
        EXPECT_EQ(layout.hash, XXH32(layout.active.ids, sizeof(layout.active.ids), 0x8f37154b));
        // The channel layout packs the described channels into one stream without gaps.
        int bytes = 0;
        // Each valid channel must start at the running total: for the default billboard position
        // 0, normal 12, colour 24, UV 28. Colour counts one byte per component, the others four.
        for (int channel = 0; channel < 12; ++channel)
        {
            if (!layout.channelLayout[channel].IsValid())
                continue;
            EXPECT_EQ(layout.channelLayout[channel].offset, bytes) << channel;
            bytes +=
                (layout.channels[channel].format == kVertexFormatColor ? 1 : 4) * layout.channels[channel].dimension;
        }
    }
}

TEST(ParticleVertexLayoutTest, InstanceRecordHoldsTheMatrixAndTheParticleValues)
{
    // 48 bytes for the 3 x 4 float matrix, 4 for the colour and 4 for the frame number.
    EXPECT_EQ(ParticleInstanceRecordSize(List({0, 3, 9})), 56u);
    // Mesh-supplied streams take no room; a 4-float value 16 bytes.
    EXPECT_EQ(ParticleInstanceRecordSize(List({0, 1, 2, 4, 26})), 64u);
}

TEST(ParticleVertexLayoutTest, UnexpectedIdsAreReportedOnEveryBuildAndTakeNoRoom)
{
    LogCapture log;
    const ParticleStreamList custom = List({0, 60, 3, 4});
    ParticleLayoutInputs inputs;
    inputs.useCustomStreams = true;
    inputs.customStreams = &custom;
    ParticleVertexLayout layout;
    BuildParticleVertexLayout(inputs, layout);
    EXPECT_EQ(log.CountMessage("Unexpected Particle System vertex stream (60)"), 1u);
    EXPECT_EQ(layout.vertexStride, 24);
    BuildParticleVertexLayout(inputs, layout);
    EXPECT_EQ(log.CountMessage("Unexpected Particle System vertex stream (60)"), 2u);
}

TEST(ParticleVertexLayoutTest, NoiseStreamsRaiseTheirFlags)
{
    // 39 and 41 bound the noise sum ids, 42 and 44 the other noise ids; 38 sits just below both
    // ranges and must raise neither flag.
    for (const auto& [id, sum, noise] :
         {std::tuple{39, true, false}, std::tuple{41, true, false}, std::tuple{42, false, true},
          std::tuple{44, false, true}, std::tuple{38, false, false}})
    {
        const ParticleStreamList custom = List({0, static_cast<uint8_t>(id)});
        ParticleLayoutInputs inputs;
        inputs.useCustomStreams = true;
        inputs.customStreams = &custom;
        ParticleVertexLayout layout;
        BuildParticleVertexLayout(inputs, layout);
        EXPECT_EQ(layout.hasNoiseSumStreams, sum) << id;
        EXPECT_EQ(layout.hasNoiseStreams, noise) << id;
    }
}

TEST(ParticleVertexLayoutTest, StreamsBeyondEightChannelsLandInTheLast)
{
    const ParticleStreamList custom = List({26, 26, 26, 26, 26, 26, 26, 26, 26, 26});
    ParticleLayoutInputs inputs;
    inputs.useCustomStreams = true;
    inputs.customStreams = &custom;
    ParticleVertexLayout layout;
    BuildParticleVertexLayout(inputs, layout);
    // All ten streams of 16 bytes count in the stride, though only the eight channels of bits 4 to
    // 11 describe them. No position is listed, so bit 0 stays clear.
    EXPECT_EQ(layout.vertexStride, 160);
    EXPECT_EQ(layout.channelMask, 0xFF0u);
}

TEST(ParticleVertexLayoutTest, ConvertsTheOldStreamMask)
{
    // Mask 27 sets bits 0, 1, 3 and 4, and bit 4 brings both UV0 and UV1. The ids need not ascend
    // (14 comes before 12), and with bits 4 and 5 both set UV1 is listed twice.
    const std::pair<uint32_t, std::vector<int>> cases[] = {
        {27, {0, 1, 3, 4, 5}},
        {11, {0, 1, 3}},
        {0, {}},
        {(1u << 5) | (1u << 7) | (1u << 13), {5, 8, 9, 14, 12, 25, 27}},
        {0x3FFF, {0, 1, 2, 3, 4, 5, 5, 8, 9, 10, 11, 14, 12, 16, 15, 19, 31, 21, 22, 34, 38, 25, 27}},
    };
    for (const auto& [mask, ids] : cases)
        EXPECT_EQ(Ids(ConvertParticleStreamMask(mask)), ids) << mask;
}

TEST(ParticleVertexLayoutTest, ListsKeepAtMostFortyFiveEntries)
{
    std::vector<uint8_t> many(60, 3);
    const ParticleStreamList list = List(many);
    EXPECT_EQ(list.Count(), 45);
    // Index 45 is the last byte of the array, so the marker still fits behind a full list; 15 of
    // the 60 entries are dropped.
    EXPECT_EQ(list.ids[45], kParticleStreamEnd);
    EXPECT_EQ(List({}).Count(), 0);
}
} // namespace
