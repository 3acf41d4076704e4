/*
 * Forwards viewport, scissor, uniform-buffer and draw requests to the device's framebuffer, state
 * and draw code. A small table maps stereo slots to indices in the device's uniform-buffer store.
 * A slot has to be created before updates to it have any effect; the updates all go through one
 * write that ignores empty or out-of-range slots.
 */
#include "Runtime/GfxDevice/opengles/SinglePassStereoGLES.h"

#include "Runtime/GfxDevice/opengles/GLTranslationTables.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

void SinglePassStereoGLES::ApplyViewport(const RectInt& rect) { m_Device.GetFramebuffer().SetViewport(rect); }

void SinglePassStereoGLES::EnableScissor()
{
    // The cached flag saves a repeated GL call. It has to match the real GL state, or the scissor
    // test would stay off.
    DeviceStateGLES& state = m_Device.GetDeviceState();
    if (state.scissorEnabled != 0)
        return;
    m_Device.GetCallLayer().Enable(kGLEnableScissorTest);
    state.scissorEnabled = 1;
}

void SinglePassStereoGLES::ApplyScissorRect(const RectInt& rect) { m_Device.GetFramebuffer().SetScissor(rect); }

void SinglePassStereoGLES::SetStereoEyeIndex(int32_t eye, bool skipShared)
{
    m_Device.GetDeviceState().uniformBuffers.Apply(eye, skipShared);
}

void SinglePassStereoGLES::CreateStereoConstantBuffer(int32_t index, int32_t nameId, int32_t size, const void* data)
{
    // Size and name are cast to unsigned for the key, so a negative size must be stopped here.
    if (index < 0 || index >= kStereoBufferSlots || size <= 0)
        return;
    UniformBufferStoreGLES& store = m_Device.GetDeviceState().uniformBuffers;
    const uint64_t key = UniformBufferStoreGLES::MakeKey(static_cast<uint32_t>(size), static_cast<uint32_t>(nameId));
    m_StoreIndices[index] = store.FindOrCreate(key, data, static_cast<uint32_t>(size));
}

int32_t SinglePassStereoGLES::GetStoreIndex(int32_t index) const
{
    return index >= 0 && index < kStereoBufferSlots ? m_StoreIndices[index] : -1;
}

void SinglePassStereoGLES::Write(int32_t index, uint32_t offset, const void* data, uint32_t length)
{
    const int32_t storeIndex = GetStoreIndex(index);
    if (storeIndex >= 0)
        m_Device.GetDeviceState().uniformBuffers.Write(storeIndex, offset, data, length);
}

void SinglePassStereoGLES::UpdateStereoConstantBuffer(int32_t index, const void* data)
{
    // Copies the whole 1088-byte block, so data must point to at least that many bytes.
    Write(index, 0, data, kStereoBlockSize);
}

void SinglePassStereoGLES::UpdateStereoMatrixConstant(int32_t index, int32_t byteOffset, const Matrix4x4f& matrix)
{
    // A negative offset is dropped before the cast, which would turn -1 into 4294967295.
    if (byteOffset >= 0)
        Write(index, static_cast<uint32_t>(byteOffset), &matrix, sizeof(Matrix4x4f));
}

void SinglePassStereoGLES::UpdateStereoVectorConstant(int32_t index, int32_t byteOffset, const Vector4f& vector)
{
    if (byteOffset >= 0)
        Write(index, static_cast<uint32_t>(byteOffset), &vector, sizeof(Vector4f));
}

void SinglePassStereoGLES::DrawBuffersStereoInstanced(const StereoDrawArguments& arguments, bool instanced)
{
    // The pointer must refer to a DrawCallGLES; without one nothing is drawn.
    if (arguments.userData != nullptr)
        m_Device.DrawRanges(*static_cast<const DrawCallGLES*>(arguments.userData), instanced);
}
