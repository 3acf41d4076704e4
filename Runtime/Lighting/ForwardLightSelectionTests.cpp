/*
 * Runs the forward light selection on hand-made lights and checks the block it appends to a byte
 * buffer. The fixture holds the shared state: AddLights fills the visible lights and the score
 * list side by side, Compute appends a block and returns a view into the buffer, and LightIndices
 * turns the block's light pointers back into list entries. Lights must be added before Compute,
 * because blocks point into the visible light vector. The plain tests at the end check a light's
 * SH contribution, the ambient mode choice and the render mode bias directly.
 */
#include "Runtime/Lighting/ForwardLightSelection.h"

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/Camera/RendererScene/BaseRenderer.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/LightDataTestSupport.h"
#include "Runtime/Lighting/LightProbeSampling.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/TestSupport/TrackingAllocator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
enum : int32_t
{
    kAuto = 0,
    kImportant = 1,
    kNotImportant = 2,
};

// The score reaches the selection as written, so a case puts the render mode bias in itself: an
// important light of 10 is given as 1010, a not-important one as -990.
struct TestLight
{
    int32_t type;
    int32_t renderMode;
    float score;
    bool cookie = false;
    bool offScreen = false;
};

// Visible light i is list entry i unless a case says otherwise.
class ForwardLightSelectionTest : public testing::Test
{
  protected:
    // Leaves the released pointers in the vector, so a test that calls this itself must clear
    // m_Visible.lights before gtest calls it again, or the lights are released twice.
    void TearDown() override
    {
        for (VisibleLight& light : m_Visible.lights)
            light.light->Release();
    }

    // Does not sort: the list keeps the order in which the case writes its lights. Growing the
    // vector can move its elements, so light pointers in an earlier block do not outlive another
    // call.
    void AddLights(const std::vector<TestLight>& lights)
    {
        for (const TestLight& wanted : lights)
        {
            // Read before the new element is added, so light 0 sits at x = 1 and light 1 at x = 2.
            const float x = float(m_Visible.lights.size()) + 1.0f;
            VisibleLight& visible = m_Visible.lights.emplace_back();
            visible.light = LightTestSupport::MakeLightData(wanted.type, Vector3f(x, 2.0f, 0.0f), 10.0f);
            visible.type = wanted.type;
            visible.renderMode = wanted.renderMode;
            visible.hasCookie = wanted.cookie ? 1 : 0;
            visible.offScreen = wanted.offScreen ? 1 : 0;
            visible.cullingMask = 0xffffffffu;
            // The index is the size before the push. It matches the visible light only while both
            // vectors are cleared together.
            m_List.push_back({int32_t(m_List.size()), wanted.score});
        }
    }

    // The reference points into m_Buffer, which a later call may move as it grows, so finish with
    // one block before computing the next. Earlier blocks stay in the buffer; the returned offset
    // finds the new one.
    const ForwardLightsBlock& Compute(uint32_t bits, int32_t limit, bool dropUnscreened = false,
                                      const ShaderPropertySheet* sheet = nullptr, float occlusionFade = 0.0f)
    {
        ForwardLightSelectFlags flags;
        flags.flags = bits;
        flags.pixelLightLimit = limit;
        const size_t offset = ComputeForwardLightsBlock(m_Buffer, m_List.data(), uint32_t(m_List.size()), m_Visible,
                                                        m_Node, m_Probes, sheet, dropUnscreened, flags, occlusionFade);
        return *reinterpret_cast<const ForwardLightsBlock*>(m_Buffer.data() + offset);
    }

    // The list entries the block's lights are, in block order.
    std::vector<int32_t> LightIndices(const ForwardLightsBlock& block) const
    {
        // The block stores pointers to elements of m_Visible.lights, so subtracting the vector's
        // start gives the index. A light that fills two slots is listed twice.
        std::vector<int32_t> indices;
        for (int32_t i = 0; i < block.GetLightCount(); ++i)
            indices.push_back(int32_t(block.GetLights()[i] - m_Visible.lights.data()));
        return indices;
    }

    VisibleLights m_Visible;
    std::vector<LightImportance> m_List;
    RenderNode m_Node{};
    ForwardLightProbeInputs m_Probes;
    dynamic_array<uint8_t> m_Buffer{MemLabelId(kMemDefault)};
};

// Every allocation the memory manager served, whichever allocator served it.
int32_t CountAllocations()
{
    const MemoryManager& manager = GetMemoryManager();
    int32_t count = manager.GetEarlyTempAllocationCount();
    for (int i = 0; i < manager.GetAllocatorCount(); ++i)
        count += manager.GetAllocator(i)->GetAllocationCount();
    if (manager.GetFallbackAllocator() != nullptr)
        count += manager.GetFallbackAllocator()->GetAllocationCount();
    if (manager.GetThreadTempAllocator() != nullptr)
        count += manager.GetThreadTempAllocator()->GetAllocationCount();
    return count;
}

struct SelectionCase
{
    const char* name;
    std::vector<TestLight> lights;
    uint32_t flags;
    int32_t limit;
    // The first pixelCount entries of lightIndices are additional pixel lights and the rest are
    // vertex lights.
    int32_t pixelCount;
    // {0, 1, 1, 2} with a pixelCount of 2 means that entries 0 and 1 are pixel lights and that the
    // fading entry 1 returns as the first vertex light, ahead of entry 2.
    std::vector<int32_t> lightIndices;
    int32_t mainLight; // list entry, -1 none
    // (last - next) / (previous - next + 0.001), from the scores of the last pixel light, the
    // first one past it and the one before it. Scores 10, 9, 8 with a limit of 2 give (9 - 8) /
    // (10 - 8 + 0.001) = 1 / 2.001, about 0.5.
    float addFade;
    // The same ratio for the fourth vertex light: 3, 2 and a left-out 1 give 1 / 2.001. It stays 1
    // while the vertex lights fit in four slots.
    float vertexFade;
};

// Important lights take pixel slots even past the limit: at a limit of 1, scores 1010 and 1005
// both get one. Fading stops at a change of render mode, since there the ratio would measure the
// bias: 1010, 10, 9 at a limit of 2 would give 1 / 1001.001, almost dark, so 1 is expected.
const std::vector<SelectionCase>& SelectionCases()
{
    const int32_t kPoint = kLightPoint;
    const int32_t kDir = kLightDirectional;
    // A faded light costs a vertex slot. With seven lights from 10 down to 4 and a limit of 2,
    // entry 1 is repeated as a vertex light, entries 2 to 4 take the other three slots, and
    // entries 5 and 6 are left out.
    static const std::vector<SelectionCase> cases = {
        {"LastPixelLightFadesIntoTheFirstVertexSlot",
         {{kPoint, kAuto, 10.0f}, {kPoint, kAuto, 8.0f}, {kPoint, kAuto, 7.9f}},
         0,
         2,
         2,
         {0, 1, 1, 2},
         -1,
         (8.0f - 7.9f) / (10.0f - 7.9f + 0.001f),
         1.0f},
        {"ImportantBeyondTheLimitNotImportantNever",
         {{kPoint, kImportant, 1010.0f},
          {kPoint, kImportant, 1005.0f},
          {kPoint, kAuto, 9.0f},
          {kPoint, kNotImportant, -990.0f}},
         0,
         1,
         2,
         {0, 1, 2, 3},
         -1,
         1.0f,
         1.0f},
        {"NotImportantDirectionalGoesToSH",
         {{kPoint, kAuto, 5.0f}, {kDir, kNotImportant, -995.0f}},
         0,
         4,
         1,
         {0},
         -1,
         1.0f,
         1.0f},
        {"FirstDirectionalIsTheMainLight", {{kDir, kAuto, 20.0f}, {kPoint, kAuto, 5.0f}}, 0, 4, 1, {1}, 0, 1.0f, 1.0f},
        {"FifthVertexLightGoesToSHAndTheFourthFades",
         {{kPoint, kAuto, 5.0f},
          {kPoint, kAuto, 4.0f},
          {kPoint, kAuto, 3.0f},
          {kPoint, kAuto, 2.0f},
          {kPoint, kAuto, 1.0f}},
         0,
         0,
         0,
         {0, 1, 2, 3},
         -1,
         1.0f,
         1.0f / 2.001f},
        // The light at the limit keeps its full pass and is not a vertex light as well.
        {"ScoresAcrossARenderModeClassDoNotFade",
         {{kPoint, kImportant, 1010.0f}, {kPoint, kAuto, 10.0f}, {kPoint, kAuto, 9.0f}},
         0,
         2,
         2,
         {0, 1, 2},
         -1,
         1.0f,
         1.0f},
        {"CookieDirectionalIsAnAdditionalLight", {{kDir, kAuto, 20.0f, true}}, 0, 4, 1, {0}, -1, 1.0f, 1.0f},
        {"FadedLightPushesOutTheFourthVertexLight",
         {{kPoint, kAuto, 10.0f},
          {kPoint, kAuto, 9.0f},
          {kPoint, kAuto, 8.0f},
          {kPoint, kAuto, 7.0f},
          {kPoint, kAuto, 6.0f},
          {kPoint, kAuto, 5.0f},
          {kPoint, kAuto, 4.0f}},
         0,
         2,
         2,
         {0, 1, 1, 2, 3, 4},
         -1,
         1.0f / 2.001f,
         1.0f / 2.001f},
        {"NoVertexOrSHKeepsOnlyPixelLights",
         {{kPoint, kAuto, 10.0f}, {kPoint, kAuto, 8.0f}, {kPoint, kAuto, 7.9f}},
         kForwardLightsNoVertexOrSH,
         2,
         2,
         {0, 1},
         -1,
         (8.0f - 7.9f) / (10.0f - 7.9f + 0.001f),
         1.0f},
        {"NoAdditionalPixelLightsSendsAllToVertex",
         {{kPoint, kImportant, 1010.0f}, {kPoint, kAuto, 8.0f}},
         kForwardLightsNoAdditionalPixelLights,
         4,
         0,
         {0, 1},
         -1,
         1.0f,
         1.0f},
        {"NoLightsAtAll",
         {{kDir, kAuto, 20.0f}, {kPoint, kImportant, 1010.0f}, {kPoint, kAuto, 8.0f}},
         kForwardLightsNone,
         4,
         0,
         {},
         -1,
         1.0f,
         1.0f},
        {"VertexLitKeepsTheFirstEight",
         std::vector<TestLight>(11, TestLight{kDir, kAuto, 1.0f}),
         kForwardLightsVertexLit,
         4,
         0,
         {0, 1, 2, 3, 4, 5, 6, 7},
         -1,
         1.0f,
         1.0f},
    };
    return cases;
}

TEST_F(ForwardLightSelectionTest, SelectionTable)
{
    for (const SelectionCase& c : SelectionCases())
    {
        SCOPED_TRACE(c.name);
        // Releases the previous case's lights; the first pass has none. Clearing both vectors next
        // restarts the indices at 0 and prevents a second release.
        TearDown();
        m_Visible.lights.clear();
        m_List.clear();
        AddLights(c.lights);
        const ForwardLightsBlock& block = Compute(c.flags, c.limit);
        EXPECT_EQ(block.additionalLightCount, c.pixelCount);
        EXPECT_EQ(LightIndices(block), c.lightIndices);
        const VisibleLight* main = c.mainLight >= 0 ? &m_Visible.lights[size_t(c.mainLight)] : nullptr;
        EXPECT_EQ(block.mainLight, main);
        EXPECT_FLOAT_EQ(block.lastAddLightBlendFade, c.addFade);
        EXPECT_FLOAT_EQ(block.lastVertexLightBlendFade, c.vertexFade);
        EXPECT_EQ(block.mainLightOcclusion, 1.0f);
        for (int32_t i = 0; i < block.GetLightCount(); ++i)
            EXPECT_EQ(block.GetLightOcclusions()[i], 1.0f);
    }
}

// The not-important directional light gets no pass of its own, so the block's SH must equal that
// one light added at full weight to zeroed harmonics.
TEST_F(ForwardLightSelectionTest, LightsLeftOutOfThePassesAreFoldedIntoTheSH)
{
    AddLights({{kLightPoint, kAuto, 5.0f}, {kLightDirectional, kNotImportant, -995.0f}});
    const ForwardLightsBlock& block = Compute(0, 4);
    SphericalHarmonicsL2 expected{};
    AddLightToSH(m_Node.worldBounds, *m_Visible.lights[1].light, expected, 1.0f);
    Vector4f constants[SphericalHarmonicsL2::kShaderConstantCount];
    expected.GetShaderConstants(constants);
    for (int i = 0; i < SphericalHarmonicsL2::kShaderConstantCount; ++i)
    {
        for (int k = 0; k < 4; ++k)
            EXPECT_FLOAT_EQ(block.sh[i][k], constants[i][k]);
    }
    // Guards against both sides being zero, which the loop above would accept.
    EXPECT_NE(block.sh[0][3], 0.0f);
}

TEST_F(ForwardLightSelectionTest, CameraMainLightNeedsTheObjectLayerAndNoCookie)
{
    AddLights({{kLightDirectional, kAuto, 20.0f}, {kLightPoint, kAuto, 5.0f}});
    m_Visible.mainLightFlag = 1;
    m_Node.layer = 3;
    EXPECT_EQ(Compute(0, 4).mainLight, &m_Visible.lights[0]);
    // Clears only bit 3, the node's layer, which gives 0xfffffff7.
    m_Visible.lights[0].cullingMask = ~(1u << 3);
    // The camera's main light is then an ordinary directional light of the list.
    EXPECT_EQ(Compute(0, 4).mainLight, &m_Visible.lights[0]);
    // With no directional entry left there is no main light, and both entries fit as pixel lights
    // under the limit of 4. Only the visible light's type changes, not the light data's.
    m_Visible.lights[0].type = kLightPoint;
    const ForwardLightsBlock& block = Compute(0, 4);
    EXPECT_EQ(block.mainLight, nullptr);
    EXPECT_EQ(block.additionalLightCount, 2);
}

TEST_F(ForwardLightSelectionTest, DroppingUnscreenedLightsUsesOneTemporaryList)
{
    // Entries 0 and 2 are off screen, so dropping leaves entry 1 alone.
    AddLights(
        {{kLightPoint, kAuto, 9.0f, false, true}, {kLightPoint, kAuto, 8.0f}, {kLightPoint, kAuto, 7.0f, false, true}});
    const ForwardLightsBlock& kept = Compute(0, 4);
    EXPECT_EQ(LightIndices(kept), (std::vector<int32_t>{0, 1, 2}));
    // Reserved before counting starts, so that the buffer's first growth is not charged to the
    // filtered list.
    m_Buffer.reserve(4096);
    m_Buffer.clear();
    const int32_t before = CountAllocations();
    const ForwardLightsBlock& dropped = Compute(0, 4, true);
    EXPECT_EQ(LightIndices(dropped), (std::vector<int32_t>{1}));
    const int32_t afterDrop = CountAllocations();
    EXPECT_LE(afterDrop, before + 1) << "at most the filtered list";
    // Each turn filters once, so twenty turns may add at most twenty allocations.
    for (int i = 0; i < 20; ++i)
    {
        Compute(0, 4);
        Compute(0, 4, true);
    }
    EXPECT_LE(CountAllocations(), afterDrop + 20) << "blocks append into the reserved buffer";
    const int32_t plainBefore = CountAllocations();
    for (int i = 0; i < 20; ++i)
        Compute(0, 4);
    EXPECT_EQ(CountAllocations(), plainBefore) << "no allocation without the filtered list";
}

TEST_F(ForwardLightSelectionTest, BlocksFollowEachOtherAndTheBufferGrows)
{
    AddLights({{kLightPoint, kImportant, 1010.0f}, {kLightPoint, kAuto, 8.0f}, {kLightPoint, kAuto, 7.0f}});
    std::vector<size_t> offsets;
    for (int i = 0; i < 100; ++i)
    {
        ForwardLightSelectFlags flags;
        flags.pixelLightLimit = i % 4;
        // Offsets are kept instead of references, because they stay valid when the buffer moves.
        offsets.push_back(ComputeForwardLightsBlock(m_Buffer, m_List.data(), uint32_t(m_List.size()), m_Visible, m_Node,
                                                    m_Probes, nullptr, false, flags, 0.0f));
    }
    // Blocks must lie end to end from 0: each offset is the sum of the sizes before it, and the
    // final sum is the buffer's size.
    size_t expected = 0;
    for (size_t offset : offsets)
    {
        // Asserts instead of expecting, since the cast below would read unrelated bytes at a wrong
        // offset.
        ASSERT_EQ(offset, expected);
        const auto& block = *reinterpret_cast<const ForwardLightsBlock*>(m_Buffer.data() + offset);
        // Entry 0 is important, so it leads the block even at a limit of 0.
        EXPECT_EQ(LightIndices(block).front(), 0);
        expected += block.GetSize();
    }
    EXPECT_EQ(expected, m_Buffer.size());
}

TEST_F(ForwardLightSelectionTest, OcclusionComesFromTheCustomVectorOrTheProbes)
{
    AddLights({{kLightDirectional, kAuto, 20.0f}, {kLightPoint, kAuto, 8.0f}, {kLightPoint, kAuto, 7.0f}});
    // The channel picks a component of the occlusion vector: 2 reads 0.75, 0 reads 0.25, and -1
    // reads none and counts as 1.
    m_Visible.lights[0].occlusionMaskChannel = 2;
    m_Visible.lights[1].occlusionMaskChannel = 0;
    m_Visible.lights[2].occlusionMaskChannel = -1;
    ShaderPropertySheet sheet;
    sheet.SetVector(FastPropertyName("vorun_ProbesOcclusion"), Vector4f(0.25f, 0.5f, 0.75f, 1.0f));
    sheet.SetVector(FastPropertyName("vorun_SHAr"), Vector4f(1.0f, 2.0f, 3.0f, 4.0f));
    const uint32_t custom = uint32_t(kForwardAmbientCustomSH) << kForwardLightsAmbientModeShift;
    const ForwardLightsBlock& block = Compute(custom, 4, false, &sheet);
    EXPECT_EQ(block.ambientMode, kForwardAmbientCustomSH);
    EXPECT_EQ(block.sh[0], Vector4f(1.0f, 2.0f, 3.0f, 4.0f));
    EXPECT_EQ(block.sh[6], Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(block.mainLightOcclusion, 0.75f);
    EXPECT_EQ(block.GetLightOcclusions()[0], 0.25f);
    EXPECT_EQ(block.GetLightOcclusions()[1], 1.0f);
    // The fade is added and capped at 1: 0.75 + 0.5 gives 1, and 0.25 + 0.5 gives 0.75.
    const ForwardLightsBlock& faded = Compute(custom, 4, false, &sheet, 0.5f);
    EXPECT_EQ(faded.mainLightOcclusion, 1.0f);
    EXPECT_EQ(faded.GetLightOcclusions()[0], 0.75f);

    // Probe occlusion without probe data is full.
    ObjectLightingContext context;
    LightProbeSampleResult sample;
    // Points at locals, so m_Probes is usable only until the test body ends.
    m_Probes = {&context, &sample};
    ForwardLightSelectFlags flags;
    flags.flags = uint32_t(kForwardAmbientProbesBoth) << kForwardLightsAmbientModeShift;
    flags.probeOcclusion = kForwardLightsRealtimeProbeOcclusion;
    // Called directly because Compute has no parameter for probeOcclusion.
    const size_t offset = ComputeForwardLightsBlock(m_Buffer, m_List.data(), uint32_t(m_List.size()), m_Visible, m_Node,
                                                    m_Probes, nullptr, false, flags, 0.0f);
    const auto& probed = *reinterpret_cast<const ForwardLightsBlock*>(m_Buffer.data() + offset);
    EXPECT_EQ(probed.mainLightOcclusion, 1.0f);
    EXPECT_EQ(probed.GetLightOcclusions()[1], 1.0f);
}

TEST(AddLightToSHTest, PointLightsAttenuateWithDistanceAndLargeBounds)
{
    SharedLightData* light = LightTestSupport::MakeLightData(kLightPoint, Vector3f(0.0f, 3.0f, 0.0f), 5.0f);
    light->m_FinalColor = ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f);
    struct Case
    {
        Vector3f extent;
        // 1 / (25 * d2 / r2 + 1): the small box gives 1 / (9 + 1) = 0.1. For the large box e2 = 27
        // also replaces the smaller d2, which gives 1 / 28 * 25 / 27, about 0.033.
        float attenuation;
    };
    // d2 = 9, r2 = 25; e2 = 27 > 25 scales by 25/27 as well.
    const Case cases[] = {{Vector3f(1.0f, 1.0f, 1.0f), 1.0f / (25.0f / 25.0f * 9.0f + 1.0f)},
                          {Vector3f(3.0f, 3.0f, 3.0f), 1.0f / (27.0f + 1.0f) * (25.0f / 27.0f)}};
    for (const Case& c : cases)
    {
        SphericalHarmonicsL2 sh{};
        AddLightToSH(AABB(Vector3f(0.0f, 0.0f, 0.0f), c.extent), *light, sh, 0.5f);
        SphericalHarmonicsL2 expected{};
        // The direction runs from the box centre to the light, and the weight of 0.5 scales the
        // colour.
        expected.AddDirectionalLight(Vector3f(0.0f, 1.0f, 0.0f), light->m_FinalColor * (c.attenuation * 0.5f));
        for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
            EXPECT_NEAR(sh.sh[i], expected.sh[i], 1e-6f);
    }
    light->Release();
}

TEST(GetObjectAmbientModeTest, Table)
{
    struct Case
    {
        uint32_t usage;
        uint32_t contextFlags;
        bool probesWanted;
        uint8_t mask;
        uint16_t realtimeLightmap; // L1
        uint16_t bakedLightmap;    // L2
        int32_t expected;
    };
    // Some rows differ in a single input: usage 1 with baked index 0 gives 3, but 0 once probes
    // are not wanted or once the usage is 3.
    const Case cases[] = {
        {1, 2, true, 3, 0, 0xffff, 0},      {4, 2, true, 3, 0xffff, 0xffff, 5}, {1, 2, true, 2, 0xffff, 0, 3},
        {2, 2, true, 2, 0xffff, 0xffff, 4}, {3, 1, true, 2, 0xfffe, 0xffff, 4}, {1, 2, false, 2, 0xffff, 0, 0},
        {1, 2, true, 1, 0xffff, 0xffff, 4}, {1, 1, true, 2, 0xffff, 0xffff, 1}, {3, 2, true, 2, 0xffff, 0, 0},
        {0, 3, true, 2, 0xffff, 0xffff, 1},
    };
    for (const Case& c : cases)
    {
        // The mask is cast because a uint8_t would be printed as a character.
        SCOPED_TRACE(testing::Message() << "usage " << c.usage << " flags " << c.contextFlags << " mask "
                                        << int(c.mask));
        ObjectLightingContext context;
        context.flags = c.contextFlags;
        RenderNode node{};
        node.rendererFlags = c.usage << kRendererLightProbeShift;
        node.realtimeLightmapIndex = c.realtimeLightmap;
        node.lightmapIndex = c.bakedLightmap;
        EXPECT_EQ(GetObjectAmbientMode(context, node, c.probesWanted, c.mask), c.expected);
    }
}

// The bias separates the modes as long as plain scores differ by less than 1000: an important 5
// becomes 1005, which beats an auto 900 but not an auto 1100.
TEST(LightRenderModeBiasTest, OrdersImportantAboveAutoAboveNotImportant)
{
    EXPECT_EQ(GetLightRenderModeBias(0), 0.0f);
    EXPECT_EQ(GetLightRenderModeBias(1), 1000.0f);
    EXPECT_EQ(GetLightRenderModeBias(2), -1000.0f);
}
} // namespace
