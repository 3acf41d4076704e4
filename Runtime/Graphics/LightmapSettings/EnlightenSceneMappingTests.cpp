#include "Runtime/Graphics/LightmapSettings/EnlightenSceneMapping.h"

#include "Runtime/Camera/RendererScene/BaseRenderer.h"

#include <gtest/gtest.h>

namespace
{
constexpr int32_t kSceneA = 100;
constexpr int32_t kSceneB = 200;

Hash128 HashOf(uint8_t value)
{
    Hash128 hash;
    hash.bytes[15] = value;
    return hash;
}

// One scene's mapping: `systems` systems of two renderers each, system s in atlas s and with
// input hash base + s, renderer ids -(base + index); one probe set.
EnlightenSceneMapping MakeScene(int32_t systems, uint8_t base)
{
    EnlightenSceneMapping mapping(kMemTempAlloc);
    for (int32_t s = 0; s < systems; ++s)
    {
        for (int32_t r = 0; r < 2; ++r)
        {
            EnlightenRendererInformation renderer;
            renderer.renderer = InstanceID(-(base + 2 * s + r));
            renderer.systemId = s;
            mapping.m_Renderers.push_back(renderer);
        }
        EnlightenSystemInformation system;
        system.rendererIndex = uint32_t(2 * s);
        system.rendererSize = 2;
        system.atlasIndex = s;
        system.inputSystemHash = HashOf(uint8_t(base + s));
        mapping.m_Systems.push_back(system);
        mapping.m_SystemAtlases.push_back({64, HashOf(uint8_t(base + s)), s});
    }
    mapping.m_Probesets.push_back(HashOf(base));
    mapping.RebuildRendererLookup();
    return mapping;
}

TEST(EnlightenSceneMapping, AppendingToAnEmptyMappingKeepsIndicesAndStartsTheRangeAtSystem0)
{
    EnlightenSceneMapping mapping(kMemTempAlloc);
    mapping.AppendSceneMapping(kSceneA, MakeScene(2, 10));
    ASSERT_EQ(mapping.m_SceneRanges.size(), 1u);
    const SceneRange& range = mapping.m_SceneRanges[0];
    EXPECT_EQ(range.sceneHandle, kSceneA);
    EXPECT_EQ(range.firstSystem, 0);
    EXPECT_EQ(range.systemCount, 2);
    EXPECT_EQ(range.probesetCount, 1);
    EXPECT_EQ(mapping.m_Systems[1].rendererIndex, 2u);
    EXPECT_EQ(mapping.m_Systems[1].atlasIndex, 1);
    EXPECT_EQ(mapping.m_Renderers[3].systemId, 1);
    ASSERT_NE(mapping.FindRendererInformation(InstanceID(-13)), nullptr);
    EXPECT_EQ(mapping.FindRendererInformation(InstanceID(-13)), &mapping.m_Renderers[3]);
}

TEST(EnlightenSceneMapping, RemovingTheFirstOfTwoScenesMovesTheSecondDown)
{
    EnlightenSceneMapping mapping(kMemTempAlloc);
    mapping.AppendSceneMapping(kSceneA, MakeScene(2, 10));
    EnlightenSceneMapping second = MakeScene(2, 30);
    EnlightenTerrainChunksInformation terrain{1, 1, 1};
    second.m_TerrainChunks.push_back(terrain);
    mapping.AppendSceneMapping(kSceneB, second);
    mapping.m_TerrainChunks.push_back({0, 1, 1});
    EXPECT_EQ(mapping.m_Systems[3].rendererIndex, 6u);
    EXPECT_EQ(mapping.m_Systems[3].atlasIndex, 3);
    EXPECT_EQ(mapping.m_SystemAtlases[2].firstSystemId, 2);
    EXPECT_EQ(mapping.m_TerrainChunks[0].firstSystemId, 3);

    const int64_t result = mapping.RemoveSceneRange(FindSceneRange(mapping.m_SceneRanges, kSceneA));
    // The atlases from index 2 moved down by 2.
    EXPECT_EQ(int32_t(uint32_t(result)), 2);
    EXPECT_EQ(int32_t(uint32_t(uint64_t(result) >> 32)), -2);
    ASSERT_EQ(mapping.m_Systems.size(), 2u);
    ASSERT_EQ(mapping.m_Renderers.size(), 4u);
    ASSERT_EQ(mapping.m_SystemAtlases.size(), 2u);
    for (int32_t s = 0; s < 2; ++s)
    {
        EXPECT_EQ(mapping.m_Systems[size_t(s)].inputSystemHash, HashOf(uint8_t(30 + s)));
        EXPECT_EQ(mapping.m_Systems[size_t(s)].rendererIndex, uint32_t(2 * s));
        EXPECT_EQ(mapping.m_Systems[size_t(s)].atlasIndex, s);
        EXPECT_EQ(mapping.m_SystemAtlases[size_t(s)].firstSystemId, s);
    }
    EXPECT_EQ(mapping.m_Renderers[3].systemId, 1);
    // The first scene's terrain went, the second's moved.
    ASSERT_EQ(mapping.m_TerrainChunks.size(), 1u);
    EXPECT_EQ(mapping.m_TerrainChunks[0].firstSystemId, 1);
    ASSERT_EQ(mapping.m_Probesets.size(), 1u);
    EXPECT_EQ(mapping.m_Probesets[0], HashOf(30));
    ASSERT_EQ(mapping.m_SceneRanges.size(), 1u);
    EXPECT_EQ(mapping.m_SceneRanges[0].firstSystem, 0);
    EXPECT_EQ(mapping.m_SceneRanges[0].firstProbeset, 0);
    EXPECT_EQ(mapping.FindRendererInformation(InstanceID(-10)), nullptr);
    EXPECT_EQ(mapping.FindRendererInformation(InstanceID(-33)), &mapping.m_Renderers[3]);

    // Removing the last range reports nothing moved.
    EXPECT_EQ(mapping.RemoveSceneRange(0), int64_t(0x00000000FFFFFFFF));
    EXPECT_TRUE(mapping.m_Systems.empty());
    EXPECT_TRUE(mapping.m_Renderers.empty());
    EXPECT_EQ(mapping.RemoveSceneRange(0), int64_t(0x00000000FFFFFFFF));
}

TEST(EnlightenSceneMapping, LookupsFindSystemsAtlasesAndTerrainChunks)
{
    EnlightenSceneMapping mapping = MakeScene(4, 10);
    mapping.m_TerrainChunks.push_back({0, 2, 2});
    EXPECT_EQ(mapping.GetSystemRenderer(2), &mapping.m_Renderers[4]);
    EXPECT_EQ(mapping.GetSystemRendererSize(3), 2u);
    EXPECT_EQ(mapping.GetRendererInputSystemHash(InstanceID(-15)), HashOf(12));
    EXPECT_EQ(mapping.FindSystemIndexByHash(HashOf(13)), 3);
    EXPECT_EQ(mapping.FindSystemAtlasByHash(HashOf(13)), &mapping.m_SystemAtlases[3]);
    dynamic_array<Hash128> hashes(kMemTempAlloc);
    mapping.GetInputSystemHashes(hashes);
    ASSERT_EQ(hashes.size(), 4u);
    EXPECT_EQ(hashes[3], HashOf(13));
    mapping.GetProbesetHashes(hashes);
    ASSERT_EQ(hashes.size(), 1u);

    int32_t first = -1, x = 0, y = 0;
    ASSERT_TRUE(mapping.FindTerrainChunks(InstanceID(-10), first, &x, nullptr));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(x, 2);
    EXPECT_TRUE(mapping.FindTerrainChunksBySystemHash(x, y, HashOf(10)));
    EXPECT_EQ(y, 2);
    Vector4f st;
    ASSERT_TRUE(mapping.GetTerrainChunkDynamicLightmapST(st, InstanceID(-10), HashOf(13)));
    EXPECT_EQ(st, Vector4f(0.5f, 0.5f, 0.5f, 0.5f));
    ASSERT_TRUE(mapping.GetTerrainChunkDynamicLightmapST(st, InstanceID(-10), HashOf(11)));
    EXPECT_EQ(st, Vector4f(0.5f, 0.5f, 0.5f, 0.0f));

    // Indices and ids the mapping does not hold find nothing.
    EXPECT_EQ(mapping.GetSystemRenderer(-1), nullptr);
    EXPECT_EQ(mapping.GetSystemRenderer(4), nullptr);
    EXPECT_EQ(mapping.GetSystemRendererSize(-1), 0u);
    EXPECT_EQ(mapping.FindRendererInformation(InstanceID(-99)), nullptr);
    EXPECT_EQ(mapping.GetRendererInputSystemHash(InstanceID(-99)), Hash128());
    EXPECT_EQ(mapping.FindSystemIndexByHash(HashOf(99)), -1);
    EXPECT_EQ(mapping.FindSystemByHash(HashOf(99)), nullptr);
    EXPECT_EQ(mapping.GetSystemAtlas(nullptr), nullptr);
    EXPECT_FALSE(mapping.FindTerrainChunks(InstanceID(-11), first, nullptr, nullptr));
    EXPECT_FALSE(mapping.GetTerrainChunkDynamicLightmapST(st, InstanceID(-10), HashOf(99)));
    EXPECT_FALSE(mapping.FindTerrainChunksBySystemHash(x, y, HashOf(11)));
    EXPECT_EQ(FindSceneRange(mapping.m_SceneRanges, kSceneA), -1);
}

// Many hashes at once give what each gives alone: the first chunk with the hash, in the order of
// the renderer's terrains; a hash twice in the query, or on two chunks, and a missing hash too.
TEST(EnlightenSceneMapping, TerrainChunkScaleOffsetsOfManyHashesAreThoseOfEachAlone)
{
    EnlightenSceneMapping mapping = MakeScene(6, 10);
    mapping.m_Systems[5].inputSystemHash = HashOf(12);
    mapping.m_TerrainChunks.push_back({4, 1, 2});
    mapping.m_TerrainChunks.push_back({0, 3, 2});
    const Hash128 hashes[] = {HashOf(15), HashOf(13), HashOf(12), HashOf(10), HashOf(99), HashOf(13), HashOf(14)};
    constexpr size_t kCount = std::size(hashes);
    for (const InstanceID renderer : {InstanceID(-10), InstanceID(-18), InstanceID(-12)})
    {
        Vector4f scaleOffsets[kCount];
        bool found[kCount];
        mapping.GetTerrainChunkDynamicLightmapSTs(renderer, hashes, kCount, scaleOffsets, found);
        for (size_t i = 0; i < kCount; ++i)
        {
            Vector4f alone;
            ASSERT_EQ(found[i], mapping.GetTerrainChunkDynamicLightmapST(alone, renderer, hashes[i])) << i;
            if (found[i])
                EXPECT_EQ(scaleOffsets[i], alone) << i;
        }
    }
    Vector4f scaleOffsets[kCount];
    bool found[kCount];
    mapping.GetTerrainChunkDynamicLightmapSTs(InstanceID(-10), hashes, kCount, scaleOffsets, found);
    const bool expectedFound[kCount] = {false, true, true, true, false, true, true};
    for (size_t i = 0; i < kCount; ++i)
        EXPECT_EQ(found[i], expectedFound[i]) << i;
    // System 5 repeats system 2's hash: system 2, the third chunk, is the one.
    EXPECT_EQ(scaleOffsets[2], Vector4f(1.0f / 3.0f, 0.5f, 2.0f / 3.0f, 0.0f));
    EXPECT_EQ(scaleOffsets[5], Vector4f(1.0f / 3.0f, 0.5f, 0.0f, 0.5f));
    mapping.GetTerrainChunkDynamicLightmapSTs(InstanceID(-18), hashes, kCount, scaleOffsets, found);
    // The other terrain holds the hash once, as its second chunk.
    ASSERT_TRUE(found[2]);
    EXPECT_EQ(scaleOffsets[2], Vector4f(1.0f, 0.5f, 0.0f, 0.5f));
    EXPECT_FALSE(found[1]);
}

// A system without renderers has no first renderer: its "rendererIndex" is where the next
// system's renderers begin.
TEST(EnlightenSceneMapping, ASystemWithoutRenderersHasNoFirstRendererAndOwnsNoTerrain)
{
    EnlightenSceneMapping mapping = MakeScene(2, 10);
    EnlightenSystemInformation empty;
    empty.rendererIndex = 2;
    empty.inputSystemHash = HashOf(50);
    mapping.m_Systems.insert(mapping.m_Systems.begin() + 1, empty);
    mapping.m_Systems[2].atlasIndex = 1;
    mapping.m_Renderers[2].systemId = mapping.m_Renderers[3].systemId = 2;
    mapping.RebuildRendererLookup();
    // The empty system is a one-chunk terrain; system 2's first renderer must not claim it.
    mapping.m_TerrainChunks.push_back({1, 1, 1});

    EXPECT_EQ(mapping.GetSystemRendererSize(1), 0u);
    EXPECT_EQ(mapping.GetSystemRenderer(1), nullptr);
    EXPECT_EQ(mapping.GetSystemRenderer(2), &mapping.m_Renderers[2]);
    int32_t first = -1;
    EXPECT_FALSE(mapping.FindTerrainChunks(InstanceID(-12), first, nullptr, nullptr));
    EXPECT_EQ(first, -1);
    Vector4f st;
    EXPECT_FALSE(mapping.GetTerrainChunkDynamicLightmapST(st, InstanceID(-12), HashOf(50)));
    // A terrain of the system the renderer belongs to is still found.
    mapping.m_TerrainChunks.push_back({2, 1, 1});
    ASSERT_TRUE(mapping.FindTerrainChunks(InstanceID(-12), first, nullptr, nullptr));
    EXPECT_EQ(first, 2);
}

class RealtimeLitRenderer final : public BaseRenderer
{
  public:
    RealtimeLitRenderer(bool realtime, const Vector4f& tiling) : BaseRenderer(0), m_Realtime(realtime)
    {
        m_LightmapTilingOffsetDynamic = tiling;
    }
    int32_t FillRenderNode(RenderNodeQueue&) override { return -1; }
    int32_t GetMaterialCount() const override { return 0; }
    InstanceID GetMaterial(int32_t) const override { return kInstanceIDNone; }
    bool IsRealtimeLightmapped() const override { return m_Realtime; }

  private:
    bool m_Realtime;
};

TEST(EnlightenSceneMapping, ARealtimeLitRendererMapsItsValueThroughItsTilingAndKeepsAxesOfScale0)
{
    EnlightenRendererInformation information;
    information.dynamicLightmapSTInSystem = Vector4f(0.5f, 0.25f, 0.25f, 0.5f);
    const Vector4f stored = information.dynamicLightmapSTInSystem;
    EXPECT_EQ(GetRendererDynamicLightmapST(nullptr, information), stored);
    const RealtimeLitRenderer notRealtime(false, Vector4f(2.0f, 2.0f, 1.0f, 1.0f));
    EXPECT_EQ(GetRendererDynamicLightmapST(&notRealtime, information), stored);

    const RealtimeLitRenderer tiled(true, Vector4f(2.0f, 0.5f, 1.0f, 0.5f));
    EXPECT_EQ(GetRendererDynamicLightmapST(&tiled, information), Vector4f(0.25f, 0.5f, 0.0f, 0.25f));
    // A tiling scale of 0 would divide by zero: that axis keeps the stored value.
    const RealtimeLitRenderer flat(true, Vector4f(0.0f, 0.5f, 1.0f, 0.5f));
    EXPECT_EQ(GetRendererDynamicLightmapST(&flat, information), Vector4f(0.5f, 0.5f, 0.25f, 0.25f));
    const RealtimeLitRenderer none(true, Vector4f(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(GetRendererDynamicLightmapST(&none, information), stored);
}

TEST(EnlightenSceneMapping, RemovalClipsRunsThatDisagreeWithTheArrays)
{
    EnlightenSceneMapping mapping = MakeScene(2, 10);
    mapping.ResetSceneRanges(kSceneA);
    AddSceneRange(mapping.m_SceneRanges, kSceneB, 1, 50, 0, 0);
    mapping.m_Systems[1].rendererSize = 1000;
    mapping.m_Systems[1].atlasIndex = 70;
    const int64_t result = mapping.RemoveSceneRange(1);
    EXPECT_EQ(result, int64_t(0x00000000FFFFFFFF));
    EXPECT_EQ(mapping.m_Systems.size(), 1u);
    EXPECT_EQ(mapping.m_Renderers.size(), 2u);
    // An atlas index past the end names no atlas to remove.
    EXPECT_EQ(mapping.m_SystemAtlases.size(), 2u);
    EXPECT_EQ(mapping.RemoveSceneRange(7), int64_t(0x00000000FFFFFFFF));
}
} // namespace
