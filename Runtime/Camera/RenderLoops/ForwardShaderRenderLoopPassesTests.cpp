/*
 * Checks the decisions of the forward loop that need no drawing: how a pass entry is packed, which
 * passes apply, when two light blocks count as equal and how a list is split over jobs. The pass
 * rules and the split run through tables of cases with the expected result beside the input. Light
 * blocks are laid out by hand in a fixture that keeps their memory until the test ends. The split
 * asks a recording device set to fixed numbers, so its results do not depend on the machine.
 */
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/TestSupport/RecordingGfxDevice.h"
#include "Runtime/Lighting/ForwardLightSelection.h"
#include "Runtime/Shaders/Material/SharedMaterialData.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

namespace
{
TEST(ForwardPassEntryTest, PacksIndexTypeAndFlags)
{
    const uint32_t packed = ForwardPassEntry::Pack(3, kForwardPassForwardAdd, true, false, true);
    // Index 3 fills the low byte, type 5 the next one, and flags 24 and 26 the top, which gives
    // 0x05000503. The middle flag is left off to show that the flags do not spill into each other.
    EXPECT_EQ(packed, 3u | (5u << 8) | (1u << 24) | (1u << 26));
    const ForwardPassEntry entry{nullptr, 7, packed};
    EXPECT_EQ(entry.GetPassIndex(), 3);
    EXPECT_EQ(entry.GetPassType(), kForwardPassForwardAdd);
    EXPECT_TRUE(entry.IsFirstPassOfObject());
    EXPECT_FALSE(entry.ObjectHasMultiplePasses());
    EXPECT_TRUE(entry.IsReadyGrabPass());
}

TEST(ForwardPassApplicabilityTest, ModesTypesLightmapsAndAdditionalLightsChooseThePasses)
{
    struct Case
    {
        int32_t type;
        bool lightmapped;
        bool vertexLit;
        bool additional;
        bool applies;
    };
    // The columns follow the struct above. The last two rows use types the loop does not draw, one
    // in each mode, and expect them to be refused even with additional lights or a lightmap.
    const Case cases[] = {
        {kForwardPassAlways, false, false, false, true},
        {kForwardPassForwardBase, false, false, false, true},
        {kForwardPassForwardAdd, false, false, false, false},
        {kForwardPassForwardAdd, false, false, true, true},
        {kForwardPassVertex, false, false, false, false},
        {kForwardPassVertexLM, true, false, false, false},
        {kForwardPassAlways, false, true, false, true},
        {kForwardPassVertex, false, true, false, true},
        {kForwardPassVertex, true, true, false, false},
        {kForwardPassVertexLM, true, true, false, true},
        {kForwardPassVertexLM, false, true, false, false},
        {kForwardPassForwardBase, false, true, true, false},
        {8, false, false, true, false},
        {3, true, true, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsForwardPassApplicable(false, 0, c.type, c.lightmapped, c.vertexLit, c.additional, nullptr),
                  c.applies)
            << "type " << c.type << " lightmapped " << c.lightmapped << " vertex-lit " << c.vertexLit;
}

TEST(ForwardPassApplicabilityTest, SoftVegetationPassesNeedTheQualitySwitchAndDisabledLightModesNeverRun)
{
    EXPECT_FALSE(IsForwardPassApplicable(false, kPassRequiresSoftVegetation, kForwardPassForwardBase, false, false,
                                         false, nullptr));
    EXPECT_TRUE(IsForwardPassApplicable(true, kPassRequiresSoftVegetation, kForwardPassForwardBase, false, false, false,
                                        nullptr));
    // The material disables forward add alone. The base pass has to survive, which shows that the
    // list is searched for the type asked about and not just tested for being empty.
    SharedMaterialData* material = VORUN_NEW(SharedMaterialData, kMemTempAlloc)(MemLabelId(kMemTempAlloc));
    material->disabledPasses.push_back(GetLightModeTagID(kForwardPassForwardAdd));
    EXPECT_FALSE(IsForwardPassApplicable(false, 0, kForwardPassForwardAdd, false, false, true, material));
    EXPECT_TRUE(IsForwardPassApplicable(false, 0, kForwardPassForwardBase, false, false, true, material));
    material->Release();
}

// Blocks built in one buffer, as the lights lay them out.
class ForwardLightsEqualityTest : public testing::Test
{
  protected:
    // The first `additional` lights count as per-pixel lights and the rest as vertex lights, so
    // {b, c} with 1 makes b additional and c a vertex light. Main occlusion and both fades start
    // at 1; a test that needs another value changes the returned block.
    ForwardLightsBlock& Make(const VisibleLight* main, std::vector<const VisibleLight*> lights, int32_t additional,
                             std::vector<float> occlusions, int32_t ambientMode = 1)
    {
        const size_t size = ForwardLightsBlock::GetBlockSize(int32_t(lights.size()));
        // Dividing and adding one rounds the byte size up to whole vectors, so the header and the
        // arrays behind it fit. Vector elements also give the block their alignment.
        m_Storage.emplace_back(size / sizeof(Vector4f) + 1);
        auto* block = new (m_Storage.back().data()) ForwardLightsBlock();
        block->ambientMode = ambientMode;
        block->mainLight = main;
        block->mainLightOcclusion = 1.0f;
        block->additionalLightCount = additional;
        block->vertexLightCount = int32_t(lights.size()) - additional;
        block->lastAddLightBlendFade = 1.0f;
        block->lastVertexLightBlendFade = 1.0f;
        // The block hands out its arrays as const; the cast lets the test fill the memory it owns.
        auto** pointers = const_cast<const VisibleLight**>(block->GetLights());
        for (size_t i = 0; i < lights.size(); ++i)
            pointers[i] = lights[i];
        auto* factors = const_cast<float*>(block->GetLightOcclusions());
        for (size_t i = 0; i < occlusions.size(); ++i)
            factors[i] = occlusions[i];
        return *block;
    }

    // Growing the outer vector moves the inner ones, which keep their buffers, so references
    // returned by earlier Make calls stay valid.
    std::vector<std::vector<Vector4f>> m_Storage;
    // Only the addresses of these lights matter, as the comparison never looks inside them.
    VisibleLight m_Lights[3]{};
};

TEST_F(ForwardLightsEqualityTest, DiffersOnLightsCountsProbeModeAndFactorsBeyondTheEpsilon)
{
    const VisibleLight* a = &m_Lights[0];
    const VisibleLight* b = &m_Lights[1];
    const VisibleLight* c = &m_Lights[2];
    const ForwardLightsBlock& base = Make(a, {b, c}, 1, {1.0f, 0.5f});
    // A difference of 5e-7 lies within the tolerance of 1e-6; the 1e-5 further down lies outside
    // it.
    EXPECT_TRUE(AreForwardLightsEqual(base, Make(a, {b, c}, 1, {1.0f, 0.5f + 5e-7f})));
    // Modes 1 and 3 are both non-zero and so equal, while mode 0 in the next line differs.
    EXPECT_TRUE(AreForwardLightsEqual(base, Make(a, {b, c}, 1, {1.0f, 0.5f}, 3)));
    EXPECT_FALSE(AreForwardLightsEqual(base, Make(a, {b, c}, 1, {1.0f, 0.5f}, 0)));
    EXPECT_FALSE(AreForwardLightsEqual(base, Make(b, {b, c}, 1, {1.0f, 0.5f})));
    EXPECT_FALSE(AreForwardLightsEqual(base, Make(a, {c, b}, 1, {1.0f, 0.5f})));
    // The same two lights, but both per-pixel: the counts are 2 and 0 instead of 1 and 1.
    EXPECT_FALSE(AreForwardLightsEqual(base, Make(a, {b, c}, 2, {1.0f, 0.5f})));
    EXPECT_FALSE(AreForwardLightsEqual(base, Make(a, {b}, 1, {1.0f})));
    EXPECT_FALSE(AreForwardLightsEqual(base, Make(a, {b, c}, 1, {1.0f, 0.5f + 1e-5f})));
    ForwardLightsBlock& faded = Make(a, {b, c}, 1, {1.0f, 0.5f});
    faded.lastAddLightBlendFade = 0.9f;
    EXPECT_FALSE(AreForwardLightsEqual(base, faded));
}

TEST(ForwardRenderJobSplitTest, AGrabPassKeepsOneJobOtherwiseTheDeviceSplitsWithItsMinimum)
{
    RecordingGfxDevice device;
    device.SetRenderJobSplit(4, 128);
    struct Case
    {
        int32_t entries;
        bool grab;
        int32_t jobs;
        int32_t perJob;
    };
    // 1000 entries over 4 jobs give 250 + 1 = 251, and a grab pass puts all of them in one job
    // with 1001. For 300 entries the share of 76 is raised to the minimum of 128. An empty list
    // still gets the device's 4 jobs.
    const Case cases[] = {{1000, false, 4, 251}, {1000, true, 1, 1001}, {300, false, 4, 128}, {0, false, 4, 128}};
    for (const Case& c : cases)
    {
        const ForwardRenderJobSplit split = ComputeForwardRenderJobSplit(device, c.entries, c.grab);
        EXPECT_EQ(split.jobCount, c.jobs) << c.entries;
        EXPECT_EQ(split.entriesPerJob, c.perJob) << c.entries;
    }
}
} // namespace
