/*
 * Sets up a queue, a material and a pass so that a test can drive a batcher by hand and read back
 * what it submitted. The draw functions stored in the nodes append a line per call to a shared
 * log, so the order and grouping of submissions can be compared as plain strings. A test adds
 * nodes, applies a pass, adds items and flushes. The base class does this with dynamic batching
 * alone; the derived one prepares the same material so that its pass also has an instanced
 * variant.
 */
#pragma once
// For the render-loop tests: a recording main device, a built shader whose first pass applies and
// whose second (a grab pass) fails, its material, and render nodes whose draw functions log what
// they were asked to draw; and the same material drawn instanced.
#include "Runtime/Camera/RenderLoops/RenderLoopHelpers.h"
#include "Runtime/Camera/RenderLoops/RenderNodeBatcher.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/TestSupport/InstancedRenderNodes.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Material/MaterialPassApplication.h"
#include "Runtime/Shaders/Material/SharedMaterialData.h"
#include "Runtime/Shaders/ShaderAsset/GpuPrograms/ShaderProgram.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderAsset/ShaderTestBuilders.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace RenderNodeBatching
{
// What the nodes' draw functions were asked to draw, in order.
struct DrawLog
{
    std::vector<std::string> draws;
    std::vector<RenderNodeBatchInfo> infos;
};
// Global because the draw functions are free functions with no test object to write to. The
// fixture's constructor replaces it, so no line carries over from one test to the next.
inline DrawLog g_Log;

// Joins the node indices with spaces: items for nodes 0 and 1 give "0 1". For an instanced batch
// the count is in 8-byte cells, so the text would also contain instance data read as indices.
inline std::string Items(const RenderNodeBatch& batch)
{
    std::string text;
    for (uint32_t i = 0; i < batch.itemCount; ++i)
        text += (i != 0 ? " " : "") + std::to_string(batch.items[i].nodeIndex);
    return text;
}

inline void DrawOne(const RenderNodeQueue&, uint32_t nodeIndex, uint32_t, int32_t subMesh)
{
    g_Log.draws.push_back("one " + std::to_string(nodeIndex) + "/" + std::to_string(subMesh));
}
inline void DrawOther(const RenderNodeQueue&, uint32_t nodeIndex, uint32_t, int32_t)
{
    g_Log.draws.push_back("other " + std::to_string(nodeIndex));
}
inline void DrawRun(RenderNodeQueue&, const RenderNodeBatch& batch, uint32_t)
{
    g_Log.draws.push_back("run " + Items(batch));
    // Copied by value so that tests can read the fields after the draw call has returned.
    g_Log.infos.push_back(*batch.info);
}
inline void DrawCustom(const RenderNodeQueue&, uint32_t nodeIndex, uint32_t, int32_t, const void*, uint32_t flags)
{
    // The flags are logged unmasked, so a call made with 0x100 shows as 256.
    g_Log.draws.push_back("custom " + std::to_string(nodeIndex) + " " + std::to_string(flags));
}

class RenderNodeBatcherTest : public testing::Test
{
  protected:
    RenderNodeBatcherTest()
    {
        g_Log = DrawLog();
        using namespace ShaderTest;
        // A grab pass stays in the shader on a device with such render textures; applying it fails.
        GetGraphicsCaps().npotRenderTextureSupport = 2;
        SerializedPass grab;
        grab.m_Type = kSerializedPassGrab;
        m_Shader = BuildShader(ShaderOf("Test/Batcher", {SubShaderOf({NormalPass("Main", nullptr), grab})}));
        m_Material = Material::CreateMaterial(m_Shader, 0);
        m_Block = m_Material->AcquireSharedMaterialData();
    }
    ~RenderNodeBatcherTest() override
    {
        // Torn down against the order of creation: the reference to the shared data first, then
        // the material, then the shader it was made from.
        m_Block->Release();
        m_Material->CleanupOnMainThread();
        DestroySingleObject(m_Material);
        ShaderTest::DestroyShader(m_Shader);
    }

    Qarn::Pass& GetPass(int32_t index) const
    {
        // The index is not range-checked: 0 is the pass that applies, 1 the grab pass that fails.
        return *m_Shader->GetRuntimeShader()->m_SubShaders[0]->m_Passes[size_t(index)];
    }
    // Returns the new node's index. The queue starts empty, so a test's first node is 0, its
    // second 1, and these are the numbers found in the log. The default mode word 1 permits
    // dynamic batching but no instancing.
    uint32_t AddNode(RenderNodeDrawCallback draw = &DrawOne, float lodFade = 0.0f, int32_t modeWord = 1)
    {
        RenderNode& node = m_Queue.AddNode();
        node.drawCallback = draw;
        node.batchDrawCallback = &DrawRun;
        node.nodeModeWord = modeWord;
        node.lodFade = lodFade;
        node.worldMatrix = Matrix4x4f::identity;
        return m_Queue.GetNodeCount() - 1;
    }
    int32_t Apply(RenderNodeBatcher& batcher, int32_t passIndex, bool multiPass = false)
    {
        // The mode word is a fixed 1 here, whatever the node to be drawn holds, so a pass applied
        // this way is never offered an instancing permission.
        return batcher.ApplyPass(m_Context, *m_Block, m_Shader, GetPass(passIndex), passIndex, 1, multiPass, false,
                                 nullptr, nullptr);
    }

    // Declared first, so it exists before the constructor body builds the shader and outlives the
    // destructor body that destroys it.
    ScopedMainRecordingDevice m_Device;
    RenderNodeQueue m_Queue{MemLabelId(kMemTempAlloc)};
    ShaderPassContext m_Context;
    Shader* m_Shader = nullptr;
    Material* m_Material = nullptr;
    SharedMaterialData* m_Block = nullptr;
};

// An instancing material whose pass's variant reads the world matrix, the seven probe vectors and
// the LOD fade per instance from an array of 8.
class InstancedBatcherTest : public RenderNodeBatcherTest
{
  protected:
    InstancedBatcherTest()
    {
        GetGraphicsCaps().shaderCapabilityBits |= GraphicsCaps::kShaderCapabilityInstancing;
        m_Block->SetFlag(SharedMaterialData::kInstancingEnabled, true);
        GetPass(0).m_HasInstancingVariant = true;
        ShaderPassContext context;
        context.keywords.Enable(kShaderKeywordInstancingOn);
        Qarn::SubProgram* variants[Qarn::kPassStageCount] = {};
        // Applied once up front to obtain the variant's programs, whose parameters are extended
        // below. The local context keeps the instancing keyword out of the context that the tests
        // inspect.
        EXPECT_NE(ApplyPassWithMaterialKeywords(*m_Block, context, m_Shader, GetPass(0), 0, variants), -1);
        GpuProgramParameters& params = variants[kShaderVertex]->GetParameters();
        const PerInstanceArray array = AddMatrixAndProbeArrays(params, 8, 192);
        // The matrix (64 bytes) and the seven probe vectors (7 * 16 = 112) fill the first 176
        // bytes, so the LOD fade follows at 176.
        params.AddVectorParam(GetInstancingBuiltinInfo(kInstancingBuiltinLODFade).arrayName, 176, 0, kParamTypeFloat, 4,
                              array.buffer, array.structIndex, nullptr);
    }
    uint32_t AddInstancedNode(const ShaderPropertySheet* block = nullptr)
    {
        const uint32_t index = AddNode(&DrawOne, 0.0f, kRenderNodeAllowsDynamicBatching | kRenderNodeAllowsInstancing);
        // The second value is the block's property hash: any block gets 5, no block gets 0.
        m_Queue.GetNode(index).customProps = RenderNodeCustomProps{block, block != nullptr ? 5u : 0u};
        return index;
    }
    int32_t ApplyInstanced(RenderNodeBatcher& batcher, bool probeFlag = false)
    {
        return batcher.ApplyPass(m_Context, *m_Block, m_Shader, GetPass(0), 0,
                                 kRenderNodeAllowsDynamicBatching | kRenderNodeAllowsInstancing, false, probeFlag,
                                 nullptr, nullptr);
    }
};
} // namespace RenderNodeBatching
