// Compute programs on the Metal device: "computeMain" kernels with their thread-group size, the
// compute pipeline cache (also serving stage-input kernels), dispatches on the frame command
// buffer, and the random-write targets draws bind for the fragment stage.
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalFrameIndices.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/ComputeShader.h"
#include "Runtime/Utilities/ConsoleOutput.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

namespace
{
// Three 32-bit thread-group dimensions, x, y and z, sit at the very end of the blob behind the
// source text. 3 x 4 bytes gives 12.
constexpr size_t kThreadGroupTrailerBytes = 12;
// Valid target indices run from 0 to 7. Both setters check against this before they touch the
// arrays.
constexpr int32_t kRandomWriteTargetCount = 8;
constexpr uint32_t kComputeShaderCapabilityBit = 0x4000;
} // namespace

// Orders keys by their raw bytes, which is enough for a map but has no meaning beyond that.
// Padding bytes would take part too, so two keys meant to be equal must match byte for byte.
// Pointers compare by address, not by what they point at.
bool GfxDeviceMetal::ComputePipelineKey::operator<(const ComputePipelineKey& other) const
{
    return std::memcmp(this, &other, sizeof(ComputePipelineKey)) < 0;
}

// Returns the cached pipeline for the key or builds it on first use. The result is borrowed from
// the cache, so a caller that keeps it must retain it, as CreateComputeProgram does. It can be
// null, both on the first failure and on later lookups of the same key.
MTLComputePipelineState* GfxDeviceMetal::GetComputePipelineState(const ComputePipelineKey& key)
{
    const auto found = m_ComputePipelines.find(key);
    if (found != m_ComputePipelines.end())
        return found->second;
    MetalRef<MTLComputePipelineDescriptor> descriptor = MetalNew<MTLComputePipelineDescriptor>();
    descriptor->computeFunction = MetalRef<MTLFunction>(key.function);
    if (GetGraphicsCaps().metal.hasFunctionLabels && key.function != nullptr && !key.function->label().empty())
        descriptor->label = key.function->label();
    // Only keys with a vertex declaration describe stage input. Kernels made by
    // CreateComputeProgram skip this and fetch their data through plain buffer bindings.
    if (key.declaration != nullptr)
    {
        MetalRef<MTLStageInputOutputDescriptor> stageInput = MetalNew<MTLStageInputOutputDescriptor>();
        const VertexChannelLayout& layout = key.declaration->GetLayout();
        bool streamUsed[4] = {};
        for (int32_t channel = 0; channel < kShaderChannelCount; ++channel)
        {
            const ChannelInfo& info = layout.channels[channel];
            // A dimension of 0 means the channel is absent. Streams from 4 up are dropped because
            // streamUsed and the strides are indexed by stream and cover only four.
            if (info.dimension == 0 || info.stream >= 4)
                continue;
            // The attribute index is the channel number itself, while the buffer slot is the
            // stream shifted by the base. With bufferBase 10, a channel in stream 2 reads from
            // slot 12.
            stageInput->attributes[channel] = {MetalVertexFormatForChannel(info.format, info.dimension), info.offset,
                                               static_cast<uint64_t>(key.bufferBase + info.stream)};
            streamUsed[info.stream] = true;
        }
        for (uint32_t stream = 0; stream < 4; ++stream)
        {
            // Layouts are written only for streams that a channel reads. A stride of 255 leaves
            // the stream without one, and Metal's buffer slots end at 30, so a higher slot is not
            // written.
            if (!streamUsed[stream] || key.strides[stream] == 255 || key.bufferBase + stream >= 31)
                continue;
            // A stride of 0 means that all threads read the same element. Metal wants a step rate
            // of 0 for that, and a stride of 16 stands in for the zero. A stride of 24 without
            // indices instead becomes 24, stepping by thread position in x at rate 1.
            const bool constant = key.strides[stream] == 0;
            stageInput->layouts[key.bufferBase + stream] = {constant ? 16u : key.strides[stream],
                                                            constant ? MTLStepFunctionConstant
                                                            : key.indexType != 0
                                                                ? MTLStepFunctionThreadPositionInGridXIndexed
                                                                : MTLStepFunctionThreadPositionInGridX,
                                                            constant ? 0u : 1u};
        }
        if (key.indexType != 0)
        {
            // An index type of 4 selects 32-bit indices, and other nonzero values select 16-bit
            // ones.
            stageInput->indexType = key.indexType == 4 ? 1 : 0;
            // The index buffer takes the slot just below the streams, so base 10 puts it at 9.
            // With base 0 there is no slot below and the unsigned subtraction would wrap, hence
            // the fallback to 0.
            stageInput->indexBufferIndex = key.bufferBase > 0 ? key.bufferBase - 1u : 0u;
        }
        descriptor->stageInputDescriptor = stageInput;
    }
    MetalRef<NSError> error;
    MetalRef<MTLComputePipelineState> state =
        m_Device->newComputePipelineStateWithDescriptor(descriptor.get(), 0, nullptr, error);
    // The error is only printed. Control goes on to the caching below, so the message appears once
    // per key rather than at each lookup.
    if (error)
        PrintToConsole("%s",
                       FormatString("Metal: Error creating compute pipeline state: %s\n%s\n",
                                    error->localizedDescription().c_str(), error->localizedFailureReason().c_str())
                           .c_str());
    // A failed key stays cached as nil: it is not compiled again. Keys without a declaration own
    // their function.
    if (key.declaration == nullptr && key.function != nullptr)
        key.function->retain();
    // The map holds raw pointers, so the reference is detached from the smart pointer and belongs
    // to the cache from here on. DestroyComputeProgram releases it when it erases the entry.
    MTLComputePipelineState* result = state.Detach();
    m_ComputePipelines.emplace(key, result);
    return result;
}

// Builds a program from a blob of source text followed by the thread-group size. A failure at any
// of the steps returns an invalid handle, and the program object is allocated only once the
// pipeline exists, so the early returns have no program to free.
ComputeProgramHandle GfxDeviceMetal::CreateComputeProgram(const char* name, const uint8_t* code, size_t codeSize)
{
    VORUN_ASSERT_RENDER_THREAD();
    // Without the compute capability the call returns quietly, with no console message.
    if ((GetGraphicsCaps().shaderCapabilityBits & kComputeShaderCapabilityBit) == 0)
        return ComputeProgramHandle();
    // The source and the thread-group size behind it.
    MetalRef<MTLLibrary> library =
        code != nullptr && codeSize >= kThreadGroupTrailerBytes
            ? CreateMetalLibraryFromSource(reinterpret_cast<const char*>(code), codeSize - kThreadGroupTrailerBytes,
                                           true, kMetalNoRemapKey)
            : nullptr;
    // Null here covers a null blob, one shorter than the trailer and source that does not compile.
    // The length check comes before the subtraction, which would wrap to a huge size for an
    // 11-byte blob.
    if (!library)
    {
        PrintToConsole("Metal: Failed to create compute library\n");
        return ComputeProgramHandle();
    }
    MetalRef<MTLFunction> function = library->newFunctionWithName("computeMain");
    if (!function)
    {
        PrintToConsole("Metal: Failed to get shader entry point\n");
        return ComputeProgramHandle();
    }
    // The label has to be set before the pipeline is requested, because GetComputePipelineState
    // copies it from the function into the descriptor.
    if (name != nullptr && GetGraphicsCaps().metal.hasFunctionLabels)
        function->setLabel(name);
    ComputePipelineKey key;
    key.function = function.get();
    MTLComputePipelineState* state = GetComputePipelineState(key);
    if (state == nullptr)
        return ComputeProgramHandle();
    auto* program = VORUN_NEW(ComputeProgramMetal, kMemGfxDevice)();
    // The program takes a reference of its own beside the cache's. DestroyComputeProgram gives
    // back both.
    state->retain();
    program->pipeline = state;
    // A library exists only if the blob was non-null and at least 12 bytes long, so this read
    // stays inside it. Copying bytes also avoids an alignment demand, since the source can have
    // any length.
    std::memcpy(program->threadGroupSize, code + codeSize - kThreadGroupTrailerBytes, kThreadGroupTrailerBytes);
    // The first factor is widened so that the multiplication runs in 64 bits. In 32 bits, 65536 x
    // 65536 x 1 would come out as 0 and pass the check below.
    const uint64_t threads =
        static_cast<uint64_t>(program->threadGroupSize[0]) * program->threadGroupSize[1] * program->threadGroupSize[2];
    // Exceeding the device limit is reported but does not fail the creation; the caller still gets
    // a valid handle.
    if (threads > state->maxTotalThreadsPerThreadgroup())
        PrintToConsole("%s", FormatString("Metal: Compute shader (%s) has %d threads in a threadgroup which is more "
                                          "than the supported max of %d in this device\n",
                                          name != nullptr ? name : "(unknown)", static_cast<int32_t>(threads),
                                          static_cast<int32_t>(state->maxTotalThreadsPerThreadgroup()))
                                 .c_str());
    return ComputeProgramHandle{program};
}

// Removes the pipeline from the cache and from the device's current state before dropping the
// program's own reference. An invalid handle is ignored.
void GfxDeviceMetal::DestroyComputeProgram(ComputeProgramHandle& handle)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (!handle.IsValid())
        return;
    auto* program = static_cast<ComputeProgramMetal*>(handle.object);
    // The program knows its pipeline but not the key, so the whole map is searched by value.
    // Erasing yields the next iterator, which is why the loop header has no increment.
    for (auto it = m_ComputePipelines.begin(); it != m_ComputePipelines.end();)
    {
        if (it->second != program->pipeline)
        {
            ++it;
            continue;
        }
        // Undoes the retain made when the key was cached. It must happen before the erase, while
        // the key can still be read.
        if (it->first.declaration == nullptr && it->first.function != nullptr)
            it->first.function->release();
        it->second->release();
        it = m_ComputePipelines.erase(it);
    }
    // Clearing this makes UpdateComputeResources return early instead of reading a deleted
    // program.
    if (m_ActiveComputeProgram == program)
        m_ActiveComputeProgram = nullptr;
    // A later pipeline could get the same address, and a stale pointer here would make it look as
    // if it were already set on the encoder.
    if (m_CurrentComputePipeline == program->pipeline)
        m_CurrentComputePipeline = nullptr;
    program->pipeline->release();
    VORUN_DELETE(program, kMemGfxDevice);
    // The caller's handle becomes invalid, so destroying it a second time does nothing.
    handle.object = nullptr;
}

// Registers the constant buffers the kernel uses, copies their data, then binds them to the
// compute encoder. Buffers are identified by their position in the arrays and their size.
void GfxDeviceMetal::UpdateComputeConstantBuffers(int32_t count, const int32_t*, uint32_t, int32_t, const uint8_t* data,
                                                  const uint32_t* sizes, const uint32_t* offsets,
                                                  const int32_t* bindIndices)
{
    VORUN_ASSERT_RENDER_THREAD();
    bool registered = false;
    for (int32_t i = 0; i < count; ++i)
    {
        // A negative bind index means that the kernel has no slot for this buffer. The second loop
        // has to skip the same entries, since they were not registered.
        if (bindIndices[i] < 0)
            continue;
        // The reset waits for the first usable buffer. If all bind indices are negative, the
        // earlier registrations stay as they were.
        if (!registered)
            m_ConstantBuffers->ResetForPrograms();
        registered = true;
        m_ConstantBuffers->RegisterConstantBuffer(MakeConstantBufferKey(i, sizes[i]), sizes[i], false, 0,
                                                  bindIndices[i]);
    }
    if (!registered)
        return;
    // The source bytes for buffer i start at offsets[i] within the one shared data block. The key
    // must be built from the same index and size as in the first loop to find the buffer again.
    for (int32_t i = 0; i < count; ++i)
        if (bindIndices[i] >= 0)
            m_ConstantBuffers->WriteConstantBuffer(
                m_ConstantBuffers->FindConstantBuffer(MakeConstantBufferKey(i, sizes[i])), 0, data + offsets[i],
                sizes[i]);
    m_ConstantBuffers->BindWrittenGroups(nullptr);
    m_ConstantBuffers->BindStageToCompute(GetComputeEncoder(), 0);
}

// Puts the active program's pipeline, textures and buffers on the compute encoder. It belongs
// between SetActiveComputeProgram and the dispatch, and does nothing when no program is active.
void GfxDeviceMetal::UpdateComputeResources(const ComputeShaderResources& resources)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (m_ActiveComputeProgram == nullptr)
        return;
    EnsureCommandBuffer();
    MTLComputeCommandEncoder* encoder = GetComputeEncoder();
    // SetActiveComputeProgram clears the current pipeline, so the first call on its new encoder
    // sets it. Repeated calls with the same program skip the message.
    if (m_ActiveComputeProgram->pipeline != m_CurrentComputePipeline)
    {
        m_CurrentComputePipeline = m_ActiveComputeProgram->pipeline;
        MetalMessage(encoder, &MTLComputeCommandEncoder::setComputePipelineState, m_CurrentComputePipeline);
    }
    for (size_t i = 0; i < resources.textureIDs.size(); ++i)
    {
        // Texture ID 0 marks an empty entry, and the slot keeps what it had.
        if (resources.textureIDs[i] == 0)
            continue;
        // The low 16 bits and the high 16 bits go to the first two fields of the binding.
        // 0x00020005 gives 5 and 2, and an entry without a word uses 0 for both.
        const uint32_t word = i < resources.textureWords.size() ? static_cast<uint32_t>(resources.textureWords[i]) : 0;
        const GfxTextureBinding binding{static_cast<int32_t>(word & 0xFFFF), static_cast<int32_t>(word >> 16), 0,
                                        TextureID(resources.textureIDs[i])};
        SetTextures(0, 1, &binding);
    }
    // Counters live in the buffers themselves here, so the counter entries are not used.
    for (size_t i = 0; i < resources.buffers.size(); ++i)
        if (resources.buffers[i] != nullptr)
            BindComputeBuffer(static_cast<BufferMetal*>(resources.buffers[i])->Desc().bufferID,
                              static_cast<int32_t>(resources.BufferBindWord(i)), 0, false);
    for (size_t i = 0; i < resources.randomWrites.size(); ++i)
    {
        const ComputeShaderResources::RandomWrite& write = resources.randomWrites[i];
        const uint32_t word = resources.RandomWriteBindWord(i);
        // One flag in the bind word tells a texture from a buffer. For textures the top bit is
        // masked off to leave the slot; for buffers the word is the slot, and a null buffer is
        // skipped.
        if ((word & ComputeShaderResources::kBindAsTexture) != 0)
        {
            const GfxTextureBinding binding{static_cast<int32_t>(word & 0x7FFFFFFFu), -1, 0,
                                            TextureID(write.textureID)};
            SetTextures(0, 1, &binding);
        }
        else if (write.buffer != nullptr)
            BindComputeBuffer(static_cast<BufferMetal*>(write.buffer)->Desc().bufferID, static_cast<int32_t>(word), 0,
                              true);
    }
}

// Starts a new compute encoder for the program. An invalid handle leaves the open pass and the
// previously active program alone.
void GfxDeviceMetal::SetActiveComputeProgram(ComputeProgramHandle program)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (!program.IsValid())
        return;
    // Metal allows one open encoder per command buffer, so both the render pass and an earlier
    // compute encoder must end before the new one is created.
    ClosePass(true);
    EndComputeEncoder();
    EnsureCommandBuffer();
    m_Encoder.computeEncoder = m_Encoder.frameCommandBuffer->computeCommandEncoder();
    // A new encoder inherits no bindings. Cached state is dropped here, and the current pipeline
    // below, so that later calls send everything again.
    InvalidateState();
    m_ActiveComputeProgram = static_cast<const ComputeProgramMetal*>(program.object);
    m_CurrentComputePipeline = nullptr;
}

// Takes only the thread-group size from the program; the pipeline is the one
// UpdateComputeResources put on the encoder. The encoder ends afterwards, so the next dispatch
// starts over with SetActiveComputeProgram.
void GfxDeviceMetal::DispatchComputeProgram(ComputeProgramHandle program, uint32_t groupsX, uint32_t groupsY,
                                            uint32_t groupsZ)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (!program.IsValid())
        return;
    const auto* metalProgram = static_cast<const ComputeProgramMetal*>(program.object);
    const uint32_t* size = metalProgram->threadGroupSize;
    MetalMessage(GetComputeEncoder(), &MTLComputeCommandEncoder::dispatchThreadgroups,
                 MTLSize{groupsX, groupsY, groupsZ}, MTLSize{size[0], size[1], size[2]});
    EndComputeEncoder();
}

void GfxDeviceMetal::DispatchComputeProgramIndirect(ComputeProgramHandle program, GfxBuffer* argumentBuffer,
                                                    uint32_t argumentOffset)
{
    VORUN_ASSERT_RENDER_THREAD();
    auto* arguments = argumentBuffer != nullptr
                          ? FindComputeBuffer(static_cast<BufferMetal*>(argumentBuffer)->Desc().bufferID)
                          : nullptr;
    if (!program.IsValid() || arguments == nullptr || !arguments->Storage().buffer)
        return;
    const uint32_t* size = static_cast<const ComputeProgramMetal*>(program.object)->threadGroupSize;
    const MTLSize threads{size[0], size[1], size[2]};
    MTLBuffer* buffer = arguments->Storage().buffer.get();
    // The counter bytes lie ahead of the buffer's data, so they are skipped before the caller's
    // offset is applied.
    const uint64_t offset = arguments->Storage().offset + arguments->CounterBytes() + argumentOffset;
    if (GetGraphicsCaps().metal.indirectArguments)
        MetalMessage(GetComputeEncoder(), &MTLComputeCommandEncoder::dispatchThreadgroupsWithIndirectBuffer, buffer,
                     offset, threads);
    else
    {
        // Without GPU indirect arguments the counts are read on the CPU while encoding. If the 12
        // bytes would run past the end of the buffer, the counts stay 0.
        uint32_t groups[3] = {};
        if (offset + sizeof(groups) <= buffer->length())
            std::memcpy(groups, static_cast<const uint8_t*>(buffer->contents()) + offset, sizeof(groups));
        MetalMessage(GetComputeEncoder(), &MTLComputeCommandEncoder::dispatchThreadgroups,
                     MTLSize{groups[0], groups[1], groups[2]}, threads);
    }
    EndComputeEncoder();
}

// Binds a buffer by its ID and records how the GPU uses it. Unknown IDs and buffers without
// storage are ignored. The compute paths here pass stage kind 0.
void GfxDeviceMetal::BindComputeBuffer(int32_t bufferHandle, int32_t index, int32_t stageKind, bool write)
{
    BufferMetal* buffer = FindComputeBuffer(bufferHandle);
    if (buffer == nullptr || !buffer->Storage().buffer)
        return;
    buffer->Storage().frameIndex = static_cast<uint32_t>(GetMetalCurrentFrame());
    BindBuffer(stageKind, m_Encoder.renderEncoder.get(), buffer->Storage().buffer.get(),
               static_cast<int32_t>(buffer->Storage().offset), index);
    // A kernel can change the counter of a buffer that is bound only for reading, so having a
    // counter is enough to mark a GPU write.
    if (write || buffer->HasCounter())
        buffer->gpuWritePending = true;
    if (write)
        buffer->lastGpuWriter = m_Encoder.frameCommandBuffer;
    if (buffer->HasCounter())
        buffer->lastCounterUser = m_Encoder.frameCommandBuffer;
}

// Each index holds either a texture or a buffer, so setting one clears the other. Nothing is bound
// here; the arrays only remember the targets for later draws.
void GfxDeviceMetal::SetRandomWriteTargetTexture(int32_t index, TextureID texture)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (index < 0 || index >= kRandomWriteTargetCount)
    {
        ErrorString("Random write target index out of bounds");
        return;
    }
    // Tracks the highest index set since the last clear. It only grows until then, so setting
    // index 5 and later index 2 leaves it at 5.
    m_RandomWriteHighest = std::max(m_RandomWriteHighest, index);
    m_RandomWriteTextures[index] = texture;
    m_RandomWriteBuffers[index] = 0;
}

void GfxDeviceMetal::SetRandomWriteTargetBuffer(int32_t index, GfxBuffer* buffer)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (index < 0 || index >= kRandomWriteTargetCount)
    {
        ErrorString("Random write target index out of bounds");
        return;
    }
    m_RandomWriteHighest = std::max(m_RandomWriteHighest, index);
    // The ID is stored rather than the pointer. A null buffer stores 0, yet the highest index has
    // already been raised, so the targets still count as active.
    m_RandomWriteBuffers[index] = buffer != nullptr ? static_cast<BufferMetal*>(buffer)->Desc().bufferID : 0;
    m_RandomWriteTextures[index] = TextureID();
}

void GfxDeviceMetal::ClearRandomWriteTargets()
{
    VORUN_ASSERT_RENDER_THREAD();
    for (int32_t i = 0; i < kRandomWriteTargetCount; ++i)
    {
        m_RandomWriteTextures[i] = TextureID();
        m_RandomWriteBuffers[i] = 0;
    }
    // -1 lies below the valid indices, so the next setter's max picks its own index, even 0.
    m_RandomWriteHighest = -1;
}

bool GfxDeviceMetal::HasActiveRandomWriteTarget() const
{
    VORUN_ASSERT_RENDER_THREAD();
    return m_RandomWriteHighest != -1;
}
