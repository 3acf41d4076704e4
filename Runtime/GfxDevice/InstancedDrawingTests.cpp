/*
 * Checks instanced drawing against a recording device by comparing its logged calls and uploaded
 * bytes with expected values. A test makes the device, builds the layout and then draws, in that
 * order, because a layout takes over the device's instancing capabilities when it is initialised.
 * Tests on node runs go through Draw and the Prepare callback, which logs the nodes it is asked to
 * set up; the sheet tests call DrawInstancedFromSheet and read constant buffers back at byte
 * offsets. One matrix-and-color element takes 144 bytes, from which the expected sizes follow.
 */
#include "Runtime/GfxDevice/InstancedDrawing.h"

#include "Runtime/Allocator/MemoryPool.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/TestSupport/InstancedRenderNodes.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
class InstancedDrawingTest : public testing::Test
{
  protected:
    // Per-instance buffers are filled by jobs, so the job system has to run before the first draw.
    // InstancedSheetDrawTest inherits both functions and therefore starts and stops it again for
    // its own suite.
    static void SetUpTestSuite() { InitializeJobSystem(); }
    static void TearDownTestSuite() { ShutdownJobSystem(); }

    // The main device for a shell API, with instancing and a 64 KB constant-buffer limit.
    void MakeDevice(int32_t shellApi)
    {
        // InitInstancingCapabilities reads both values, so they are set before the device is
        // created. The 65536-byte limit is what later yields 454 instances of 144 bytes for a
        // run-time count.
        GetGraphicsCaps().shaderCapabilityBits |= GraphicsCaps::kShaderCapabilityInstancing;
        GetGraphicsCaps().maxConstantBufferSize = 65536;
        device = std::make_unique<ScopedMainRecordingDevice>(shellApi);
    }
    // An array size of 2 asks for a run-time count where the device has one; other sizes are taken
    // as the fixed maximum. The arrays are added to params, so a test that builds twice has to
    // clear its constant buffers first.
    void Build(int32_t arraySize)
    {
        AddMatrixAndColorArray(params, arraySize);
        // The remaining stages stay null, and the layout skips them.
        const GpuProgramParameters* programs[kShaderTypeCount] = {&params};
        layout.InitFromProgramParameters(programs);
    }
    // Clears what an earlier draw left behind, so that the logs describe this draw alone and no
    // stale index count reaches the new argument.
    void Draw(InstancedRenderNodes& nodes)
    {
        (*device)->ClearCalls();
        prepares.clear();
        argument = InstancedDrawArgument{};
        argument.userData = this;
        DrawInstancedRenderNodes(layout, nodes.GetQueue(), nodes.GetList(), nodes.GetLengthInUnits(), argument,
                                 &Prepare);
    }
    // Static because the callback type is a plain function pointer; the fixture comes back through
    // userData. Material 99 stands for a failed preparation: bit 0 of the result is clear, so its
    // batch must not be drawn.
    static uint32_t Prepare(const RenderNode& node, InstancedDrawArgument& argument, uint32_t materialIndex)
    {
        auto* self = static_cast<InstancedDrawingTest*>(argument.userData);
        self->prepares.push_back(node.rendererInstanceId);
        argument.range.indexCount = 36;
        return materialIndex == 99 ? 0u : 1u;
    }
    std::vector<std::string> Arguments(const char* name) const
    {
        std::vector<std::string> out;
        for (const RecordingGfxDevice::Call& call : (*device)->GetCallsNamed(name))
            out.push_back(call.arguments);
        return out;
    }
    // The expected DrawBuffers text: the instance count, then after the @ the batch's first
    // instance within its fill group. Draws(1, 2) ends in "1@2".
    static std::string Draws(uint32_t count, uint32_t first)
    {
        return "null,2,0,1," + std::to_string(count) + "@" + std::to_string(first);
    }
    static std::string BaseInstance(const char* value) { return std::string("{vorun_BaseInstanceID=") + value + "}"; }

    // Declared first and so destroyed last, after the layout and the parameters.
    std::unique_ptr<ScopedMainRecordingDevice> device;
    GpuProgramParameters params;
    InstancingProps layout;
    InstancedDrawArgument argument{};
    // The renderer ids of the prepared nodes, in call order. The expected lists number nodes from
    // 1 in the order they were added.
    std::vector<int32_t> prepares;
};

// 100 instances at 40 per group give 40, 40 and 20, and each group allocates its own buffer: 40 *
// 144 = 5760 bytes, 20 * 144 = 2880. Key and material never change, so the first node's
// preparation serves all three draws, while the queue gets a fence per group.
TEST_F(InstancedDrawingTest, FullGroupsStartNewFillGroupsWithoutPreparing)
{
    MakeDevice(3);
    Build(40);
    ASSERT_EQ(layout.GetMaxInstances(), 40u);
    InstancedRenderNodes nodes(layout.GetBuiltinMask());
    for (int i = 0; i < 100; ++i)
        nodes.Add();
    Draw(nodes);
    EXPECT_EQ(Arguments("DrawBuffers"), (std::vector<std::string>{Draws(40, 0), Draws(40, 0), Draws(20, 0)}));
    EXPECT_EQ(Arguments("SetShaderPropertiesCopied"), (std::vector<std::string>(3, BaseInstance("0.5"))));
    EXPECT_EQ(Arguments("AllocateTempConstantBuffers"), (std::vector<std::string>{"1,5760", "1,5760", "1,2880"}));
    EXPECT_EQ((*device)->CountCalls("UpdateConstantBuffer"), 3u);
    EXPECT_EQ(prepares, std::vector<int32_t>{1});
    EXPECT_EQ(nodes.GetQueue().GetFenceCount(), 3u);
    EXPECT_EQ(Arguments("SetBackfaceMode"), std::vector<std::string>{"false"});
    // Without a run-time count the buffer keys keep their compiled sizes.
    EXPECT_EQ((*device)->CountCalls("UpdateConstantBufferSizes"), 0u);
}

// The opposite case: alternating keys make each of the 40 nodes a batch with its own preparation,
// yet they all fit one fill group and share one buffer. Only the base instance moves on; the
// eighth batch starts at instance 7 and expects 7.5.
TEST_F(InstancedDrawingTest, ChangingKeysSplitDrawsInsideOneFillGroup)
{
    MakeDevice(3);
    Build(40);
    InstancedRenderNodes nodes(layout.GetBuiltinMask());
    for (int i = 0; i < 40; ++i)
        nodes.Add().batchingKey = i % 2;
    Draw(nodes);
    std::vector<std::string> draws, bases;
    std::vector<int32_t> prepared;
    for (uint32_t i = 0; i < 40; ++i)
    {
        draws.push_back(Draws(1, i));
        bases.push_back(BaseInstance((std::to_string(i) + ".5").c_str()));
        prepared.push_back(static_cast<int32_t>(i) + 1);
    }
    EXPECT_EQ(Arguments("DrawBuffers"), draws);
    EXPECT_EQ(Arguments("SetShaderPropertiesCopied"), bases);
    EXPECT_EQ(prepares, prepared);
    EXPECT_EQ((*device)->CountCalls("AllocateTempConstantBuffers"), 1u);
}

TEST_F(InstancedDrawingTest, BatchesFollowKeysMaterialsAndFullGroups)
{
    MakeDevice(3);
    Build(3);
    struct Row
    {
        const char* label;
        std::vector<std::pair<int32_t, uint32_t>> keyAndMaterial;
        std::vector<std::string> draws;
        std::vector<int32_t> prepares;
    };
    // With three instances per group, the first row splits its second key 1 + 2: instance 2 fills
    // the group, and the rest restart at 0 without another preparation. In the last row the failed
    // node still occupies slot 1, so the next draw starts at 2 instead of 1.
    const Row rows[] = {
        {"key change, then a full group in the second key",
         {{0, 0}, {0, 0}, {1, 0}, {1, 0}, {1, 0}},
         {Draws(2, 0), Draws(1, 2), Draws(2, 0)},
         {1, 3}},
        {"material change where the group fills", {{0, 0}, {0, 0}, {0, 0}, {0, 1}}, {Draws(3, 0), Draws(1, 0)}, {1, 4}},
        {"a batch whose preparation fails is not drawn",
         {{0, 0}, {0, 99}, {0, 0}},
         {Draws(1, 0), Draws(1, 2)},
         {1, 2, 3}},
    };
    for (const Row& row : rows)
    {
        InstancedRenderNodes nodes(layout.GetBuiltinMask());
        for (const auto& [key, material] : row.keyAndMaterial)
            nodes.Add(material).batchingKey = key;
        Draw(nodes);
        EXPECT_EQ(Arguments("DrawBuffers"), row.draws) << row.label;
        EXPECT_EQ(prepares, row.prepares) << row.label;
    }
}

TEST_F(InstancedDrawingTest, RuntimeCountsResizeInTheDevicesStepsAndRestore)
{
    struct Row
    {
        int32_t shellApi;
        const char* allocated;
        const char* resized;
        const char* restored;
    };
    // 100 instances of 144 bytes: exact on Metal; on GL ES 3 as 128 instances in 2048-byte steps.
    const Row rows[] = {
        {4, "1,14400", "1,100,288>14400", "1,0,14400>288"},
        {3, "1,14400", "1,128,288>18432", "1,0,18432>288"},
    };
    for (const Row& row : rows)
    {
        MakeDevice(row.shellApi);
        // Parameters and layout outlive a row, so they are emptied here; otherwise the second
        // Build would add its arrays to those of the first.
        params.GetConstantBuffers().clear();
        layout = InstancingProps();
        Build(2);
        ASSERT_TRUE(layout.HasRuntimeCount()) << row.shellApi;
        InstancedRenderNodes nodes(layout.GetBuiltinMask());
        // Only the first node is mirrored. The run still goes out as one draw, and its single
        // backface call follows that first node.
        nodes.Add().transformType = kRenderNodeOddNegativeScale;
        for (int i = 1; i < 100; ++i)
            nodes.Add();
        Draw(nodes);
        EXPECT_EQ(Arguments("AllocateTempConstantBuffers"), std::vector<std::string>{row.allocated});
        EXPECT_EQ(Arguments("UpdateConstantBufferSizes"), (std::vector<std::string>{row.resized, row.restored}));
        EXPECT_EQ(Arguments("DrawBuffers"), std::vector<std::string>{Draws(100, 0)});
        EXPECT_EQ(Arguments("SetBackfaceMode"), std::vector<std::string>{"true"});
        // Destroys this device before the next is made. Assigning a new one directly would
        // construct it while the old one still existed.
        device.reset();
    }
}

class InstancedSheetDrawTest : public InstancedDrawingTest
{
  protected:
    // Copies the value out, since a byte offset into the upload need not be aligned for T. The
    // offset plus the size of T must lie within the upload.
    template <typename T> static T Read(const RecordingGfxDevice::ConstantBufferUpload& upload, size_t offset)
    {
        T value;
        std::memcpy(&value, upload.bytes.data() + offset, sizeof(T));
        return value;
    }
};

// 1000 matrices against a maximum of 511 give groups of 511 and 489. Each group uploads two
// buffers, matrices first and cutoffs second, so uploads 2 and 3 belong to the second group.
TEST_F(InstancedSheetDrawTest, ArraysLongerThanTheLayoutDrawInGroupsAndShortOnesFallBack)
{
    MakeDevice(3);
    AddMatrixAndColorArray(params, 511);
    const int32_t cutoffs = params.AddConstantBuffer("VorunInstancing_Cutoff", 4 * 511, 1, kConstantBufferPerInstance);
    params.AddVectorParam("_Cutoff", 0, 511, kParamTypeFloat, 1, cutoffs, -1, nullptr);
    params.AddVectorParam("_Global", 0, 0, kParamTypeFloat, 1, -1, -1, nullptr);
    const GpuProgramParameters* programs[kShaderTypeCount] = {&params};
    layout.InitFromProgramParameters(programs);
    ASSERT_EQ(layout.GetMaxInstances(), 511u);
    ShaderPropertySheet material;
    material.SetFloat(FastPropertyName("_Cutoff"), 0.25f);
    // Has to follow the initialisation, which resets the default sheet to null. Its 0.25 fills in
    // for elements beyond the sheet's three cutoffs.
    layout.SetDefaultSheet(&material);

    ShaderPropertySheet sheet;
    std::vector<Matrix4x4f> matrices(1000);
    for (size_t i = 0; i < matrices.size(); ++i)
        matrices[i].SetTranslate(Vector3f(float(i), 0, 0));
    ASSERT_TRUE(sheet.SetMatrixArray(FastPropertyName("vorun_ObjectToWorldArray"), matrices.data(), 1000));
    const float three[3] = {1, 2, 3};
    sheet.SetFloatArray(FastPropertyName("_Cutoff"), three, 3);
    sheet.SetFloat(FastPropertyName("_Global"), 7);

    (*device)->ClearCalls();
    InstancedDrawArgument mesh{};
    DrawInstancedFromSheet(layout, sheet, InstancedLightProbeData{nullptr, nullptr, nullptr, -1}, mesh);
    EXPECT_EQ(Arguments("DrawBuffers"), (std::vector<std::string>{Draws(511, 0), Draws(489, 0)}));
    // _Global is no instanced property, so it travels once, beside the base instance, for both
    // groups.
    EXPECT_EQ(Arguments("SetShaderPropertiesCopied"), std::vector<std::string>{"{vorun_BaseInstanceID=0 _Global=7}"});
    EXPECT_EQ(Arguments("SetBackfaceMode"), std::vector<std::string>{"false"});
    const auto& uploads = (*device)->GetConstantBufferUploads();
    ASSERT_EQ(uploads.size(), 4u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Read<float>(uploads[1], i * 4), i < 3 ? float(i + 1) : 0.25f) << i;
    EXPECT_EQ(Read<float>(uploads[3], 0), 0.25f);
    // The second group starts at element 511: its matrix, then the inverse.
    EXPECT_EQ(Read<float>(uploads[2], 12 * 4), 511.0f);
    EXPECT_EQ(Read<float>(uploads[2], 64 + 12 * 4), -511.0f);
    EXPECT_EQ(uploads[2].bytes.size(), 489u * 144);
}

TEST_F(InstancedSheetDrawTest, GivenProbesAreSharedAndMissingOnesComeFromTheSheet)
{
    MakeDevice(3);
    const int32_t cb = params.AddConstantBuffer("VorunInstancing_Probes", 512, 0, kConstantBufferPerInstance);
    const int32_t s = params.AddStructParam("ProbeArray", 0, 128, 4, cb);
    const char* names[] = {"vorun_SHArArray", "vorun_SHAgArray", "vorun_SHAbArray", "vorun_SHBrArray",
                           "vorun_SHBgArray", "vorun_SHBbArray", "vorun_SHCArray",  "vorun_ProbesOcclusionArray"};
    for (int i = 0; i < 8; ++i)
        params.AddVectorParam(names[i], i * 16, 0, kParamTypeFloat, 4, cb, s, nullptr);
    const GpuProgramParameters* programs[kShaderTypeCount] = {&params};
    layout.InitFromProgramParameters(programs);
    // Bit 3 is the SHAr group of three and bit 6 the SHBr group of four. The occlusion vector
    // follows them but belongs to neither.
    ASSERT_EQ(layout.GetCompleteGroups(), (1u << 3) | (1u << 6));

    ShaderPropertySheet sheet;
    // The layout has no matrix property; the array is still needed, because its length sets the
    // instance count.
    const Matrix4x4f matrices[3] = {Matrix4x4f::identity, Matrix4x4f::identity, Matrix4x4f::identity};
    sheet.SetMatrixArray(FastPropertyName("vorun_ObjectToWorldArray"), matrices, 3);
    const Vector4f shc[2] = {Vector4f(1, 2, 3, 4), Vector4f(5, 6, 7, 8)};
    sheet.SetVectorArray(FastPropertyName("vorun_SHC"), shc, 2);
    const Vector4f occlusion[3] = {Vector4f(0, 0, 0.5f, 0), Vector4f(0, 0, 0.75f, 0), Vector4f(0, 0, 0.9f, 0)};
    sheet.SetVectorArray(FastPropertyName("vorun_ProbesOcclusion"), occlusion, 3);
    const Vector4f first[3] = {Vector4f(1, 1, 1, 1), Vector4f(2, 2, 2, 2), Vector4f(3, 3, 3, 3)};

    (*device)->ClearCalls();
    InstancedDrawArgument mesh{};
    DrawInstancedFromSheet(layout, sheet, InstancedLightProbeData{first, nullptr, nullptr, 2}, mesh);
    EXPECT_EQ(Arguments("DrawBuffers"), std::vector<std::string>{Draws(3, 0)});
    ASSERT_EQ((*device)->GetConstantBufferUploads().size(), 1u);
    const auto& upload = (*device)->GetConstantBufferUploads()[0];
    for (uint32_t i = 0; i < 3; ++i)
    {
        const size_t base = i * 128;
        // All instances read SHAg from the one shared set, hence 2 throughout. SHBr at offset 48
        // is neither given nor in the sheet and becomes zero.
        EXPECT_EQ(Read<float>(upload, base + 16), 2.0f);
        EXPECT_EQ(Read<float>(upload, base + 48), 0.0f);
        // SHC from the sheet while its array lasts, with its fourth component from the occlusion's z.
        EXPECT_EQ(Read<float>(upload, base + 96), i < 2 ? shc[i].x : 0.0f) << i;
        // Channel 2 replaces SHC's fourth component, so the sheet's 4 and 8 never arrive, and the
        // third instance gets 0.9 although its SHC has run out.
        EXPECT_EQ(Read<float>(upload, base + 108), occlusion[i].z) << i;
        // Probe occlusion, not given, from the sheet's array.
        EXPECT_EQ(Read<float>(upload, base + 112), 0.0f);
        EXPECT_EQ(Read<float>(upload, base + 120), occlusion[i].z);
    }
}

TEST_F(InstancedSheetDrawTest, DefaultInstanceFillsOnlyRuntimeCountLayouts)
{
    MakeDevice(3);
    Build(40);
    EXPECT_FALSE(FillDefaultInstance(layout));
    device.reset();
    MakeDevice(4);
    params.GetConstantBuffers().clear();
    layout = InstancingProps();
    Build(2);
    (*device)->ClearCalls();
    ASSERT_TRUE(FillDefaultInstance(layout));
    // 454 is the most that fits: (65536 - 128) / 144, rounded down, where 128 is the offset of the
    // last value. The upload is 454 * 144 = 65376 bytes, although only one instance is given
    // values.
    EXPECT_EQ(Arguments("UpdateConstantBufferSizes"), std::vector<std::string>{"1,454,288>65376"});
    ASSERT_EQ((*device)->GetConstantBufferUploads().size(), 1u);
    const auto& upload = (*device)->GetConstantBufferUploads()[0];
    ASSERT_EQ(upload.bytes.size(), 65376u);
    EXPECT_EQ(std::memcmp(upload.bytes.data(), Matrix4x4f::identity.GetPtr(), 64), 0);
    EXPECT_EQ(std::memcmp(upload.bytes.data() + 64, Matrix4x4f::identity.GetPtr(), 64), 0);
    EXPECT_EQ(Read<float>(upload, 128), 0.0f);
}

// Needs neither device nor fixture, as the pools exist from start-up. A bubble of 20480 bytes
// holds 64 blocks of 320.
TEST(InstancedDrawingPools, BothIntermediateRendererPoolsExistFromStartUp)
{
    const dynamic_array<MemoryPool*>* pools = GetRegisteredMemoryPools();
    ASSERT_NE(pools, nullptr);
    for (MemoryPool* pool : {&GetInstancedMeshIntermediateRendererPool(), &GetIndirectMeshIntermediateRendererPool()})
    {
        EXPECT_NE(std::find(pools->begin(), pools->end(), pool), pools->end());
        EXPECT_EQ(pool->GetBlockSize(), 320u);
        EXPECT_EQ(pool->GetBubbleSize(), 20480u);
        EXPECT_EQ(pool->GetLabel(), MemLabelId(kMemPoolAlloc));
    }
    EXPECT_NE(&GetInstancedMeshIntermediateRendererPool(), &GetIndirectMeshIntermediateRendererPool());
    EXPECT_TRUE(GetBaseInstanceIdName().IsValid());
}
} // namespace
