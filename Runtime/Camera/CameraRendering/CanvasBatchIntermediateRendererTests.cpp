/*
 * Builds canvas batches on a recording graphics device and follows them from creation, through
 * sub-batches, to a render node whose callback issues the draws. Each test gets one pair of mesh
 * buffers, one material and an empty canvas list; a batch joins both that list and a renderer
 * list, and clearing the renderer list deletes it. Teardown therefore clears the scene's batches
 * before it gives up the buffers and the material. Ownership is checked by counting: the buffers
 * through their reference count, the property sheets through a global counter of deletions that
 * set-up resets.
 */
#include "Runtime/Camera/RendererScene/CanvasBatchIntermediateRenderer.h"

#include "Runtime/Allocator/MemoryPool.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/RendererScene/IntermediateRenderers.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
constexpr char kClip[] = "VORUN_UI_CLIP_RECT";

// Counts the sheets the last reference deleted.
int g_DeletedSheets = 0;
class CountedSheet : public ShaderPropertySheet
{
  public:
    ~CountedSheet() override { ++g_DeletedSheets; }
};

GfxDrawRange RangeOf(uint32_t firstIndex, uint32_t count)
{
    // The first index is given in indices and stored in bytes, two per index: RangeOf(6, 12)
    // starts at byte 12.
    GfxDrawRange range{};
    range.firstIndexByte = firstIndex * 2;
    range.indexCount = count;
    range.vertexCount = 4;
    return range;
}

class CanvasBatchTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_NE(CanvasBatchIntermediateRenderer::GetPool(), nullptr) << "made at start-up";
        g_DeletedSheets = 0;
        const GfxBufferDesc desc{64, 0, 0, 0, 0, 0, 0};
        // The fixture holds the first reference, so the count reads 1 without batches and 2 with
        // one.
        m_Buffers = CanvasMeshBuffers::Create(kMemRenderer, m_Device->CreateBuffer(desc, nullptr, 0),
                                              m_Device->CreateBuffer(desc, nullptr, 0));
        m_Material = static_cast<Material*>(Object::Produce(Material::GetClassType(), Material::GetClassType(), 0,
                                                            kMemBaseObject, kCreateObjectDefault));
        m_Material->Reset();
    }
    void TearDown() override
    {
        // Clears the scene list alone; a test that makes a batch for a camera has to delete that
        // camera's list itself.
        GetSceneIntermediateRenderers()->Clear(0);
        // Null when a test has already given up the fixture's reference.
        if (m_Buffers != nullptr)
            m_Buffers->Release();
        DestroySingleObject(m_Material);
    }

    // The arguments are picked to be recognisable later. The scale of 2 turns the box with centre
    // x 1 and extent 1 into one with centre x 2 and extent 2, layer 40 is out of range, and 7 and
    // 0x19 come back in the node. Without a camera the batch goes to the scene's list. The result
    // is null when the list refuses the batch.
    CanvasBatchIntermediateRenderer* MakeBatch(bool clipRect, InstanceID camera = kInstanceIDNone)
    {
        Matrix4x4f matrix = Matrix4x4f::identity;
        matrix.SetScale(Vector3f(2.0f, 2.0f, 2.0f));
        return CanvasBatchIntermediateRenderer::Create(m_Canvas, *m_Buffers, 0x19, matrix, 7,
                                                       AABB(Vector3f(1, 0, 0), Vector3f(1, 1, 1)),
                                                       m_Material->GetInstanceID(), 40, camera, clipRect);
    }

    ScopedMainRecordingDevice m_Device;
    AssetUserList m_Canvas;
    CanvasMeshBuffers* m_Buffers = nullptr;
    Material* m_Material = nullptr;
};

TEST_F(CanvasBatchTest, ABatchComesFromThePoolAndJoinsTheSceneOrItsCamerasList)
{
    IntermediateRenderers& scene = *GetSceneIntermediateRenderers();
    CanvasBatchIntermediateRenderer* batch = MakeBatch(false);
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->GetRendererType(), kRendererTypeCanvasBatch);
    EXPECT_EQ(batch->GetLayer(), 0) << "layers above 31 become 0";
    // Of the three masked bits only visibility may be set, so a batch neither casts nor receives
    // shadows.
    EXPECT_EQ(batch->GetFlags() & (kRendererShadowCastingMask | kRendererReceiveShadows | kRendererVisible),
              kRendererVisible);
    EXPECT_EQ(batch->GetTransformType(), int32_t(kUniformScaleTransform));
    EXPECT_EQ(batch->GetWorldBoundsUnchecked().m_Center.x, 2.0f);
    EXPECT_EQ(batch->GetWorldBoundsUnchecked().m_Extent.y, 2.0f);
    EXPECT_EQ(m_Canvas.GetFirst(), batch);
    ASSERT_EQ(scene.GetCount(), 1u);
    EXPECT_EQ(scene.GetEntries()[0].renderer, batch);
    EXPECT_EQ(scene.GetEntries()[0].sceneCullingMask, uint64_t(1) << 63);
    // One reference is the fixture's, the other the batch's.
    EXPECT_EQ(m_Buffers->refCount.load(), 2);

    constexpr InstanceID kCamera = 99001;
    CanvasBatchIntermediateRenderer* forCamera = MakeBatch(false, kCamera);
    ASSERT_NE(forCamera, nullptr);
    // Still 1, because a batch made for a camera stays out of the scene's list.
    EXPECT_EQ(scene.GetCount(), 1u);
    ASSERT_NE(FindPerCameraIntermediateRenderers(kCamera), nullptr);
    EXPECT_EQ(FindPerCameraIntermediateRenderers(kCamera)->GetEntries()[0].renderer, forCamera);

    // Deleting a batch hands its block back: the pool gives it out again.
    scene.Clear(0);
    EXPECT_EQ(m_Canvas.GetFirst(), forCamera) << "a deleted batch leaves the canvas";
    // Comparing addresses works because the pool hands out the block freed last. Nothing is
    // constructed in the block, so it goes straight back.
    void* block = CanvasBatchIntermediateRenderer::GetPool()->Allocate();
    EXPECT_EQ(block, static_cast<void*>(batch));
    CanvasBatchIntermediateRenderer::GetPool()->Deallocate(block);
    // Deletes the second batch, and with it the last buffer reference that is not the fixture's.
    DeletePerCameraIntermediateRenderers(kCamera);
    EXPECT_EQ(m_Buffers->refCount.load(), 1);
}

TEST_F(CanvasBatchTest, ARefusedBatchGoesBackToThePoolWithItsGeometryReference)
{
    IntermediateRenderers& scene = *GetSceneIntermediateRenderers();
    MemoryPool& pool = *CanvasBatchIntermediateRenderer::GetPool();
    // The block the next batch takes.
    void* next = pool.Allocate();
    // Freed at once so that MakeBatch can take this very block; getting the same address again at
    // the end shows that the refused batch did not keep it.
    pool.Deallocate(next);
    LogCapture log;
    CanvasBatchIntermediateRenderer* batch;
    {
        // While the lock lives the list takes no new renderer, so creation logs one message and
        // returns null. The inner scope unlocks the list before the checks.
        IntermediateRenderersLock lock(&scene);
        batch = MakeBatch(true);
    }
    EXPECT_EQ(batch, nullptr);
    EXPECT_EQ(log.GetCount(), 1u);
    EXPECT_EQ(scene.GetCount(), 0u);
    EXPECT_EQ(m_Canvas.GetFirst(), nullptr);
    EXPECT_EQ(m_Buffers->refCount.load(), 1);
    void* again = pool.Allocate();
    EXPECT_EQ(again, next) << "the refused batch's block is free again";
    pool.Deallocate(again);
}

TEST_F(CanvasBatchTest, WithoutSubBatchesNoNodeIsMade)
{
    CanvasBatchIntermediateRenderer* batch = MakeBatch(false);
    RenderNodeQueue queue(kMemRenderer);
    // -1 stands for no node; a real result is the node's index in the queue.
    EXPECT_EQ(batch->FillRenderNode(queue), -1);
    EXPECT_EQ(queue.GetNodeCount(), 0u);
}

TEST_F(CanvasBatchTest, TheNodeDrawsEachSubBatchWithItsSheetAndDropsItsCopies)
{
    CanvasBatchIntermediateRenderer* batch = MakeBatch(false);
    auto* sheet = new CountedSheet();
    sheet->SetFloat(FastPropertyName("_Value"), 1.0f);
    batch->AddSubBatch(RangeOf(0, 6), sheet);
    batch->AddSubBatch(RangeOf(6, 12), nullptr);
    // The test drops its own reference, which leaves the batch as the sheet's holder.
    sheet->Release();
    EXPECT_EQ(g_DeletedSheets, 0) << "the batch holds the sheet";
    {
        RenderNodeQueue queue(kMemRenderer);
        ASSERT_EQ(batch->FillRenderNode(queue), 0);
        const RenderNode& node = queue.GetNode(0);
        EXPECT_EQ(node.canvasBatchValue, 7);
        EXPECT_EQ(node.rendererType, kRendererTypeCanvasBatch);
        EXPECT_EQ(node.materialCount, 1u);
        ASSERT_NE(node.drawCallback, nullptr);
        const auto& data = *static_cast<const CanvasBatchNodeData*>(node.customData);
        EXPECT_EQ(data.subBatchCount, 2);
        EXPECT_EQ(data.vertexChannelMask, 0x19);
        EXPECT_EQ(data.vertexBuffer, m_Buffers->vertexBuffer);

        // Forgets the calls made so far, so that the counts below belong to the callback alone.
        m_Device->ClearCalls();
        node.drawCallback(queue, 0, 0, 0);
        // Two draws but one property call, since the second sub-batch has no sheet.
        EXPECT_EQ(m_Device->CountCalls("SetShaderPropertiesCopied"), 1u);
        ASSERT_EQ(m_Device->CountCalls("DrawBuffers"), 2u);
        const auto& ranges = m_Device->GetDrawnRanges();
        ASSERT_EQ(ranges.size(), 2u);
        EXPECT_EQ(ranges[0].range.indexCount, 6u);
        EXPECT_EQ(ranges[1].range.firstIndexByte, 12u);
        EXPECT_EQ(ranges[0].buffer, m_Buffers->vertexBuffer);
        // Position, colour and texcoord 0 in the default formats: 12 + 4 + 8 bytes.
        EXPECT_EQ(ranges[0].stride, 24u);

        // The node took its own references when it was filled, so it outlives the batch's
        // sub-batches. The sheet is deleted only when the queue releases its nodes.
        batch->ReleaseSubBatches();
        EXPECT_EQ(g_DeletedSheets, 0) << "the node's copy still holds the sheet";
        queue.ReleaseNodes();
        EXPECT_EQ(g_DeletedSheets, 1);
    }
    EXPECT_EQ(batch->GetSubBatchCount(), 0u);
    // The batch itself still exists here, yet the fixture's reference is the one left:
    // ReleaseSubBatches gives up the buffers along with the sheets.
    EXPECT_EQ(m_Buffers->refCount.load(), 1);
}

TEST_F(CanvasBatchTest, TheClipKeywordOfTheSharedMaterialIsPutBackAfterEachNode)
{
    // Crosses both states of the material with both clip settings. The material is shared, so a
    // keyword left changed by one batch would leak into the next user.
    for (const bool materialHasKeyword : {false, true})
    {
        SCOPED_TRACE(materialHasKeyword);
        if (materialHasKeyword)
            m_Material->EnableKeyword(kClip);
        else
            m_Material->DisableKeyword(kClip);
        RenderNodeQueue queue(kMemRenderer);
        for (const bool clip : {true, false})
        {
            CanvasBatchIntermediateRenderer* batch = MakeBatch(clip);
            batch->AddSubBatch(RangeOf(0, 6), nullptr);
            // The queue is shared by both batches, so the second node has index 1.
            ASSERT_GE(batch->FillRenderNode(queue), 0);
            EXPECT_EQ(m_Material->IsKeywordEnabled(kClip), materialHasKeyword);
        }
        queue.ReleaseNodes();
        GetSceneIntermediateRenderers()->Clear(0);
    }
}

TEST_F(CanvasBatchTest, TheCanvasGeometryGoingAwayReleasesTheSubBatchesAndTheBuffers)
{
    CanvasBatchIntermediateRenderer* batch = MakeBatch(false);
    auto* sheet = new CountedSheet();
    batch->AddSubBatch(RangeOf(0, 6), sheet);
    sheet->Release();
    // Leaves the batch as the last holder of the buffers. The pointer is cleared so that TearDown
    // does not release them a second time.
    m_Buffers->Release();
    m_Buffers = nullptr;
    m_Device->ClearCalls();
    // Reaches the batch through the canvas list. The batch drops what it holds but is not deleted,
    // so it can still be queried below.
    m_Canvas.NotifyAssetGoesAway();
    EXPECT_EQ(g_DeletedSheets, 1);
    EXPECT_EQ(batch->GetSubBatchCount(), 0u);
    EXPECT_EQ(batch->GetMeshBuffers(), nullptr);
    EXPECT_EQ(m_Device->CountCalls("DeleteBuffer"), 2u) << "the last reference deletes both buffers";
    RenderNodeQueue queue(kMemRenderer);
    EXPECT_EQ(batch->FillRenderNode(queue), -1);
}
} // namespace
