/*
 * Checks when a per-draw value change forces the batcher to draw what it holds, and where the new
 * value lands. The usual order is: make an item pending, hand a cache a value, then see whether
 * the item is still pending. A change that matters flushes the batch first, so the waiting draw
 * keeps the old values, and then goes to both the device block and the per-draw sheet. Values
 * carried per instance go to the device block alone and leave the batch pending.
 */
#include "Runtime/Camera/RenderLoops/PerDrawShaderState.h"

#include "Runtime/Camera/RenderLoops/RenderLoopBuiltins.h"
#include "Runtime/Camera/RenderLoops/RenderNodeBatcherTestFixture.h"
#include "Runtime/GfxDevice/BuiltinParamValues.h"
#include "Runtime/Lighting/ForwardLightSelection.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
using namespace RenderNodeBatching;

// Gives -1 for a name that is not a built-in vector. The tests index the block's arrays with the
// result unchecked, so they must pass real built-in names.
int32_t Vector(const char* name) { return BuiltinVectorIndex(name); }

// A forward light record whose main light has the colour (2, 1, 0.5, 1).
struct MainLight
{
    // The pointers set here lead to members of this same object, so a copy would still point into
    // the original. Tests keep one local and change it through a reference to its lights.
    MainLight()
    {
        light.m_GPUData.color = Vector4f(2.0f, 1.0f, 0.5f, 1.0f);
        visible.light = &light;
        lights.mainLight = &visible;
    }
    SharedLightData light{MemLabelId(kMemDefault)};
    VisibleLight visible;
    ForwardLightsBlock lights{};
};

// Starts each test with one node in the queue and its pass applied to the batcher, so a test only
// has to add items and change values.
class PerDrawShaderStateTest : public RenderNodeBatcherTest
{
  protected:
    PerDrawShaderStateTest() : m_Batcher(nullptr, m_Queue, true, false)
    {
        m_Node = AddNode();
        // An expectation rather than an assertion, because the fatal form returns from the
        // function and cannot be used in a constructor.
        EXPECT_NE(Apply(m_Batcher, 0), -1);
    }
    // Draws whatever a test left pending while the batcher and the base fixture's queue still
    // exist.
    ~PerDrawShaderStateTest() override { m_Batcher.Flush(); }

    // One draw pending, as a batch drawn with the values before the next change.
    void Pend()
    {
        m_Batcher.Add(BatchItem{m_Node, 0}, false);
        // A fatal failure here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(m_Batcher.HasPendingItems());
    }
    BuiltinParamValues& Block() { return m_Batcher.GetDeviceBlock(); }
    // The value in the per-draw sheet, or (-9, -9, -9, -9) when absent.
    Vector4f Sheet(const char* name)
    {
        DynamicPropertySheet& sheet = m_Batcher.GetPendingProperties();
        FastPropertyName id;
        // The sheet is keyed by the built-in tag combined with the block index, the same id that
        // BuiltinPropertyName builds.
        id.index = FastPropertyName::kBuiltinVectorTag | Vector(name);
        const int32_t index = sheet.FindVector(id);
        // No test expects -9, so a missing entry can't pass for a written one.
        return index >= 0 ? sheet.GetVector(index) : Vector4f(-9, -9, -9, -9);
    }
    void ClearSheet() { m_Batcher.GetPendingProperties().Clear(true); }

    RenderNodeBatcher m_Batcher;
    uint32_t m_Node = 0;
};

TEST_F(PerDrawShaderStateTest, LODFadeChangesWithinASixteenthAreNotWritten)
{
    LODFadeCache cache(m_Batcher);
    const int32_t lodFade = Vector("vorun_LODFade");
    EXPECT_EQ(Block().vectors[lodFade], Vector4f(0, 0, 0, 0));
    struct Step
    {
        float fade;
        bool written;
        Vector4f value;
    };
    const Step steps[] = {
        {0.0f, false, {}},
        {-0.0f, false, {}},
        {0.50f, true, {0.5f, 0.5f, 0, 0}},
        {0.53f, false, {}},
        {0.57f, true, {0.57f, 0.5625f, 0, 0}},
        {1.0f, true, {1.0f, 0.9375f, 0, 0}},
        {-0.5f, true, {0.5f, 0.5f, 0, 0}},
        {-0.5000005f, false, {}},
        {-0.4f, true, {0.4f, 0.375f, 0, 0}},
        {0.0f, true, {0, 0, 0, 0}},
    };
    for (const Step& step : steps)
    {
        Pend();
        // Emptied before the change, so a value found in the sheet afterwards must come from this
        // step.
        ClearSheet();
        // Reset after Pend, so only draws caused by Set are counted.
        g_Log = DrawLog();
        cache.Set(step.fade);
        // Set flushes exactly when it writes. After a skipped step the item stays pending and the
        // next step adds to it.
        EXPECT_EQ(m_Batcher.HasPendingItems(), !step.written) << step.fade;
        if (!step.written)
            continue;
        EXPECT_EQ(g_Log.draws.size(), 1u) << step.fade;
        EXPECT_EQ(Block().vectors[lodFade], step.value) << step.fade;
        EXPECT_EQ(Sheet("vorun_LODFade"), step.value) << step.fade;
    }
}

// Covers the route without a batcher: the value goes straight to the device and the keywords to
// the pass context. A negative fade selects percentage, a positive one crossfade, and either zero
// neither. One context serves all cases, so each must also switch off what the previous one
// enabled.
TEST(PerDrawShaderState, DirectLODFadeSetsTheKeywordsFromTheSign)
{
    ScopedMainRecordingDevice device;
    ShaderPassContext context;
    const int32_t lodFade = Vector("vorun_LODFade");
    struct Case
    {
        float fade;
        bool percentage;
        bool crossfade;
    };
    for (const Case c :
         {Case{-0.25f, true, false}, Case{0.75f, false, true}, Case{0.0f, false, false}, Case{-0.0f, false, false}})
    {
        SetLODFadeDirect(device.Get(), context, c.fade);
        EXPECT_EQ(context.keywords.IsEnabled(kShaderKeywordLodFadePercentage), c.percentage) << c.fade;
        EXPECT_EQ(context.keywords.IsEnabled(kShaderKeywordLodFadeCrossfade), c.crossfade) << c.fade;
        // Only the magnitude reaches the shader value: -0.25 is stored as 0.25, its sign living on
        // in the keyword.
        EXPECT_EQ(device->GetBuiltinParamValues().vectors[lodFade].x, std::fabs(c.fade));
    }
    // The value 7 selects neither keyword.
    SetLODFadeKeywords(context, 7);
    EXPECT_FALSE(context.keywords.IsEnabled(kShaderKeywordLodFadePercentage));
    EXPECT_FALSE(context.keywords.IsEnabled(kShaderKeywordLodFadeCrossfade));
    EXPECT_EQ(QuantizeLODFade(1.0f), 0.9375f);
    // The sign is dropped and 0.125 is exactly 2/16, so it comes back unchanged.
    EXPECT_EQ(QuantizeLODFade(-0.125f), 0.125f);
}

// A change of 5e-6 keeps the batch, while 2e-5 flushes it and is written as given, without
// rounding.
TEST_F(PerDrawShaderStateTest, ProbeOcclusionIgnoresChangesWithinItsEpsilon)
{
    ProbesOcclusionCache cache(m_Batcher);
    const int32_t occlusion = Vector("vorun_ProbesOcclusion");
    Pend();
    cache.Set(Vector4f(0.0f, 0.0f, 0.0f, 5e-6f));
    EXPECT_TRUE(m_Batcher.HasPendingItems());
    cache.Set(Vector4f(0.0f, 0.0f, 2e-5f, 0.0f));
    EXPECT_FALSE(m_Batcher.HasPendingItems());
    EXPECT_EQ(Block().vectors[occlusion], Vector4f(0, 0, 2e-5f, 0));
    EXPECT_EQ(Sheet("vorun_ProbesOcclusion"), Vector4f(0, 0, 2e-5f, 0));
}

// The written colour is the light's colour times the occlusion factor, alpha included: (2, 1, 0.5,
// 1) at 0.5 gives (1, 0.5, 0.25, 0.5). A factor of 5e-7 is too close to the starting state to
// count as a change.
TEST_F(PerDrawShaderStateTest, MainLightColourFollowsTheOcclusionFactor)
{
    MainLight main;
    ForwardLightsBlock& lights = main.lights;
    const int32_t color = Vector("_LightColor0");

    MainLightColorCache cache(m_Batcher);
    lights.mainLightOcclusion = 5e-7f;
    Pend();
    cache.Set(lights);
    EXPECT_TRUE(m_Batcher.HasPendingItems());
    lights.mainLightOcclusion = 0.5f;
    cache.Set(lights);
    EXPECT_FALSE(m_Batcher.HasPendingItems());
    EXPECT_EQ(Block().vectors[color], Vector4f(1.0f, 0.5f, 0.25f, 0.5f));
    EXPECT_EQ(Sheet("_LightColor0"), Vector4f(1.0f, 0.5f, 0.25f, 0.5f));
    // Restore writes only when the batch carries spherical harmonics per instance.
    ClearSheet();
    cache.Restore(lights);
    EXPECT_EQ(Block().vectors[color], Vector4f(1.0f, 0.5f, 0.25f, 0.5f));
    EXPECT_TRUE(m_Batcher.GetPendingProperties().IsEmpty());

    // Without a main light the colour is zero whatever the factor. The factor moves from 0.5 to 1
    // here as well, so Set has a change to act on.
    lights.mainLight = nullptr;
    lights.mainLightOcclusion = 1.0f;
    cache.Set(lights);
    EXPECT_EQ(Block().vectors[color], Vector4f(0, 0, 0, 0));
}

TEST_F(PerDrawShaderStateTest, ReflectionProbesAreWrittenWhenTheSampleChanges)
{
    ReflectionProbeCache cache(m_Batcher, nullptr);
    EXPECT_EQ(Block().vectors[Vector("vorun_SpecCube1_BoxMin")], Vector4f(0, 0, 0, 1));
    ProbeSampleData sample;
    // Clears the whole struct, any padding included. The all-zero sample equals the cache's
    // starting state, so the first Set keeps the batch.
    std::memset(&sample, 0, sizeof(sample));
    Pend();
    cache.Set(sample);
    EXPECT_TRUE(m_Batcher.HasPendingItems());

    // Box corners are centre minus and plus extents: probe 0 spans (0, 1, 2) to (2, 3, 4), probe 1
    // (-3, -2, -2) to (1, 2, 2). The fourth components carry other data: the blend weight 0.25 in
    // the first probe's minimum, its box projection flag in the probe position.
    sample.probes[0].boxCenter = Vector3f(1, 2, 3);
    sample.probes[0].boxExtents = Vector3f(1, 1, 1);
    sample.probes[0].textureID = 12;
    sample.probes[0].hdrDecode = Vector4f(2, 1, 0, 0);
    sample.probes[0].position = Vector3f(4, 5, 6);
    sample.probes[0].boxProjection = 1.0f;
    sample.probes[1].boxCenter = Vector3f(-1, 0, 0);
    sample.probes[1].boxExtents = Vector3f(2, 2, 2);
    sample.probes[1].textureID = 13;
    sample.blendWeight = 0.25f;
    cache.Set(sample);
    EXPECT_FALSE(m_Batcher.HasPendingItems());
    const struct
    {
        const char* name;
        Vector4f value;
    } expected[] = {
        {"vorun_SpecCube0_HDR", {2, 1, 0, 0}},       {"vorun_SpecCube0_BoxMin", {0, 1, 2, 0.25f}},
        {"vorun_SpecCube0_BoxMax", {2, 3, 4, 1}},    {"vorun_SpecCube0_ProbePosition", {4, 5, 6, 1}},
        {"vorun_SpecCube1_BoxMin", {-3, -2, -2, 1}}, {"vorun_SpecCube1_BoxMax", {1, 2, 2, 1}},
    };
    for (const auto& e : expected)
    {
        EXPECT_EQ(Block().vectors[Vector(e.name)], e.value) << e.name;
        EXPECT_EQ(Sheet(e.name), e.value) << e.name;
    }
    int32_t cube = -1;
    FindBuiltinTexture("vorun_SpecCube1", cube);
    TexEnv env;
    // The block's texture entry is read back through the leading bytes of a TexEnv, so the two
    // layouts must agree over the size of the entry.
    std::memcpy(&env, &Block().textures[cube], sizeof(BuiltinTextureEntry));
    EXPECT_EQ(env.textureID, 13);
    EXPECT_EQ(env.dimension, 4);
}

// Index -1 stands for no volume and selects the default sample, whose minimum is minus infinity
// and whose first parameter is 0. The cache compares index and mode as a pair.
TEST_F(PerDrawShaderStateTest, RenderersWithoutAVolumeDrawWithTheDefaultSample)
{
    LightProbeProxyVolumeCache cache(m_Batcher, nullptr);
    const float infinity = std::numeric_limits<float>::infinity();
    EXPECT_EQ(Block().vectors[Vector("vorun_ProbeVolumeMin")], Vector4f(-infinity, -infinity, -infinity, 0));
    EXPECT_EQ(Block().vectors[Vector("vorun_ProbeVolumeParams")], Vector4f(0, 1, 1, 0));

    LightProbeProxyVolumeSampleTable table;
    table.Init(MemLabelId(kMemTempAlloc));
    // The pair (-1, mode 4) is the start: nothing to do.
    Pend();
    cache.Set(table, -1, 4);
    EXPECT_TRUE(m_Batcher.HasPendingItems());
    // Only the mode differs from the start, and that alone is enough to flush and write the
    // default values again.
    cache.Set(table, -1, 1);
    EXPECT_FALSE(m_Batcher.HasPendingItems());
    EXPECT_EQ(Sheet("vorun_ProbeVolumeParams").x, 0.0f);
    EXPECT_EQ(Sheet("vorun_ProbeVolumeMin"), Vector4f(-infinity, -infinity, -infinity, 0));
    EXPECT_EQ(Sheet("vorun_ProbeVolumeSizeInv"), Vector4f(1, 1, 1, 0));

    // A volume of zero extent keeps the unit size; another extent gives the half inverse.
    LightProbeProxyVolumeSample volume = LightProbeProxyVolumeSample::Default();
    volume.shTextures[0] = 21;
    volume.shTextures[1] = 22;
    volume.bounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    table.entries.push_back(volume);
    // The same local is altered and added again as index 1. Its extents (1, 2, 4) give 0.5 /
    // extent = (0.5, 0.25, 0.125).
    volume.bounds = AABB(Vector3f(0, 0, 0), Vector3f(1, 2, 4));
    volume.localSpace = false;
    volume.texelSize = 0.5f;
    table.entries.push_back(volume);
    cache.Set(table, 0, 1);
    EXPECT_EQ(Sheet("vorun_ProbeVolumeSizeInv"), Vector4f(1, 1, 1, 0));
    EXPECT_EQ(Sheet("vorun_ProbeVolumeParams").x, 1.0f);
    cache.Set(table, 1, 3);
    EXPECT_EQ(Sheet("vorun_ProbeVolumeSizeInv"), Vector4f(0.5f, 0.25f, 0.125f, 0));
    // The parameters are 1 for a volume in use, 0 for localSpace being false, then the texel size
    // 0.5.
    EXPECT_EQ(Sheet("vorun_ProbeVolumeParams"), Vector4f(1, 0, 0.5f, 0));
    int32_t sh = -1;
    FindBuiltinTexture("vorun_ProbeVolumeSH", sh);
    TexEnv env;
    std::memcpy(&env, &Block().textures[sh], sizeof(BuiltinTextureEntry));
    // 22 is shTextures[1]; the call with mode 3 binds it rather than 21, the first texture.
    EXPECT_EQ(env.textureID, 22);
    EXPECT_EQ(env.dimension, 3);

    // The copy needs its own Init before Assign fills it.
    LightProbeProxyVolumeSampleTable copy;
    copy.Init(MemLabelId(kMemTempAlloc));
    copy.Assign(table);
    EXPECT_EQ(copy.entries.size(), 2u);
}

// The table starts enabled and with an entry, so BeginFrame has to undo both. The capability is
// switched on so that a lack of 3D textures can't be what disables it.
TEST(PerDrawShaderState, TheSampleTableStaysDisabledWithoutLightProbes)
{
    ScopedMainRecordingDevice device;
    GetGraphicsCaps().has3DTextures = true;
    LightProbeProxyVolumeSampleTable table;
    table.Init(MemLabelId(kMemTempAlloc));
    table.entries.push_back(LightProbeProxyVolumeSample::Default());
    table.enabled = true;
    table.BeginFrame();
    EXPECT_FALSE(table.enabled);
    EXPECT_TRUE(table.entries.empty());
}
// Uses a batcher and node set up for instancing, where the light's occlusion and the LOD fade
// belong to the instance. Such values may change between items of one batch without a flush.
TEST_F(InstancedBatcherTest, PerInstanceValuesGoToTheDeviceBlockOnly)
{
    MainLight main;
    ForwardLightsBlock& lights = main.lights;
    lights.mainLightOcclusion = 0.25f;

    const uint32_t node = AddInstancedNode();
    RenderNodeBatcher batcher(nullptr, m_Queue, true, true);
    ASSERT_NE(ApplyInstanced(batcher), -1);
    MainLightColorCache cache(batcher);
    batcher.Add(BatchItem{node, 0}, false);
    BuiltinParamValues& block = batcher.GetDeviceBlock();
    const int32_t shc = Vector("vorun_SHC");
    const int32_t color = Vector("_LightColor0");
    // A marker value: finding it intact after Set shows that the colour was not written.
    block.vectors[color] = Vector4f(9, 9, 9, 9);
    cache.Set(lights);
    // The occlusion rides in SHC's fourth component; the batch stays pending.
    EXPECT_TRUE(batcher.HasPendingItems());
    EXPECT_EQ(block.vectors[shc].w, 0.25f);
    EXPECT_EQ(block.vectors[color], Vector4f(9, 9, 9, 9));
    // Restore ends the batch and then writes the full light colour. It is not scaled by 0.25,
    // since that factor stays in the fourth component of SHC.
    cache.Restore(lights);
    EXPECT_FALSE(batcher.HasPendingItems());
    EXPECT_EQ(block.vectors[color], Vector4f(2.0f, 1.0f, 0.5f, 1.0f));
    EXPECT_EQ(block.vectors[shc].w, 0.25f);

    // The LOD fade is per instance too: written at once, the batch kept.
    LODFadeCache lodFade(batcher);
    // Restore drew the first item, so another is needed to see whether the fade change keeps the
    // batch.
    batcher.Add(BatchItem{node, 0}, false);
    lodFade.Set(0.75f);
    EXPECT_TRUE(batcher.HasPendingItems());
    EXPECT_EQ(block.vectors[Vector("vorun_LODFade")], Vector4f(0.75f, 0.75f, 0, 0));
    EXPECT_TRUE(batcher.GetPendingProperties().IsEmpty());

    ProbesOcclusionCache occlusion(batcher);
    // Not per instance in this layout: a change flushes.
    occlusion.Set(Vector4f(1, 0, 0, 0));
    EXPECT_FALSE(batcher.HasPendingItems());
}
} // namespace
