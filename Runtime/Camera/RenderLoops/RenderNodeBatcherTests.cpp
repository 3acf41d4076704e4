/*
 * Drives the batcher through its public calls and checks what reaches the nodes' draw functions
 * and the recording device. The tests on the base fixture cover how consecutive items are joined,
 * split or dropped, and how pending properties and property blocks are handled. Those on the
 * instanced fixture look at the raw 8-byte cells that an instanced batch hands over. An item stays
 * pending until a flush or an item that cannot join it, so many tests check the log or the cell
 * count before they flush.
 */
#include "Runtime/Camera/RenderLoops/RenderNodeBatcher.h"

#include "Runtime/Camera/RenderLoops/RenderLoopDrawHelpers.h"
#include "Runtime/Camera/RenderLoops/RenderLoopHelpers.h"
#include "Runtime/Camera/RenderLoops/RenderNodeBatcherTestFixture.h"
#include "Runtime/GfxDevice/BuiltinParamValues.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/Material/MaterialPassApplication.h"
#include "Runtime/Shaders/ShaderAsset/GpuPrograms/ShaderProgram.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <cstring>

namespace
{
using namespace RenderNodeBatching;

// Two compatible nodes must come out as one call to the batch function, with both indices in the
// order they were added.
TEST_F(RenderNodeBatcherTest, ConsecutiveBatchableNodesGoToTheBatchDrawFunctionOnce)
{
    const uint32_t a = AddNode();
    const uint32_t b = AddNode();
    RenderNodeBatcher batcher(nullptr, m_Queue, true, false);
    ASSERT_NE(Apply(batcher, 0), -1);
    EXPECT_NE(batcher.GetPassFlags() & kBatcherPassBatchable, 0u);
    batcher.Add(BatchItem{a, 0}, false);
    batcher.Add(BatchItem{b, 0}, false);
    // Neither item was forced, so both only wait in the list; without instancing each takes one
    // cell.
    EXPECT_TRUE(g_Log.draws.empty());
    EXPECT_EQ(batcher.GetPendingCellCount(), 2u);
    batcher.Flush();
    // The second flush finds an empty list and must submit nothing, which is why the log still
    // holds a single run.
    batcher.Flush();
    EXPECT_EQ(g_Log.draws, (std::vector<std::string>{"run 0 1"}));
    ASSERT_EQ(g_Log.infos.size(), 1u);
    EXPECT_EQ(g_Log.infos[0].dynamicBatching, 1);
    EXPECT_EQ(g_Log.infos[0].singlePass, 1);
    EXPECT_EQ(g_Log.infos[0].instancingLayout, nullptr);
}

TEST_F(RenderNodeBatcherTest, AFailedPassDropsEveryAddUntilThePassApplies)
{
    const uint32_t a = AddNode();
    RenderNodeBatcher batcher(nullptr, m_Queue, true, false);
    // Pass 1 is the grab pass, whose application fails.
    EXPECT_EQ(Apply(batcher, 1), -1);
    // An override set while no pass is applied must be thrown away with the dropped draws. If it
    // stayed pending, it would leak into the first draw after the pass applies again.
    batcher.GetPendingProperties().SetVector(FastPropertyName("_Dropped"), Vector4f(1, 2, 3, 4));
    batcher.Add(BatchItem{a, 0}, false);
    // A forced item takes the immediate path rather than the list, so both ways of adding are
    // checked for dropping.
    batcher.Add(BatchItem{a, 0}, true);
    batcher.Flush();
    EXPECT_TRUE(g_Log.draws.empty());
    EXPECT_EQ(m_Device->CountCalls("SetShaderPropertiesCopied"), 0u);
    EXPECT_TRUE(batcher.GetPendingProperties().IsEmpty());

    // The same batcher recovers with the next successful application; no new one has to be made.
    ASSERT_NE(Apply(batcher, 0), -1);
    batcher.Add(BatchItem{a, 0}, true);
    EXPECT_EQ(g_Log.draws, (std::vector<std::string>{"one 0/0"}));
}

// All three nodes share one batch draw function and mode word, so the per-node draw function is
// the only thing that separates them.
TEST_F(RenderNodeBatcherTest, DifferentDrawFunctionsAreNeverJoined)
{
    const uint32_t a = AddNode(&DrawOne);
    const uint32_t b = AddNode(&DrawOther);
    const uint32_t c = AddNode(&DrawOther);
    RenderNodeBatcher batcher(nullptr, m_Queue, true, false);
    ASSERT_NE(Apply(batcher, 0), -1);
    // A batch that ends with a single plain item goes through the node's own draw function, hence
    // "one 0/0" below and not "run 0".
    batcher.Add(BatchItem{a, 0}, false);
    EXPECT_TRUE(g_Log.draws.empty());
    batcher.Add(BatchItem{b, 0}, false);
    // The first node was drawn alone before the second joined the list.
    EXPECT_EQ(g_Log.draws, (std::vector<std::string>{"one 0/0"}));
    batcher.Add(BatchItem{c, 0}, false);
    batcher.Flush();
    // The last two nodes are joined through the shared batch function, so their entry reads "run"
    // even though their own draw function logs "other".
    EXPECT_EQ(g_Log.draws, (std::vector<std::string>{"one 0/0", "run 1 2"}));
}

TEST_F(RenderNodeBatcherTest, DisableBatchingWhenLODFadingSubmitsFadingNodesAlone)
{
    // Set before the pass is applied, because ApplyPass copies the mode into the pass flags. Mode
    // 2 is stored as 2 << 2 = 8; masking with 12 and shifting back gives 2 again. Later changes of
    // the mode in this test therefore need a new ApplyPass.
    m_Shader->GetRuntimeShader()->m_DisableBatching = 2;
    const uint32_t still = AddNode(&DrawOne, 0.0f);
    const uint32_t fading = AddNode(&DrawOne, 0.5f);
    const uint32_t stillToo = AddNode(&DrawOne, 0.0f);
    RenderNodeBatcher batcher(nullptr, m_Queue, true, false);
    ASSERT_NE(Apply(batcher, 0), -1);
    EXPECT_EQ((batcher.GetPassFlags() & kBatcherPassDisableBatchingMask) >> kBatcherPassDisableBatchingShift, 2u);
    batcher.Add(BatchItem{still, 0}, false);
    batcher.Add(BatchItem{fading, 0}, false);
    // Not joined with node 0 although both are still: node 0 has already been submitted to keep
    // the draw order, so this one starts a new list and is drawn by the flush.
    batcher.Add(BatchItem{stillToo, 0}, false);
    batcher.Flush();
    // The pending node is flushed before the fading one is drawn alone.
    EXPECT_EQ(g_Log.draws, (std::vector<std::string>{"one 0/0", "one 1/0", "one 2/0"}));

    // Mode 1 never batches; nodes without the dynamic-batching bit are drawn alone too.
    m_Shader->GetRuntimeShader()->m_DisableBatching = 1;
    g_Log = DrawLog();
    ASSERT_NE(Apply(batcher, 0), -1);
    batcher.Add(BatchItem{still, 0}, false);
    batcher.Add(BatchItem{stillToo, 0}, false);
    // Checked without a flush, since in mode 1 each item is submitted as it is added.
    EXPECT_EQ(g_Log.draws, (std::vector<std::string>{"one 0/0", "one 2/0"}));
    m_Shader->GetRuntimeShader()->m_DisableBatching = 0;
    // The pass is applied with mode word 1 while this node holds 0, so it is the node's own word
    // that must keep it out of the list. It is the fourth node, hence index 3 in the log.
    const uint32_t unbatchable = AddNode(&DrawOne, 0.0f, 0);
    ASSERT_NE(Apply(batcher, 0), -1);
    batcher.Add(BatchItem{unbatchable, 0}, false);
    EXPECT_EQ(batcher.GetPendingCellCount(), 0u);
    EXPECT_EQ(g_Log.draws.back(), "one 3/0");
}

// Batching being off does not split the run: both nodes still arrive in one call, and the info
// tells the batch function not to merge them.
TEST_F(RenderNodeBatcherTest, AMultiPassObjectIsHandedOverWithDynamicBatchingDisabled)
{
    const uint32_t a = AddNode();
    const uint32_t b = AddNode();
    RenderNodeBatcher batcher(nullptr, m_Queue, true, false);
    ASSERT_NE(Apply(batcher, 0, true), -1);
    batcher.Add(BatchItem{a, 0}, false);
    batcher.Add(BatchItem{b, 0}, false);
    batcher.Flush();
    // A single info for two items shows that they were handed over together.
    ASSERT_EQ(g_Log.infos.size(), 1u);
    EXPECT_EQ(g_Log.infos[0].dynamicBatching, 0);
    EXPECT_EQ(g_Log.infos[0].singlePass, 0);

    // A batcher made without dynamic batching hands runs over with it off as well.
    RenderNodeBatcher noDynamic(nullptr, m_Queue, false, false);
    ASSERT_NE(Apply(noDynamic, 0), -1);
    noDynamic.Add(BatchItem{a, 0}, false);
    noDynamic.Add(BatchItem{b, 0}, false);
    noDynamic.Flush();
    ASSERT_EQ(g_Log.infos.size(), 2u);
    EXPECT_EQ(g_Log.infos[1].dynamicBatching, 0);
    // Still a single pass, which tells this case from the one above: there the multi-pass flag
    // turned batching off, here the constructor argument did.
    EXPECT_EQ(g_Log.infos[1].singlePass, 1);
}

TEST_F(RenderNodeBatcherTest, PendingPropertiesReachTheDeviceBeforeTheNextDraw)
{
    const uint32_t a = AddNode();
    RenderNodeBatcher batcher(nullptr, m_Queue, true, false);
    ASSERT_NE(Apply(batcher, 0), -1);
    batcher.GetPendingProperties().SetFloat(FastPropertyName("_PerDraw"), 2.0f);
    // Drops the calls recorded while the pass was applied, so the first name found below comes
    // from the draw itself.
    m_Device->ClearCalls();
    batcher.Add(BatchItem{a, 0}, true);
    const std::vector<std::string> names = m_Device->GetCallNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "SetShaderPropertiesCopied");
    EXPECT_EQ(m_Device->GetCallsNamed("SetShaderPropertiesCopied")[0].arguments, "{_PerDraw=2}");
    // The overrides are used up by one draw; left in place, they would be sent again with the
    // following one.
    EXPECT_TRUE(batcher.GetPendingProperties().IsEmpty());
    EXPECT_EQ(g_Log.draws, (std::vector<std::string>{"one 0/0"}));
}

TEST_F(RenderNodeBatcherTest, PerMaterialBlocksAreFoundByTheItemsMaterialIndex)
{
    const uint32_t a = AddNode();
    // The blocks are null and only the hashes differ, so the hash alone shows which entry was
    // picked. The node refers to this array, which must stay alive while the node is in use.
    const RenderNodeCustomProps perMaterial[2] = {{nullptr, 20}, {nullptr, 21}};
    RenderNode& node = m_Queue.GetNode(a);
    node.customPropsFlags = kRenderNodeCustomPropsPerMaterial;
    node.customPropsPerMaterial = perMaterial;
    node.customPropsCount = 2;
    RenderNodeBatcher batcher(nullptr, m_Queue, true, false);
    ASSERT_NE(Apply(batcher, 0), -1);
    // Index 1 picks the second entry, hash 21. With the per-material flag set, the node's single
    // block is not consulted.
    batcher.Add(BatchItem{a, 1}, false);
    EXPECT_EQ(batcher.GetFirstPropertyHash(), 21u);
    // The hash describes the first item of a batch, so the list has to be emptied before the next
    // item can set it.
    batcher.Flush();
    // A material past the node's entries has no block.
    batcher.Add(BatchItem{a, 5}, false);
    // Index 5 is beyond the count of 2 and must give hash 0 instead of reading past the array.
    EXPECT_EQ(batcher.GetFirstPropertyHash(), 0u);
    batcher.Flush();
}

TEST_F(RenderNodeBatcherTest, DrawSingleDrawsAtOnceThroughTheCustomFunctionWhenAsked)
{
    const uint32_t a = AddNode();
    const uint32_t b = AddNode();
    m_Queue.GetNode(b).customDrawCallback = &DrawCustom;
    RenderNodeBatcher batcher(nullptr, m_Queue, true, false);
    ASSERT_NE(Apply(batcher, 0), -1);
    // Left pending on purpose: DrawSingle has to submit it before its own draw, so "one 0/0" leads
    // the log.
    batcher.Add(BatchItem{a, 0}, false);
    // Switched on beforehand to show that DrawSingle turns it off, as a single object is not drawn
    // instanced.
    m_Context.keywords.Enable(kShaderKeywordInstancingOn);
    // 0x100 lies within the custom draw mask 0xFF00, so the custom function is used and receives
    // the flags whole, logged as 256.
    batcher.DrawSingle(m_Context, *m_Block, m_Shader, GetPass(0), 0, b, 0, nullptr, 0x100);
    // With no bit of that mask set, the node's ordinary function draws it even though it has a
    // custom one.
    batcher.DrawSingle(m_Context, *m_Block, m_Shader, GetPass(0), 0, b, 0, nullptr, 0);
    // Pass 1 fails to apply, so this call adds nothing to the log; three entries remain after
    // three calls and one pending item.
    batcher.DrawSingle(m_Context, *m_Block, m_Shader, GetPass(1), 1, b, 0, nullptr, 0x100);
    EXPECT_FALSE(m_Context.keywords.IsEnabled(kShaderKeywordInstancingOn));
    EXPECT_EQ(g_Log.draws, (std::vector<std::string>{"one 0/0", "custom 1 256", "one 1/0"}));
}
// The pending node was added under the old lightmap values. It has to be drawn before they change,
// or it would be rendered with those of another node.
TEST_F(RenderNodeBatcherTest, NewLightmapScaleOffsetsFlushThePendingBatchFirst)
{
    const uint32_t pending = AddNode();
    const uint32_t lightmapped = AddNode();
    m_Queue.GetNode(lightmapped).lightmapIndex = 2;
    m_Queue.GetNode(lightmapped).lightmapScaleOffset = Vector4f(2, 2, 0, 0);
    RenderNodeBatcher batcher(nullptr, m_Queue, true, false);
    LightmapScaleOffsetState state;
    state.Init(&batcher, &batcher.GetDeviceBlock(), nullptr);
    ASSERT_NE(Apply(batcher, 0), -1);
    batcher.Add(BatchItem{pending, 0}, false);
    ASSERT_TRUE(batcher.HasPendingItems());
    state.Apply(m_Queue.GetNode(lightmapped));
    // Setting the values does the flush itself; the test makes no call to Flush.
    EXPECT_FALSE(batcher.HasPendingItems());
    EXPECT_EQ(g_Log.draws, (std::vector<std::string>{"one 0/0"}));
    // The new values reach the device with the next draw.
    m_Device->ClearCalls();
    batcher.Add(BatchItem{lightmapped, 0}, true);
    ASSERT_EQ(m_Device->CountCalls("SetShaderPropertiesCopied"), 1u);
}

// What an instanced batch draw was handed.
struct CapturedInstances
{
    // Raw cells, copied because the batcher empties its list once the batch is drawn. The layout
    // is kept as a pointer so that a test can compare its address with the batcher's own.
    std::vector<uint64_t> cells;
    const InstancingProps* layout = nullptr;
};
// The fixture does not reset this; each capture overwrites the one before, so it shows the latest
// batch only.
CapturedInstances g_Instances;

void CaptureInstances(RenderNodeQueue&, const RenderNodeBatch& batch, uint32_t)
{
    const auto* cells = reinterpret_cast<const uint64_t*>(batch.items);
    // For an instanced batch itemCount counts 8-byte cells, not instances: two instances of 15
    // cells give 30.
    g_Instances.cells.assign(cells, cells + batch.itemCount);
    g_Instances.layout = batch.info->instancingLayout;
}

TEST_F(InstancedBatcherTest, InstancesCarryTheirProbeVectorsFromTheDeviceBlock)
{
    const uint32_t a = AddInstancedNode();
    const uint32_t b = AddInstancedNode();
    RenderNodeBatcher batcher(nullptr, m_Queue, true, true);
    ASSERT_TRUE(batcher.IsInstancingSupported());
    // The flag announces that the loop sets probe occlusion itself, which the last check on the
    // batch flags relies on.
    ASSERT_NE(ApplyInstanced(batcher, true), -1);
    EXPECT_TRUE(m_Context.keywords.IsEnabled(kShaderKeywordInstancingOn));
    ASSERT_TRUE(batcher.IsInstancing());
    // The limit comes from the length of the variant's per-instance array.
    EXPECT_EQ(batcher.GetInstancingLayout().GetMaxInstances(), 8u);
    EXPECT_NE(batcher.GetInstancedBuiltins() & (1u << kInstancingBuiltinSHAr), 0u);
    EXPECT_NE(batcher.GetBatchFlags() & kBatcherInstancing, 0u);
    // Spherical harmonics per instance without per-instance occlusion: occlusion is set outside.
    EXPECT_NE(batcher.GetBatchFlags() & kBatcherProbeOcclusionOutside, 0u);

    BuiltinParamValues& block = batcher.GetDeviceBlock();
    // The device block must be filled before each Add, which copies the vectors at that moment.
    // The second node overwrites the same block, so the first instance keeps its values only
    // because they were already copied.
    for (uint32_t node : {a, b})
    {
        for (int32_t i = 0; i < kProbeVectorCount; ++i)
            block.vectors[GetProbeVectorBuiltin(i)] = Vector4f(float(node), float(i), 0.5f, 1.0f);
        batcher.Add(BatchItem{node, 0}, false);
    }
    // Neither node has a property block, so there is nothing left to apply apart from the
    // instances.
    EXPECT_NE(batcher.GetBatchFlags() & kBatcherFirstBlockInInstances, 0u);
    // Per instance: the item, then seven vectors of two cells.
    ASSERT_EQ(batcher.GetPendingCellCount(), 30u);

    // Swapped after the items were added, so the capture works only if the batch function is read
    // from the node at the flush. Both nodes are changed, so it does not matter which of them
    // supplies it.
    m_Queue.GetNode(a).batchDrawCallback = &CaptureInstances;
    m_Queue.GetNode(b).batchDrawCallback = &CaptureInstances;
    batcher.Flush();
    ASSERT_EQ(g_Instances.cells.size(), 30u);
    EXPECT_EQ(g_Instances.layout, &batcher.GetInstancingLayout());
    for (uint32_t instance = 0; instance < 2; ++instance)
    {
        // Each instance spans 1 + 7 * 2 = 15 cells, so the second one starts at cell 15.
        const uint64_t* cells = g_Instances.cells.data() + 15 * instance;
        BatchItem item;
        std::memcpy(&item, cells, sizeof(item));
        EXPECT_EQ(item.nodeIndex, instance);
        Vector4f shc;
        // Skips the item cell and six vectors of two cells: the last vector sits in cells 13 and
        // 14. Its second component is therefore its index, 6, and its first the node index, which
        // equals the instance number here.
        std::memcpy(&shc, cells + 1 + 2 * 6, sizeof(shc));
        EXPECT_EQ(shc, Vector4f(float(instance), 6.0f, 0.5f, 1.0f));
    }
}

TEST_F(InstancedBatcherTest, AFirstBlockOutsideTheLayoutIsAppliedByReference)
{
    ShaderPropertySheet withTexture;
    // The layout has no place for a texture, so this block cannot be carried in the instance data.
    withTexture.SetTextureWithID(FastPropertyName("_BlockTexture"), 5, 2);
    const uint32_t a = AddInstancedNode(&withTexture);
    RenderNodeBatcher batcher(nullptr, m_Queue, true, true);
    ASSERT_NE(ApplyInstanced(batcher), -1);
    m_Device->ClearCalls();
    batcher.Add(BatchItem{a, 0}, false);
    EXPECT_EQ(batcher.GetBatchFlags() & kBatcherFirstBlockInInstances, 0u);
    // Applied by reference, which this device takes as a copy.
    EXPECT_EQ(m_Device->CountCalls("SetShaderPropertiesCopied"), 1u);
    // An instanced batch is drawn through the batch draw function even with one instance.
    batcher.Flush();
    // A plain batch of one item would have gone to the node's own draw function and left no info
    // behind.
    ASSERT_EQ(g_Log.infos.size(), 1u);
    EXPECT_NE(g_Log.infos[0].instancingLayout, nullptr);
}

TEST_F(InstancedBatcherTest, AForcedInstanceIsDrawnAtOnceWithItsInstanceData)
{
    const uint32_t a = AddInstancedNode();
    const uint32_t b = AddInstancedNode();
    m_Queue.GetNode(a).batchDrawCallback = &CaptureInstances;
    m_Queue.GetNode(b).batchDrawCallback = &CaptureInstances;
    RenderNodeBatcher batcher(nullptr, m_Queue, true, true);
    ASSERT_NE(ApplyInstanced(batcher), -1);
    // Puts one instance in the list, so that forcing the next must deal with a batch already
    // waiting.
    batcher.Add(BatchItem{a, 0}, false);
    // Cleared so that the cells checked below can only come from the forced Add.
    g_Instances = CapturedInstances();
    batcher.Add(BatchItem{b, 0}, true);
    // The pending instance went first; the forced one followed as a batch of its own.
    EXPECT_FALSE(batcher.HasPendingItems());
    // Two batches were captured and the second replaced the first. Had the forced item joined the
    // pending one, there would be 30 cells.
    ASSERT_EQ(g_Instances.cells.size(), 15u);
    BatchItem item;
    std::memcpy(&item, g_Instances.cells.data(), sizeof(item));
    EXPECT_EQ(item.nodeIndex, b);
}

TEST_F(InstancedBatcherTest, NodesWithoutTheInstancingPermissionAreNotInstanced)
{
    // Mode word 1 lacks the instancing bit. Device, material and pass are all ready for
    // instancing, so the missing permission is the one thing that holds it back.
    const uint32_t a = AddNode();
    RenderNodeBatcher batcher(nullptr, m_Queue, true, true);
    ASSERT_NE(Apply(batcher, 0), -1);
    EXPECT_FALSE(m_Context.keywords.IsEnabled(kShaderKeywordInstancingOn));
    EXPECT_FALSE(batcher.IsInstancing());
    batcher.Add(BatchItem{a, 0}, false);
    // The item is still collected for dynamic batching and takes one cell; an instance would have
    // taken 15.
    EXPECT_EQ(batcher.GetPendingCellCount(), 1u);
    batcher.Flush();
}
} // namespace
