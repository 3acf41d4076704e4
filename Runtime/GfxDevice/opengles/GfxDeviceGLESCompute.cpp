// Compute programs and random-write targets of the OpenGL ES device, on contexts with compute
// shaders (shader-capability bit 0x4000). A kernel's texture i binds on texture unit i; its
// buffers and random-write entries bind by their binding words and counter entries (list order
// where the list gives none). The draw path binds the device's random-write slots slot i as image
// unit i or storage binding i, without counters.
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/ComputeShaderKernel.h"
#include "Runtime/GfxDevice/ComputeShaderResources.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/ComputeReflectionGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferPoolGLES.h"
#include "Runtime/GfxDevice/opengles/GLTextureRecord.h"
#include "Runtime/Primitives/LogMode.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <string>

namespace
{
constexpr int32_t kComputeStage = 5;
constexpr uint32_t kTextureFetchBarrier = 0x8;
constexpr uint32_t kImageAccessBarrier = 0x20;
constexpr uint32_t kCommandBarrier = 0x40;
constexpr uint32_t kShaderStorageBarrier = 0x2000;
constexpr int32_t kConstantBufferUsage = 8;
constexpr uint32_t kNoBinding = ComputeShaderResources::kNoBinding;
constexpr uint32_t kBindAsTextureBit = ComputeShaderResources::kBindAsTexture;
constexpr uint32_t kBindAsImageBit = ComputeShaderResources::kBindAsImage;
constexpr uint32_t kBufferTextureFormat = 49;
constexpr int64_t kNoCounter = ComputeShaderResources::kNoCounter;

// The object behind a ComputeProgramHandle. CreateComputeProgram allocates it only after a
// successful link, and DestroyComputeProgram frees it together with the GL program.
struct ComputeProgramGLES
{
    uint32_t program = 0;
};

bool HasCompute() { return GetGraphicsCaps().SupportsComputeShaders(); }

// A default handle yields null, which callers treat as no program.
ComputeProgramGLES* AsProgram(ComputeProgramHandle handle) { return static_cast<ComputeProgramGLES*>(handle.object); }

// Tells whether a resource was written after the last barrier of the given kind, in which case
// that barrier is due again. With a stamp of 7 and a last issue of 5 it is due; with a last issue
// of 7 it is not. A bit the tracker has no kind for is never due.
bool WrittenAfter(const GLESBarrierTracker& barriers, uint32_t bit, int64_t stamp)
{
    const int32_t kind = GLESBarrierTracker::KindOf(bit);
    return kind >= 0 && stamp > barriers.lastIssued[kind];
}

// The uniform call of a parameter's type and shape; false when it has none.
bool SetProgramUniform(const GLEntryPointsGLES& gl, GLuint program, GLint location, int32_t type, int32_t vector,
                       int32_t rows, GLsizei count, const void* data)
{
    const auto* f = static_cast<const GLfloat*>(data);
    const auto* i = static_cast<const GLint*>(data);
    const auto* u = static_cast<const GLuint*>(data);
    // Type 0 is float. One row or fewer is a plain vector, and more rows go to the matrix table
    // below.
    if (type == 0 && rows <= 1)
    {
        switch (vector)
        {
        case 1: gl.glProgramUniform1fv(program, location, count, f); return true;
        case 2: gl.glProgramUniform2fv(program, location, count, f); return true;
        case 3: gl.glProgramUniform3fv(program, location, count, f); return true;
        case 4: gl.glProgramUniform4fv(program, location, count, f); return true;
        default: return false;
        }
    }
    if (type == 0)
    {
        using Matrix = void(GL_APIENTRY*)(GLuint, GLint, GLsizei, GLboolean, const GLfloat*);
        // The first index is rows and the second is vector, while GL names a matrix by columns,
        // then rows. With rows 3 and vector 4, calls[1][2] is glProgramUniformMatrix3x4fv, which
        // reads 3 columns of 4 floats, 12 per array element.
        const Matrix calls[3][3] = {
            {gl.glProgramUniformMatrix2fv, gl.glProgramUniformMatrix2x3fv, gl.glProgramUniformMatrix2x4fv},
            {gl.glProgramUniformMatrix3x2fv, gl.glProgramUniformMatrix3fv, gl.glProgramUniformMatrix3x4fv},
            {gl.glProgramUniformMatrix4x2fv, gl.glProgramUniformMatrix4x3fv, gl.glProgramUniformMatrix4fv}};
        // Keeps both table indices within 0 to 2. A matrix with a side of 1 has no GL call and is
        // refused.
        if (rows < 2 || rows > 4 || vector < 2 || vector > 4)
            return false;
        // GL_FALSE means no transposition: the data must already be laid out column by column as
        // GL reads it.
        calls[rows - 2][vector - 2](program, location, count, GL_FALSE, f);
        return true;
    }
    // Type 5 takes the unsigned calls, and every other non-float type takes the signed ones.
    const bool isUnsigned = type == 5;
    switch (vector)
    {
    case 1:
        isUnsigned ? gl.glProgramUniform1uiv(program, location, count, u)
                   : gl.glProgramUniform1iv(program, location, count, i);
        return true;
    case 2:
        isUnsigned ? gl.glProgramUniform2uiv(program, location, count, u)
                   : gl.glProgramUniform2iv(program, location, count, i);
        return true;
    case 3:
        isUnsigned ? gl.glProgramUniform3uiv(program, location, count, u)
                   : gl.glProgramUniform3iv(program, location, count, i);
        return true;
    case 4:
        isUnsigned ? gl.glProgramUniform4uiv(program, location, count, u)
                   : gl.glProgramUniform4iv(program, location, count, i);
        return true;
    default: return false;
    }
}
} // namespace

// Only stores the target. GL sees it when BindRandomWriteTargets runs, so slots may be set in any
// order before that.
void GfxDeviceGLES::SetRandomWriteTargetTexture(int32_t index, TextureID texture)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (index < 0 || index >= DeviceStateGLES::kRandomWriteTargets)
    {
        PostLogMessage("Random write target index out of bounds", kLogModeAssert);
        return;
    }
    // Replaces the whole slot, so a buffer set there earlier is dropped; a slot holds a texture or
    // a buffer, not both.
    m_State.randomWrites[index] = RandomWriteTargetGLES{texture, nullptr};
    // The mark only rises here. Setting an invalid texture empties the slot but does not lower it;
    // ClearRandomWriteTargets is what resets it.
    m_State.highestRandomWrite = std::max(m_State.highestRandomWrite, index);
}

void GfxDeviceGLES::SetRandomWriteTargetBuffer(int32_t index, GfxBuffer* buffer)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (index < 0 || index >= DeviceStateGLES::kRandomWriteTargets)
    {
        PostLogMessage("Random write target index out of bounds", kLogModeAssert);
        return;
    }
    // The invalid texture ID matters, because BindRandomWriteTargets looks at the texture first
    // and would otherwise pass over the buffer.
    m_State.randomWrites[index] = RandomWriteTargetGLES{TextureID(), buffer};
    m_State.highestRandomWrite = std::max(m_State.highestRandomWrite, index);
}

void GfxDeviceGLES::ClearRandomWriteTargets()
{
    VORUN_ASSERT_RENDER_THREAD();
    // Slots above the mark were never set since the last clear, so the loop can stop there. With a
    // mark of -1 it does not run at all.
    for (int32_t i = 0; i <= m_State.highestRandomWrite; ++i)
        m_State.randomWrites[i] = RandomWriteTargetGLES{};
    m_State.highestRandomWrite = -1;
}

bool GfxDeviceGLES::HasActiveRandomWriteTarget() const
{
    VORUN_ASSERT_RENDER_THREAD();
    // True once a slot has been set since the last clear, even if it was set to an invalid texture
    // or a null buffer.
    return m_State.highestRandomWrite != -1;
}

// Turns the stored slots into GL bindings. Barriers that these bindings need are only added to the
// pending set here; they are not issued by this method.
void GfxDeviceGLES::BindRandomWriteTargets()
{
    if (!GetGraphicsCaps().supportsRandomWriteTargets)
        return;
    // A buffer binds only at an index the bound program has a buffer parameter for, with that
    // parameter's counter (binding in extra0, offset in extra1).
    const size_t bufferParameters = m_BoundParameters != nullptr ? m_BoundParameters->GetBufferParams().size() : 0;
    for (int32_t i = 0; i <= m_State.highestRandomWrite; ++i)
    {
        const RandomWriteTargetGLES& target = m_State.randomWrites[i];
        if (target.texture.IsValid())
            BindImageTexture(i, target.texture);
        else if (target.buffer != nullptr && static_cast<size_t>(i) < bufferParameters)
        {
            const GpuProgramParameters::BufferParameter& parameter =
                m_BoundParameters->GetBufferParams()[static_cast<size_t>(i)];
            // Packs the offset into the high half and the binding into the low half, which
            // BindComputeBuffer splits again. Binding 2 with offset 16 gives 0x1000000002. The
            // casts through uint32_t stop a sign extension from spilling into the other half.
            const int64_t counter =
                parameter.extra0 < 0
                    ? kNoCounter
                    : static_cast<int64_t>((uint64_t(uint32_t(parameter.extra1)) << 32) | uint32_t(parameter.extra0));
            BindComputeBuffer(target.buffer, static_cast<uint32_t>(i), counter, true);
        }
    }
}

// Makes the texture through which a shader reads or writes the buffer as texels, on first need,
// and keeps it in the compute record. DeleteBuffer deletes it. The caller must have checked that
// buffer.compute and buffer.data exist.
TextureID GfxDeviceGLES::GetBufferTexture(BufferGLES& buffer)
{
    BufferComputeRecordGLES& compute = *buffer.compute;
    // Without texture buffer support this returns the still invalid ID, and BindComputeBuffer then
    // skips the texture or image binding.
    if (compute.imageView.IsValid() || !GetGraphicsCaps().gles.hasTextureBuffer)
        return compute.imageView;
    const TextureID texture = CreateTextureID();
    GLTextureRecord* record = FindOrCreateGLTextureRecord(texture);
    if (record == nullptr)
        return TextureID();
    // The record is filled in by hand because binding goes through it: BindImageTexture takes the
    // name, target and format from there, and a record with name 0 would be ignored.
    record->name = m_CallLayer.GenTexture();
    record->target = GL_TEXTURE_BUFFER;
    record->format = kBufferTextureFormat;
    record->internalFormat = m_CallLayer.GetEnumTables().GetFormat(kBufferTextureFormat).internalFormat;
    m_CallLayer.SetTextureBuffer(record->name, kBufferTextureFormat, buffer.data->GetName());
    compute.imageView = texture;
    return texture;
}

// Binds one buffer for compute or draw use and notes which barriers its earlier writes call for.
// The binding word and the counter entry are independent: a buffer with no binding of its own can
// still have its counter bound.
void GfxDeviceGLES::BindComputeBuffer(GfxBuffer* buffer, uint32_t bindingWord, int64_t counterEntry, bool forWriting)
{
    BufferGLES* gles = static_cast<BufferGLES*>(buffer);
    if (gles == nullptr || gles->compute == nullptr || gles->data == nullptr)
        return;
    BufferComputeRecordGLES& compute = *gles->compute;
    if (bindingWord != kNoBinding)
    {
        // With neither flag bit set, the whole word is the storage binding: word 3 binds at
        // storage binding 3.
        if ((bindingWord & (kBindAsTextureBit | kBindAsImageBit)) == 0)
        {
            m_CallLayer.BindShaderStorageBuffer(static_cast<int32_t>(bindingWord), gles->data->GetName());
        }
        else if (const TextureID texture = GetBufferTexture(*gles); texture.IsValid())
        {
            if ((bindingWord & kBindAsTextureBit) != 0)
            {
                // Sampling a buffer texture is a texture fetch, which the storage barrier
                // requested further down does not cover.
                if (WrittenAfter(m_Barriers, kTextureFetchBarrier, compute.lastWriteStamp))
                    m_Barriers.pending |= kTextureFetchBarrier;
                // The unit is in the low 16 bits, so a word with the texture bit and 5 in those
                // bits selects unit 5.
                SetTextureGLES(m_State, m_CallLayer, FindGLTextureRecord(texture)->name, GL_TEXTURE_BUFFER,
                               static_cast<int32_t>(bindingWord & 0xFFFFu), 0xFFFFFFFFu);
            }
            else
            {
                BindImageTexture(static_cast<int32_t>(bindingWord & 0x3FFFFFFFu), texture);
            }
        }
    }
    // Done even when no binding was made above, since the counter below may still be bound for
    // this buffer.
    gles->data->RecordUse();
    // These checks must come before the new write is recorded. In the reverse order the buffer's
    // own new stamp would look like an unfinished earlier write and ask for a barrier each time.
    if (WrittenAfter(m_Barriers, kShaderStorageBarrier, compute.lastWriteStamp))
        m_Barriers.pending |= kShaderStorageBarrier;
    // Only buffers that can supply indirect arguments need this one, as the GPU reads those
    // arguments outside any shader.
    if ((gles->desc.target & kBufferTargetIndirectGLES) != 0 &&
        WrittenAfter(m_Barriers, kCommandBarrier, compute.lastWriteStamp))
        m_Barriers.pending |= kCommandBarrier;
    if (forWriting)
    {
        m_Barriers.RecordShaderWrite(compute.lastWriteStamp);
        gles->data->RecordWrite();
    }
    // For the entry 0x1000000002 this gives binding 2 and offset 16. A negative entry, or a low
    // half that is negative as a signed number, means that there is no counter to bind.
    const auto counterBinding = static_cast<int32_t>(static_cast<uint64_t>(counterEntry) & 0xFFFFFFFFu);
    const auto counterOffset = static_cast<int32_t>(static_cast<uint64_t>(counterEntry) >> 32);
    if (counterEntry >= 0 && counterBinding >= 0)
        m_CounterScratch.Bind(m_CallLayer, m_Barriers, *gles, counterBinding, counterOffset);
}

// Binds level 0 of a texture for image loads and stores. An unknown texture or one without a GL
// name is ignored, and the unit then keeps whatever it had.
void GfxDeviceGLES::BindImageTexture(int32_t unit, TextureID texture)
{
    GLTextureRecord* record = FindGLTextureRecord(texture);
    if (record == nullptr || record->name == 0)
        return;
    const GLFormatRecordGLES& format = m_CallLayer.GetEnumTables().GetFormat(static_cast<int32_t>(record->format));
    uint32_t name = record->name;
    GLenum internalFormat = format.internalFormat;
    // sRGB textures cannot be images: they are bound through a linear view of the same texels.
    if (internalFormat == GL_SRGB8 || internalFormat == GL_SRGB8_ALPHA8)
    {
        // The linear format has the same texel size, which a view needs: GL_SRGB8_ALPHA8 becomes
        // GL_RGBA8, and the stored bytes are reinterpreted without conversion.
        internalFormat = internalFormat == GL_SRGB8 ? GL_RGB8 : GL_RGBA8;
        // The view is made on first use and kept in the record, so later binds reuse its name.
        // Without texture view support nothing is bound.
        if (record->viewName == 0)
        {
            if (!GetGraphicsCaps().gles.hasTextureView)
                return;
            record->viewName = m_CallLayer.GenTexture();
            m_CallLayer.GL().glTextureView(record->viewName, record->target, record->name, internalFormat, 0,
                                           record->mipCount, 0, record->target == GL_TEXTURE_2D ? 1 : record->depth);
            record->internalFormat = internalFormat;
        }
        name = record->viewName;
    }
    // The stamp belongs to the record and not to the view, so writes made through a view are also
    // seen when the original texture is sampled later.
    if (WrittenAfter(m_Barriers, kImageAccessBarrier, record->lastWriteStamp))
        m_Barriers.pending |= kImageAccessBarrier;
    // The access is always GL_READ_WRITE, so each bind counts as a shader write, whether or not
    // the shader stores anything. It follows the check above so that the check sees earlier writes
    // only.
    m_Barriers.RecordShaderWrite(record->lastWriteStamp);
    // Targets other than GL_TEXTURE_2D are bound with all their layers, so the shader picks the
    // layer itself.
    const GLboolean layered = record->target == GL_TEXTURE_2D ? GL_FALSE : GL_TRUE;
    m_CallLayer.GL().glBindImageTexture(static_cast<GLuint>(unit), name, 0, layered, 0, GL_READ_WRITE, internalFormat);
}

// Compiles and links GLSL source into a new program. Any failure returns an empty handle, after
// deleting the GL objects made so far, and the other compute methods treat that handle as no
// program.
ComputeProgramHandle GfxDeviceGLES::CreateComputeProgram(const char*, const uint8_t* code, size_t codeSize)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (!HasCompute() || code == nullptr || codeSize == 0)
        return {};
    // The code comes with a length and need not end in a zero byte, while CompileShader takes a C
    // string; the copy supplies the terminator.
    const std::string source(reinterpret_cast<const char*>(code), codeSize);
    uint32_t shader = m_CallLayer.CompileShader(kComputeStage, source.c_str());
    if (!m_CallLayer.CheckCompile(shader, 0))
    {
        m_CallLayer.DeleteShader(shader);
        return {};
    }
    uint32_t program = m_CallLayer.CreateComputeProgram(shader);
    const bool linked = m_CallLayer.CheckLink(program);
    // Deleted whether or not the link worked: a linked program no longer needs its shader object,
    // and a failed one is dropped as well.
    m_CallLayer.DeleteShader(shader);
    if (!linked)
    {
        ErrorString("ERROR: Unable to link compute shader!");
        // Both values stand for a program that was not made, so there is nothing to delete.
        if (program != 0 && program != 0xFFFFFFFFu)
            m_CallLayer.DeleteProgram(program);
        return {};
    }
    auto* made = VORUN_NEW(ComputeProgramGLES, kMemGfxDevice)();
    made->program = program;
    return ComputeProgramHandle{made};
}

void GfxDeviceGLES::DestroyComputeProgram(ComputeProgramHandle& handle)
{
    VORUN_ASSERT_RENDER_THREAD();
    ComputeProgramGLES* program = AsProgram(handle);
    if (program != nullptr)
    {
        m_CallLayer.DeleteProgram(program->program);
        VORUN_DELETE(program, kMemGfxDevice);
    }
    // The handle is passed by reference and emptied, so destroying it a second time does nothing.
    // Other copies of it still point to the freed object.
    handle = ComputeProgramHandle();
}

void GfxDeviceGLES::SetComputeProgramParam(ComputeProgramHandle handle, const ComputeShaderParam& param, int32_t size,
                                           const void* data)
{
    VORUN_ASSERT_RENDER_THREAD();
    const ComputeProgramGLES* program = AsProgram(handle);
    if (program == nullptr || data == nullptr || size < 0)
        return;
    // Zero dimensions and array sizes count as 1, so a plain scalar may leave all three unset.
    const int32_t vector = std::max(param.columnCount, 1);
    const int32_t rows = std::max(param.rowCount, 1);
    const int32_t count = std::max(param.arraySize, 1);
    // Elements are 4 bytes each. A 4 by 4 matrix array of 2 expects 32 elements, so size must be
    // at least 128 bytes.
    const int64_t supplied = size / 4;
    const int64_t expected = static_cast<int64_t>(vector) * rows * count;
    // Too much data is only a warning, because the upload takes its length from count and does not
    // read past the expected elements. Too little is refused, as GL would read beyond the caller's
    // data.
    if (supplied > expected)
    {
        WarningString(FormatString("ComputeShader: Trying to set uniform with %i elements whereas only %i were "
                                   "expected. The excess data is being discarded.",
                                   static_cast<int32_t>(supplied), static_cast<int32_t>(expected))
                          .c_str());
    }
    else if (supplied < expected)
    {
        ErrorString(FormatString("ComputeShader: Trying to set uniform with %i elements whereas %i were expected. "
                                 "Could not set uniform.",
                                 static_cast<int32_t>(supplied), static_cast<int32_t>(expected))
                        .c_str());
        return;
    }
    // The glProgramUniform calls name their program, so it need not be the active one.
    // param.offset serves as the uniform location.
    SetProgramUniform(m_CallLayer.GL(), program->program, param.offset, param.type, vector, rows, count, data);
}

void GfxDeviceGLES::ReflectComputeProgram(ComputeProgramHandle handle, ComputeShaderKernel& kernel,
                                          ComputeShaderKernelParameters& parameters,
                                          ComputeShaderKernelParameters& constants, uint8_t flags)
{
    VORUN_ASSERT_RENDER_THREAD();
    const ComputeProgramGLES* program = AsProgram(handle);
    if (program == nullptr)
        return;
    // Makes the program current before reflection starts, and it stays current afterwards.
    m_CallLayer.UseProgram(program->program, false);
    ReflectComputeKernelGLES(m_CallLayer, program->program, kernel, parameters, constants, (flags & 1) != 0);
}

// Fills every output entry. An ID of 0 means that no buffer was made, and the destroy call skips
// such entries.
void GfxDeviceGLES::CreateComputeConstantBuffers(int32_t count, const uint32_t* sizes, int32_t* outBufferIds)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (outBufferIds == nullptr)
        return;
    for (int32_t i = 0; i < count; ++i)
    {
        outBufferIds[i] = 0;
        if (!HasCompute() || sizes == nullptr)
            continue;
        const int32_t id = CreateBufferID();
        m_ConstantBuffers[id] = DataBufferPoolGLES::Get().Acquire(sizes[i], kConstantBufferUsage, false);
        outBufferIds[i] = id;
    }
}

void GfxDeviceGLES::DestroyComputeConstantBuffers(int32_t count, const int32_t* bufferIds)
{
    VORUN_ASSERT_RENDER_THREAD();
    for (int32_t i = 0; bufferIds != nullptr && i < count; ++i)
    {
        const auto found = bufferIds[i] != 0 ? m_ConstantBuffers.find(bufferIds[i]) : m_ConstantBuffers.end();
        if (found == m_ConstantBuffers.end())
            continue;
        // The data buffer goes back with Release instead of being deleted here, as it was acquired
        // from the shared pool. It must happen before the erase, which drops the only pointer to
        // it in this map.
        found->second->Release();
        m_ConstantBuffers.erase(found);
    }
}

// Uploads the dirty constant buffers from one shared data block and binds all those with a bind
// index. The arrays run in parallel, and entry i is governed by bit i of dirtyMask. Clean buffers
// are bound again without an upload.
void GfxDeviceGLES::UpdateComputeConstantBuffers(int32_t count, const int32_t* bufferIds, uint32_t dirtyMask,
                                                 int32_t dataSize, const uint8_t* data, const uint32_t* sizes,
                                                 const uint32_t* offsets, const int32_t* bindIndices)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (bufferIds == nullptr || sizes == nullptr || offsets == nullptr || bindIndices == nullptr)
        return;
    for (int32_t i = 0; i < count; ++i)
    {
        // A negative bind index means that the kernel does not use this buffer, so it is neither
        // uploaded nor bound.
        const auto found = bindIndices[i] >= 0 ? m_ConstantBuffers.find(bufferIds[i]) : m_ConstantBuffers.end();
        if (found == m_ConstantBuffers.end())
            continue;
        // A reference into the map, so that a replacement buffer assigned below is also the one
        // found by the next update.
        DataBufferGLES*& buffer = found->second;
        // A range outside the block is not uploaded; the buffer keeps what it held.
        const bool inBlock = data != nullptr && static_cast<int64_t>(offsets[i]) + sizes[i] <= dataSize;
        // The i < 32 test comes first because shifting a 32-bit value by 32 or more is undefined.
        if (i < 32 && (dirtyMask & (1u << i)) != 0 && inBlock)
        {
            // Overwriting a buffer that is still in flight would disturb dispatches already
            // queued, so a fresh one takes its place. One that is too small is replaced in the
            // same way.
            if (buffer->IsInFlight() || buffer->GetSize() < sizes[i])
            {
                buffer->Release();
                buffer = DataBufferPoolGLES::Get().Acquire(sizes[i], kConstantBufferUsage, false);
            }
            buffer->Upload(0, sizes[i], data + offsets[i]);
        }
        // The name is read after the possible swap, so the binding and the recorded use both go to
        // the buffer that now holds the data.
        m_CallLayer.BindUniformBuffer(bindIndices[i], buffer->GetName());
        buffer->RecordUse();
    }
}

void GfxDeviceGLES::SetActiveComputeProgram(ComputeProgramHandle handle)
{
    VORUN_ASSERT_RENDER_THREAD();
    // An empty handle leaves the current program in place.
    if (const ComputeProgramGLES* program = AsProgram(handle))
        m_CallLayer.UseProgram(program->program, false);
}

// Binds all of a kernel's resources and gathers the barriers they need in the pending set. The
// dispatch methods issue those, so this has to run before the dispatch it is meant for.
void GfxDeviceGLES::UpdateComputeResources(const ComputeShaderResources& resources)
{
    VORUN_ASSERT_RENDER_THREAD();
    for (size_t i = 0; i < resources.textureIDs.size(); ++i)
    {
        const GLTextureRecord* record = FindGLTextureRecord(TextureID(resources.textureIDs[i]));
        if (record == nullptr || record->name == 0)
            continue;
        // Needed when an earlier dispatch or draw wrote this texture as an image; without the
        // barrier the fetch could return old texels.
        if (WrittenAfter(m_Barriers, kTextureFetchBarrier, record->lastWriteStamp))
            m_Barriers.pending |= kTextureFetchBarrier;
        SetTextureGLES(m_State, m_CallLayer, record->name, record->target, static_cast<int32_t>(i), 0xFFFFFFFFu);
    }
    for (size_t i = 0; i < resources.buffers.size(); ++i)
        BindComputeBuffer(resources.buffers[i], resources.BufferBindWord(i), resources.BufferCounter(i), false);
    // Random writes come last because binding them records new write stamps. If they came first, a
    // resource also listed for reading would seem to have been written already and would request a
    // needless barrier.
    for (size_t i = 0; i < resources.randomWrites.size(); ++i)
    {
        const ComputeShaderResources::RandomWrite& target = resources.randomWrites[i];
        const uint32_t word = resources.RandomWriteBindWord(i);
        // A negative word is a texture bound as image on the unit in its low 31 bits.
        if ((word & ComputeShaderResources::kBindAsTexture) != 0)
            BindImageTexture(static_cast<int32_t>(word & 0x7FFFFFFFu), TextureID(target.textureID));
        else
            BindComputeBuffer(target.buffer, word, target.counterEntry, true);
    }
}

void GfxDeviceGLES::DispatchComputeProgram(ComputeProgramHandle handle, uint32_t groupsX, uint32_t groupsY,
                                           uint32_t groupsZ)
{
    VORUN_ASSERT_RENDER_THREAD();
    const ComputeProgramGLES* program = AsProgram(handle);
    if (program == nullptr)
        return;
    m_CallLayer.UseProgram(program->program, false);
    // Flush works from the allowed set and the pending barriers, so this must be set before it.
    // The barriers in turn must precede the dispatch, or its shaders could read results that are
    // not yet visible.
    m_Barriers.allowed = GLESBarrierTracker::kAllowedDispatch;
    m_Barriers.Flush(m_CallLayer);
    m_CallLayer.DispatchCompute(groupsX, groupsY, groupsZ);
}

// Like DispatchComputeProgram, but the GPU reads the group counts from the buffer, starting at
// argumentOffset. Without a data buffer behind the arguments, nothing is dispatched and pending
// barriers stay pending.
void GfxDeviceGLES::DispatchComputeProgramIndirect(ComputeProgramHandle handle, GfxBuffer* argumentBuffer,
                                                   uint32_t argumentOffset)
{
    VORUN_ASSERT_RENDER_THREAD();
    const ComputeProgramGLES* program = AsProgram(handle);
    const BufferGLES* arguments = static_cast<const BufferGLES*>(argumentBuffer);
    if (program == nullptr || arguments == nullptr || arguments->data == nullptr)
        return;
    m_CallLayer.UseProgram(program->program, false);
    m_Barriers.allowed = GLESBarrierTracker::kAllowedDispatch;
    m_Barriers.Flush(m_CallLayer);
    // The name is taken from the data buffer at call time, because the storage behind a GfxBuffer
    // can change between dispatches.
    m_CallLayer.DispatchComputeIndirect(arguments->data->GetName(), argumentOffset);
}
