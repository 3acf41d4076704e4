/*
 * Tests how BaseRenderer::FillMaterialsThreaded copies a renderer's materials into a render node.
 * A stub renderer supplies only instance IDs, the fixture makes materials whose shared data is
 * already built, and the checks compare the node's entries and the reference counts after success
 * and after failure.
 */
#include "Runtime/Camera/BaseRenderer.h"

#include "Runtime/Camera/RenderLoops/RenderLoopTestFixture.h"
#include "Runtime/Shaders/Material.h"

#include <vector>

namespace
{
class MaterialListRenderer : public BaseRenderer
{
  public:
    MaterialListRenderer() : BaseRenderer(kRendererTypeMesh) {}
    int32_t FillRenderNode(RenderNodeQueue&) override { return -1; }
    int32_t GetMaterialCount() const override { return int32_t(materials.size()); }
    InstanceID GetMaterial(int32_t index) const override { return materials[size_t(index)]; }
    std::vector<InstanceID> materials;
};

class FillMaterialsThreadedTest : public RenderLoopTest
{
  protected:
    void TearDown() override
    {
        // The materials go before the base fixture is torn down.
        for (Material* material : m_Made)
            DestroySingleObject(material);
        RenderLoopTest::TearDown();
    }
    Material& MakeMaterial(int32_t customQueue)
    {
        Material* material = Material::CreateMaterial(&MakeShader(2000), 0);
        m_Made.push_back(material);
        material->SetCustomRenderQueue(customQueue);
        // Builds the shared data ahead of the fill and gives the extra reference straight back, so
        // the material's own reference is the one left and a later fill shows up as a count of 2.
        material->AcquireSharedMaterialData()->Release();
        return *material;
    }
    std::vector<Material*> m_Made;
};

TEST_F(FillMaterialsThreadedTest, LoadedBuiltMaterialsFillTheListWithTheirQueues)
{
    Material& first = MakeMaterial(-1);
    Material& second = MakeMaterial(2450);
    MaterialListRenderer renderer;
    renderer.materials = {first.GetInstanceID(), second.GetInstanceID()};
    RenderNodeQueue queue(kMemRenderer);
    PageAllocationCursor cursor(queue.GetPageAllocator());
    RenderNode& node = queue.AddNode();
    ASSERT_TRUE(BaseRenderer::FillMaterialsThreaded(renderer, cursor, node));
    ASSERT_EQ(node.materialCount, 2u);
    EXPECT_EQ(node.materials[0].sharedMaterialData, first.PeekSharedMaterialData());
    // The custom queue is passed on as set: -1 stays -1 and is not replaced by the shader's 2000.
    EXPECT_EQ(node.materials[0].customRenderQueue, -1);
    EXPECT_EQ(node.materials[1].customRenderQueue, 2450);
    EXPECT_EQ(first.PeekSharedMaterialData()->GetRefCount(), 2) << "the node holds a reference";
    // The references taken by the fill belong to the node, so the test has to return them itself.
    for (uint32_t i = 0; i < node.materialCount; ++i)
        node.materials[i].sharedMaterialData->Release();

    // An empty material list counts as success and leaves the array pointer null.
    MaterialListRenderer empty;
    RenderNode& none = queue.AddNode();
    EXPECT_TRUE(BaseRenderer::FillMaterialsThreaded(empty, cursor, none));
    EXPECT_EQ(none.materialCount, 0u);
    EXPECT_EQ(none.materials, nullptr);
}

TEST_F(FillMaterialsThreadedTest, AMaterialNotReadyFailsAndLeavesEveryReferenceAsItWas)
{
    Material& ready = MakeMaterial(-1);
    Material& stale = MakeMaterial(-1);
    // Changing a keyword after the build makes the shared data out of date, which the threaded
    // fill must refuse.
    stale.EnableKeyword("STALE_KEY");
    const int32_t before = ready.PeekSharedMaterialData()->GetRefCount();
    RenderNodeQueue queue(kMemRenderer);
    PageAllocationCursor cursor(queue.GetPageAllocator());
    struct Case
    {
        InstanceID second;
        const char* what;
    };
    // The ready material comes first in both cases, so a fill that gives up at the second entry
    // must hand back whatever it took for the first.
    for (const Case c : {Case{stale.GetInstanceID(), "stale"}, Case{InstanceID(987654), "not loaded"}})
    {
        MaterialListRenderer renderer;
        renderer.materials = {ready.GetInstanceID(), c.second};
        RenderNode& node = queue.AddNode();
        EXPECT_FALSE(BaseRenderer::FillMaterialsThreaded(renderer, cursor, node)) << c.what;
        EXPECT_EQ(ready.PeekSharedMaterialData()->GetRefCount(), before) << c.what;
        EXPECT_EQ(node.materials, nullptr) << c.what;
    }
}
} // namespace
