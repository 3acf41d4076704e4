#include "Runtime/Camera/RenderLoops/DeferredRenderHelpers.h"

#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/Camera/RendererScene/BaseRenderer.h"
#include "Runtime/LightProbes/LightProbes.h"
#include "Runtime/Lighting/ForwardLightSelection.h"

#include <gtest/gtest.h>

namespace
{
// Two unit cells side by side: cell 0 around the origin's corner (0,0,0)-(1,1,1) simplex, cell 1
// its mirror in x; each the other's neighbour across every face.
LightProbeData TwoCells()
{
    LightProbeData data;
    const Vector3f positions[5] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1), Vector3f(0, 0, 0),
                                   Vector3f(-1, 0, 0)};
    for (const Vector3f& p : positions)
    {
        data.m_Positions.push_back(p);
        data.m_Tetrahedralization.m_HullRays.push_back(Vector3f(0, 0, 1));
    }
    Tetrahedron right;
    Tetrahedron left;
    const int32_t leftCorners[4] = {4, 1, 2, 3};
    for (int i = 0; i < 4; ++i)
    {
        right.indices[i] = i;
        left.indices[i] = leftCorners[i];
        right.neighbors[i] = 1;
        left.neighbors[i] = 0;
    }
    for (int i = 0; i < 3; ++i)
    {
        right.matrix.Get(i, i) = 1.0f;
        left.matrix.Get(i, i) = i == 0 ? -1.0f : 1.0f;
    }
    data.m_Tetrahedralization.m_Tetrahedra.push_back(right);
    data.m_Tetrahedralization.m_Tetrahedra.push_back(left);
    return data;
}

TEST(SampleObjectProbesTest, ProbeModesSampleAtTheProbeAnchorFromTheKeptCell)
{
    const LightProbeData data = TwoCells();
    ObjectLightingContext lighting;
    lighting.probeData = &data;
    lighting.cellCount = 2;
    RenderNode node{};
    // The bounds lie in the right cell, the probe anchor in the left one.
    node.worldBounds = AABB(Vector3f(0.2f, 0.2f, 0.2f), Vector3f(0.1f, 0.1f, 0.1f));
    node.probes.probeBounds = AABB(Vector3f(-0.2f, 0.2f, 0.2f), Vector3f(0.1f, 0.1f, 0.1f));
    node.probes.tetrahedronIndex = 1;
    LightProbeSampleResult sample;
    ASSERT_TRUE(SampleObjectProbes(lighting, node, kForwardAmbientProbesBoth, sample));
    EXPECT_EQ(sample.cellIndex, 1);
    EXPECT_EQ(sample.probeIndices[0], 4);
    EXPECT_NEAR(sample.weights[0], 0.2f, 1e-6f);
    // Other modes, and contexts without cells, sample nothing.
    EXPECT_FALSE(SampleObjectProbes(lighting, node, kForwardAmbientSceneSH, sample));
    lighting.cellCount = 0;
    EXPECT_FALSE(SampleObjectProbes(lighting, node, kForwardAmbientProbesBaked, sample));
}

class CellRenderer final : public BaseRenderer
{
  public:
    CellRenderer() : BaseRenderer(kRendererTypeMesh) {}
    int32_t FillRenderNode(RenderNodeQueue&) override { return -1; }
    int32_t GetMaterialCount() const override { return 0; }
    InstanceID GetMaterial(int32_t) const override { return kInstanceIDNone; }
};

TEST(SampleObjectProbesTest, RenderersOfBlendAndProxyUsageKeepTheCellFound)
{
    const LightProbeData data = TwoCells();
    ObjectLightingContext lighting;
    lighting.probeData = &data;
    lighting.cellCount = 2;
    struct Case
    {
        uint32_t usage;
        int32_t probeMode;
        int32_t kept;
    };
    const Case cases[] = {
        {kLightProbeUsageBlendProbes, kForwardAmbientProbesBoth, 1},
        {kLightProbeUsageProxyVolume, kForwardAmbientProbesBaked, 1},
        // A custom cell stays the caller's; a mode that samples nothing keeps nothing.
        {kLightProbeUsageCustom, kForwardAmbientProbesBoth, 7},
        {kLightProbeUsageBlendProbes, kForwardAmbientSceneSH, 7},
    };
    for (const Case& c : cases)
    {
        CellRenderer renderer;
        renderer.KeepLightProbeCell(7);
        RenderNode node{};
        node.renderer = &renderer;
        node.rendererFlags = c.usage << kRendererLightProbeShift;
        // The anchor is in the left cell; the walk starts from the right one.
        node.probes.probeBounds = AABB(Vector3f(-0.2f, 0.2f, 0.2f), Vector3f(0.1f, 0.1f, 0.1f));
        node.probes.tetrahedronIndex = 0;
        LightProbeSampleResult sample;
        SampleObjectProbes(lighting, node, c.probeMode, sample);
        EXPECT_EQ(renderer.GetLightProbeCell(), c.kept) << c.usage << " " << c.probeMode;
    }
}
} // namespace
