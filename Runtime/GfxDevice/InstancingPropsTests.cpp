/*
 * Checks the instancing capabilities, the layout built from program parameters and the buffer
 * sizes worked out for a draw. Capabilities come from global graphics caps plus the main device,
 * so a test that depends on them creates an InstancingDevice before it builds a layout. Layout
 * tests describe constant buffers by hand in GpuProgramParameters, run them through
 * InitFromProgramParameters and read the result back. The last test carries such a layout on into
 * PrepareConstantBuffers, with a second device that records the resize request.
 */
#include "Runtime/GfxDevice/InstancingProps.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Primitives/LogMode.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

namespace InstancingPropsTests
{

namespace
{
// As a struct index, -1 means the parameter sits directly in its constant buffer, so its own array
// size counts. The same value passed as the buffer index puts a parameter outside the constant
// buffers.
constexpr int32_t kNoStruct = -1;

// Changes the one instancing bit and keeps the other capability bits, since the caps are global
// and shared by the tests.
void SetDeviceInstancing(bool on)
{
    uint32_t& bits = GetGraphicsCaps().shaderCapabilityBits;
    bits = on ? bits | GraphicsCaps::kShaderCapabilityInstancing : bits & ~GraphicsCaps::kShaderCapabilityInstancing;
}

// Creates the main device with the capabilities given, which runs the capabilities list.
struct InstancingDevice
{
    // The comma expression writes both caps before shellApi is handed to the device's constructor.
    // The constructor body would be too late, because the member is already built by then and the
    // capabilities have been computed from the old values.
    InstancingDevice(int32_t shellApi, bool instancing, int32_t maxConstantBuffer)
        : device(
              (SetDeviceInstancing(instancing), GetGraphicsCaps().maxConstantBufferSize = maxConstantBuffer, shellApi))
    {
    }
    ScopedMainRecordingDevice device;
};

TEST(InstancingCapabilities, AreComputedWhenTheCapabilitiesAreComplete)
{
    // Checks the registration itself; the rows below depend on it, since they never call
    // InitInstancingCapabilities directly.
    EXPECT_TRUE(GlobalCallbacks::Get().graphicsCapsComplete.IsRegistered(&InitInstancingCapabilities));
    struct Row
    {
        int32_t shellApi;
        bool instancing;
        uint32_t maxConstantBuffer;
        uint32_t flags;
        uint32_t maxBuffer;
    };
    // Without instancing the size is 0 although the caps offer 65536. A limit of 0 leaves only the
    // enabled flag, even on API 3, which otherwise gets a run-time count. API 2 keeps its 16384
    // bytes but gets no run-time count. A limit of 1 << 20 (1048576) is cut to 65536.
    const Row rows[] = {
        {3, false, 65536, 0, 0},
        {3, true, 0, kInstancingEnabled, 0},
        {2, true, 16384, kInstancingEnabled, 16384},
        {3, true, 1 << 20, kInstancingEnabled | kInstancingRuntimeCount | kInstancingRoundedCounts, 65536},
        {4, true, 65536, kInstancingEnabled | kInstancingRuntimeCount | kInstancingExactSizes, 65536},
    };
    for (const Row& row : rows)
    {
        // Lives for one row, so each row computes its capabilities with a new main device.
        InstancingDevice device(row.shellApi, row.instancing, row.maxConstantBuffer);
        EXPECT_EQ(GetInstancingCapabilityFlags(), row.flags) << row.shellApi;
        EXPECT_EQ(GetMaxInstancingBufferSize(), row.maxBuffer) << row.shellApi;
        EXPECT_EQ(IsInstancingEnabled(), row.instancing);
        EXPECT_EQ(UsesRoundedInstanceCounts(), (row.flags & kInstancingRoundedCounts) != 0);
    }
}

// The size limit of 65536 is set here as well, yet no run-time count flag appears, because that
// choice needs a device.
TEST(InstancingCapabilities, WithoutADeviceOnlyTheEnabledFlagIsSet)
{
    GetGraphicsCaps().shaderCapabilityBits |= GraphicsCaps::kShaderCapabilityInstancing;
    GetGraphicsCaps().maxConstantBufferSize = 65536;
    InitInstancingCapabilities();
    EXPECT_EQ(GetInstancingCapabilityFlags(), uint32_t(kInstancingEnabled));
    // After the caps are cleaned up, a second run must give 0: the flags are computed afresh and
    // not added to the earlier ones.
    CleanupGraphicsCaps();
    InitInstancingCapabilities();
    EXPECT_EQ(GetInstancingCapabilityFlags(), 0u);
}

TEST(InstancingCapabilities, VariantBitsSelectOneInstancingKind)
{
    // Both kind bits are set next to an unrelated 5. Kind 0 must clear both, kind 1 must drop bit
    // 27, and the 5 must survive each time.
    const uint64_t word = (uint64_t(1) << 26) | (uint64_t(1) << 27) | 5;
    EXPECT_EQ(SetInstancingVariantBits(word, 0), 5u);
    EXPECT_EQ(SetInstancingVariantBits(word, 1), 5u | (uint64_t(1) << 26));
    EXPECT_EQ(SetInstancingVariantBits(5, 2), 5u | (uint64_t(1) << 27));
}

class InstancingPropsTest : public testing::Test
{
  protected:
    // Places the stages from kShaderVertex upwards and leaves the other entries null, which
    // InitFromProgramParameters accepts. Tests call this repeatedly on the same props, so each
    // build has to replace the layout before it.
    void Build(std::initializer_list<const GpuProgramParameters*> stages)
    {
        const GpuProgramParameters* programs[kShaderTypeCount] = {};
        int32_t stage = kShaderVertex;
        for (const GpuProgramParameters* params : stages)
            programs[stage++] = params;
        props.InitFromProgramParameters(programs);
    }
    // A per-instance buffer holding one struct array of two elements of 128 bytes.
    static int32_t AddPlaceholderStruct(GpuProgramParameters& params, const char* secondMember, int32_t secondOffset)
    {
        // 256 bytes are exactly two elements of 128. The array size of 2 is the placeholder that
        // permits a run-time count on devices that support one.
        const int32_t cb = params.AddConstantBuffer("VorunInstancing_PerDraw0", 256, 0, kConstantBufferPerInstance);
        const int32_t s = params.AddStructParam("PerDrawArray", 0, 128, 2, cb);
        // Struct members pass an array size of 0, since the repetition comes from the struct and
        // its 128 bytes serve as the stride.
        params.AddMatrixParam("vorun_ObjectToWorldArray", 0, 0, kParamTypeFloat, 4, 4, cb, s, nullptr);
        params.AddMatrixParam(secondMember, secondOffset, 0, kParamTypeFloat, 3, 4, cb, s, nullptr);
        return cb;
    }

    InstancingProps props;
};

TEST_F(InstancingPropsTest, ArraysLimitTheInstancesAndTakeTheirElementStride)
{
    GpuProgramParameters params;
    // _Color fills bytes 0 to 8000 (500 * 16) and _Tint bytes 8000 to 12000 (250 * 16). The
    // shorter array sets the limit, as instance 250 would have no _Tint.
    const int32_t cb = params.AddConstantBuffer("VorunInstancing_Props", 12000, 0, kConstantBufferPerInstance);
    params.AddVectorParam("_Color", 0, 500, kParamTypeFloat, 4, cb, kNoStruct, nullptr);
    params.AddVectorParam("_Tint", 8000, 250, kParamTypeFloat, 4, cb, kNoStruct, nullptr);
    params.AddVectorParam("_Global", 0, 0, kParamTypeFloat, 4, -1, kNoStruct, nullptr);
    Build({&params});
    EXPECT_EQ(props.GetMaxInstances(), 250u);
    ASSERT_EQ(props.GetProperties().size(), 2u);
    EXPECT_EQ(props.GetProperties()[0].stride, 16);
    EXPECT_EQ(props.GetProperties()[1].stride, 16);
    EXPECT_EQ(props.GetProperties()[1].offset, 8000);
    EXPECT_EQ(props.GetBufferKeys().size(), 1u);
    EXPECT_EQ(props.GetBufferKeys()[0], params.GetConstantBuffers()[0].Key());
    // The value is a position in GetProperties(), so 1 stands for _Tint.
    EXPECT_EQ(props.GetLastPropertyPerBuffer()[0], 1u);
    EXPECT_EQ(props.FindPropertyClass(FastPropertyName("_Color").index), int32_t(kInstancedVector));
    // A parameter outside the per-instance buffers adds no property, but its name is kept with
    // class 3 so that property sheets setting it can be turned down.
    EXPECT_EQ(props.FindPropertyClass(FastPropertyName("_Global").index), 3);
}

TEST_F(InstancingPropsTest, RuntimeCountFillsTheDeviceLimit)
{
    struct Row
    {
        int32_t shellApi;
        uint32_t maxInstances;
    };
    // API 4 has the run-time count and grows to the device's limit; the expected 511 is one below
    // 65536 / 128 = 512. API 2 has none and stays at the compiled 2.
    for (const Row& row : {Row{4, 511}, Row{2, 2}})
    {
        InstancingDevice device(row.shellApi, true, 65536);
        GpuProgramParameters params;
        AddPlaceholderStruct(params, "_Last", 112);
        Build({&params});
        EXPECT_EQ(props.HasRuntimeCount(), row.shellApi == 4);
        EXPECT_EQ(props.GetMaxInstances(), row.maxInstances) << row.shellApi;
        EXPECT_EQ(props.GetProperties()[1].offset, 112);
    }
}

TEST_F(InstancingPropsTest, AnyOtherBufferShapeEndsTheRuntimeCount)
{
    InstancingDevice device(4, true, 65536);
    GpuProgramParameters params;
    AddPlaceholderStruct(params, "_Last", 112);
    // A plain array instead of a struct of two elements. One such buffer ends the run-time count
    // for the whole layout, and the limit returns to the smallest compiled array, here 2 out of 2
    // and 4.
    const int32_t other = params.AddConstantBuffer("VorunInstancing_Extra", 64, 1, kConstantBufferPerInstance);
    params.AddVectorParam("_Extra", 0, 4, kParamTypeFloat, 4, other, kNoStruct, nullptr);
    Build({&params});
    EXPECT_FALSE(props.HasRuntimeCount());
    EXPECT_EQ(props.GetMaxInstances(), 2u);
    EXPECT_EQ(props.GetBufferKeys().size(), 2u);
}

TEST_F(InstancingPropsTest, MatrixGroupIsCompleteOnlyWhenBackToBack)
{
    // A 4x4 float matrix takes 64 bytes, so offset 64 follows the first matrix directly while 80
    // leaves a gap of 16. Both fit the element of 160 bytes.
    for (int32_t offset : {64, 80})
    {
        GpuProgramParameters params;
        const int32_t cb = params.AddConstantBuffer("VorunInstancing_PerDraw0", 256, 0, kConstantBufferPerInstance);
        const int32_t s = params.AddStructParam("PerDrawArray", 0, 160, 1, cb);
        params.AddMatrixParam("vorun_ObjectToWorldArray", 0, 0, kParamTypeFloat, 4, 4, cb, s, nullptr);
        params.AddMatrixParam("vorun_WorldToObjectArray", offset, 0, kParamTypeFloat, 4, 4, cb, s, nullptr);
        Build({&params});
        // The mask tells which built-ins are present, whatever their offsets. A complete group is
        // marked by the bit of its first row, here 13.
        EXPECT_EQ(props.GetBuiltinMask(), (1u << 13) | (1u << 14));
        EXPECT_EQ(props.GetCompleteGroups(), offset == 64 ? 1u << 13 : 0u) << offset;
        // The program declares the array name, but the property carries the plain name's id.
        EXPECT_EQ(props.GetProperties()[0].nameId, uint32_t(GetInstancingBuiltinPlainName(13)));
        EXPECT_EQ(props.GetProperties()[0].builtin, 13);
        // Built-ins are known by number and get no property class, so the class list stays empty.
        EXPECT_TRUE(props.GetPropertyClasses().empty());
    }
}

TEST_F(InstancingPropsTest, HalfSpriteFlipAndColourFormTheSpriteGroup)
{
    GpuProgramParameters params;
    const int32_t cb = params.AddConstantBuffer("VorunInstancing_Sprite", 256, 0, kConstantBufferPerInstance);
    const int32_t s = params.AddStructParam("SpriteArray", 0, 16, 8, cb);
    // Two halves take 4 bytes, so the colour at offset 4 follows directly. Counted as 4-byte
    // components the flip would end at 8 and the group would not be complete.
    params.AddVectorParam("vorun_SpriteFlipArray", 0, 0, kParamTypeHalf, 2, cb, s, nullptr);
    params.AddVectorParam("vorun_SpriteRendererColorArray", 4, 0, kParamTypeHalf, 4, cb, s, nullptr);
    Build({&params});
    EXPECT_EQ(props.GetCompleteGroups(), 1u << 1);
    EXPECT_EQ(props.GetProperties()[0].StorageClass(), kInstancedHalf);
    // The struct's 8 elements set the limit, although 256 bytes would hold 16 of them.
    EXPECT_EQ(props.GetMaxInstances(), 8u);
}

TEST_F(InstancingPropsTest, UnsupportedTypesAndNonArraysAreLeftOut)
{
    GpuProgramParameters params;
    const int32_t cb = params.AddConstantBuffer("VorunInstancing_Props", 256, 0, kConstantBufferPerInstance);
    // The bool and the parameter of type 4 are dropped without a message and without a class.
    // _Single has a supported type but no array, which is the one case that logs. The unsigned
    // _Count is kept with the int storage class.
    params.AddVectorParam("_Flag", 0, 4, kParamTypeBool, 1, cb, kNoStruct, nullptr);
    params.AddVectorParam("_Four", 16, 4, 4, 1, cb, kNoStruct, nullptr);
    params.AddVectorParam("_Single", 32, 0, kParamTypeFloat, 4, cb, kNoStruct, nullptr);
    params.AddVectorParam("_Count", 48, 4, kParamTypeUInt, 1, cb, kNoStruct, nullptr);
    LogCapture log;
    Build({&params});
    ASSERT_EQ(props.GetProperties().size(), 1u);
    EXPECT_EQ(props.GetProperties()[0].StorageClass(), kInstancedInt);
    EXPECT_EQ(props.FindPropertyClass(FastPropertyName("_Flag").index), -1);
    EXPECT_EQ(props.FindPropertyClass(FastPropertyName("_Four").index), -1);
    ASSERT_EQ(log.GetCount(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message,
              "Instancing: Ignore non-array property '_Single' declared in cb 'VorunInstancing_Props'.");
    EXPECT_EQ(log.GetEntries()[0].mode & kLogModeWarning, kLogModeWarning);
}

TEST_F(InstancingPropsTest, NoArraysMeansNoLimit)
{
    GpuProgramParameters params;
    params.AddVectorParam("_Global", 0, 0, kParamTypeFloat, 4, -1, kNoStruct, nullptr);
    Build({&params});
    // With no per-instance array there is nothing to run out of, so the limit is the largest value
    // and not 0.
    EXPECT_EQ(props.GetMaxInstances(), InstancingProps::kNoInstanceLimit);
    EXPECT_TRUE(props.GetProperties().empty());
}

TEST_F(InstancingPropsTest, SheetsAreCompatibleWhenTheirValuesFitTheLayout)
{
    GpuProgramParameters params;
    const int32_t cb = params.AddConstantBuffer("VorunInstancing_Props", 256, 0, kConstantBufferPerInstance);
    params.AddVectorParam("_Color", 0, 4, kParamTypeFloat, 4, cb, kNoStruct, nullptr);
    params.AddVectorParam("_Cutoff", 64, 4, kParamTypeFloat, 1, cb, kNoStruct, nullptr);
    params.AddVectorParam("_Global", 0, 0, kParamTypeFloat, 4, -1, kNoStruct, nullptr);
    Build({&params});

    struct Row
    {
        const char* label;
        void (*fill)(ShaderPropertySheet&);
        bool compatible;
    };
    // A value passes when its kind matches the class of its name, or when the layout does not know
    // the name. A value read outside the instance arrays fails because it cannot differ between
    // instances of one draw. Textures fail, and so do arrays, even under a name that would pass as
    // a single float.
    const Row rows[] = {
        {"empty", [](ShaderPropertySheet&) {}, true},
        {"matching kinds",
         [](ShaderPropertySheet& s)
         {
             s.SetVector(FastPropertyName("_Color"), Vector4f(1, 0, 0, 1));
             s.SetFloat(FastPropertyName("_Cutoff"), 0.5f);
         },
         true},
        {"unknown names", [](ShaderPropertySheet& s) { s.SetFloat(FastPropertyName("_Unrelated"), 1); }, true},
        {"float named like a vector", [](ShaderPropertySheet& s) { s.SetFloat(FastPropertyName("_Color"), 1); }, false},
        {"value read outside instancing",
         [](ShaderPropertySheet& s) { s.SetVector(FastPropertyName("_Global"), Vector4f(0, 0, 0, 0)); }, false},
        {"texture", [](ShaderPropertySheet& s) { s.SetTextureWithID(FastPropertyName("_MainTex"), 3, 2); }, false},
        {"array",
         [](ShaderPropertySheet& s)
         {
             const float two[2] = {1, 2};
             s.SetFloatArray(FastPropertyName("_Unrelated"), two, 2);
         },
         false},
    };
    for (const Row& row : rows)
    {
        ShaderPropertySheet sheet;
        row.fill(sheet);
        EXPECT_EQ(props.IsPropertySheetCompatible(sheet), row.compatible) << row.label;
    }
}
} // namespace

namespace
{
// Keeps the instance count the buffers were resized for.
class SizeRecordingDevice : public RecordingGfxDevice
{
  public:
    void UpdateConstantBufferSizes(const uint64_t* currentKeys, const uint64_t* newKeys, int32_t count,
                                   int32_t instanceCount) override
    {
        // Sizes are the upper 32 bits of a key. Only the last buffer's keys are kept, so count
        // must be at least 1. An instance count still at -1 means no resize was requested.
        ++resizes;
        lastInstanceCount = instanceCount;
        lastCurrentSize = currentKeys[count - 1] >> 32;
        lastNewSize = newKeys[count - 1] >> 32;
    }
    int resizes = 0;
    int32_t lastInstanceCount = -1;
    uint64_t lastCurrentSize = 0;
    uint64_t lastNewSize = 0;
};

TEST(InstancingPrepareConstantBuffers, SizesFollowTheDevicesSteps)
{
    struct Row
    {
        int32_t shellApi;
        uint32_t instances;
        uint64_t keySize;
        int32_t resizedFor;
    };
    // On API 3 the count is rounded first: 5 becomes 32, and 32 * 128 = 4096. 40 becomes 64,
    // giving 8192. 511 is not raised to 512; its 65408 bytes go up to the next 2048 step, 65536.
    // Metal takes 5 * 128 = 640 as it is.
    const Row rows[] = {
        // GL ES 3: counts in steps of 32, sizes in steps of 2048.
        {3, 5, 4096, 32},
        {3, 40, 8192, 64},
        {3, 511, 65536, 511},
        // Metal: exact.
        {4, 5, 640, 5},
        {4, 40, 5120, 40},
        // GL ES 2 has no run-time count: the keys keep the compiled size.
        {2, 5, 256, -1},
    };
    for (const Row& row : rows)
    {
        // The main device only determines the capabilities. The sizing call goes to the recording
        // device below, which is passed in directly.
        InstancingDevice main(row.shellApi, true, 65536);
        GpuProgramParameters params;
        const int32_t cb = params.AddConstantBuffer("VorunInstancing_PerDraw0", 256, 0, kConstantBufferPerInstance);
        const int32_t s = params.AddStructParam("PerDrawArray", 0, 128, 2, cb);
        params.AddMatrixParam("vorun_ObjectToWorldArray", 0, 0, kParamTypeFloat, 4, 4, cb, s, nullptr);
        params.AddVectorParam("_Last", 112, 0, kParamTypeFloat, 4, cb, s, nullptr);
        InstancingProps props;
        const GpuProgramParameters* programs[kShaderTypeCount] = {nullptr, &params};
        props.InitFromProgramParameters(programs);

        SizeRecordingDevice device;
        // A working copy, because PrepareConstantBuffers writes the new sizes into it while the
        // layout keeps the compiled ones.
        uint64_t keys[1] = {props.GetBufferKeys()[0]};
        void* blocks[1] = {nullptr};
        int32_t sizes[1] = {0};
        props.PrepareConstantBuffers(device, blocks, keys, sizes, row.instances);
        // The bytes to fill follow the draw alone, unrounded: 5 instances give 640 in each row
        // with that count, whatever size the key holds.
        EXPECT_EQ(sizes[0], int32_t(row.instances * 128)) << row.shellApi << " " << row.instances;
        EXPECT_EQ(keys[0] >> 32, row.keySize) << row.shellApi << " " << row.instances;
        // The lower half identifies the buffer and must not change with the size.
        EXPECT_EQ(keys[0] & 0xFFFFFFFFu, props.GetBufferKeys()[0] & 0xFFFFFFFFu);
        EXPECT_EQ(device.lastInstanceCount, row.resizedFor) << row.shellApi << " " << row.instances;
        if (row.resizedFor >= 0)
        {
            EXPECT_EQ(device.lastCurrentSize, 256u);
            EXPECT_EQ(device.lastNewSize, row.keySize);
        }
        ASSERT_NE(blocks[0], nullptr);
        // The temporary block belongs to the caller after the call, so the test frees it under the
        // same label.
        VORUN_FREE(kMemTempAlloc, blocks[0]);
    }
}
} // namespace

} // namespace InstancingPropsTests
