/*
 * Exercises the probe path from scene settings to blended values. The fixture tests build real
 * settings and probe sets, fill a context and sample positions in it, while the two blend tests
 * write the context and the sample by hand, so they need no cells and check the arithmetic alone.
 * Every probe has one value in all its coefficients, which makes each expected result a plain
 * weighted sum. Outputs and contexts often start with stale values to show that the functions
 * overwrite them.
 */
#include "Runtime/Lighting/LightProbeSampling.h"

#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/Camera/RenderSettings/RenderSettings.h"
#include "Runtime/Camera/RendererScene/BaseRenderer.h"
#include "Runtime/Graphics/LightmapSettings/LightmapSettings.h"
#include "Runtime/Lighting/ForwardLightSelection.h"
#include "Runtime/Lighting/LightTestFixture.h"

#include <gtest/gtest.h>

namespace
{
// With all coefficients equal, any one of them shows the blend's weighted sum, so the tests look
// only at the first and the last.
SphericalHarmonicsL2 ConstantSH(float value)
{
    SphericalHarmonicsL2 sh;
    for (float& f : sh.sh)
        f = value;
    return sh;
}

// The weights differ from each other, so a mixed-up corner changes the sum. An outer cell keeps
// 0.4 in its fourth slot, and a blend that wrongly read it would miss the expected value.
LightProbeSampleResult Cell(int32_t a, int32_t b, int32_t c, int32_t d, bool outer = false)
{
    LightProbeSampleResult result;
    result.cellIndex = 0;
    result.probeIndices[0] = a;
    result.probeIndices[1] = b;
    result.probeIndices[2] = c;
    result.probeIndices[3] = d;
    result.weights[0] = 0.1f;
    result.weights[1] = 0.2f;
    result.weights[2] = 0.3f;
    result.weights[3] = 0.4f;
    result.isOuterCell = outer;
    result.valid = true;
    return result;
}

TEST_F(LightTest, LightingContextTakesTheAmbientProbeAndHasNoProbesWithoutAProbeSet)
{
    RenderSettings& settings = Produce<RenderSettings>();
    settings.Reset();
    SphericalHarmonicsL2 ambient = ConstantSH(0.0f);
    ambient.GetCoefficient(0, 0) = 0.5f;
    ambient.GetCoefficient(2, 8) = 0.25f;
    settings.SetAmbientProbe(ambient);

    ObjectLightingContext context;
    // Stale flags that the fill has to clear.
    context.flags = 3;
    FillObjectLightingContext(context, nullptr, &settings);
    EXPECT_EQ(context.ambientProbe.GetCoefficient(0, 0), 0.5f);
    Vector4f expected[SphericalHarmonicsL2::kShaderConstantCount];
    ambient.GetShaderConstants(expected);
    for (int i = 0; i < SphericalHarmonicsL2::kShaderConstantCount; ++i)
        EXPECT_EQ(context.ambientConstants[i], expected[i]) << i;
    EXPECT_EQ(context.flags, 0u);
    EXPECT_EQ(context.probeData, nullptr);
    EXPECT_EQ(context.bakedCoefficients, nullptr);
    EXPECT_EQ(context.bakedLightOcclusion, nullptr);

    // No probes: no cell, zero coefficients in every mode, full occlusion.
    LightProbeSampleResult result = Cell(0, 1, 2, 3);
    // The result goes in as a valid sample and must come out reset. Hint 5 is never used as an
    // index, because the missing probe set returns first.
    EXPECT_FALSE(SampleLightProbeWeights(context, Vector3f(1.0f, 2.0f, 3.0f), 5, result));
    EXPECT_EQ(result.cellIndex, -1);
    EXPECT_FALSE(result.valid);
    for (LightProbeBlendMode mode : {kLightProbeBlendBaked, kLightProbeBlendRealtime, kLightProbeBlendBakedAndRealtime})
    {
        // Starts at 9, so a zero afterwards proves that the blend wrote it.
        SphericalHarmonicsL2 out = ConstantSH(9.0f);
        BlendLightProbeCoefficients(context, result, mode, out);
        for (float f : out.sh)
            EXPECT_EQ(f, 0.0f);
    }
    EXPECT_EQ(BlendLightProbeOcclusion(context, result), Vector4f(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(SampleLightProbeOcclusionChannel(context, result, 0), 1.0f);

    // Without render settings the ambient is zero.
    FillObjectLightingContext(context, nullptr, nullptr);
    // The same context held 0.5 from the previous fill, so this also shows that the ambient probe
    // is reset.
    EXPECT_EQ(context.ambientProbe.GetCoefficient(0, 0), 0.0f);
}

// Probes at (1,0,0), (0,1,0), (0,0,1), (0,0,0) with SH values 1, 2, 3, 4; the unit cell (0) and,
// beyond its face away from the origin, an outer cell (1) with corners 0, 2, 1 whose extrusion
// parameter is 0.
void FillUnitProbes(LightProbes& probes)
{
    LightProbeData& data = probes.GetMutableData();
    const Vector3f corners[4] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1), Vector3f(0, 0, 0)};
    for (int i = 0; i < 4; ++i)
    {
        data.m_Positions.push_back(corners[i]);
        // One hull ray per probe, parallel to the positions.
        data.m_Tetrahedralization.m_HullRays.push_back(Vector3f(1, 1, 1));
        probes.GetMutableBakedCoefficients().push_back(ConstantSH(static_cast<float>(i + 1)));
    }
    Tetrahedron unit;
    Tetrahedron outer;
    // The negative fourth index is what marks this cell as outer.
    const int32_t outerCorners[4] = {0, 2, 1, -2};
    for (int i = 0; i < 4; ++i)
    {
        unit.indices[i] = i;
        unit.neighbors[i] = 1;
        outer.indices[i] = outerCorners[i];
        // Neighbour 3 of the outer cell leads back to the unit cell, and each neighbour of the
        // unit cell leads to the outer one, so a walk can cross in both directions.
        outer.neighbors[i] = i == 3 ? 0 : 1;
    }
    // With the fourth corner at the origin, an identity matrix makes the first three weights the
    // position itself and the fourth the remainder: (0.1, 0.2, 0.3) gives 0.1, 0.2, 0.3 and 0.4.
    for (int i = 0; i < 3; ++i)
        unit.matrix.Get(i, i) = 1.0f;
    data.m_Tetrahedralization.m_Tetrahedra.push_back(unit);
    data.m_Tetrahedralization.m_Tetrahedra.push_back(outer);
}

TEST_F(LightTest, TheLightingContextSamplesTheSettingsProbesFromTheHint)
{
    LightProbes& probes = Produce<LightProbes>();
    FillUnitProbes(probes);
    LightmapSettings& settings = Produce<LightmapSettings>();
    ObjectLightingContext context;
    FillObjectLightingContext(context, &settings, nullptr);
    // Settings that name no probe set act like missing settings.
    EXPECT_EQ(context.probeData, nullptr);
    settings.SetLightProbesID(probes.GetInstanceID());
    FillObjectLightingContext(context, &settings, nullptr);
    EXPECT_EQ(context.probeData, &probes.GetData());
    EXPECT_EQ(context.cellCount, 2u);
    EXPECT_EQ(context.bakedCoefficientCount, 4u);
    EXPECT_EQ(context.flags, uint32_t(kLightingContextLightProbesPresent | kLightingContextHasLightProbes));

    // Inside: from the outer cell's hint the walk crosses into the unit cell.
    LightProbeSampleResult result;
    ASSERT_TRUE(SampleLightProbeWeights(context, Vector3f(0.1f, 0.2f, 0.3f), 1, result));
    EXPECT_EQ(result.cellIndex, 0);
    EXPECT_FALSE(result.isOuterCell);
    SphericalHarmonicsL2 out;
    BlendLightProbeCoefficients(context, result, kLightProbeBlendBaked, out);
    // 0.1 + 0.4 + 0.9 + 1.6 = 3.
    EXPECT_NEAR(out.sh[0], 0.1f * 1 + 0.2f * 2 + 0.3f * 3 + 0.4f * 4, 1e-5f);

    // Outside: three corners (0, 2, 1) weighted on the hull triangle.
    ASSERT_TRUE(SampleLightProbeWeights(context, Vector3f(0.4f, 0.3f, 0.5f), 0, result));
    // The coordinates add up to 1.2, so the unit cell's fourth weight would be -0.2 and the walk
    // leaves through the face opposite the origin.
    EXPECT_EQ(result.cellIndex, 1);
    EXPECT_TRUE(result.isOuterCell);
    EXPECT_EQ(result.probeIndices[1], 2);
    EXPECT_EQ(result.probeIndices[3], -1);
    BlendLightProbeCoefficients(context, result, kLightProbeBlendBaked, out);
    // Corner 1 is probe 2 with value 3 and corner 2 is probe 1 with value 2, so the factors follow
    // the cell's corner order, not the probe order.
    EXPECT_NEAR(out.sh[26], result.weights[0] * 1 + result.weights[1] * 3 + result.weights[2] * 2, 1e-5f);
    EXPECT_NEAR(result.weights[0], 0.2f, 1e-5f);
    EXPECT_NEAR(result.weights[1], 0.5f, 1e-5f);

    // Realtime coefficients, once attached, join the context.
    dynamic_array<SphericalHarmonicsL2> realtime(kMemTempAlloc);
    realtime.resize_initialized(4, ConstantSH(10.0f));
    probes.SetRealtimeCoefficients(&realtime);
    FillObjectLightingContext(context, &settings, nullptr);
    // Equal pointers show that the context reads the attached array itself and not a copy.
    EXPECT_EQ(context.realtimeCoefficients, realtime.data());
    // Detached before the local array is destroyed, as the probe set outlives it and would keep a
    // dangling pointer.
    probes.SetRealtimeCoefficients(nullptr);
}

// Probes present mark the context for renderers of light-probe usage 3 even before they are
// tetrahedralised; usage 1 and 2 also need the cells.
TEST_F(LightTest, ProbesWithoutCellsServeOnlyTheRenderersThatTakeAnyProbes)
{
    LightProbes& probes = Produce<LightProbes>();
    // One position is enough for a probe count above 0, while the cell list stays empty.
    probes.GetMutableData().m_Positions.push_back(Vector3f(0.0f, 0.0f, 0.0f));
    LightmapSettings& settings = Produce<LightmapSettings>();
    settings.SetLightProbesID(probes.GetInstanceID());
    ObjectLightingContext context;
    FillObjectLightingContext(context, &settings, nullptr);
    EXPECT_EQ(context.flags, uint32_t(kLightingContextLightProbesPresent));

    RenderNode node{};
    node.realtimeLightmapIndex = 0xFFFF;
    node.lightmapIndex = 0xFFFF;
    node.rendererFlags = uint32_t(kLightProbeUsageCustom) << kRendererLightProbeShift;
    EXPECT_EQ(GetObjectAmbientMode(context, node, true, 0), kForwardAmbientProbesBoth);
    // Only the usage bits change between the two calls, so the different ambient mode comes from
    // the flag that each usage reads.
    node.rendererFlags = uint32_t(kLightProbeUsageBlendProbes) << kRendererLightProbeShift;
    EXPECT_EQ(GetObjectAmbientMode(context, node, true, 0), kForwardAmbientSceneSHNoProbes);
}

TEST(LightProbeBlend, CornersWeightedByModeSkippingMissingProbes)
{
    const SphericalHarmonicsL2 baked[3] = {ConstantSH(1.0f), ConstantSH(2.0f), ConstantSH(3.0f)};
    const SphericalHarmonicsL2 realtime[4] = {ConstantSH(10.0f), ConstantSH(20.0f), ConstantSH(30.0f),
                                              ConstantSH(40.0f)};
    ObjectLightingContext context;
    context.bakedCoefficients = baked;
    // Three baked probes against four realtime ones: index 3 is out of range for the baked set
    // only.
    context.bakedCoefficientCount = 3;
    context.realtimeCoefficients = realtime;
    context.realtimeCoefficientCount = 4;
    // Should affect the combined mode alone; the realtime cases expect unscaled sums.
    context.realtimeWeight = 0.5f;

    // The expected sums are 1.4, 30, 1.4 + 0.5 * 30 = 16.4, 14 for the outer cell, and 1.4 for the
    // cell whose second corner has no probe. None is divided by the weight that was left out.
    const struct
    {
        LightProbeSampleResult result;
        LightProbeBlendMode mode;
        float expected;
    } cases[] = {
        // Corner 3 names probe 3, outside the three baked probes.
        {Cell(0, 1, 2, 3), kLightProbeBlendBaked, 0.1f * 1 + 0.2f * 2 + 0.3f * 3},
        {Cell(0, 1, 2, 3), kLightProbeBlendRealtime, 0.1f * 10 + 0.2f * 20 + 0.3f * 30 + 0.4f * 40},
        {Cell(0, 1, 2, 3), kLightProbeBlendBakedAndRealtime,
         0.1f * 1 + 0.2f * 2 + 0.3f * 3 + 0.5f * (0.1f * 10 + 0.2f * 20 + 0.3f * 30 + 0.4f * 40)},
        // An outer cell has three corners.
        {Cell(0, 1, 2, 3, true), kLightProbeBlendRealtime, 0.1f * 10 + 0.2f * 20 + 0.3f * 30},
        {Cell(2, -1, 0, 1), kLightProbeBlendBaked, 0.1f * 3 + 0.3f * 1 + 0.4f * 2},
    };
    for (const auto& c : cases)
    {
        SphericalHarmonicsL2 out = ConstantSH(7.0f);
        BlendLightProbeCoefficients(context, c.result, c.mode, out);
        EXPECT_NEAR(out.sh[0], c.expected, 1e-4f) << c.mode;
        EXPECT_NEAR(out.sh[26], c.expected, 1e-4f) << c.mode;
    }
    LightProbeSampleResult invalid = Cell(0, 1, 2, 3);
    // The cell index is still 0, so the valid flag alone must stop the blend, after the output has
    // been cleared from 7 to 0.
    invalid.valid = false;
    SphericalHarmonicsL2 out = ConstantSH(7.0f);
    BlendLightProbeCoefficients(context, invalid, kLightProbeBlendBaked, out);
    EXPECT_EQ(out.sh[0], 0.0f);
}

TEST(LightProbeBlend, OcclusionByChannelAndByLight)
{
    // Probe 0 holds light 7 on channel 1 and light 9 on channel 2; probe 1 only light 7 on
    // channel 1; probe 2 nothing.
    const LightProbeOcclusion occlusion[3] = {
        {{7, 9, -1, -1}, {0.5f, 0.25f, 0.0f, 0.0f}, {1, 2, -1, -1}},
        {{7, -1, -1, -1}, {1.0f, 0.0f, 0.0f, 0.0f}, {1, -1, -1, -1}},
        {{-1, -1, -1, -1}, {0.0f, 0.0f, 0.0f, 0.0f}, {-1, -1, -1, -1}},
    };
    ObjectLightingContext context;
    context.bakedLightOcclusion = occlusion;
    context.bakedLightOcclusionCount = 3;
    // Corner 3 names probe 5, beyond the three probes, to cover the range test in both functions.
    const LightProbeSampleResult result = Cell(0, 1, 2, 5);

    const Vector4f channels = BlendLightProbeOcclusion(context, result);
    // No probe writes channels 0 and 3, so they stay at 1.
    EXPECT_EQ(channels.x, 1.0f);
    // 0.05 + 0.2 = 0.25: once a channel is written, corners without an entry for it add nothing.
    // The per-light function below instead counts such corners as 1 and gives 0.95 for light 7.
    EXPECT_NEAR(channels.y, 0.1f * 0.5f + 0.2f * 1.0f, 1e-6f);
    EXPECT_NEAR(channels.z, 0.1f * 0.25f, 1e-6f);
    EXPECT_EQ(channels.w, 1.0f);

    // Probes that do not name the light, and corners out of range, count as unoccluded.
    EXPECT_NEAR(SampleLightProbeOcclusionChannel(context, result, 7), 0.1f * 0.5f + 0.2f * 1.0f + 0.3f + 0.4f, 1e-6f);
    EXPECT_NEAR(SampleLightProbeOcclusionChannel(context, result, 9), 0.1f * 0.25f + 0.2f + 0.3f + 0.4f, 1e-6f);
    // A negative index returns 1 although unused entries in the table also hold -1.
    EXPECT_EQ(SampleLightProbeOcclusionChannel(context, result, -1), 1.0f);
}
} // namespace
