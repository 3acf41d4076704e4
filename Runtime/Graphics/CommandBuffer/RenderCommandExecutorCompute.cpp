// Execution of the compute commands: values, textures and buffers of compute kernels, dispatches,
// counter copies and random-write buffers.
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/CommandBuffer/RenderCommandExecutor.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Shaders/DefaultTextures.h"
#include "Runtime/Shaders/Material/ComputeBuffer.h"
#include "Runtime/Shaders/Material/ComputeShader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// Runs the commands that feed and start compute shaders, plus the counter copy and random-write
// binding of compute buffers. ExecuteCompute looks the shader up by its owner's instance id for
// each command, so a command whose shader no longer exists does nothing. Buffers arrive in two
// forms: as integer handles that GetRenderCommandGpuBuffer translates, or as direct ComputeBuffer
// pointers in the last two kinds.
constexpr int32_t kDefaultTextureDimension = 2;
} // namespace

// Handle 0 skips the lookup. The indirect draws use this function too, so callers must expect null
// for a buffer that is gone.
GfxBuffer* GetRenderCommandGpuBuffer(int32_t handle)
{
    ComputeBuffer* buffer = handle != 0 ? ComputeBuffer::FindByBufferID(handle) : nullptr;
    return buffer != nullptr ? buffer->GetGpuBuffer() : nullptr;
}

void RenderCommandExecutor::ExecuteCompute(int32_t command, const uint8_t* record, const uint8_t* tail)
{
    switch (command)
    {
    case kRenderCommandSetComputeValue:
    {
        // The value's bytes are not in the record but in the tail that follows it, and byteCount
        // gives their length.
        const auto r = ReadRenderCommand<RenderCommandSetComputeValue>(record);
        if (ComputeShader* shader = ComputeShader::FindByOwner(InstanceID(r.computeShader)))
            shader->SetValue(RenderCommandPropertyName(r.nameID), r.byteCount, tail, false);
        return;
    }
    case kRenderCommandSetComputeTexture:
    {
        const auto r = ReadRenderCommand<RenderCommandSetComputeTexture>(record);
        ComputeShader* shader = ComputeShader::FindByOwner(InstanceID(r.computeShader));
        if (shader == nullptr)
            return;
        // A live texture with the recorded id wins; the target identifier is tried only when there
        // is none.
        Texture* texture = ResolveRenderCommandObject<Texture>(InstanceID(r.texture));
        if (texture == nullptr)
        {
            RenderTexture* target = nullptr;
            if (m_Buffer.ResolveTarget(r.targetType, r.targetNameID, "SetComputeTextureParam", target))
                texture = target;
        }
        // If nothing resolved, the default texture of dimension 2 is bound in its place. With no
        // default either (id 0), the kernel's binding is left untouched.
        if (texture != nullptr)
            shader->SetTexture(r.kernel, RenderCommandPropertyName(r.nameID), texture->GetTextureID(),
                               texture->GetDimension(), false);
        else if (const int32_t defaultID = GetDefaultTextureID(kDefaultTextureDimension); defaultID != 0)
            shader->SetTexture(r.kernel, RenderCommandPropertyName(r.nameID), defaultID, kDefaultTextureDimension,
                               false);
        return;
    }
    case kRenderCommandSetComputeBuffer:
    {
        const auto r = ReadRenderCommand<RenderCommandSetComputeBuffer>(record);
        if (ComputeShader* shader = ComputeShader::FindByOwner(InstanceID(r.computeShader)))
            shader->SetBuffer(r.kernel, RenderCommandPropertyName(r.nameID), GetRenderCommandGpuBuffer(r.buffer),
                              false);
        return;
    }
    case kRenderCommandDispatchCompute:
    {
        const auto r = ReadRenderCommand<RenderCommandDispatchCompute>(record);
        ComputeShader* shader = ComputeShader::FindByOwner(InstanceID(r.computeShader));
        if (shader == nullptr)
            return;
        // A zero handle marks a direct dispatch with the recorded group counts; any other handle
        // reads them from the buffer at the offset. Both forms pass the context's properties.
        if (r.indirectBuffer == 0)
            shader->Dispatch(r.kernel, r.groupsX, r.groupsY, r.groupsZ, &m_Context.properties);
        else
            shader->DispatchIndirect(r.kernel, GetRenderCommandGpuBuffer(r.indirectBuffer), uint32_t(r.indirectOffset),
                                     &m_Context.properties);
        return;
    }
    case kRenderCommandCopyBufferCounter:
    {
        const auto r = ReadRenderCommand<RenderCommandCopyBufferCounter>(record);
        // These are object pointers used without a registry lookup, so both buffers must still be
        // alive when the command runs.
        if (r.source != nullptr && r.destination != nullptr)
            ComputeBuffer::CopyCount(static_cast<ComputeBuffer*>(r.source), static_cast<ComputeBuffer*>(r.destination),
                                     uint32_t(r.destinationOffset));
        return;
    }
    default:
    {
        const auto r = ReadRenderCommand<RenderCommandSetRandomWriteBuffer>(record);
        auto* buffer = static_cast<ComputeBuffer*>(r.buffer);
        // The counter restarts at 0 only for append or counter buffers, and only if the record
        // does not ask to keep it. This happens before the buffer is bound.
        if (buffer != nullptr && r.keepCounter == 0 &&
            (buffer->GetType() & (ComputeBuffer::kTypeAppend | ComputeBuffer::kTypeCounter)) != 0)
            buffer->SetCounterValue(0);
        // A null buffer still reaches the device, as null for that slot.
        m_Device.SetRandomWriteTargetBuffer(r.slot, buffer != nullptr ? buffer->GetGpuBuffer() : nullptr);
        return;
    }
    }
}
