/*
 * Checks how per-instance shader values end up in constant buffer blocks by comparing bytes at
 * hand-computed offsets. A typical test describes a buffer in GpuProgramParameters, builds the
 * layout from it, adds render nodes, runs one fill job and reads the blocks back. That order
 * matters, because the layout decides both the shape of the instance list and the number of
 * blocks. Two tests go without the fixture and call the layout and lookup functions directly.
 */
#include "Runtime/GfxDevice/InstanceDataFill.h"

#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/TestSupport/InstancedRenderNodes.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Primitives/LogMode.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace InstanceDataFillTests
{

namespace
{
constexpr int32_t kNoStruct = -1;
// Blocks start out full of this byte, so a test can tell memory the job skipped from memory it set
// to zero.
constexpr uint8_t kUnwritten = 0xCD;

class InstanceDataFillTest : public testing::Test
{
  protected:
    void Build(const GpuProgramParameters& params)
    {
        const GpuProgramParameters* programs[kShaderTypeCount] = {&params};
        layout.InitFromProgramParameters(programs);
    }
    // Runs one fill job over every instance into blocks of `blockBytes` unwritten bytes.
    void Fill(InstancedRenderNodes& nodes, size_t blockBytes)
    {
        // One block for each buffer key. Assigning also replaces the bytes of an earlier Fill, so
        // a second run in the same test starts from unwritten memory again.
        blocks.assign(layout.GetBufferKeys().size(), std::vector<uint8_t>(blockBytes, kUnwritten));
        InstanceFillJob job(layout);
        // The job gets raw pointers into these vectors, so they must not be resized while it runs.
        for (std::vector<uint8_t>& block : blocks)
            job.blocks.push_back(block.data());
        job.instanceCount = nodes.GetCount();
        job.instances = nodes.GetList();
        job.listLayout = nodes.GetListLayout();
        job.queue = &nodes.GetQueue();
        FillInstancesFromRenderNodes(job);
    }
    template <typename T> T Read(size_t offset, size_t buffer = 0) const
    {
        T value;
        std::memcpy(&value, blocks[buffer].data() + offset, sizeof(T));
        return value;
    }

    InstancingProps layout;
    std::vector<std::vector<uint8_t>> blocks;
};

TEST(InstanceListLayout, PartsFollowTheBuiltinsTheLayoutReads)
{
    struct Row
    {
        uint32_t mask;
        InstanceListLayout layout;
    };
    // Sizes and offsets are in 64-bit units, and even an empty mask has one unit. Seven float4
    // probes take 14 units, so bit 9 gives 1 + 14 = 15; the occlusion float4 takes 2 and the two
    // lightmap float4s take 4. The last row needs all three: 1 + 14 + 2 + 4 = 21, with parts at 1,
    // 15 and 17. An absent part has offset 0.
    const Row rows[] = {
        {0, {1, 0, 0, 0}},        {1u << 13, {1, 0, 0, 0}}, {1u << 9, {15, 1, 0, 0}},
        {1u << 10, {3, 0, 1, 0}}, {1u << 12, {5, 0, 0, 1}}, {(1u << 3) | (1u << 10) | (1u << 11), {21, 1, 15, 17}},
    };
    for (const Row& row : rows)
    {
        const InstanceListLayout layout = GetInstanceListLayout(row.mask);
        EXPECT_EQ(layout.stride, row.layout.stride) << row.mask;
        EXPECT_EQ(layout.lightProbes, row.layout.lightProbes) << row.mask;
        EXPECT_EQ(layout.probesOcclusion, row.layout.probesOcclusion) << row.mask;
        EXPECT_EQ(layout.lightmapST, row.layout.lightmapST) << row.mask;
    }
}

TEST_F(InstanceDataFillTest, MatrixGroupWritesEachMatrixAndItsInverse)
{
    GpuProgramParameters params;
    AddMatrixAndColorArray(params, 8);
    Build(params);
    ASSERT_EQ(layout.GetCompleteGroups(), 1u << 13);
    InstancedRenderNodes nodes(layout.GetBuiltinMask());
    for (int i = 0; i < 3; ++i)
        nodes.Add();
    // A singular matrix has no inverse: zeros.
    nodes.GetQueue().GetNode(2).worldMatrix.SetScale(Vector3f(0, 1, 1));
    // Each element takes 144 bytes: a 64-byte matrix, its 64-byte inverse, and 16 more bytes that
    // this test does not read.
    Fill(nodes, 3 * 144);
    for (uint32_t i = 0; i < 3; ++i)
    {
        const Matrix4x4f& world = nodes.GetQueue().GetNode(i).worldMatrix;
        Matrix4x4f inverse;
        InvertMatrix4x4Affine(world, inverse);
        EXPECT_EQ(std::memcmp(blocks[0].data() + i * 144, world.GetPtr(), 64), 0) << i;
        EXPECT_EQ(std::memcmp(blocks[0].data() + i * 144 + 64, inverse.GetPtr(), 64), 0) << i;
    }
    // Byte 352 is the first element of the third inverse. The literal zero keeps this check
    // independent of the inversion function that supplies the expected bytes in the loop.
    EXPECT_EQ(Read<float>(2 * 144 + 64), 0.0f);
}

TEST_F(InstanceDataFillTest, LODFadeIsQuantisedToSixteenthsAndNegativesFlip)
{
    GpuProgramParameters params;
    const int32_t cb = params.AddConstantBuffer("VorunInstancing_Props", 64, 0, kConstantBufferPerInstance);
    params.AddVectorParam("vorun_LODFadeArray", 0, 8, kParamTypeFloat, 1, cb, kNoStruct, nullptr);
    Build(params);
    InstancedRenderNodes nodes(layout.GetBuiltinMask());
    const float fades[] = {0.97f, -0.5f, 0.0f, 1.0f, 0.5f, 0.06f};
    // Fades are cut down to sixteenths and stop at 15/16: 0.97 * 16 = 15.52 gives 15, stored as
    // 0.9375; 1.0 is held at 0.9375 too; 0.06 * 16 = 0.96 gives 0. These values are exact in
    // binary, so they can be compared with EXPECT_EQ.
    const float stored[] = {0.9375f, 0.5f, 0.0f, 0.9375f, 0.5f, 0.0f};
    for (float fade : fades)
        nodes.Add().lodFade = fade;
    Fill(nodes, 32);
    for (size_t i = 0; i < std::size(fades); ++i)
        EXPECT_EQ(Read<float>(i * 4), stored[i]) << fades[i];
}

TEST_F(InstanceDataFillTest, HalfValuesRoundToNearestAndOverflowToInfinity)
{
    GpuProgramParameters params;
    const int32_t cb = params.AddConstantBuffer("VorunInstancing_Props", 64, 0, kConstantBufferPerInstance);
    params.AddVectorParam("_Half", 0, 8, kParamTypeHalf, 1, cb, kNoStruct, nullptr);
    params.AddVectorParam("_Int", 16, 8, kParamTypeInt, 1, cb, kNoStruct, nullptr);
    Build(params);
    const float values[] = {65520.0f, 65519.0f, -1.5f, std::numeric_limits<float>::quiet_NaN(), 3e9f, -2.75f};
    // The largest finite half is 65504, or 0x7BFF. 65520 lies halfway between it and 65536 and
    // becomes infinity, while 65519 rounds back down. The entry for NaN is a placeholder, as the
    // loop tests that case by its bits.
    const uint16_t halves[] = {0x7C00, 0x7BFF, 0xBE00, 0, 0x7C00, 0xC180};
    // Integers drop the fraction towards zero, so -2.75 gives -2. NaN gives 0, and 3e9, which is
    // out of range, gives the largest int32_t.
    const int32_t ints[] = {65520, 65519, -1, 0, std::numeric_limits<int32_t>::max(), -2};
    InstancedRenderNodes nodes(layout.GetBuiltinMask());
    std::vector<ShaderPropertySheet*> sheets;
    for (float value : values)
    {
        ShaderPropertySheet* sheet = new ShaderPropertySheet();
        sheet->SetFloat(FastPropertyName("_Half"), value);
        sheet->SetFloat(FastPropertyName("_Int"), value);
        sheets.push_back(sheet);
        // Distinct hashes: each instance's sheet is looked up.
        nodes.Add().customProps = RenderNodeCustomProps{sheet, static_cast<uint32_t>(sheets.size())};
    }
    Fill(nodes, 64);
    for (size_t i = 0; i < std::size(values); ++i)
    {
        const uint16_t half = Read<uint16_t>(i * 2);
        // Many bit patterns are NaN: all exponent bits set and a non-zero fraction. Infinity has
        // the same exponent with a zero fraction, so the second condition tells them apart.
        if (std::isnan(values[i]))
            EXPECT_TRUE((half & 0x7C00) == 0x7C00 && (half & 0x3FF) != 0) << half;
        else
            EXPECT_EQ(half, halves[i]) << values[i];
        EXPECT_EQ(Read<int32_t>(16 + i * 4), ints[i]) << values[i];
    }
    for (ShaderPropertySheet* sheet : sheets)
        sheet->Release();
}

TEST_F(InstanceDataFillTest, CustomValuesComeFromTheNodeSheetThenTheDefaultThenZero)
{
    GpuProgramParameters params;
    const int32_t cb = params.AddConstantBuffer("VorunInstancing_Props", 256, 0, kConstantBufferPerInstance);
    params.AddVectorParam("_Color", 0, 8, kParamTypeFloat, 3, cb, kNoStruct, nullptr);
    params.AddVectorParam("_Missing", 128, 8, kParamTypeFloat, 2, cb, kNoStruct, nullptr);
    Build(params);
    ShaderPropertySheet material;
    material.SetVector(FastPropertyName("_Color"), Vector4f(9, 9, 9, 9));
    // Fill hands the job no sheet of its own, so the default has to be on the layout before Fill
    // runs. It holds no _Missing, which therefore has to come out as zero.
    layout.SetDefaultSheet(&material);

    // Two sheets of one layout (same hash) with different values, then one of another layout
    // that holds _Color later in its bytes, then a node without a sheet.
    ShaderPropertySheet red, green, shifted;
    red.SetVector(FastPropertyName("_Color"), Vector4f(1, 0, 0, 1));
    green.SetVector(FastPropertyName("_Color"), Vector4f(0, 1, 0, 1));
    shifted.SetVector(FastPropertyName("_Other"), Vector4f(5, 5, 5, 5));
    shifted.SetVector(FastPropertyName("_Color"), Vector4f(0, 0, 1, 1));
    InstancedRenderNodes nodes(layout.GetBuiltinMask());
    // Red and green share hash 10, so taking the first sheet's values for the whole run of equal
    // hashes would turn the second node red. Hash 20 starts a new run, in which _Color has moved.
    nodes.Add().customProps = {&red, 10};
    nodes.Add().customProps = {&green, 10};
    nodes.Add().customProps = {&shifted, 20};
    nodes.Add();
    Fill(nodes, 256);
    const float expected[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {9, 9, 9}};
    for (int i = 0; i < 4; ++i)
    {
        // The sheets store four components but the shader array takes three, at a stride of 12:
        // the blue of instance 2 is at 2 * 12 + 8 = 32.
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(Read<float>(i * 12 + c * 4), expected[i][c]) << i << " " << c;
        EXPECT_EQ(Read<float>(128 + i * 8), 0.0f);
        EXPECT_EQ(Read<float>(128 + i * 8 + 4), 0.0f);
    }
}

TEST_F(InstanceDataFillTest, ASheetTooShortForItsRunsPositionIsLookedUpAgain)
{
    GpuProgramParameters params;
    const int32_t cb = params.AddConstantBuffer("VorunInstancing_Props", 64, 0, kConstantBufferPerInstance);
    params.AddVectorParam("_Color", 0, 4, kParamTypeFloat, 4, cb, kNoStruct, nullptr);
    Build(params);
    // Equal hashes, but the second sheet holds _Color where the first holds _Other.
    ShaderPropertySheet longer, shorter;
    longer.SetVector(FastPropertyName("_Other"), Vector4f(5, 5, 5, 5));
    longer.SetVector(FastPropertyName("_Color"), Vector4f(1, 2, 3, 4));
    shorter.SetVector(FastPropertyName("_Color"), Vector4f(6, 7, 8, 9));
    InstancedRenderNodes nodes(layout.GetBuiltinMask());
    nodes.Add().customProps = {&longer, 3};
    // This sheet ends before the position found in the longer one, so using that position would
    // read outside its values.
    nodes.Add().customProps = {&shorter, 3};
    Fill(nodes, 32);
    EXPECT_EQ(Read<float>(0), 1.0f);
    EXPECT_EQ(Read<float>(16), 6.0f);
    EXPECT_EQ(Read<float>(28), 9.0f);
}

TEST_F(InstanceDataFillTest, PerMaterialSheetsAreChosenByTheMaterialIndex)
{
    GpuProgramParameters params;
    const int32_t cb = params.AddConstantBuffer("VorunInstancing_Props", 64, 0, kConstantBufferPerInstance);
    params.AddVectorParam("_Cutoff", 0, 4, kParamTypeFloat, 1, cb, kNoStruct, nullptr);
    Build(params);
    ShaderPropertySheet first, second;
    first.SetFloat(FastPropertyName("_Cutoff"), 0.25f);
    second.SetFloat(FastPropertyName("_Cutoff"), 0.75f);
    const RenderNodeCustomProps perMaterial[2] = {{&first, 1}, {&second, 2}};
    InstancedRenderNodes nodes(layout.GetBuiltinMask());
    // Entries count from the node's first material: index 3 takes entry 3 - 3 = 0 with 0.25, and
    // index 4 takes entry 1 with 0.75. Both nodes share one array, so the material index alone
    // makes the difference.
    for (uint32_t material : {3u, 4u})
    {
        RenderNode& node = nodes.Add(material);
        node.firstMaterialIndex = 3;
        node.customPropsPerMaterial = perMaterial;
        node.customPropsFlags = kRenderNodeCustomPropsPerMaterial;
    }
    Fill(nodes, 16);
    EXPECT_EQ(Read<float>(0), 0.25f);
    EXPECT_EQ(Read<float>(4), 0.75f);
}

// Empty because the test needs just its address, to mark nodes as sprites.
void DrawSprite(const RenderNodeQueue&, uint32_t, uint32_t, int32_t) {}

TEST_F(InstanceDataFillTest, SpriteFlipAndColourFillOnlyForSpriteNodes)
{
    GpuProgramParameters params;
    const int32_t cb = params.AddConstantBuffer("VorunInstancing_Sprite", 256, 0, kConstantBufferPerInstance);
    const int32_t s = params.AddStructParam("SpriteArray", 0, 24, 8, cb);
    params.AddVectorParam("vorun_SpriteFlipArray", 0, 0, kParamTypeFloat, 2, cb, s, nullptr);
    params.AddVectorParam("vorun_SpriteRendererColorArray", 8, 0, kParamTypeFloat, 4, cb, s, nullptr);
    Build(params);
    ASSERT_EQ(layout.GetCompleteGroups(), 1u << 1);
    // The fill recognises sprite nodes by this registered callback. The setting is global, so it
    // is cleared again at the end of the test.
    SetSpriteRenderNodeDrawCallback(&DrawSprite);
    // In the flip value, bit 0 mirrors x and bit 8 mirrors y: 0x0001 gives -1, 1 and 0x0100 gives
    // 1, -1.
    const SpriteRenderNodeData sprites[2] = {{{0.1f, 0.2f, 0.3f, 0.4f}, 0x0001, nullptr, 0},
                                             {{1, 1, 1, 0.5f}, 0x0100, nullptr, 0}};
    {
        InstancedRenderNodes nodes(layout.GetBuiltinMask());
        for (const SpriteRenderNodeData& sprite : sprites)
        {
            RenderNode& node = nodes.Add();
            node.drawCallback = &DrawSprite;
            node.rendererData = &sprite;
        }
        LogCapture log;
        Fill(nodes, 48);
        EXPECT_EQ(log.GetCount(), 0u);
        const float expected[2][6] = {{-1, 1, 0.1f, 0.2f, 0.3f, 0.4f}, {1, -1, 1, 1, 1, 0.5f}};
        for (int i = 0; i < 2; ++i)
            for (int c = 0; c < 6; ++c)
                EXPECT_EQ(Read<float>(i * 24 + c * 4), expected[i][c]) << i << " " << c;
    }
    {
        // A job led by a sprite node reads no other renderer's data as a sprite record.
        InstancedRenderNodes nodes(layout.GetBuiltinMask());
        RenderNode& sprite = nodes.Add();
        sprite.drawCallback = &DrawSprite;
        sprite.rendererData = &sprites[0];
        // Memory that would pass for a record if it were read. Byte 24, where the second element
        // starts, stays unwritten and shows that the node was skipped.
        const float notASprite[8] = {};
        nodes.Add().rendererData = notASprite;
        Fill(nodes, 48);
        EXPECT_EQ(Read<float>(0), -1.0f);
        EXPECT_EQ(blocks[0][24], kUnwritten);
    }
    {
        InstancedRenderNodes nodes(layout.GetBuiltinMask());
        // This node is not given the sprite callback, so the job leaves the block alone and warns,
        // naming the renderer by its instance id.
        nodes.Add().rendererInstanceId = 77;
        LogCapture log;
        Fill(nodes, 48);
        ASSERT_EQ(log.GetCount(), 1u);
        EXPECT_EQ(log.GetEntries()[0].message, "Instancing: Use SpriteColor or SpriteFlip for renderers that are not "
                                               "sprite renderers. Values are undefined.");
        EXPECT_EQ(log.GetEntries()[0].instanceID, 77);
        EXPECT_EQ(log.GetEntries()[0].mode & kLogModeWarning, kLogModeWarning);
        EXPECT_EQ(blocks[0][0], kUnwritten);
    }
    SetSpriteRenderNodeDrawCallback(nullptr);
}

TEST_F(InstanceDataFillTest, LightProbesOcclusionAndLightmapsComeFromTheInstanceList)
{
    GpuProgramParameters params;
    const int32_t cb = params.AddConstantBuffer("VorunInstancing_Probes", 4096, 0, kConstantBufferPerInstance);
    // An element is 176 bytes: seven 16-byte slots for the probes, then occlusion at 112 and the
    // two lightmap vectors at 128 and 144. The last 16 bytes belong to no parameter.
    const int32_t s = params.AddStructParam("ProbeArray", 0, 176, 4, cb);
    const char* names[] = {"vorun_SHArArray", "vorun_SHAgArray", "vorun_SHAbArray", "vorun_SHBrArray",
                           "vorun_SHBgArray", "vorun_SHBbArray", "vorun_SHCArray"};
    for (int i = 0; i < 7; ++i)
        params.AddVectorParam(names[i], i * 16, 0, kParamTypeHalf, 4, cb, s, nullptr);
    params.AddVectorParam("vorun_ProbesOcclusionArray", 112, 0, kParamTypeFloat, 4, cb, s, nullptr);
    params.AddVectorParam("vorun_LightmapSTArray", 128, 0, kParamTypeFloat, 4, cb, s, nullptr);
    params.AddVectorParam("vorun_DynamicLightmapSTArray", 144, 0, kParamTypeFloat, 4, cb, s, nullptr);
    Build(params);
    // The half probes are 8 bytes apart but 16 apart in the struct: not back to back, one by one.
    EXPECT_EQ(layout.GetCompleteGroups(), 1u << 11);
    InstancedRenderNodes nodes(layout.GetBuiltinMask());
    const InstanceListLayout& list = nodes.GetListLayout();
    for (uint32_t i = 0; i < 2; ++i)
    {
        nodes.Add();
        for (uint32_t v = 0; v < 7; ++v)
        {
            // The instance and vector numbers are part of the values, so data taken from a wrong
            // instance or vector fails the checks.
            const float probe[4] = {float(i), float(v), 0.5f, -2.0f};
            nodes.SetPartFloat4(i, list.lightProbes, v, probe);
        }
        const float occlusion[4] = {1, 0.5f, 0.25f, float(i)};
        nodes.SetPartFloat4(i, list.probesOcclusion, 0, occlusion);
        const float lightmaps[2][4] = {{1, 1, 0, float(i)}, {2, 2, float(i), 0}};
        // Vector 0 of this part feeds vorun_LightmapSTArray and vector 1 the dynamic array. The
        // instance number sits in w of the first and z of the second, so a swap would be noticed.
        nodes.SetPartFloat4(i, list.lightmapST, 0, lightmaps[0]);
        nodes.SetPartFloat4(i, list.lightmapST, 1, lightmaps[1]);
    }
    Fill(nodes, 2 * 176);
    for (uint32_t i = 0; i < 2; ++i)
    {
        const size_t base = i * 176;
        for (uint32_t v = 0; v < 7; ++v)
        {
            EXPECT_EQ(Read<uint16_t>(base + v * 16), FloatToHalf(float(i)));
            EXPECT_EQ(Read<uint16_t>(base + v * 16 + 2), FloatToHalf(float(v)));
            EXPECT_EQ(Read<uint16_t>(base + v * 16 + 6), FloatToHalf(-2.0f));
        }
        EXPECT_EQ(Read<float>(base + 112 + 12), float(i));
        EXPECT_EQ(Read<float>(base + 128 + 12), float(i));
        EXPECT_EQ(Read<float>(base + 144 + 8), float(i));
        EXPECT_EQ(Read<float>(base + 144), 2.0f);
    }
}

TEST_F(InstanceDataFillTest, PropertiesTheFillCannotWriteWarnOncePerJob)
{
    GpuProgramParameters params;
    const int32_t cb = params.AddConstantBuffer("VorunInstancing_Props", 1024, 0, kConstantBufferPerInstance);
    // Three ways to be refused: a builtin in a type the fill does not write, a matrix of an
    // unsupported shape, and a matrix builtin declared as integers.
    params.AddVectorParam("vorun_LODFadeArray", 0, 4, kParamTypeHalf, 1, cb, kNoStruct, nullptr);
    params.AddMatrixParam("_FiveByOne", 64, 4, kParamTypeFloat, 5, 1, cb, kNoStruct, nullptr);
    params.AddMatrixParam("vorun_ObjectToWorldArray", 256, 4, kParamTypeInt, 4, 1, cb, kNoStruct, nullptr);
    Build(params);
    InstancedRenderNodes nodes(layout.GetBuiltinMask());
    // Two nodes, so that a warning given per instance would be counted twice.
    nodes.Add();
    nodes.Add();
    LogCapture log;
    Fill(nodes, 1024);
    EXPECT_EQ(log.CountMessage("Instancing: Unhandled property 'vorun_LODFade'. Values are undefined."), 1u);
    EXPECT_EQ(log.CountMessage("Instancing: Ignore property '_FiveByOne' because the data type is not supported. "
                               "Values are undefined."),
              1u);
    EXPECT_EQ(log.CountMessage("Instancing: Unhandled property 'vorun_ObjectToWorldArray'. Values are undefined."), 1u);
    EXPECT_EQ(log.GetCount(), 3u);
    EXPECT_EQ(blocks[0][0], kUnwritten);
    EXPECT_EQ(blocks[0][64], kUnwritten);
}

TEST(FindInstanceValue, TellsWhichSheetHoldsTheValue)
{
    ShaderPropertySheet instance, fallback;
    instance.SetFloat(FastPropertyName("_A"), 1);
    fallback.SetFloat(FastPropertyName("_A"), 2);
    fallback.SetVector(FastPropertyName("_B"), Vector4f(1, 2, 3, 4));
    // No check below expects -2 or 99, so a result that was left unwritten would be noticed.
    int32_t index = -2;
    uint32_t offset = 99;
    const int32_t a = FastPropertyName("_A").index;
    const int32_t b = FastPropertyName("_B").index;
    // The result is 0 for the instance's sheet, 1 for the fallback and 2 for neither. The
    // instance's sheet wins when both hold the name, as with _A.
    EXPECT_EQ(FindInstanceValue(a, kShaderPropFloat, &instance, &fallback, index, offset), 0);
    EXPECT_EQ(FindInstanceValue(b, kShaderPropVector, &instance, &fallback, index, offset), 1);
    EXPECT_EQ(offset, fallback.GetValueOffset(index));
    // The type has to match as well as the name: _B is stored as a vector, so asking for a float
    // finds nothing and sets the index to -1.
    EXPECT_EQ(FindInstanceValue(b, kShaderPropFloat, &instance, &fallback, index, offset), 2);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(FindInstanceValue(a, kShaderPropFloat, nullptr, nullptr, index, offset), 2);
}
} // namespace

} // namespace InstanceDataFillTests
