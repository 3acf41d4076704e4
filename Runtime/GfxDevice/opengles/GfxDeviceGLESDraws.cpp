// The draw slots of the OpenGL ES device: the preparation before every draw, the per-range draw
// loop with its base-vertex fallback and statistics, indirect and procedural draws, blend
// barriers and stereo targets.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/VertexAttributesGLES.h"
#include "Runtime/GfxDevice/opengles/VertexDeclarationGLES.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogMessageOnce.h"

#include <algorithm>
#include <cstring>

namespace
{
// Passed with the topology mismatch in CheckGeometryTopology, so that message is logged as an
// error.
constexpr int32_t kLogOnceError = 1;
// The values GL defines for GL_BACK_LEFT and GL_BACK_RIGHT, the two colour buffers of a stereo
// window surface. SetStereoTarget hands one of them to GL.
constexpr GLenum kBackLeft = 0x0402;
constexpr GLenum kBackRight = 0x0403;
constexpr const char* kTopologyMismatch =
    "The given primitive topology does not match with the topology expected by the geometry shader";

// Accepts null, so callers can pass the index buffer of an unindexed draw unchecked. A buffer that
// has no data storage is skipped as well.
void RecordBufferUse(GfxBuffer* buffer)
{
    BufferGLES* gles = static_cast<BufferGLES*>(buffer);
    if (gles != nullptr && gles->data != nullptr)
        gles->data->RecordUse();
}
} // namespace

// Takes the index count of an indexed draw or the vertex count of any other. Integer division
// drops an incomplete primitive at the end: 7 line vertices give 3 lines. Quads count as two
// triangles each, so 10 vertices are 2 whole quads and give 4. The strip cases test the count
// first because the unsigned subtraction would otherwise wrap to a huge number. Every other
// topology counts one primitive per element, as points do.
uint64_t CountPrimitivesGLES(int32_t topology, uint64_t count)
{
    switch (topology)
    {
    case kPrimitiveTriangles: return count / 3;
    case kPrimitiveTriangleStrip: return count >= 2 ? count - 2 : 0;
    case kPrimitiveQuads: return (count / 4) * 2;
    case kPrimitiveLines: return count / 2;
    case kPrimitiveLineStrip: return count >= 1 ? count - 1 : 0;
    default: return count;
    }
}

VertexDeclaration* GfxDeviceGLES::GetVertexDeclaration(const VertexChannelLayout& layout)
{
    VORUN_ASSERT_RENDER_THREAD();
    return m_VertexDeclarations.GetVertexDeclaration(layout);
}

// Joins the bound program's channel mask, the declaration's layout and the draw's streams into one
// attribute binding. The base vertex is nonzero only when DrawRanges has to put it into the
// attribute pointers itself. The declaration is dereferenced unchecked, so callers must have
// rejected null.
void GfxDeviceGLES::BindDrawAttributes(const DrawCallGLES& draw, int32_t baseVertex, int32_t defaultVertexCount)
{
    // With no program bound the mask is empty, so no channel is asked for.
    const uint32_t channelMask =
        m_BoundProgram != nullptr ? static_cast<uint32_t>(m_BoundProgram->GetVertexChannelMask()) : 0;
    VertexStreamGLES streams[kMaxVertexStreams];
    // The local array has room for kMaxVertexStreams entries. The clamp keeps the copy inside it,
    // and a negative count binds no streams.
    const int32_t streamCount = std::clamp(draw.streamCount, 0, static_cast<int32_t>(kMaxVertexStreams));
    for (int32_t i = 0; i < streamCount; ++i)
        streams[i] = VertexStreamGLES{draw.streams[i].buffer, draw.streams[i].stride};
    BindVertexAttributes(m_CallLayer, *this, GetGraphicsCaps().gles.maxAttributes, channelMask,
                         static_cast<const VertexDeclarationGLES*>(draw.declaration)->GetLayout(), streams, streamCount,
                         baseVertex, defaultVertexCount);
}

// Only reports: the caller goes on and issues the draw whatever the outcome. Programs without a
// geometry stage accept every topology here.
void GfxDeviceGLES::CheckGeometryTopology(int32_t topology) const
{
    if (m_BoundProgram != nullptr && m_BoundProgram->HasStage(kGlslStageGeometry) &&
        m_BoundProgram->GetGeometryInputPrimitive() != topology)
        LogMessageOnce(kTopologyMismatch, kLogOnceError);
}

// Binds the attributes where one binding can serve all ranges, prepares the state once, then lets
// the stereo layer issue the draw. Without a declaration it returns before touching any state or
// statistic.
void GfxDeviceGLES::DrawBuffers(GfxBuffer* indexBuffer, uint32_t indexStride, const GfxVertexStream* streams,
                                int32_t streamCount, const GfxDrawRange* ranges, int32_t rangeCount,
                                VertexDeclaration* declaration)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (declaration == nullptr)
        return;
    DrawCallGLES draw{indexBuffer, indexStride, streams, streamCount, ranges, rangeCount, declaration, 0};
    // The largest vertexCount of the ranges, so ranges of 4 and 3 vertices give 4. It goes to the
    // attribute binding as the default vertex count, and no base vertex is added to it.
    for (int32_t i = 0; i < rangeCount; ++i)
        draw.highestVertex = std::max(draw.highestVertex, static_cast<int32_t>(ranges[i].vertexCount));
    // When GL takes the base vertex as a draw argument, one binding at base 0 fits every range.
    // Otherwise the pointers depend on the range and DrawRanges binds them.
    if (GetGraphicsCaps().gles.hasDrawBaseVertex)
        BindDrawAttributes(draw, 0, draw.highestVertex);
    BeforeDrawCall();
    StereoDrawArguments arguments;
    // Points at a local of this method, so the pointer must not be kept beyond the StereoDraw
    // call.
    arguments.userData = &draw;
    StereoDraw(arguments);
    RecordBufferUse(indexBuffer);
    for (int32_t i = 0; i < streamCount; ++i)
        RecordBufferUse(streams[i].buffer);
    m_State.uniformBuffers.RecordUse();
    AfterDrawCall();
}

// Issues one GL draw per range and adds it to the frame statistics. It expects BeforeDrawCall to
// have run and, where base-vertex draws exist, the attributes to be bound already.
void GfxDeviceGLES::DrawRanges(const DrawCallGLES& draw, bool stereoInstancing)
{
    const bool baseVertexDraws = GetGraphicsCaps().gles.hasDrawBaseVertex;
    const uint32_t indexGLName = GLNameOf(draw.indexBuffer);
    bool attributesBound = false;
    int32_t boundBaseVertex = 0;
    GfxFrameDrawStats& stats = GetFrameStats().draw;
    for (int32_t i = 0; i < draw.rangeCount; ++i)
    {
        const GfxDrawRange& range = draw.ranges[i];
        const uint32_t ownInstances = range.instanceCount;
        // An instance count of 0 means a draw that is not instanced. Stereo instancing needs one
        // instance per eye, so 0 becomes 2 and 3 becomes 6.
        const uint32_t instances = !stereoInstancing ? ownInstances : (ownInstances == 0 ? 2 : ownInstances * 2);
        int32_t baseVertex = range.baseVertex;
        if (!baseVertexDraws)
        {
            // Rebinds only when the base vertex differs from the last one bound. Ranges with bases
            // 100 and 100 bind once, 300 and 400 bind twice. The flag is needed because the first
            // range may have base 0, the initial value of boundBaseVertex.
            if (!attributesBound || baseVertex != boundBaseVertex)
            {
                BindDrawAttributes(draw, baseVertex, draw.highestVertex);
                attributesBound = true;
                boundBaseVertex = baseVertex;
            }
            // The pointers already contain the offset, so passing it on to the draw would apply it
            // twice.
            baseVertex = 0;
        }
        CheckGeometryTopology(range.topology);
        uint32_t elements = range.vertexCount;
        if (draw.indexBuffer != nullptr)
        {
            m_CallLayer.BindIndexBuffer(indexGLName);
            m_CallLayer.DrawElements(range.topology, range.firstIndexByte, static_cast<int32_t>(range.indexCount),
                                     baseVertex, static_cast<int32_t>(instances),
                                     static_cast<int32_t>(draw.indexStride));
            elements = range.indexCount;
        }
        else
        {
            m_CallLayer.DrawArrays(range.topology, static_cast<int32_t>(range.firstVertex),
                                   static_cast<int32_t>(range.vertexCount), static_cast<int32_t>(instances));
        }
        // The statistics use the range's own instances, at least one, and leave out the stereo
        // doubling. With 6 triangle indices and 3 instances they gain 2 * 3 = 6 primitives,
        // although stereo draws 6 instances.
        const uint64_t counted = std::max<uint32_t>(ownInstances, 1);
        const uint64_t primitives = CountPrimitivesGLES(range.topology, elements) * counted;
        ++stats.drawCalls;
        stats.triangles += primitives;
        stats.vertices += static_cast<uint64_t>(range.vertexCount) * counted;
        // Counts once per call, on the first range, so two ranges give two draw calls but one
        // batch.
        if (i == 0)
            ++stats.batchedDrawCalls;
    }
}

// The counts lie in the argument buffer, out of the CPU's sight, so this path adds nothing to the
// draw statistics. A missing declaration or an argument buffer without a GL name drops the draw
// before any state changes.
void GfxDeviceGLES::DrawBuffersIndirect(GfxBuffer* indexBuffer, const GfxVertexStream* streams, int32_t streamCount,
                                        int32_t topology, VertexDeclaration* declaration, GfxBuffer* argumentBuffer,
                                        uint32_t argumentOffset)
{
    VORUN_ASSERT_RENDER_THREAD();
    const uint32_t arguments = GLNameOf(argumentBuffer);
    if (declaration == nullptr || arguments == 0)
        return;
    // Must be set before BeforeDrawCall, which flushes the barriers as its last step.
    m_Barriers.allowed = GLESBarrierTracker::kAllowedIndirect;
    // The stride of 2 plays no part here: BindDrawAttributes reads only the streams and the
    // declaration, and the index size below comes from the buffer's own description.
    const DrawCallGLES draw{indexBuffer, 2, streams, streamCount, nullptr, 0, declaration, 0};
    BindDrawAttributes(draw, 0, 0);
    BeforeDrawCall();
    CheckGeometryTopology(topology);
    if (indexBuffer != nullptr)
    {
        m_CallLayer.BindIndexBuffer(GLNameOf(indexBuffer));
        m_CallLayer.DrawElementsIndirect(topology, arguments, argumentOffset,
                                         static_cast<BufferGLES*>(indexBuffer)->desc.stride == 4 ? 4 : 2);
        RecordBufferUse(indexBuffer);
    }
    else
    {
        m_CallLayer.DrawArraysIndirect(topology, arguments, argumentOffset);
    }
    m_State.uniformBuffers.RecordUse();
    for (int32_t i = 0; i < streamCount; ++i)
        RecordBufferUse(streams[i].buffer);
    AfterDrawCall();
}

// Binds no declaration and no streams, so the program has to make its vertices itself, for example
// from gl_VertexID.
void GfxDeviceGLES::DrawNullGeometry(int32_t topology, int32_t vertexCount, int32_t instanceCount)
{
    VORUN_ASSERT_RENDER_THREAD();
    BeforeDrawCall();
    m_CallLayer.DrawArrays(topology, 0, vertexCount, instanceCount);
}

void GfxDeviceGLES::DrawNullGeometryIndirect(int32_t topology, GfxBuffer* argumentBuffer, uint32_t argumentOffset)
{
    VORUN_ASSERT_RENDER_THREAD();
    const uint32_t arguments = GLNameOf(argumentBuffer);
    if (arguments == 0)
        return;
    m_Barriers.allowed = GLESBarrierTracker::kAllowedIndirect;
    BeforeDrawCall();
    m_CallLayer.DrawArraysIndirect(topology, arguments, argumentOffset);
}

void GfxDeviceGLES::DrawIndexedNullGeometry(int32_t topology, GfxBuffer* indexBuffer, int32_t indexCount,
                                            int32_t instanceCount, int32_t firstIndex)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (indexBuffer == nullptr)
        return;
    BeforeDrawCall();
    const int32_t indexSize = static_cast<BufferGLES*>(indexBuffer)->desc.stride == 4 ? 4 : 2;
    m_CallLayer.BindIndexBuffer(GLNameOf(indexBuffer));
    // GL wants a byte offset, not an index number: first index 6 with 2-byte indices becomes 12.
    // Both factors are widened before multiplying so that the product is not formed in 32 bits on
    // 64-bit targets.
    m_CallLayer.DrawElements(topology, static_cast<uintptr_t>(firstIndex) * static_cast<uintptr_t>(indexSize),
                             indexCount, 0, instanceCount, indexSize);
}

void GfxDeviceGLES::DrawIndexedNullGeometryIndirect(int32_t topology, GfxBuffer* indexBuffer, GfxBuffer* argumentBuffer,
                                                    uint32_t argumentOffset)
{
    VORUN_ASSERT_RENDER_THREAD();
    const uint32_t arguments = GLNameOf(argumentBuffer);
    if (indexBuffer == nullptr || arguments == 0)
        return;
    m_Barriers.allowed = GLESBarrierTracker::kAllowedIndirect;
    BeforeDrawCall();
    const int32_t indexSize = static_cast<BufferGLES*>(indexBuffer)->desc.stride == 4 ? 4 : 2;
    m_CallLayer.BindIndexBuffer(GLNameOf(indexBuffer));
    m_CallLayer.DrawElementsIndirect(topology, arguments, argumentOffset, indexSize);
}

// Reads the bound program and parameters unchecked, and UploadBuiltinMatrices tests both before
// calling. A negative location means the current variant has no such uniform, and the matrix is
// skipped.
void GfxDeviceGLES::UploadBuiltinMatrix(int32_t slot, const Matrix4x4f& matrix)
{
    const int32_t location = m_BoundProgram->GetCurrentVariant().builtinMatrixLocations[slot];
    if (location < 0)
        return;
    const float* values = matrix.GetPtr();
    // A vectorized matrix is declared in the shader as four vec4, which glUniformMatrix4fv cannot
    // set. The same 16 floats go out in either form.
    if (m_BoundParameters->GetBuiltinMatrixParam(slot).vectorized)
        m_CallLayer.GL().glUniform4fv(location, 4, values);
    else
        m_CallLayer.GL().glUniformMatrix4fv(location, 1, GL_FALSE, values);
}

void GfxDeviceGLES::UploadBuiltinMatrices()
{
    if (m_BoundProgram == nullptr || m_BoundParameters == nullptr || !m_BoundProgram->HasVariants())
        return;
    GlslProgramVariant& variant = m_BoundProgram->GetCurrentVariant();
    // Each program holds its own uniform values, so the world matrix goes to the bound variant
    // whenever its copy is not the device's, also when the matrix was set before another program
    // drew (a six-pass skybox draws its faces with six programs under one world matrix).
    if (variant.uploadedWorldGeneration != m_BuiltinUploadGeneration ||
        std::memcmp(variant.uploadedWorld.GetPtr(), m_WorldMatrix.GetPtr(), sizeof(float) * 16) != 0)
    {
        UploadBuiltinMatrix(kBuiltinMatrixObjectToWorld, m_WorldMatrix);
        Matrix4x4f inverse;
        InvertMatrix4x4Affine(m_WorldMatrix, inverse);
        UploadBuiltinMatrix(kBuiltinMatrixWorldToObject, inverse);
        variant.uploadedWorld = m_WorldMatrix;
        variant.uploadedWorldGeneration = m_BuiltinUploadGeneration;
    }
    const uint32_t changed = GetMatrixChangedBits();
    if (changed != 0)
    {
        const Matrix4x4f* matrices = m_BuiltinParams.matrices;
        if ((changed & 1) != 0)
        {
            UploadBuiltinMatrix(kBuiltinMatrixView, matrices[kShaderMatView]);
            UploadBuiltinMatrix(kBuiltinMatrixInvView, matrices[kShaderMatInvView]);
        }
        if ((changed & 2) != 0)
            UploadBuiltinMatrix(kBuiltinMatrixProjection, matrices[kShaderMatProj]);
        // Depends on both view and projection, so any changed bit sends it. A value of 2 sends the
        // projection and this product but neither view matrix.
        UploadBuiltinMatrix(kBuiltinMatrixViewProjection, matrices[kShaderMatViewProj]);
        ClearMatrixChangedBits();
    }
}

// Runs before every draw, and its order matters. Pending render targets are applied first, and the
// program is applied before the matrices because glUniform calls write to the program in use. The
// barriers come last, once the buffers and random-write targets of the draw are bound.
void GfxDeviceGLES::BeforeDrawCall()
{
    VORUN_ASSERT_RENDER_THREAD();
    GetFramebuffer().ApplyPendingTargets();
    // The world-view product is computed here rather than on each change, so several world
    // matrices set between two draws cost one multiplication.
    if (m_WorldChanged != 0)
    {
        MultiplyGfxMatrices(m_BuiltinParams.matrices[kShaderMatView], m_WorldMatrix, m_WorldViewMatrix);
        m_WorldChanged = 0;
    }
    if (m_BoundProgram != nullptr && m_BoundParameters != nullptr)
        m_BoundProgram->ApplyForDraw(m_ParameterGeneration, *m_BoundParameters, m_ConstantBufferSizeSetting);
    UploadBuiltinMatrices();
    BeforeStereoDraw();
    m_State.uniformBuffers.Apply(2, false);
    BindRandomWriteTargets();
    m_Barriers.Flush(m_CallLayer);
}

void GfxDeviceGLES::AfterDrawCall() { AfterStereoDraw(); }

// Needed only where advanced blending exists without coherence: there, overlapping draws must be
// separated by hand. Coherent hardware orders them itself, and without the feature nothing is
// called.
void GfxDeviceGLES::BlendBarrier()
{
    VORUN_ASSERT_RENDER_THREAD();
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.hasAdvancedBlend && !caps.hasAdvancedBlendCoherent)
        m_CallLayer.GL().glBlendBarrier();
}

void GfxDeviceGLES::SetStereoTarget(int32_t target)
{
    VORUN_ASSERT_RENDER_THREAD();
    // Target 0 is the left eye, and every other value selects the right one.
    const GLenum buffer = target == 0 ? kBackLeft : kBackRight;
    m_CallLayer.SetDrawBuffers(1, &buffer);
}

void GfxDeviceGLES::LinkStereoConstantBuffers(int32_t leftNameId, int32_t rightNameId, int32_t combinedNameId,
                                              int32_t size)
{
    VORUN_ASSERT_RENDER_THREAD();
    // A block without a size has nothing to link, so zero and negative sizes are ignored before
    // the cast to unsigned could turn them into large ones.
    if (size > 0)
        m_State.uniformBuffers.LinkStereoVariants(static_cast<uint32_t>(leftNameId), static_cast<uint32_t>(rightNameId),
                                                  static_cast<uint32_t>(combinedNameId), static_cast<uint32_t>(size));
}
