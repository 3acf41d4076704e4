/*
 * Runs compute shaders and compute buffers against a recording graphics device, so that what
 * reaches the device can be counted from its logged calls. A shader test builds variants in code
 * with Variant, sets values directly or leaves them pending, dispatches, then looks at the dirty
 * mask, the constant bytes, the bindings or the log. The fixture supplies the device, a global
 * pass context and the compute capability bit, and puts the capability bits back afterwards.
 */
#include "Runtime/Shaders/Material/ComputeShader.h"

#include "Runtime/GfxDevice/BuiltinShaderParamNames/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Misc/BuiltinResources/BuiltinResourceManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/ComputeBuffer.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr uint32_t kComputeBit = 1u << 14;

int32_t Id(const char* name) { return FastPropertyName(name).index; }

// Two kernels over one 32-byte constant buffer: _CsTint takes four floats at byte 0 and _CsScale
// one float at byte 16. Kernel 0 fails to dispatch until _CsData is bound, while its random write
// stays unbound in these tests without stopping it.
ComputeShaderVariant Variant(int32_t type, int32_t level)
{
    ComputeShaderVariant variant{type, level, {}, {}};
    variant.constantBuffers.push_back(
        {Id("CsGlobals"), 32, {{Id("_CsTint"), 0, 0, 0, 1, 4}, {Id("_CsScale"), 0, 16, 0, 1, 1}}});
    ComputeShaderKernelDesc kernel;
    kernel.name = Id("CSMain");
    kernel.constantBuffers = {{Id("CsGlobals"), 0}};
    kernel.buffers = {{Id("_CsData"), 0}};
    kernel.randomWrites = {{Id("_CsOut_counterBuf"), 1}};
    kernel.code = {1, 2, 3};
    variant.kernels.push_back(kernel);
    // Kernel 1 has neither code nor bindings; a dispatch of it is expected to fail as invalid.
    ComputeShaderKernelDesc broken;
    broken.name = Id("CSBroken");
    variant.kernels.push_back(broken);
    return variant;
}

class ComputeShaderTest : public testing::Test
{
  protected:
    // m_Device is a member, so the recording device is in place before the body creates the pass
    // context, and it outlives the destructor body that destroys the context.
    ComputeShaderTest()
    {
        CreateGlobalShaderPassContext();
        m_SavedBits = GetGraphicsCaps().shaderCapabilityBits;
        GetGraphicsCaps().shaderCapabilityBits |= kComputeBit;
    }
    ~ComputeShaderTest() override
    {
        // The whole saved word goes back, because one test clears the compute bit and the bit may
        // have been set before the fixture added it.
        GetGraphicsCaps().shaderCapabilityBits = m_SavedBits;
        DestroyGlobalShaderPassContext();
    }
    ScopedMainRecordingDevice m_Device{3};
    uint32_t m_SavedBits = 0;
};

// The level asked for, 0, matches none of the type 11 variants, so glLevel decides. At 3, level 6
// is too high and the higher of 2 and 1 is expected; at 2 the answer is still 2.
TEST_F(ComputeShaderTest, OpenGLVariantsAreChosenByLevelWithinTheirFamily)
{
    GetGraphicsCaps().glLevel = 3;
    ComputeShader shader(1, {Variant(11, 2), Variant(11, 1), Variant(11, 6), Variant(16, 0)});
    EXPECT_EQ(shader.GetVariant(ComputeShader::kCurrentDevice, 0).level, 2);
    EXPECT_EQ(shader.GetVariant(16, 0).deviceType, 16);
    GetGraphicsCaps().glLevel = 2;
    EXPECT_EQ(shader.GetVariant(11, 0).level, 2);
    // No variant of the type: an empty one is added.
    ComputeShaderVariant& added = shader.GetVariant(8, 0);
    EXPECT_TRUE(added.kernels.empty());
    EXPECT_EQ(added.deviceType, 8);
}

TEST_F(ComputeShaderTest, AValueSetTwiceDirtiesItsBufferOnceAndADispatchCleansIt)
{
    ComputeShader shader(1, {Variant(11, 0)});
    ComputeBuffer data(4, 16, 0);
    ASSERT_NE(data.GetGpuBuffer(), nullptr);
    ASSERT_TRUE(shader.SetBuffer(0, FastPropertyName("_CsData"), data.GetGpuBuffer(), false));
    const float tint[4] = {1, 2, 3, 4};
    shader.SetValue(FastPropertyName("_CsTint"), 16, tint, false);
    // Bit 0 stands for the first constant buffer, the one that holds _CsTint.
    EXPECT_EQ(shader.GetDirtyMask(), 1u);
    ASSERT_TRUE(shader.Dispatch(0, 1, 0, 1, nullptr));
    EXPECT_EQ(shader.GetDirtyMask(), 0u);
    // y = 0 reaches the device.
    EXPECT_EQ(m_Device->CountCalls("DispatchComputeProgram"), 1u);
    // The bytes equal those already stored, so the buffer is not marked dirty again.
    shader.SetValue(FastPropertyName("_CsTint"), 16, tint, false);
    EXPECT_EQ(shader.GetDirtyMask(), 0u);

    // Pending values come from the sheet, unless set directly.
    ShaderPropertySheet sheet;
    sheet.SetFloat(FastPropertyName("_CsScale"), 7.0f);
    sheet.SetVector(FastPropertyName("_CsTint"), Vector4f(9, 9, 9, 9));
    // Setting _CsTint directly afterwards drops its pending entry, so the 9s of the sheet must not
    // reach the constants, while _CsScale still takes its 7 from there.
    shader.AddPendingValue(FastPropertyName("_CsScale"), 0, 1);
    shader.AddPendingValue(FastPropertyName("_CsTint"), 1, 1);
    shader.SetValue(FastPropertyName("_CsTint"), 16, tint, false);
    ASSERT_TRUE(shader.Dispatch(0, 2, 2, 2, &sheet));
    // Five floats cover bytes 0 to 19; the scale at byte 16 is index 16 / 4 = 4.
    float stored[5] = {};
    std::memcpy(stored, shader.GetConstantData().data(), sizeof(stored));
    EXPECT_EQ(stored[0], 1.0f);
    EXPECT_EQ(stored[4], 7.0f);
}

// A pending built-in vector or matrix takes the device's built-in value at dispatch.
TEST_F(ComputeShaderTest, PendingBuiltinValuesComeFromTheDevice)
{
    const char* vectorName = GetBuiltinVectorName(0);
    const char* matrixName = GetBuiltinMatrixName(0);
    ASSERT_TRUE(FastPropertyName(vectorName).IsBuiltin());
    ASSERT_TRUE(FastPropertyName(matrixName).IsBuiltin());
    ComputeShaderVariant variant = Variant(11, 0);
    // A 16-byte vector at offset 0 and a 64-byte matrix at offset 16 make the 80 bytes, read back
    // below as 20 floats with the matrix from index 4 on.
    variant.constantBuffers[0] = {
        Id("CsGlobals"), 80, {{Id(vectorName), 0, 0, 0, 1, 4}, {Id(matrixName), 0, 16, 0, 4, 4}}};
    variant.kernels[0].buffers.clear();
    ComputeShader shader(1, {variant});
    BuiltinParamValues& builtins = m_Device->GetBuiltinParamValuesForWrite();
    builtins.vectors[0] = Vector4f(1.0f, 2.0f, 3.0f, 4.0f);
    for (int i = 0; i < 16; ++i)
        builtins.matrices[0].m_Data[i] = float(10 + i);
    shader.AddPendingValue(FastPropertyName(vectorName), 1, 1);
    shader.AddPendingValue(FastPropertyName(matrixName), 2, 1);
    ASSERT_TRUE(shader.Dispatch(0, 1, 1, 1, nullptr));
    float stored[20] = {};
    std::memcpy(stored, shader.GetConstantData().data(), sizeof(stored));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(stored[i], float(i + 1)) << i;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(stored[4 + i], float(10 + i)) << i;
}

TEST_F(ComputeShaderTest, PendingBuffersComeFromTheSheetByBufferID)
{
    // A buffer name of its own: the unset-property message is logged once per process.
    ComputeShaderVariant variant = Variant(11, 0);
    variant.kernels[0].buffers = {{Id("_CsSheetData"), 0}};
    ComputeShader shader(1, {variant});
    ComputeBuffer first(4, 16, 0);
    ComputeBuffer second(4, 16, 0);
    ASSERT_NE(first.GetBufferID(), 0);
    ASSERT_NE(first.GetBufferID(), second.GetBufferID());
    EXPECT_EQ(ComputeBuffer::FindByBufferID(second.GetBufferID()), &second);
    EXPECT_EQ(ComputeBuffer::FindByBufferID(0), nullptr);
    const FastPropertyName name("_CsSheetData");
    // The entry outlasts the failed dispatch below, so the second dispatch can still take the
    // corrected id from the sheet.
    shader.AddPendingResource(0, name, 4);
    ShaderPropertySheet sheet;
    // An id no live buffer has binds nothing, and the kernel stays incomplete.
    sheet.SetBuffer(name, second.GetBufferID() + 100);
    {
        LogCapture log;
        EXPECT_FALSE(shader.Dispatch(0, 1, 1, 1, &sheet));
        EXPECT_TRUE(log.Contains("Property (_CsSheetData) at kernel index (0) is not set"));
    }
    sheet.SetBuffer(name, second.GetBufferID());
    ASSERT_TRUE(shader.Dispatch(0, 1, 1, 1, &sheet));
    ASSERT_EQ(shader.GetResources(0).buffers.size(), 1u);
    EXPECT_EQ(shader.GetResources(0).buffers[0], second.GetGpuBuffer());
    // Set directly, the buffer is no longer taken from the sheet.
    shader.SetBuffer(0, name, first.GetGpuBuffer(), false);
    // The sheet still names the second buffer; finding the first shows that SetBuffer removed the
    // pending entry.
    ASSERT_TRUE(shader.Dispatch(0, 1, 1, 1, &sheet));
    EXPECT_EQ(shader.GetResources(0).buffers[0], first.GetGpuBuffer());
}

TEST_F(ComputeShaderTest, FailuresLogTheirMessages)
{
    ComputeShader shader(1, {Variant(11, 0)});
    LogCapture log;
    // Two failures leave one log entry, as the unset-property message is given once per process.
    // An earlier test that dispatched with _CsData unset would use it up and break this count.
    EXPECT_FALSE(shader.Dispatch(0, 1, 1, 1, nullptr));
    EXPECT_FALSE(shader.Dispatch(0, 1, 1, 1, nullptr));
    EXPECT_EQ(log.GetCount(), 1u);
    EXPECT_TRUE(log.Contains("Property (_CsData) at kernel index (0) is not set"));
    ComputeBuffer data(4, 16, 0);
    shader.SetBuffer(0, FastPropertyName("_CsData"), data.GetGpuBuffer(), false);
    // An x of 0 is refused, unlike the y of 0 that passes in the dirty-mask test.
    EXPECT_FALSE(shader.Dispatch(0, 0, 1, 1, nullptr));
    EXPECT_TRUE(log.Contains("Thread group size must be above zero"));
    EXPECT_FALSE(shader.Dispatch(5, 1, 1, 1, nullptr));
    EXPECT_FALSE(shader.SetBuffer(5, FastPropertyName("_CsData"), nullptr, false));
    EXPECT_TRUE(log.Contains("Kernel index (5) out of range"));
    EXPECT_FALSE(shader.Dispatch(1, 1, 1, 1, nullptr));
    EXPECT_TRUE(log.Contains("Kernel at index (1) is invalid"));
}

TEST_F(ComputeShaderTest, AValueOutsideItsBufferWritesNothing)
{
    ComputeShaderVariant variant = Variant(11, 0);
    // 16 bytes from offset 28 would end at 44, past the 32-byte buffer. SetValue still returns
    // true here, but neither the bytes nor the dirty bit change.
    variant.constantBuffers[0].params.push_back({Id("_CsPast"), 0, 28, 0, 1, 4});
    ComputeShader shader(1, {variant});
    const float value[4] = {1, 1, 1, 1};
    EXPECT_TRUE(shader.SetValue(FastPropertyName("_CsPast"), 16, value, false));
    EXPECT_EQ(shader.GetDirtyMask(), 0u);
    EXPECT_EQ(shader.GetConstantData(), std::vector<uint8_t>(32, 0));
}

TEST_F(ComputeShaderTest, ComputeBuffersWriteWholeElementsAndCheckCounters)
{
    EXPECT_EQ(ComputeBuffer::TargetForType(0), 0x4);
    EXPECT_EQ(ComputeBuffer::TargetForType(ComputeBuffer::kTypeRaw), 0x8);
    EXPECT_EQ(ComputeBuffer::TargetForType(ComputeBuffer::kTypeAppend), 0x14);
    EXPECT_EQ(ComputeBuffer::TargetForType(ComputeBuffer::kTypeIndirectArguments), 0x40);
    ComputeBuffer buffer(4, 16, ComputeBuffer::kTypeCounter);
    EXPECT_EQ(ComputeBuffer::GetFirst(), &buffer);
    const std::vector<uint8_t> bytes(64, 7);
    m_Device->ClearCalls();
    // 10 bytes hold no whole 16-byte element, so no call reaches the device.
    buffer.SetData(m_Device.Get(), false, bytes.data(), 10, 0);
    EXPECT_EQ(m_Device->CountCalls("SetComputeBufferData"), 0u);
    // 40 bytes hold two whole elements, so 32 bytes are written from the second element on and the
    // last 8 are dropped.
    buffer.SetData(m_Device.Get(), false, bytes.data(), 40, 16);
    const auto writes = m_Device->GetCallsNamed("SetComputeBufferData");
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_NE(writes[0].arguments.find("32"), std::string::npos) << writes[0].arguments;
    // Offset 8 lies inside the first element; the write is skipped and the count stays at one.
    buffer.SetData(m_Device.Get(), false, bytes.data(), 16, 8);
    EXPECT_EQ(m_Device->CountCalls("SetComputeBufferData"), 1u);

    ComputeBuffer plain(4, 4, 0);
    LogCapture log;
    ComputeBuffer::CopyCount(&buffer, &plain, 6);
    EXPECT_TRUE(log.Contains("dstOffsetBytes must be a multiple of 4"));
    ComputeBuffer::CopyCount(&plain, &buffer, 0);

    GetGraphicsCaps().shaderCapabilityBits &= ~kComputeBit;
    ComputeBuffer none(4, 16, 0);
    EXPECT_EQ(none.GetGpuBuffer(), nullptr);
}

TEST_F(ComputeShaderTest, ComputeBuffersUseTheMainDeviceAndTakeOnlyTheirIdFromTheRealOne)
{
    // As with a render thread: the real device is another one behind the main device.
    RecordingGfxDevice real;
    SetRealGfxDevice(&real);
    {
        // The inner scope destroys the buffer before the counts are read, so that DeleteBuffer is
        // among the calls checked.
        ComputeBuffer buffer(4, 16, ComputeBuffer::kTypeCounter);
        ASSERT_NE(buffer.GetGpuBuffer(), nullptr);
        EXPECT_NE(buffer.GetBufferID(), 0);
        buffer.SetCounterValue(3);
        ComputeBuffer::CopyCount(&buffer, &buffer, 0);
    }
    // The local device is about to go out of scope, so the global must stop pointing at it first.
    SetRealGfxDevice(&m_Device.Get());
    for (const char* call : {"CreateBuffer", "SetComputeBufferCounterValue", "CopyComputeBufferCount", "DeleteBuffer"})
    {
        EXPECT_EQ(m_Device->CountCalls(call), 1u) << call;
        EXPECT_EQ(real.CountCalls(call), 0u) << call;
    }
}
TEST_F(ComputeShaderTest, TheSkinningBuiltinIsTheShaderMadeForItsResourceEntry)
{
    CreatePersistentManager();
    BuiltinResourceManager& resources = GetBuiltinResourceManager();
    RegisterBuiltinResources(resources);
    InstanceID entry = kInstanceIDNone;
    for (const BuiltinResourceManager::Resource& resource : resources.GetResources())
    {
        if (std::string(resource.name) == "internalskinning.compute")
            entry = resource.instanceID;
    }
    ASSERT_NE(entry, kInstanceIDNone);
    ComputeBuffer data(4, 16, 0);
    const auto skin = [&] { m_Device->SkinOnGPUCompute(nullptr, nullptr, nullptr, nullptr, 10, 1, 1); };
    {
        // A shader of another owner is not the built-in.
        ComputeShader other(entry + 2, {Variant(11, 0)});
        skin();
        EXPECT_EQ(m_Device->CountCalls("DispatchComputeProgram"), 0u);
        ComputeShader builtin(entry, {Variant(11, 0)});
        // The built-in's kernel has to pass the same binding check as an ordinary dispatch, so its
        // declared buffer is bound before skinning runs.
        ASSERT_TRUE(builtin.SetBuffer(0, FastPropertyName("_CsData"), data.GetGpuBuffer(), false));
        skin();
        EXPECT_EQ(m_Device->CountCalls("DispatchComputeProgram"), 1u);
    }
    // Destroyed: nothing is dispatched.
    skin();
    // The count stays at 1: with the shader gone, no live one has the entry's id.
    EXPECT_EQ(m_Device->CountCalls("DispatchComputeProgram"), 1u);
    DestroyBuiltinResources(resources);
    DestroyPersistentManager();
}
} // namespace
