#include "Runtime/Camera/RendererScene/BaseRenderer.h"

#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

namespace
{
class PlainRenderer : public BaseRenderer
{
  public:
    PlainRenderer() : BaseRenderer(kRendererTypeSkinnedMesh) {}
    int32_t FillRenderNode(RenderNodeQueue&) override { return -1; }
    int32_t GetNodeUserValue() const override { return 77; }
    int32_t GetMaterialCount() const override { return 0; }
    InstanceID GetMaterial(int32_t) const override { return kInstanceIDNone; }
    void SetFlags(uint32_t flags) { m_RendererFlags = flags; }
};

TEST(BaseRenderer, DefaultsAndSortingWords)
{
    PlainRenderer renderer;
    EXPECT_EQ(renderer.GetFlags(), 0x40540u | kRendererTypeSkinnedMesh);
    EXPECT_EQ(renderer.GetSortingKey(), 0x80008000u);
    EXPECT_EQ(renderer.GetSortingGroupID(), kSortingGroupNone);
    EXPECT_EQ(renderer.GetSceneHandle(), -1);
    renderer.SetSortingGroupOrder(0x1234);
    EXPECT_EQ(renderer.GetSortingGroupOrder(), 0x234u);
    renderer.SetSortingGroupID(5);
    EXPECT_EQ(renderer.GetSortingGroupID(), 5u);
    EXPECT_EQ(renderer.GetSortingGroupOrder(), 0x234u);
    EXPECT_EQ(renderer.GetSortingData(), (uint64_t((5u << 12) | 0x234u) << 32) | 0x80008000u);
}

TEST(BaseRenderer, FillsTheBasePartOfANode)
{
    PlainRenderer renderer;
    Matrix4x4f world = Matrix4x4f::identity;
    world.Get(0, 3) = 4.0f;
    renderer.SetWorldData(world, 3, AABB(Vector3f(4, 0, 0), Vector3f(1, 1, 1)));
    renderer.SetLocalBounds(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
    renderer.SetSceneHandle(9);
    RenderNodeQueue queue(kMemRenderer);
    RenderNode& node = queue.AddNode();
    node.batchingKey = 123;
    BaseRenderer::FillRenderNodeBase(renderer, node, 0.25f);
    EXPECT_EQ(node.worldMatrix.Get(0, 3), 4.0f);
    EXPECT_EQ(node.worldBounds.m_Center.x, 4.0f);
    EXPECT_EQ(node.localBounds.m_Extent.y, 1.0f);
    EXPECT_EQ(node.transformType, 3);
    EXPECT_EQ(node.batchingKey, 0);
    EXPECT_EQ(node.sceneIndex, 9);
    EXPECT_EQ(node.rendererType, kRendererTypeSkinnedMesh);
    EXPECT_EQ(node.sortingKey, 0x80008000u);
    EXPECT_EQ(node.lightmapIndex, 0xFFFF);
    EXPECT_EQ(node.lodFade, 0.25f);
    EXPECT_EQ(node.nodeUserValue, 77);
    EXPECT_EQ(node.proxyVolumeIndex, 0xFFFF);
    EXPECT_EQ(node.renderer, &renderer);
}

TEST(BaseRenderer, CustomPropertiesAreInlineOrOnePerMaterialAndHoldReferences)
{
    auto* a = new ShaderPropertySheet();
    auto* b = new ShaderPropertySheet();
    a->SetFloat(FastPropertyName("_A"), 1.0f);
    a->ComputeHash();
    {
        PlainRenderer renderer;
        RenderNodeQueue queue(kMemRenderer);
        for (int i = 0; i < 3; ++i)
            BaseRenderer::FillRenderNodeBase(renderer, queue.AddNode(), 0.0f);
        RenderNode& inline1 = queue.GetNode(0);
        const ShaderPropertySheet* one[] = {a};
        BaseRenderer::FillCustomProperties(one, 1, queue.GetFrameAllocator(), inline1);
        EXPECT_EQ(inline1.customProps.sheet, a);
        EXPECT_EQ(inline1.customProps.hash, a->GetContentHash() << 1);
        EXPECT_EQ(inline1.customPropsFlags & kRenderNodeCustomPropsPerMaterial, 0);

        RenderNode& perMaterial = queue.GetNode(1);
        const ShaderPropertySheet* three[] = {a, nullptr, b};
        BaseRenderer::FillCustomProperties(three, 3, queue.GetFrameAllocator(), perMaterial);
        EXPECT_NE(perMaterial.customPropsFlags & kRenderNodeCustomPropsPerMaterial, 0);
        EXPECT_EQ(perMaterial.GetCustomProps(0).sheet, a);
        EXPECT_EQ(perMaterial.GetCustomProps(1).sheet, nullptr);
        EXPECT_EQ(perMaterial.GetCustomProps(2).sheet, b);

        RenderNode& none = queue.GetNode(2);
        BaseRenderer::FillCustomProperties(nullptr, 0, queue.GetFrameAllocator(), none);
        EXPECT_EQ(none.customProps.sheet, nullptr);
    }
    // The queue dropped the nodes' references: one each is left.
    a->Release();
    b->Release();
}

TEST(BaseRenderer, LightProbeModes)
{
    struct Case
    {
        uint32_t mode;
        uint16_t proxy;
        uint32_t storedMode;
        int32_t index;
        uint8_t valid;
    };
    const Case cases[] = {
        {kLightProbeUsageOff, 0xFFFF, kLightProbeUsageOff, 0, 0},
        {kLightProbeUsageBlendProbes, 0xFFFF, kLightProbeUsageBlendProbes, 4, 1},
        {kLightProbeUsageProxyVolume, 0xFFFF, kLightProbeUsageBlendProbes, 4, 1},
        {kLightProbeUsageProxyVolume, 2, kLightProbeUsageProxyVolume, 4, 1},
        {kLightProbeUsageCustom, 0xFFFF, kLightProbeUsageCustom, 4, 0},
    };
    for (const Case& c : cases)
    {
        RenderNodeQueue queue(kMemRenderer);
        RenderNode& node = queue.AddNode();
        node.rendererFlags = c.mode << kRendererLightProbeShift;
        node.worldBounds = AABB(Vector3f(1, 2, 3), Vector3f(1, 1, 1));
        LightProbeNodeData probes;
        probes.tetrahedronIndex = 4;
        probes.weights[0] = 1.0f;
        const Vector3f anchor(7, 0, 0);
        BaseRenderer::FillLightProbes(&anchor, c.proxy, probes, node);
        EXPECT_EQ((node.rendererFlags & kRendererLightProbeMask) >> kRendererLightProbeShift, c.storedMode) << c.mode;
        EXPECT_EQ(node.probes.tetrahedronIndex, c.index) << c.mode;
        EXPECT_EQ(node.probes.tetrahedronValid, c.valid) << c.mode;
        EXPECT_EQ(node.probes.probeBounds.m_Center.x, 7.0f);
        EXPECT_EQ(node.probes.probeBounds.m_Extent.x, 1.0f);
    }
}
} // namespace
