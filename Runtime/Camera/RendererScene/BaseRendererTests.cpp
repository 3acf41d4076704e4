/*
 * Checks BaseRenderer through a minimal concrete subclass, since the base leaves methods such as
 * FillRenderNode to its kinds. The tests follow data from a renderer's setters into a render node:
 * sorting words, matrices and bounds, property sheets and light probes. Two further tests cover
 * the world data records, which are pooled, by making and destroying many renderers on one thread
 * and then on several. Sheets are reference counted, so the property test also depends on the
 * queue being destroyed before the sheets get their last release.
 */
#include "Runtime/Camera/RendererScene/BaseRenderer.h"

#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace
{
// The smallest renderer that can be instantiated. Its own FillRenderNode adds no node and returns
// -1, so the tests add nodes themselves and call the static fill helpers of the base.
class PlainRenderer : public BaseRenderer
{
  public:
    PlainRenderer() : BaseRenderer(kRendererTypeSkinnedMesh) {}
    int32_t FillRenderNode(RenderNodeQueue&) override { return -1; }
    // A recognisable value: finding 77 in node.nodeUserValue shows that the base fill asks this
    // virtual method.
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
    // The order keeps its low 12 bits: 0x1234 & 0xFFF is 0x234.
    EXPECT_EQ(renderer.GetSortingGroupOrder(), 0x234u);
    renderer.SetSortingGroupID(5);
    EXPECT_EQ(renderer.GetSortingGroupID(), 5u);
    EXPECT_EQ(renderer.GetSortingGroupOrder(), 0x234u);
    // The group word sits above the sorting key: (5 << 12) | 0x234 is 0x5234, so the whole value
    // is 0x0000523480008000. Compared as one integer, the group therefore decides before the key
    // does.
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
    // Set to something other than the expected 0, so the check below proves that the fill resets
    // the key and does not merely leave a new node's value.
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

// The offset goes in row 0, column 3, which the tests read back as GetPosition().x.
Matrix4x4f Translation(float x)
{
    Matrix4x4f matrix = Matrix4x4f::identity;
    matrix.Get(0, 3) = x;
    return matrix;
}

// Expects the defaults in the fields that the pool test overwrites, so a recycled record that kept
// an old value would fail here.
void ExpectFreshWorldData(const BaseRenderer& renderer)
{
    const RendererWorldData& data = renderer.GetWorldData();
    EXPECT_EQ(renderer.GetWorldMatrix(), Matrix4x4f::identity);
    EXPECT_EQ(renderer.GetPreviousWorldMatrix(), Matrix4x4f::identity);
    EXPECT_EQ(renderer.GetWorldBoundsUnchecked().m_Center, Vector3f(0, 0, 0));
    EXPECT_EQ(renderer.GetWorldBoundsUnchecked().m_Extent, Vector3f(0, 0, 0));
    EXPECT_EQ(renderer.GetLocalBoundsUnchecked().m_Extent, Vector3f(0, 0, 0));
    EXPECT_EQ(renderer.GetTransformType(), 0);
    EXPECT_EQ(data.updateStamp, -1);
}

// Records go back to the pool with their renderer: a later renderer, which may get the same
// record, starts from the defaults, and live renderers never share one.
TEST(BaseRenderer, WorldDataIsFreshForEachRendererAndItsOwn)
{
    std::vector<std::unique_ptr<PlainRenderer>> renderers;
    for (int i = 0; i < 8; ++i)
    {
        renderers.push_back(std::make_unique<PlainRenderer>());
        PlainRenderer& renderer = *renderers.back();
        // Each renderer gets its own x, from 0 to 7, so a record shared by two of them would show
        // the wrong number.
        renderer.SetWorldData(Translation(float(i)), 3, AABB(Vector3f(float(i), 0, 0), Vector3f(1, 1, 1)));
        renderer.SetPreviousWorldMatrix(Translation(-1.0f));
        renderer.SetLocalBounds(AABB(Vector3f(0, 0, 0), Vector3f(2, 2, 2)));
        renderer.GetWorldData().updateStamp = 5;
    }
    // Read back only after all eight were written; checking inside the first loop would miss a
    // later renderer overwriting an earlier one's record.
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(renderers[i]->GetWorldMatrix().GetPosition().x, float(i));
        EXPECT_EQ(renderers[i]->GetWorldBoundsUnchecked().m_Center.x, float(i));
    }
    // The old renderers must be gone before new ones are made, otherwise their records could not
    // be handed out again.
    renderers.clear();
    for (int i = 0; i < 8; ++i)
        renderers.push_back(std::make_unique<PlainRenderer>());
    for (const auto& renderer : renderers)
        ExpectFreshWorldData(*renderer);
}

// Loading threads make and destroy renderers while the main thread does too.
TEST(BaseRenderer, RenderersMadeOnSeveralThreadsKeepTheirOwnWorldData)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 300;
    // Each thread writes only its own element, so no lock is needed, and the expectations run on
    // the test's thread after the joins.
    bool allOwn[kThreads] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [t, &allOwn]
            {
                std::vector<std::unique_ptr<PlainRenderer>> made;
                for (int i = 0; i < kPerThread; ++i)
                {
                    made.push_back(std::make_unique<PlainRenderer>());
                    // Each thread has its own range of values: thread 2 writes 600 to 899. Whole
                    // numbers this small are exact as floats, so the range check below needs no
                    // tolerance.
                    made.back()->SetWorldData(Translation(float(t * kPerThread + i)), 0, AABB::zero);
                    // Every third step destroys an older renderer, so records are given back while
                    // other threads take new ones. The index stays in range: at i = 3 the vector
                    // holds three entries and entry 1 goes. Of 300 renderers, 200 are left.
                    if (i % 3 == 0)
                        made.erase(made.begin() + i / 3);
                }
                bool own = true;
                // A value outside this thread's range would mean that another thread wrote to the
                // same record.
                for (const auto& renderer : made)
                    own &= renderer->GetWorldMatrix().GetPosition().x >= float(t * kPerThread) &&
                           renderer->GetWorldMatrix().GetPosition().x < float((t + 1) * kPerThread);
                allOwn[t] = own;
            });
    }
    // Joining comes first because the threads write to allOwn through a reference, and the results
    // are complete only once they end.
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_TRUE(allOwn[t]) << t;
}

TEST(BaseRenderer, CustomPropertiesAreInlineOrOnePerMaterialAndHoldReferences)
{
    // Each sheet starts with one reference, owned by this test until the Release calls at the end.
    auto* a = new ShaderPropertySheet();
    auto* b = new ShaderPropertySheet();
    a->SetFloat(FastPropertyName("_A"), 1.0f);
    a->ComputeHash();
    {
        PlainRenderer renderer;
        RenderNodeQueue queue(kMemRenderer);
        // All three nodes are added before GetNode hands out references to them, so no AddNode
        // call comes between taking a reference and using it.
        for (int i = 0; i < 3; ++i)
            BaseRenderer::FillRenderNodeBase(renderer, queue.AddNode(), 0.0f);
        RenderNode& inline1 = queue.GetNode(0);
        const ShaderPropertySheet* one[] = {a};
        BaseRenderer::FillCustomProperties(one, 1, queue.GetFrameAllocator(), inline1);
        EXPECT_EQ(inline1.customProps.sheet, a);
        // The node stores the content hash shifted up by one, which leaves the lowest bit clear: a
        // hash of 5 would be stored as 10.
        EXPECT_EQ(inline1.customProps.hash, a->GetContentHash() << 1);
        EXPECT_EQ(inline1.customPropsFlags & kRenderNodeCustomPropsPerMaterial, 0);

        RenderNode& perMaterial = queue.GetNode(1);
        // The null in the middle keeps its slot, so the sheet index still matches the material
        // index.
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
    // Columns are the requested mode, the proxy volume index, then the expected mode, tetrahedron
    // index and valid byte. Proxy volume mode without a volume (0xFFFF) falls back to blended
    // probes, while with volume 2 it stays. Off drops the given index 4 to 0; custom keeps the
    // index but is not marked valid.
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
        // The mode is read from the node's flags, not from a renderer, so the test packs it into
        // its bit field here.
        node.rendererFlags = c.mode << kRendererLightProbeShift;
        node.worldBounds = AABB(Vector3f(1, 2, 3), Vector3f(1, 1, 1));
        LightProbeNodeData probes;
        probes.tetrahedronIndex = 4;
        probes.weights[0] = 1.0f;
        BaseRenderer::FillLightProbes(nullptr, c.proxy, probes, node);
        EXPECT_EQ((node.rendererFlags & kRendererLightProbeMask) >> kRendererLightProbeShift, c.storedMode) << c.mode;
        EXPECT_EQ(node.probes.tetrahedronIndex, c.index) << c.mode;
        EXPECT_EQ(node.probes.tetrahedronValid, c.valid) << c.mode;
        // Without an anchor the probes are searched in the node's own bounds.
        EXPECT_EQ(node.probes.probeBounds.m_Center, node.worldBounds.m_Center);
        EXPECT_EQ(node.probes.probeBounds.m_Extent.x, 1.0f);
        EXPECT_EQ(node.probes.probeSearchIndex[0], -1);
        EXPECT_EQ(node.probes.probeSearchIndex[1], -1);
    }
}
} // namespace
