// Draw submission on the Metal device: one prologue turns the device's state into a pipeline
// state, built-in constants and encoder state; the draws follow. Buffer bindings are cached per
// render encoder so unchanged ones are not set again.
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalFrameIndices.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstring>

namespace
{
// Metal gives each shader stage 31 buffer slots, so 30 is the last valid index.
constexpr int32_t kMaxBufferIndex = 30;

// Topologies 0 and 2 both end in the default. Topology 2, quads, therefore has to arrive as
// triangle indices, because nothing here converts them.
MTLPrimitiveType MetalPrimitiveType(int32_t topology)
{
    switch (topology)
    {
    case 1: return MTLPrimitiveTypeTriangleStrip;
    case 3: return MTLPrimitiveTypeLine;
    case 4: return MTLPrimitiveTypeLineStrip;
    case 5: return MTLPrimitiveTypePoint;
    default: return MTLPrimitiveTypeTriangle;
    }
}

// Counts what the statistics report as triangles, although for lines and points it is the number
// of lines or points. Strips too short for one primitive give 0 instead of wrapping below zero in
// unsigned arithmetic: a triangle strip of 2 gives 0, one of 5 gives 3.
uint64_t PrimitiveCount(int32_t topology, uint64_t count)
{
    switch (topology)
    {
    case 0: return count / 3;
    case 1: return count > 2 ? count - 2 : 0;
    // Two triangles per four vertices, with the low bit cleared so that half a quad never counts.
    // 6 gives 3 and then 2; 4 gives 2.
    case 2: return (count / 2) & ~uint64_t(1);
    case 3: return count / 2;
    case 4: return count > 1 ? count - 1 : 0;
    default: return count;
    }
}

// The blend state DrawPrologue falls back to when none has been set. All targets get the same
// entry, so it holds for any number of attachments.
GfxBlendState OpaqueBlendState()
{
    GfxBlendState state{};
    for (GfxBlendTarget& target : state.targets)
        target = GfxBlendTarget{15, 1, 0, 1, 0, 0, 0, 0};
    return state;
}

// The Metal buffer and byte offset of a device buffer's data.
MTLBuffer* BufferStorage(GfxBuffer* buffer, int32_t& offset)
{
    auto* metalBuffer = static_cast<BufferMetal*>(buffer);
    // On failure the offset is left untouched, so callers set it to 0 first. A null device buffer
    // and one without Metal storage look the same to them.
    if (metalBuffer == nullptr || !metalBuffer->Storage().buffer)
        return nullptr;
    // The counter bytes lie in front of the data inside the storage. Leaving them out would make a
    // draw read the counter as its first vertex or index.
    offset = static_cast<int32_t>(metalBuffer->Storage().offset + metalBuffer->CounterBytes());
    return metalBuffer->Storage().buffer.get();
}

// The result is the raw Metal index type, 0 for 16-bit and 1 for 32-bit indices. Any stride other
// than 4 counts as 16-bit.
uint32_t IndexTypeOf(uint32_t indexStride) { return indexStride == 4 ? 1u : 0u; }

// What DrawBuffers hands the stereo dispatcher for each eye's draw.
struct MetalBufferDraw
{
    // Everything here is borrowed. DrawBuffers keeps the struct on its stack and passes its
    // address as user data, so it must not be used after that call returns.
    GfxBuffer* indexBuffer;
    uint32_t indexStride;
    const GfxVertexStream* streams;
    int32_t streamCount;
    const GfxDrawRange* ranges;
    int32_t rangeCount;
    VertexDeclaration* declaration;
};

// The statistics of one draw range of `count` indices or vertices; the first range of a call is
// its batch.
void CountRangeDraw(GfxFrameDrawStats& stats, const GfxDrawRange& range, uint64_t instances, uint64_t count,
                    bool firstRange)
{
    // Instances already include the doubling of instanced stereo, so one draw of 3 instances for
    // both eyes adds the triangles of 6. Vertices come from the range's own vertex count even for
    // an indexed draw, while triangles come from the count passed in.
    stats.drawCalls += 1;
    stats.triangles += instances * PrimitiveCount(range.topology, count);
    stats.vertices += instances * range.vertexCount;
    if (firstRange)
        stats.batchedDrawCalls += 1;
}
} // namespace

// Forgets what the render encoder is believed to hold. A new encoder starts with no buffers and no
// pipeline state, so keeping the old entries would make BindBuffer and DrawPrologue skip calls
// that the new encoder needs.
void GfxDeviceMetal::InvalidateBoundBuffers()
{
    for (auto& stage : m_BoundBuffers)
        for (BoundBuffer& slot : stage)
            slot = BoundBuffer();
    m_CurrentPipeline = nullptr;
}

// Stage kind 0 goes straight to the compute encoder and ignores the encoder passed in; 1 is the
// vertex and 2 the fragment stage, and both go through the cache. Other kinds are ignored. Render
// bindings have to come through here, or the cache stops matching the encoder and a later bind may
// be skipped wrongly.
void GfxDeviceMetal::BindBuffer(int32_t stageKind, MTLRenderCommandEncoder* encoder, MTLBuffer* buffer, int32_t offset,
                                int32_t index)
{
    // This check comes before any use of the index, because the index also addresses the cache
    // table below.
    if (index < 0 || index > kMaxBufferIndex)
    {
        ErrorString(FormatString("Metal: buffer index %d is outside 0..%d", index, kMaxBufferIndex).c_str());
        return;
    }
    if (stageKind == 0)
    {
        MetalMessage(GetComputeEncoder(), &MTLComputeCommandEncoder::setBuffer, buffer, static_cast<uint64_t>(offset),
                     static_cast<uint64_t>(index));
        return;
    }
    if (stageKind != 1 && stageKind != 2)
        return;
    BoundBuffer& slot = m_BoundBuffers[stageKind][index];
    // A null buffer never counts as unchanged. An empty cache slot may look just like a null
    // binding, so unbinding is always sent to the encoder.
    if (slot.buffer == buffer && buffer != nullptr)
    {
        if (slot.offset == offset)
            return;
        // With the same buffer only the offset has to move, which is cheaper than a full bind. The
        // offset setters are valid only for a slot that already has a buffer, which the match
        // above establishes. Without the capability, control falls through to the full bind.
        if (GetGraphicsCaps().metal.hasSetVertexBufferOffset)
        {
            if (stageKind == 1)
                MetalMessage(encoder, &MTLRenderCommandEncoder::setVertexBufferOffset, static_cast<uint64_t>(offset),
                             static_cast<uint64_t>(index));
            else
                MetalMessage(encoder, &MTLRenderCommandEncoder::setFragmentBufferOffset, static_cast<uint64_t>(offset),
                             static_cast<uint64_t>(index));
            slot.offset = offset;
            return;
        }
    }
    if (stageKind == 1)
        MetalMessage(encoder, &MTLRenderCommandEncoder::setVertexBuffer, buffer, static_cast<uint64_t>(offset),
                     static_cast<uint64_t>(index));
    else
        MetalMessage(encoder, &MTLRenderCommandEncoder::setFragmentBuffer, buffer, static_cast<uint64_t>(offset),
                     static_cast<uint64_t>(index));
    slot.buffer = buffer;
    slot.offset = offset;
}

// Vertex streams share Metal's buffer table with the vertex program's own buffers, so they start
// behind them. With 1 constant buffer and no buffer parameters, stream 0 is at index 1. The
// pipeline key and BindVertexStreams both take the base from here and must agree, or the shader
// fetches from the wrong slot.
uint16_t GfxDeviceMetal::VertexBufferBase() const
{
    const GpuProgramParameters* parameters = m_Parameters[kShaderVertex];
    if (parameters == nullptr)
        return 0;
    return static_cast<uint16_t>(parameters->GetBufferParams().size() + parameters->GetConstantBuffers().size());
}

// Copies one matrix into the constant buffer of each stage that uses it. The stage mask guards the
// entry and parameter of a stage, so a parameter pointer is followed only when its bit is set.
// With mask 0 the call does nothing.
void GfxDeviceMetal::WriteBuiltinMatrix(int32_t builtin, const Matrix4x4f& matrix)
{
    const BuiltinMatrixSlot& slot = m_BuiltinSlots[builtin];
    for (int32_t s = 0; s < 5; ++s)
        if ((slot.stageMask & (1u << s)) != 0)
            m_ConstantBuffers->WriteConstantBuffer(slot.entries[s], static_cast<uint32_t>(slot.params[s]->index),
                                                   &matrix, sizeof(matrix));
}

// Brings constants and bindings up to date for one draw. The writes come first and the groups are
// bound last, so that the bind covers whatever was written here, including anything the stereo
// step adds.
void GfxDeviceMetal::BeforeDrawCall()
{
    VORUN_ASSERT_RENDER_THREAD();
    GetWorldViewMatrix();
    EnsurePassOpen();
    WriteBuiltinMatrix(kBuiltinMatrixObjectToWorld, m_WorldMatrix);
    // The general inverse is costly and is computed for each draw, so it is skipped when no stage
    // of the current programs reads it.
    if (m_BuiltinSlots[kBuiltinMatrixWorldToObject].stageMask != 0)
    {
        Matrix4x4f inverse;
        InvertMatrix4x4General(m_WorldMatrix, inverse);
        WriteBuiltinMatrix(kBuiltinMatrixWorldToObject, inverse);
    }
    // Bit 1 stands for a changed view and bit 2 for a changed projection. Either one changes their
    // product, so view-projection is written whenever any bit is set. Clearing the bits lets later
    // draws with the same camera skip this block.
    if (m_MatrixChangedBits != 0)
    {
        const Matrix4x4f* matrices = m_BuiltinParams.matrices;
        if ((m_MatrixChangedBits & 1) != 0)
        {
            WriteBuiltinMatrix(kBuiltinMatrixView, matrices[kShaderMatView]);
            WriteBuiltinMatrix(kBuiltinMatrixInvView, matrices[kShaderMatInvView]);
        }
        if ((m_MatrixChangedBits & 2) != 0)
            WriteBuiltinMatrix(kBuiltinMatrixProjection, matrices[kShaderMatProj]);
        WriteBuiltinMatrix(kBuiltinMatrixViewProjection, matrices[kShaderMatViewProj]);
        m_MatrixChangedBits = 0;
    }
    BeforeStereoDraw();
    // The bound is inclusive, so a highest index of -1 means there are no random-write targets and
    // the loop does not run. A texture in a slot takes precedence over a buffer in the same slot.
    for (int32_t index = 0; index <= m_RandomWriteHighest; ++index)
    {
        if (m_RandomWriteTextures[index].m_ID != 0)
        {
            const GfxTextureBinding binding{index, -1, 0, m_RandomWriteTextures[index]};
            SetTextures(kShaderFragment, 1, &binding);
        }
        else if (m_RandomWriteBuffers[index] != 0)
            BindComputeBuffer(m_RandomWriteBuffers[index], index, kShaderFragment, true);
    }
    m_ConstantBuffers->BindWrittenGroups(m_Encoder.renderEncoder.get());
}

// Draws for the active eye first and then for the other one, if the mask enables them. The device
// is left on the eye drawn last, so the next draw starts there and saves a switch. With mask 3 and
// eye 1 active the order is eye 1, then eye 0.
template <typename Draw> void GfxDeviceMetal::DrawEachEnabledEye(const Draw& draw)
{
    const int32_t mask = GetStereoEyeMask();
    if ((mask & (1 << StereoEyeSlot(GetActiveStereoEye()))) != 0)
        draw();
    // Bit 0 enables eye 0 and bit 1 enables eye 1. With mask 2 while eye 0 is active, the first
    // test fails and this one passes, so there is one switch and one draw.
    if ((mask & (1 << (1 - StereoEyeSlot(GetActiveStereoEye())))) != 0)
    {
        ToggleStereoEye();
        draw();
    }
}

// A count of zero or less still draws one instance. Instanced stereo, mode 2, needs one copy per
// eye: 2 instances become 4, and a count of 0 becomes 2.
uint64_t GfxDeviceMetal::ProceduralInstances(int32_t instanceCount) const
{
    const uint64_t instances = static_cast<uint64_t>(std::max(instanceCount, 1));
    return GetSinglePassStereo() == 2 ? instances * 2 : instances;
}

// Only mode 1, side by side, repeats the draw. Instanced stereo issues it once, since
// ProceduralInstances has already doubled the count for direct draws.
template <typename Draw> void GfxDeviceMetal::DrawProceduralEyes(const Draw& draw)
{
    if (GetSinglePassStereo() == 1)
        DrawEachEnabledEye(draw);
    else
        draw();
}

// Returns false when the draw must be skipped, either because a program is missing, a stride is
// too large or no pipeline state could be made. Callers must then issue nothing, since the encoder
// may still hold the previous draw's state. On success m_DrawTessellated tells the caller which
// kind of draw the pipeline expects.
bool GfxDeviceMetal::DrawPrologue(VertexDeclaration* declaration, const GfxVertexStream* streams, int32_t streamCount)
{
    const GpuProgramMetal* vertex = m_Programs[kShaderVertex];
    const GpuProgramMetal* fragment = m_Programs[kShaderFragment];
    if (vertex == nullptr || fragment == nullptr)
        return false;
    EnsurePassOpen();
    if (m_BlendState == nullptr)
        SetBlendState(CreateBlendState(OpaqueBlendState()));

    // Begins with all fields zero, so whatever is not set below, such as the tessellated flag
    // without the capability, has the same value in each key. A stray difference would compile the
    // same pipeline twice.
    metal::PipeKey key = metal::PipeKey::Zeroed();
    key.vertexProgram = vertex;
    key.fragmentProgram = fragment;
    key.vertexDeclaration = static_cast<const VertexDeclarationMetal*>(declaration);
    key.blendState = m_BlendState;
    // Packs both remaps into one word, with the output remap in the upper 32 bits and the input
    // remap in the lower 32.
    key.fragmentRemapKey = (static_cast<uint64_t>(m_OutputRemap) << 32) | m_InputRemap;
    key.attachmentFormatIndex = m_AttachmentFormatId;
    key.vertexBufferBase = VertexBufferBase();
    for (int32_t s = 0; s < 4; ++s)
    {
        if (s >= streamCount || streams == nullptr)
        {
            // 255 marks a stream that is absent. A real stride must therefore stay at 254 or
            // below, which the next check enforces before the value is narrowed to a byte. Stride
            // 0 stays distinct from an absent stream.
            key.streamStrides[s] = 255;
            continue;
        }
        if (streams[s].stride >= 255)
        {
            ErrorString(FormatString("Metal: vertex stream stride %u is above 254 bytes", streams[s].stride).c_str());
            return false;
        }
        key.streamStrides[s] = static_cast<uint8_t>(streams[s].stride);
    }
    auto* vertexProgram = const_cast<GpuProgramMetal*>(vertex);
    if (GetGraphicsCaps().metal.tessellation)
    {
        // Whether the program draws patches is a property of the compiled function, so it is
        // looked up without any remap. A function that failed to load counts as not tessellated.
        MTLFunction* function = vertexProgram->GetFunction(kMetalNoRemapKey);
        key.tessellated = function != nullptr && function->patchType() != MTLPatchTypeNone ? 1 : 0;
    }
    m_DrawTessellated = key.tessellated != 0;
    // The pipeline is fetched before any constants are written, so a draw that cannot get one
    // leaves here without that work.
    MTLRenderPipelineState* state = vertexProgram->GetPipelineState(key);
    if (state == nullptr)
        return false;
    BeforeDrawCall();
    // This comparison has to follow BeforeDrawCall, which may open a pass. If a new encoder drops
    // the cached pipeline there, the state is set again here; comparing earlier could leave the
    // new encoder without one.
    if (state != m_CurrentPipeline)
    {
        m_CurrentPipeline = state;
        m_Encoder.renderEncoder->setRenderPipelineState(state);
    }
    ApplyDepthStencilAndRasterState();
    return true;
}

// Gives the shaders the first instance and the instance count as the first two words of a 16-byte
// constant block. The count is the caller's, before any stereo doubling, and 0 is written as 1 to
// match what is drawn.
void GfxDeviceMetal::SetPerDrawConstants(uint32_t firstInstance, uint32_t instanceCount)
{
    const int32_t entry = m_ConstantBuffers->GetPerDrawEntry();
    if (entry >= 0)
    {
        const uint32_t words[4] = {firstInstance, std::max(instanceCount, 1u), 0, 0};
        m_ConstantBuffers->WriteConstantBuffer(entry, 0, words, sizeof(words));
    }
    // Bound even when no entry was written. Each range has its own values, so this has to run
    // before each range's draw.
    m_ConstantBuffers->BindPerDrawGroup(m_Encoder.renderEncoder.get());
}

// Applies the base vertex by moving each stream's byte offset instead of passing it to the draw
// call. Base vertex 4 with a stride of 16 starts 64 bytes further on. The draws themselves
// therefore pass no base vertex.
void GfxDeviceMetal::BindVertexStreams(const GfxVertexStream* streams, int32_t streamCount, int32_t baseVertex)
{
    const int32_t base = VertexBufferBase();
    for (int32_t j = 0; j < streamCount; ++j)
    {
        int32_t offset = 0;
        MTLBuffer* buffer = BufferStorage(streams[j].buffer, offset);
        // A stream without storage is skipped, but its index stays reserved: stream j is always at
        // base + j, as the pipeline's vertex layout expects.
        if (buffer == nullptr)
            continue;
        // Records that the current frame uses this storage.
        static_cast<BufferMetal*>(streams[j].buffer)->Storage().frameIndex =
            static_cast<uint32_t>(GetMetalCurrentFrame());
        BindBuffer(kShaderVertex, m_Encoder.renderEncoder.get(), buffer,
                   offset + baseVertex * static_cast<int32_t>(streams[j].stride), base + j);
    }
}

// Draws all ranges with one prologue per dispatched draw. The stereo dispatcher decides how often
// and for which eye DrawBuffersStereoInstanced runs, and AfterDrawCall follows once at the end,
// whatever number of eyes was drawn.
void GfxDeviceMetal::DrawBuffers(GfxBuffer* indexBuffer, uint32_t indexStride, const GfxVertexStream* streams,
                                 int32_t streamCount, const GfxDrawRange* ranges, int32_t rangeCount,
                                 VertexDeclaration* declaration)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (rangeCount <= 0)
        return;
    MetalBufferDraw draw{indexBuffer, indexStride, streams, streamCount, ranges, rangeCount, declaration};
    StereoDrawArguments arguments;
    arguments.userData = &draw;
    StereoDraw(arguments);
    AfterDrawCall();
}

// Runs the prologue and then issues one Metal draw per range. It relies on the user data being the
// MetalBufferDraw that DrawBuffers filled in.
void GfxDeviceMetal::DrawBuffersStereoInstanced(const StereoDrawArguments& arguments, bool instanced)
{
    const auto* draw = static_cast<const MetalBufferDraw*>(arguments.userData);
    if (draw == nullptr || !DrawPrologue(draw->declaration, draw->streams, draw->streamCount))
        return;
    // The prologue has just applied this draw's eye mask: in instanced stereo it decides.
    if (GetSinglePassStereo() == 2)
        instanced = GetStereoState().multiEyeDraw != 0;
    // The shift doubles the instances when one draw serves both eyes: 3 << 1 is 6. It is a member
    // because DrawBuffersTessellated reads it too, and both ways out of this function set it back
    // to 0 so that it cannot leak into a later draw.
    m_StereoInstancingShift = instanced ? 1 : 0;
    if (m_DrawTessellated)
    {
        DrawBuffersTessellated(draw->indexBuffer, draw->indexStride, draw->streams, draw->streamCount, draw->ranges,
                               draw->rangeCount, draw->declaration);
        m_StereoInstancingShift = 0;
        return;
    }
    const GfxVertexStream* streams = draw->streams;
    const GfxDrawRange* ranges = draw->ranges;
    // Read only after the prologue, which may have opened the pass and with it the encoder.
    MTLRenderCommandEncoder* encoder = m_Encoder.renderEncoder.get();
    int32_t indexOffset = 0;
    // An index buffer without storage ends up as null here, and the ranges are then drawn from
    // their vertex counts without indices.
    MTLBuffer* indices = draw->indexBuffer != nullptr ? BufferStorage(draw->indexBuffer, indexOffset) : nullptr;
    const uint32_t indexType = IndexTypeOf(draw->indexStride);
    GfxFrameDrawStats& stats = m_Stats.draw;
    for (int32_t r = 0; r < draw->rangeCount; ++r)
    {
        const GfxDrawRange& range = ranges[r];
        SetPerDrawConstants(range.firstInstance, range.instanceCount);
        // Streams need to move only when the base vertex changes between neighbouring ranges. The
        // first range always binds, as the streams may differ from those of the last call;
        // BindBuffer drops what is unchanged.
        if (r == 0 || range.baseVertex != ranges[r - 1].baseVertex)
            BindVertexStreams(streams, draw->streamCount, range.baseVertex);
        const uint64_t instances = uint64_t(std::max(range.instanceCount, 1u)) << m_StereoInstancingShift;
        const MTLPrimitiveType type = MetalPrimitiveType(range.topology);
        uint64_t count;
        if (indices != nullptr)
        {
            count = range.indexCount;
            // The range's first index is already in bytes, so it is added to the storage offset
            // without being scaled by the index stride.
            encoder->drawIndexedPrimitives(type, range.indexCount, indexType, indices,
                                           static_cast<uint64_t>(indexOffset) + range.firstIndexByte, instances);
        }
        else
        {
            count = range.vertexCount;
            encoder->drawPrimitives(type, range.firstVertex, range.vertexCount, instances);
        }
        CountRangeDraw(stats, range, instances, count, r == 0);
    }
    m_StereoInstancingShift = 0;
}

// Draws each range as patches. If the program has a kernel, that runs first on a compute encoder
// and writes control points, patch data and factors to scratch memory, which the patch draw then
// reads. Without a kernel the draw uses constant factors.
void GfxDeviceMetal::DrawBuffersTessellated(GfxBuffer* indexBuffer, uint32_t indexStride,
                                            const GfxVertexStream* streams, int32_t streamCount,
                                            const GfxDrawRange* ranges, int32_t rangeCount,
                                            VertexDeclaration* declaration)
{
    auto* vertex = const_cast<GpuProgramMetal*>(m_Programs[kShaderVertex]);
    MTLFunction* function = vertex->GetFunction(kMetalNoRemapKey);
    const uint64_t controlPoints = function != nullptr ? function->patchControlPointCount() : 0;
    // Also covers a function that could not be loaded, and keeps the division by the control point
    // count below from dividing by zero.
    if (controlPoints == 0)
        return;
    const GpuProgramMetalHeader& header = vertex->GetHeader();
    MTLFunction* kernel = vertex->GetTessellationKernel();
    const uint64_t patchesPerGroup = std::max(header.patchesPerThreadGroup, 1u);
    const uint32_t vertexBase = VertexBufferBase();
    // Blobs from version 2 on name the kernel's first output index themselves. For older ones the
    // outputs start at the vertex buffer base.
    const uint32_t tessellationBase = header.version >= 2 ? header.tessellationBufferBase : vertexBase;
    // This pointer is used again after the kernel has been dispatched, so obtaining the compute
    // encoder must not end the render encoder.
    MTLRenderCommandEncoder* encoder = m_Encoder.renderEncoder.get();
    int32_t indexOffset = 0;
    MTLBuffer* indices = indexBuffer != nullptr ? BufferStorage(indexBuffer, indexOffset) : nullptr;
    GfxFrameDrawStats& stats = m_Stats.draw;
    for (int32_t r = 0; r < rangeCount; ++r)
    {
        const GfxDrawRange& range = ranges[r];
        SetPerDrawConstants(range.firstInstance, range.instanceCount);
        const uint64_t count = indices != nullptr ? range.indexCount : range.vertexCount;
        // Indices that do not fill a patch are dropped: 7 indices with 3 control points give 2
        // patches. A range with no complete patch is skipped before anything is allocated.
        const uint64_t patches = count / controlPoints;
        const uint64_t instances = uint64_t(std::max(range.instanceCount, 1u)) << m_StereoInstancingShift;
        if (patches == 0)
            continue;

        // The outputs and factors, 64-byte aligned from the tessellation scratch buffer.
        MetalScratchBuffer& scratch = GetTessellationScratchBuffer();
        MetalScratchAllocation controlPointOutput;
        MetalScratchAllocation patchOutput;
        MetalScratchAllocation factors;
        // Each instance gets its own outputs. For 2 patches, 2 instances, 3 control points and a
        // stride of 16 that is 192 bytes. A stride of 0 means the program has no such output, and
        // the empty allocation tells the later steps to leave it out.
        if (vertex->GetControlPointStride() != 0)
            scratch.Allocate(
                static_cast<uint32_t>(patches * instances * controlPoints * vertex->GetControlPointStride()),
                &controlPointOutput, 64);
        if (vertex->GetPatchStride() != 0)
            scratch.Allocate(static_cast<uint32_t>(patches * instances * vertex->GetPatchStride()), &patchOutput, 64);
        if (kernel != nullptr)
            scratch.Allocate(static_cast<uint32_t>(patches * instances * 8), &factors, 64);
        else if (auto* constant = static_cast<uint16_t*>(GetSharedScratchBuffer().Allocate(64, &factors, 64)))
        {
            std::memset(constant, 0, 64);
            // A quad patch has four edge and two inside factors, a triangle patch three edge and
            // one inside. The rest of the 64 bytes stays zero.
            const int32_t used = function->patchType() == MTLPatchTypeQuad ? 6 : 4;
            std::fill(constant, constant + used, uint16_t(1));
        }
        // When no memory could be had for the factors, only this range is skipped and the next one
        // is still tried.
        if (!factors.buffer)
            continue;

        if (kernel != nullptr)
        {
            // The kernel reads the vertex streams as stage input, after its outputs, the factors,
            // the patch counts and the index buffer.
            uint32_t index = tessellationBase;
            const uint32_t outputs = (controlPointOutput.buffer ? 1u : 0u) + (patchOutput.buffer ? 1u : 0u);
            ComputePipelineKey key;
            key.function = kernel;
            key.declaration = static_cast<const VertexDeclarationMetal*>(declaration);
            key.indexType = indices != nullptr ? (indexStride == 4 ? 4u : 2u) : 0u;
            // The first stream's index has to equal the final value of the running index below:
            // base, outputs, factors, patch counts and, if present, the index buffer. With base 4,
            // two outputs and indices that is 4 + 2 + 2 + 1 = 9. A buffer added to one place must
            // be added to the other.
            key.bufferBase = static_cast<uint16_t>(index + outputs + 2 + (indices != nullptr ? 1 : 0));
            for (int32_t s = 0; s < std::min(streamCount, 4); ++s)
                key.strides[s] = static_cast<uint8_t>(std::min(streams[s].stride, 254u));
            MTLComputePipelineState* pipeline = GetComputePipelineState(key);
            MTLComputeCommandEncoder* compute = pipeline != nullptr ? GetComputeEncoder() : nullptr;
            if (compute == nullptr)
                continue;
            compute->setComputePipelineState(pipeline);
            m_ConstantBuffers->BindStageToCompute(compute, kShaderVertex);
            // The running index advances only for outputs that exist, so the later buffers close
            // up behind them.
            for (const MetalScratchAllocation* output : {&controlPointOutput, &patchOutput})
                if (output->buffer)
                    compute->setBuffer(output->buffer.get(), output->offset, index++);
            compute->setBuffer(factors.buffer.get(), factors.offset, index++);
            const uint32_t patchCounts[2] = {static_cast<uint32_t>(patches), static_cast<uint32_t>(controlPoints)};
            compute->setBytes(patchCounts, sizeof(patchCounts), index++);
            if (indices != nullptr)
                compute->setBuffer(indices, static_cast<uint64_t>(indexOffset) + range.firstIndexByte, index++);
            for (int32_t j = 0; j < streamCount; ++j)
            {
                int32_t offset = 0;
                if (MTLBuffer* buffer = BufferStorage(streams[j].buffer, offset))
                    compute->setBuffer(buffer, static_cast<uint64_t>(offset + range.baseVertex * streams[j].stride),
                                       index + static_cast<uint32_t>(j));
            }
            m_TextureBinding.BindAllForComputeEncoder(compute, kMetalStageVertex);
            // The grid is one control point per column and one instance per row. Starting the rows
            // at the first instance makes per-instance data begin at the right element.
            compute->setStageInRegion(MTLRegion{{0, range.firstInstance, 0}, {patches * controlPoints, instances, 1}});
            // The group count is rounded up so that a last, partly filled group still runs. With
            // 10 patches per group, 2 patches give (2 + 9) / 10 = 1 group per instance, 30 threads
            // wide for 3 control points.
            compute->dispatchThreadgroups(MTLSize{(patches + patchesPerGroup - 1) / patchesPerGroup, instances, 1},
                                          MTLSize{patchesPerGroup * controlPoints, 1, 1});
            EndComputeEncoder();
        }

        // The kernel's outputs take the slots that vertex streams use in an ordinary draw. Going
        // through BindBuffer keeps the cache accurate, so a following ordinary draw binds its
        // streams again. Patch data stays at base + 1 even when there is no control point output.
        if (controlPointOutput.buffer)
            BindBuffer(kShaderVertex, encoder, controlPointOutput.buffer.get(),
                       static_cast<int32_t>(controlPointOutput.offset), static_cast<int32_t>(vertexBase));
        if (patchOutput.buffer)
            BindBuffer(kShaderVertex, encoder, patchOutput.buffer.get(), static_cast<int32_t>(patchOutput.offset),
                       static_cast<int32_t>(vertexBase + 1));
        const uint64_t step = vertex->GetTessellationStepFunction();
        // Step functions 2 and 3 advance the factors per instance and need a stride between
        // instances; for the others it is 0.
        encoder->setTessellationFactorBuffer(factors.buffer.get(), factors.offset,
                                             step == 2 || step == 3 ? factors.size : 0);
        encoder->setTessellationFactorScale(1.0f);
        // The kernel has already expanded the instances, so they are drawn as more patches of a
        // single instance: 2 patches in 2 instances become 4 patches.
        encoder->drawPatches(controlPoints, 0, patches * instances, nullptr, 0, 1, 0);
        CountRangeDraw(stats, range, instances, count, r == 0);
    }
}

// Draws once per eye with the counts taken from the argument buffer. As the CPU does not know the
// counts in general, nothing is added to the frame statistics.
void GfxDeviceMetal::DrawBuffersIndirect(GfxBuffer* indexBuffer, const GfxVertexStream* streams, int32_t streamCount,
                                         int32_t topology, VertexDeclaration* declaration, GfxBuffer* argumentBuffer,
                                         uint32_t argumentOffset)
{
    VORUN_ASSERT_RENDER_THREAD();
    auto* arguments = argumentBuffer != nullptr
                          ? FindComputeBuffer(static_cast<BufferMetal*>(argumentBuffer)->Desc().bufferID)
                          : nullptr;
    // The arguments are checked before the prologue runs, so a buffer the device does not know
    // skips the draw without touching the encoder.
    if (arguments == nullptr || !arguments->Storage().buffer || !DrawPrologue(declaration, streams, streamCount))
        return;
    BindVertexStreams(streams, streamCount, 0);
    // Writes first instance 0 and an instance count of 1, since a count of 0 is raised to 1.
    // Shaders do not see the real count here.
    SetPerDrawConstants(0, 0);
    MTLRenderCommandEncoder* encoder = m_Encoder.renderEncoder.get();
    const uint64_t offset = arguments->Storage().offset + arguments->CounterBytes() + argumentOffset;
    int32_t indexOffset = 0;
    MTLBuffer* indices = indexBuffer != nullptr ? BufferStorage(indexBuffer, indexOffset) : nullptr;
    const uint32_t indexType =
        indexBuffer != nullptr ? IndexTypeOf(static_cast<BufferMetal*>(indexBuffer)->Desc().stride) : 0;
    const MTLPrimitiveType type = MetalPrimitiveType(topology);
    const auto drawOnce = [&]
    {
        if (GetGraphicsCaps().metal.indirectArguments)
        {
            if (indices != nullptr)
                encoder->drawIndexedPrimitivesIndirect(type, indexType, indices, static_cast<uint64_t>(indexOffset),
                                                       arguments->Storage().buffer.get(), offset);
            else
                encoder->drawPrimitivesIndirect(type, arguments->Storage().buffer.get(), offset);
            return;
        }
        // The arguments are read on the CPU: index or vertex count, instance count, first vertex.
        uint32_t words[3] = {};
        // Arguments that would reach past the end of the buffer are not read. The words then stay
        // zero and the draw has nothing to show.
        if (offset + sizeof(words) <= arguments->Storage().buffer->length())
            std::memcpy(words, static_cast<const uint8_t*>(arguments->Storage().buffer->contents()) + offset,
                        sizeof(words));
        if (indices != nullptr)
            encoder->drawIndexedPrimitives(type, words[0], indexType, indices, static_cast<uint64_t>(indexOffset),
                                           words[1]);
        else
            encoder->drawPrimitives(type, words[2], words[0], words[1]);
    };
    // The instance count is on the GPU: side-by-side and instanced stereo both draw each eye.
    const int32_t mode = GetSinglePassStereo();
    if (mode == 1 || mode == 2)
        DrawEachEnabledEye(drawOnce);
    else
        drawOnce();
    AfterDrawCall();
}

// Draws without vertex input: no declaration and no streams, so all four strides in the pipeline
// key are marked absent and the shader has to work from the vertex and instance ids. One prologue
// serves both eyes.
void GfxDeviceMetal::DrawNullGeometry(int32_t topology, int32_t vertexCount, int32_t instanceCount)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (!DrawPrologue(nullptr, nullptr, 0))
        return;
    const uint64_t instances = ProceduralInstances(instanceCount);
    DrawProceduralEyes(
        [&]
        {
            // The encoder is taken from the device inside the lambda, so the second eye uses the
            // one that is current after the switch.
            m_Encoder.renderEncoder->drawPrimitives(MetalPrimitiveType(topology), 0, static_cast<uint64_t>(vertexCount),
                                                    instances);
            m_Stats.draw.drawCalls += 1;
            m_Stats.draw.batchedDrawCalls += 1;
            m_Stats.draw.triangles += instances * PrimitiveCount(topology, static_cast<uint64_t>(vertexCount));
            m_Stats.draw.vertices += instances * static_cast<uint64_t>(vertexCount);
        });
    AfterDrawCall();
}

// The index buffer is resolved before the prologue, and a null buffer or one without storage skips
// the draw.
void GfxDeviceMetal::DrawIndexedNullGeometry(int32_t topology, GfxBuffer* indexBuffer, int32_t indexCount,
                                             int32_t instanceCount, int32_t baseVertex)
{
    VORUN_ASSERT_RENDER_THREAD();
    int32_t indexOffset = 0;
    MTLBuffer* indices = BufferStorage(indexBuffer, indexOffset);
    if (indices == nullptr || !DrawPrologue(nullptr, nullptr, 0))
        return;
    // Used to scale the first index to bytes and to choose the index type, so both follow the same
    // 16-bit or 32-bit decision. A first index of 10 with 16-bit indices starts 20 bytes in; a
    // negative one starts at 0.
    const uint32_t stride = static_cast<BufferMetal*>(indexBuffer)->Desc().stride == 4 ? 4 : 2;
    const uint64_t instances = ProceduralInstances(instanceCount);
    DrawProceduralEyes(
        [&]
        {
            // The first index is the base-vertex word, as the caller passes it.
            m_Encoder.renderEncoder->drawIndexedPrimitives(
                MetalPrimitiveType(topology), static_cast<uint64_t>(indexCount), IndexTypeOf(stride), indices,
                static_cast<uint64_t>(indexOffset) + static_cast<uint64_t>(std::max(baseVertex, 0)) * stride,
                instances);
            m_Stats.draw.drawCalls += 1;
            m_Stats.draw.batchedDrawCalls += 1;
            m_Stats.draw.triangles += instances * PrimitiveCount(topology, static_cast<uint64_t>(indexCount));
        });
    AfterDrawCall();
}

// The argument address is the storage offset plus the counter bytes plus the caller's offset, so
// callers count from the start of the data.
void GfxDeviceMetal::DrawNullGeometryIndirect(int32_t topology, GfxBuffer* argumentBuffer, uint32_t argumentOffset)
{
    VORUN_ASSERT_RENDER_THREAD();
    auto* arguments = argumentBuffer != nullptr
                          ? FindComputeBuffer(static_cast<BufferMetal*>(argumentBuffer)->Desc().bufferID)
                          : nullptr;
    if (arguments == nullptr || !arguments->Storage().buffer || !DrawPrologue(nullptr, nullptr, 0))
        return;
    DrawProceduralEyes(
        [&]
        {
            m_Encoder.renderEncoder->drawPrimitivesIndirect(
                MetalPrimitiveType(topology), arguments->Storage().buffer.get(),
                arguments->Storage().offset + arguments->CounterBytes() + argumentOffset);
        });
    AfterDrawCall();
}

void GfxDeviceMetal::DrawIndexedNullGeometryIndirect(int32_t topology, GfxBuffer* indexBuffer,
                                                     GfxBuffer* argumentBuffer, uint32_t argumentOffset)
{
    VORUN_ASSERT_RENDER_THREAD();
    auto* arguments = argumentBuffer != nullptr
                          ? FindComputeBuffer(static_cast<BufferMetal*>(argumentBuffer)->Desc().bufferID)
                          : nullptr;
    int32_t indexOffset = 0;
    MTLBuffer* indices = BufferStorage(indexBuffer, indexOffset);
    // All buffers are checked ahead of the prologue. The order matters because a successful
    // prologue has already changed encoder state for a draw that must then follow.
    if (arguments == nullptr || !arguments->Storage().buffer || indices == nullptr ||
        !DrawPrologue(nullptr, nullptr, 0))
        return;
    DrawProceduralEyes(
        [&]
        {
            m_Encoder.renderEncoder->drawIndexedPrimitivesIndirect(
                MetalPrimitiveType(topology), IndexTypeOf(static_cast<BufferMetal*>(indexBuffer)->Desc().stride),
                indices, 0, arguments->Storage().buffer.get(),
                arguments->Storage().offset + arguments->CounterBytes() + argumentOffset);
        });
    AfterDrawCall();
}
