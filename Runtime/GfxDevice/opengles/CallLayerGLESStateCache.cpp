// The state cache of CallLayerGLES: every binding and enable of the device goes through these,
// so a request for what the context already holds makes no GL call.
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"

#include "Runtime/GfxDevice/opengles/DeviceStateObjectsGLES.h"
#include "Runtime/GfxDevice/opengles/GLTranslationTables.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>

namespace
{
// The slot numbers index genericBuffers and are also the kinds that GetBufferTargetGLES turns into
// GL targets, so a number changed here must keep matching that table.
constexpr int32_t kArraySlot = 1;
// Kept above the low byte so that it can be ORed onto a small format number inside the 16-bit
// format field of the record; format 2 is cached as 0x102.
constexpr int32_t kVertexFormatAsFloatFlag = 0x100;
constexpr int32_t kElementArraySlot = 0;
constexpr int32_t kCopyWriteSlot = 2;
constexpr int32_t kCopyReadSlot = 3;
constexpr int32_t kCacheDispatchIndirectSlot = 4;
constexpr int32_t kCacheDrawIndirectSlot = 5;
// Tested against shaderCapabilityBits. The dispatch-indirect, storage and atomic counter bindings
// are reset only where this bit is set.
constexpr uint32_t kCacheComputeShaderBit = 0x4000;

// Bounds a loop by both the device and the cache arrays. A device limit above the array size is
// cut to that size, and a negative limit becomes 0, so the loop does not run.
int32_t Limit(int32_t deviceLimit, int32_t cacheSlots) { return std::clamp(deviceLimit, 0, cacheSlots); }

// Both ends are included, and the test relies on the desktop levels being contiguous in the level
// numbering.
bool IsDesktopLevel(int32_t level) { return level >= kGLContextLevelGL32 && level <= kGLContextLevelGL45; }
} // namespace

// Takes a small index, not a GL enum: the index selects a bit in enables, and
// GetEnableCapabilityGLES gives the matching GL name. The range check also keeps the shift below
// from running on a negative or too large count.
void CallLayerGLES::SetEnable(int32_t capability, bool on)
{
    if (capability < 0 || capability >= kGLEnableCapabilityCount)
        return;
    const uint32_t bit = 1u << capability;
    // While the cache is invalid the bit says nothing about GL, so the call is made whatever it
    // holds. ResetState depends on this to force its enables through.
    if (m_CacheValid && ((m_Cache.enables & bit) != 0) == on)
        return;
    if (on)
    {
        m_Cache.enables |= bit;
        m_GL.glEnable(GetEnableCapabilityGLES(capability));
    }
    else
    {
        m_Cache.enables &= ~bit;
        m_GL.glDisable(GetEnableCapabilityGLES(capability));
    }
}

void CallLayerGLES::Enable(int32_t capability) { SetEnable(capability, true); }
void CallLayerGLES::Disable(int32_t capability) { SetEnable(capability, false); }

// Answers from the cached bits without asking GL, so an enable made directly through m_GL does not
// show here. An index out of range reads as disabled.
bool CallLayerGLES::IsEnabled(int32_t capability) const
{
    return capability >= 0 && capability < kGLEnableCapabilityCount && (m_Cache.enables & (1u << capability)) != 0;
}

// The tessellation flag is recorded only when the program changes. Requesting program 5 with true
// and then with false leaves the flag at 1, because the second request returns before the
// assignment.
void CallLayerGLES::UseProgram(uint32_t program, bool hasTessellation)
{
    if (m_CacheValid && m_Cache.program == program)
        return;
    m_Cache.program = program;
    m_Cache.programHasTessellation = hasTessellation ? 1 : 0;
    m_GL.glUseProgram(program);
}

// A unit outside the cache is ignored, which includes the -1 that stands for no known unit during
// a reset.
void CallLayerGLES::ActivateTextureUnit(int32_t unit)
{
    if (unit < 0 || unit >= StateCacheGLES::kTextureUnits)
        return;
    if (m_CacheValid && m_Cache.activeTextureUnit == unit)
        return;
    m_Cache.activeTextureUnit = unit;
    m_GL.glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
}

void CallLayerGLES::BindTexture(int32_t unit, uint32_t name, GLenum target)
{
    if (unit < 0 || unit >= StateCacheGLES::kTextureUnits)
        return;
    // glBindTexture acts on the active unit, so the switch has to come first. It happens even when
    // the name is already bound, so the requested unit is active on return either way.
    ActivateTextureUnit(unit);
    TextureUnitRecordGLES& record = m_Cache.textureUnits[unit];
    // The target is not compared: a name has one target for its life.
    if (!m_CacheValid || record.name != name)
        m_GL.glBindTexture(target, name);
    record.name = name;
    // UnbindTextureEverywhere needs this target later to bind 0 at the right place.
    record.target = target;
}

void CallLayerGLES::BindTextureToActiveUnit(uint32_t name, GLenum target)
{
    // An active unit of -1 is treated as unit 0.
    BindTexture(std::max(m_Cache.activeTextureUnit, 0), name, target);
}

// Clears a texture name from the units that the cache says hold it, then puts the active unit
// back. The scan stops at the smaller of the device's unit count and the cache's.
void CallLayerGLES::UnbindTextureEverywhere(uint32_t name)
{
    // Saved because BindTexture below moves the active unit to each match it clears.
    const int32_t previous = m_Cache.activeTextureUnit;
    const int32_t units = Limit(GetGraphicsCaps().maxTextureUnits, StateCacheGLES::kTextureUnits);
    for (int32_t unit = 0; unit < units; ++unit)
    {
        // The record's own target is used because one name may sit on several units, and 0 must be
        // bound to the target that holds the texture.
        if (m_Cache.textureUnits[unit].name == name)
            BindTexture(unit, 0, m_Cache.textureUnits[unit].target);
    }
    ActivateTextureUnit(previous);
}

// glBindSampler takes the plain unit index rather than GL_TEXTURE0 plus the index, so the active
// texture unit is neither used nor changed.
void CallLayerGLES::BindSampler(int32_t unit, uint32_t sampler)
{
    if (unit < 0 || unit >= StateCacheGLES::kTextureUnits)
        return;
    uint32_t& cached = m_Cache.textureUnits[unit].sampler;
    if (m_CacheValid && cached == sampler)
        return;
    cached = sampler;
    m_GL.glBindSampler(static_cast<GLuint>(unit), sampler);
}

// The kind is used as an array index without a check, so callers must pass one below
// kGenericBufferSlots; BindBuffer tests it first and the others pass constants.
void CallLayerGLES::BindGenericBuffer(int32_t kind, uint32_t name)
{
    uint32_t& cached = m_Cache.genericBuffers[kind];
    if (m_CacheValid && cached == name)
        return;
    cached = name;
    m_GL.glBindBuffer(GetBufferTargetGLES(kind), name);
    // Raised only when the index buffer binding really goes to GL, as a repeated name returned
    // above. The pointer is optional, and nothing here lowers the flag again.
    if (kind == kElementArraySlot && m_IndexBufferChangedFlag != nullptr)
        *m_IndexBufferChangedFlag = true;
}

// Binds a buffer for an update and returns the target it used, which may differ from the one asked
// for. Without the Mali workaround the device's bufferUpdateMethod replaces targetKind: with
// method 2, a request for kind 1 binds to the copy-write target.
GLenum CallLayerGLES::BindBuffer(uint32_t name, int32_t targetKind)
{
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    const int32_t kind = gles.maliBufferWorkaround ? targetKind : gles.bufferUpdateMethod;
    // A kind with no cache slot is still bound, but nothing remembers it, so repeated requests
    // repeat the call.
    if (kind >= 0 && kind < StateCacheGLES::kGenericBufferSlots)
        BindGenericBuffer(kind, name);
    else
        m_GL.glBindBuffer(GetBufferTargetGLES(kind), name);
    return GetBufferTargetGLES(kind);
}

void CallLayerGLES::BindIndexBuffer(uint32_t name) { BindGenericBuffer(kElementArraySlot, name); }

// Shared by the four indexed binding arrays below. The caller passes the array together with its
// length and its GL target, and these must belong together, since a slot is compared by index and
// name alone.
void CallLayerGLES::BindIndexedBuffer(uint32_t* slots, int32_t slotCount, GLenum target, int32_t index, uint32_t name)
{
    if (index < 0 || index >= slotCount)
    {
        // Past the cache's slots: GL decides whether the index exists.
        m_GL.glBindBufferBase(target, static_cast<GLuint>(index), name);
        return;
    }
    if (m_CacheValid && slots[index] == name)
        return;
    slots[index] = name;
    m_GL.glBindBufferBase(target, static_cast<GLuint>(index), name);
}

void CallLayerGLES::BindUniformBuffer(int32_t index, uint32_t name)
{
    BindIndexedBuffer(m_Cache.uniformBuffers, StateCacheGLES::kUniformBufferSlots, GL_UNIFORM_BUFFER, index, name);
}

void CallLayerGLES::BindTransformFeedbackBuffer(int32_t index, uint32_t name)
{
    BindIndexedBuffer(m_Cache.transformFeedbackBuffers, StateCacheGLES::kTransformFeedbackSlots,
                      GL_TRANSFORM_FEEDBACK_BUFFER, index, name);
}

void CallLayerGLES::BindShaderStorageBuffer(int32_t index, uint32_t name)
{
    BindIndexedBuffer(m_Cache.storageBuffers, StateCacheGLES::kStorageBufferSlots, GL_SHADER_STORAGE_BUFFER, index,
                      name);
}

void CallLayerGLES::BindAtomicCounterBuffer(int32_t index, uint32_t name)
{
    BindIndexedBuffer(m_Cache.atomicCounterBuffers, StateCacheGLES::kAtomicCounterSlots, GL_ATOMIC_COUNTER_BUFFER,
                      index, name);
}

// Unbinds the buffer wherever the cache shows it, deletes it, and overwrites the caller's name so
// that a second delete does nothing. If a cached slot kept the dead name, GL could hand the same
// number to a new buffer and the next bind of it would be skipped as already done.
void CallLayerGLES::DeleteBuffer(uint32_t& name)
{
    if (name == 0 || name == StateCacheGLES::kNoBuffer)
        return;
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Goes through BindGenericBuffer, so clearing the element array slot also raises the index
    // buffer flag.
    auto unbindGeneric = [this, name](int32_t kind)
    {
        if (m_Cache.genericBuffers[kind] == name)
            BindGenericBuffer(kind, 0);
    };
    unbindGeneric(kArraySlot);
    unbindGeneric(kElementArraySlot);
    // The copy, dispatch and draw-indirect targets exist only where the device has the feature;
    // binding to an unknown target would raise a GL error.
    if (caps.gles.hasCopyBuffer)
    {
        unbindGeneric(kCopyReadSlot);
        unbindGeneric(kCopyWriteSlot);
    }
    if ((caps.shaderCapabilityBits & kCacheComputeShaderBit) != 0)
        unbindGeneric(kCacheDispatchIndirectSlot);
    if (caps.gles.hasDrawIndirect)
        unbindGeneric(kCacheDrawIndirectSlot);
    // Writes slot and GL directly instead of through BindIndexedBuffer, so the unbind is made even
    // while the cache is invalid. The scan covers the whole cached array, and a slot that does not
    // hold the name costs no GL call.
    auto unbindIndexed = [this, name](uint32_t* slots, int32_t count, GLenum target)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            if (slots[i] == name)
            {
                slots[i] = 0;
                m_GL.glBindBufferBase(target, static_cast<GLuint>(i), 0);
            }
        }
    };
    unbindIndexed(m_Cache.uniformBuffers, StateCacheGLES::kUniformBufferSlots, GL_UNIFORM_BUFFER);
    unbindIndexed(m_Cache.transformFeedbackBuffers, StateCacheGLES::kTransformFeedbackSlots,
                  GL_TRANSFORM_FEEDBACK_BUFFER);
    unbindIndexed(m_Cache.storageBuffers, StateCacheGLES::kStorageBufferSlots, GL_SHADER_STORAGE_BUFFER);
    unbindIndexed(m_Cache.atomicCounterBuffers, StateCacheGLES::kAtomicCounterSlots, GL_ATOMIC_COUNTER_BUFFER);
    // GL reads the name through the pointer, so the delete has to come before the name is
    // overwritten.
    m_GL.glDeleteBuffers(1, &name);
    name = StateCacheGLES::kNoBuffer;
}

// Framebuffers and vertex arrays are not shared between contexts, so the same number can name a
// different object here. A handle from another context is therefore swapped for
// kGLForeignObjectName, while name 0 passes unchanged because it means the default in any context.
uint32_t CallLayerGLES::NameInCurrentContext(const GLObjectHandle& handle) const
{
    return handle.name != 0 && handle.context != m_CurrentContext ? kGLForeignObjectName : handle.name;
}

GLObjectHandle CallLayerGLES::GenFramebuffer()
{
    GLuint name = 0;
    m_GL.glGenFramebuffers(1, &name);
    // The handle carries the context it was made in, which NameInCurrentContext later compares
    // with the current one.
    return GLObjectHandle{name, m_CurrentContext};
}

// Index 0 is the draw binding and 1 the read binding. This method does not look at m_CacheValid,
// so a forced rebind needs kGLUnsetHandle in the cache first, as ResetState arranges.
void CallLayerGLES::BindFramebuffer(int32_t which, const GLObjectHandle& handle)
{
    if (which != 0 && which != 1)
        return;
    GLObjectHandle& cached = m_Cache.framebuffers[which];
    // Two handles with name 0 count as equal whatever their contexts, since both mean the default
    // framebuffer.
    if ((handle.name == 0 && cached.name == 0) || handle == cached)
        return;
    const GLenum target = m_EnumTables.GetFramebufferTarget(which);
    // Where the table gives the single GL_FRAMEBUFFER target, one bind changes drawing and reading
    // together, so both entries must be updated or the other would go stale.
    if (target == GL_FRAMEBUFFER)
    {
        m_Cache.framebuffers[0] = handle;
        m_Cache.framebuffers[1] = handle;
    }
    else
        cached = handle;
    m_GL.glBindFramebuffer(target, NameInCurrentContext(handle));
}

GLObjectHandle CallLayerGLES::GetFramebufferBinding(int32_t which) const
{
    return which == 0 || which == 1 ? m_Cache.framebuffers[which] : kGLUnsetHandle;
}

// Rebinds whatever still uses the framebuffer, deletes it, and leaves the caller's handle unset.
// Name 0 and an unset handle are ignored.
void CallLayerGLES::DeleteFramebuffer(GLObjectHandle& handle, const GLObjectHandle& fallback)
{
    if (handle.name == 0 || handle == kGLUnsetHandle)
        return;
    // A fallback equal to the doomed handle would bind it again just before its deletion, so the
    // default framebuffer takes its place.
    const GLObjectHandle rebind = fallback == handle ? kGLDefaultObjectHandle : fallback;
    if (m_Cache.framebuffers[0] == handle)
        BindFramebuffer(0, rebind);
    // With a combined framebuffer target the first rebind has already replaced both entries, so
    // this test then finds nothing to do.
    if (m_Cache.framebuffers[1] == handle)
        BindFramebuffer(1, rebind);
    // A handle of another context becomes the foreign name here, so an object of the current
    // context with the same number is not deleted.
    const GLuint name = NameInCurrentContext(handle);
    m_GL.glDeleteFramebuffers(1, &name);
    handle = kGLUnsetHandle;
}

GLObjectHandle CallLayerGLES::GenVertexArray()
{
    GLuint name = 0;
    m_GL.glGenVertexArrays(1, &name);
    return GLObjectHandle{name, m_CurrentContext};
}

// Unlike BindFramebuffer this respects m_CacheValid, so the first bind of a reset reaches GL even
// if the handles match.
void CallLayerGLES::BindVertexArray(const GLObjectHandle& handle)
{
    if (m_CacheValid && ((handle.name == 0 && m_Cache.vertexArray.name == 0) || handle == m_Cache.vertexArray))
        return;
    m_Cache.vertexArray = handle;
    m_GL.glBindVertexArray(NameInCurrentContext(handle));
}

bool CallLayerGLES::IsVertexArray(const GLObjectHandle& handle) const
{
    // Asks GL rather than the cache. Name 0 gives false, and so does a foreign handle, because its
    // substitute names no vertex array here.
    return m_GL.glIsVertexArray(NameInCurrentContext(handle)) == GL_TRUE;
}

// Feeds an attribute to the shader as floats without normalizing, even for integer formats: a byte
// of 255 arrives as 255.0. A stride of 0 is ignored here, while SetVertexAttrib turns it into a
// constant.
void CallLayerGLES::SetVertexAttribAsFloat(int32_t attribute, uint32_t buffer, int32_t vertexFormat, int32_t components,
                                           int32_t stride, uintptr_t offset)
{
    if (attribute < 0 || attribute >= StateCacheGLES::kVertexAttributes || stride == 0)
        return;
    const uint32_t bit = 1u << attribute;
    if (!m_CacheValid || (m_Cache.enabledAttributes & bit) == 0)
    {
        m_Cache.enabledAttributes |= bit;
        m_GL.glEnableVertexAttribArray(static_cast<GLuint>(attribute));
    }
    // The cached record is marked, so a later SetVertexAttrib with the plain format differs.
    const VertexAttribRecordGLES record{buffer, static_cast<uint16_t>(vertexFormat | kVertexFormatAsFloatFlag),
                                        static_cast<uint8_t>(components), stride, offset};
    VertexAttribRecordGLES& cached = m_Cache.attributes[attribute];
    if (m_CacheValid && cached == record)
        return;
    cached = record;
    // glVertexAttribPointer captures the buffer bound to GL_ARRAY_BUFFER at the time of the call,
    // so this bind must precede it. The offset then counts bytes into that buffer.
    BindGenericBuffer(kArraySlot, buffer);
    const GLVertexFormatGLES format = m_EnumTables.GetVertexFormat(vertexFormat);
    m_GL.glVertexAttribPointer(static_cast<GLuint>(attribute), components, format.type, GL_FALSE, stride,
                               reinterpret_cast<const void*>(offset));
}

// Points an attribute at a buffer, or, with a stride of 0, disables its array and sets a constant
// value instead. Both forms are stored as a record, so repeating either one makes no GL call.
void CallLayerGLES::SetVertexAttrib(int32_t attribute, uint32_t buffer, int32_t vertexFormat, int32_t components,
                                    int32_t stride, uintptr_t offset)
{
    if (attribute < 0 || attribute >= StateCacheGLES::kVertexAttributes)
        return;
    const uint32_t bit = 1u << attribute;
    if (stride == 0)
        DisableVertexAttrib(attribute);
    else if (!m_CacheValid || (m_Cache.enabledAttributes & bit) == 0)
    {
        m_Cache.enabledAttributes |= bit;
        m_GL.glEnableVertexAttribArray(static_cast<GLuint>(attribute));
    }
    const VertexAttribRecordGLES record{buffer, static_cast<uint16_t>(vertexFormat), static_cast<uint8_t>(components),
                                        stride, offset};
    VertexAttribRecordGLES& cached = m_Cache.attributes[attribute];
    if (m_CacheValid && cached == record)
        return;
    cached = record;
    BindGenericBuffer(kArraySlot, buffer);
    const GLuint index = static_cast<GLuint>(attribute);
    if (stride != 0)
    {
        const GLVertexFormatGLES format = m_EnumTables.GetVertexFormat(vertexFormat);
        const void* pointer = reinterpret_cast<const void*>(offset);
        // Kind 1 keeps integers as integers in the shader, kind 2 maps them to the normalized
        // range so that an unsigned byte of 255 reads as 1.0, and other kinds convert the plain
        // value to float.
        if (format.kind == 1)
            m_GL.glVertexAttribIPointer(index, components, format.type, stride, pointer);
        else
            m_GL.glVertexAttribPointer(index, components, format.type, format.kind == 2 ? GL_TRUE : GL_FALSE, stride,
                                       pointer);
        return;
    }
    // A missing array reads a constant; which one the format and offset say.
    static const GLfloat kConstants[][4] = {
        {0, 0, -1, 0}, {1, 0, 0, -1}, {0, 0, 1, 0}, {1, 0, 0, 1}, {1, 1, 1, 1}, {0, 0, 0, 0},
    };
    // Row 5, all zeros, is the answer for offsets that are not listed. Format 2 with offset 8
    // takes row 4, {1, 1, 1, 1}; format 0 with offset 12 takes row 1, {1, 0, 0, -1}.
    int32_t choice = 5;
    if (vertexFormat == 0)
        choice = offset == 0 ? 0 : 1;
    else if (offset == 0)
        choice = 2;
    else if (offset == 4)
        choice = 3;
    else if (offset == 8)
        choice = 4;
    // This sets the attribute's current value, which GL reads because the array was disabled
    // above.
    m_GL.glVertexAttrib4fv(index, kConstants[choice]);
}

void CallLayerGLES::DisableVertexAttrib(int32_t attribute)
{
    if (attribute < 0 || attribute >= StateCacheGLES::kVertexAttributes)
        return;
    const uint32_t bit = 1u << attribute;
    if (m_CacheValid && (m_Cache.enabledAttributes & bit) == 0)
        return;
    m_Cache.enabledAttributes &= ~bit;
    // The record is dropped with the array, so it no longer vouches for a pointer set earlier.
    m_Cache.attributes[attribute] = VertexAttribRecordGLES{};
    m_GL.glDisableVertexAttribArray(static_cast<GLuint>(attribute));
}

void CallLayerGLES::SetPatchVertices(int32_t count)
{
    if (m_CacheValid && m_Cache.patchVertices == count)
        return;
    m_Cache.patchVertices = count;
    m_GL.glPatchParameteri(GL_PATCH_VERTICES, count);
}

// Sends the whole stencil setup when the state object or the reference changes. States are
// compared by address, so editing an object in place under the same reference sends nothing.
void CallLayerGLES::SetStencilState(const DeviceStencilStateGLES* state, int32_t reference)
{
    if (state == nullptr || (state == m_Cache.stencilState && reference == m_Cache.stencilReference))
        return;
    m_Cache.stencilState = state;
    m_Cache.stencilReference = reference;
    const GfxStencilState& descriptor = state->sourceState;
    SetEnable(kGLEnableStencilTest, descriptor.stencilEnable != 0);
    // GL takes the reference together with the function and read mask, so a new reference alone
    // has to repeat these calls. Both faces share one reference and one read mask.
    m_GL.glStencilFuncSeparate(GL_FRONT, state->frontFunction, reference, descriptor.readMask);
    m_GL.glStencilOpSeparate(GL_FRONT, state->frontFailOperation, state->frontDepthFailOperation,
                             state->frontPassOperation);
    m_GL.glStencilFuncSeparate(GL_BACK, state->backFunction, reference, descriptor.readMask);
    m_GL.glStencilOpSeparate(GL_BACK, state->backFailOperation, state->backDepthFailOperation,
                             state->backPassOperation);
    m_GL.glStencilMask(descriptor.writeMask);
}

void CallLayerGLES::SetWireframe(bool on)
{
    // OpenGL ES has no glPolygonMode, so the request is dropped there and the cached value stays
    // as it was.
    if (!IsDesktopLevel(GetGraphicsCaps().gles.level))
        return;
    if (m_CacheValid && (m_Cache.wireframe != 0) == on)
        return;
    m_Cache.wireframe = on ? 1 : 0;
    // Polygons drawn as lines take their depth offset from a separate enable, which is switched
    // along with the mode.
    SetEnable(kGLEnablePolygonOffsetLine, on);
    m_GL.glPolygonMode(GL_FRONT_AND_BACK, on ? GL_LINE : GL_FILL);
}

// Mode 0 turns culling off, 1 culls front faces and 2 back faces. Another value is recorded but
// makes no GL call, so the culling set before stays in effect.
void CallLayerGLES::SetCullMode(int32_t mode)
{
    if (m_CacheValid && m_Cache.cullMode == mode)
        return;
    m_Cache.cullMode = mode;
    if (mode == 0)
        SetEnable(kGLEnableCullFace, false);
    else if (mode == 1 || mode == 2)
    {
        m_GL.glCullFace(mode == 1 ? GL_FRONT : GL_BACK);
        SetEnable(kGLEnableCullFace, true);
    }
}

void CallLayerGLES::SetClipDistances(uint32_t mask)
{
    if (!GetGraphicsCaps().gles.hasClipCullDistance || (m_CacheValid && mask == m_Cache.clipDistances))
        return;
    // The XOR leaves just the differing bits. Going from 101 to 110 gives 011: distance 0 is
    // disabled, distance 1 enabled, and distance 2 left alone. The loop ends once no changed bit
    // remains at or above the position.
    const uint32_t changed = mask ^ m_Cache.clipDistances;
    for (uint32_t position = 0; position < 32 && (changed >> position) != 0; ++position)
    {
        const uint32_t bit = 1u << position;
        if ((changed & bit) == 0)
            continue;
        if ((mask & bit) != 0)
            m_GL.glEnable(GL_CLIP_DISTANCE0 + position);
        else
            m_GL.glDisable(GL_CLIP_DISTANCE0 + position);
    }
    m_Cache.clipDistances = mask;
}

// Brings GL and the cache to one known state. The cache is marked invalid first, so the setters
// used below call GL whatever the old records say; state set directly through m_GL has its record
// written by hand. Only the last line makes the records count again, so new steps belong before
// it.
void CallLayerGLES::ResetState(uint64_t contextId, const GLObjectHandle& backBufferFramebuffer,
                               const GLObjectHandle& defaultVertexArray)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCapsGLES& gles = caps.gles;
    const bool desktop = IsDesktopLevel(gles.level);

    // Must come before the framebuffer and vertex array binds, which compare their handles with
    // this context to choose the name they pass to GL.
    SetCurrentContext(contextId);
    m_CacheValid = false;
    m_Cache.enables = 0;

    m_GL.glDisable(GL_DEPTH_TEST);
    for (int32_t capability : {kGLEnableBlend, kGLEnableSampleAlphaToCoverage, kGLEnableStencilTest,
                               kGLEnablePolygonOffsetFill, kGLEnableScissorTest})
        SetEnable(capability, false);

    SetEnable(kGLEnableDither, true);
    if (desktop && caps.hasMultisample)
        SetEnable(kGLEnableMultisample, true);
    if (gles.forceDesktopContext)
        SetEnable(kGLEnableTextureCubeMapSeamless, true);
    if (gles.isDesktopContext)
        SetEnable(kGLEnableProgramPointSize, true);

    // With depth writes off and a function that always passes, the enabled depth test rejects
    // nothing and leaves the depth buffer unchanged.
    m_GL.glDepthMask(GL_FALSE);
    SetEnable(kGLEnableDepthTest, true);
    m_GL.glDepthFunc(GL_ALWAYS);
    m_GL.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // One times the source plus zero times the destination: the source simply replaces what is
    // there.
    m_GL.glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
    m_GL.glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);

    for (GLenum face : {GL_FRONT, GL_BACK})
    {
        m_GL.glStencilFuncSeparate(face, GL_ALWAYS, 0, 0xFF);
        m_GL.glStencilOpSeparate(face, GL_KEEP, GL_KEEP, GL_KEEP);
    }
    m_GL.glStencilMask(0xFF);
    // GL's stencil state is back at its defaults, so the next stencil request must apply.
    m_Cache.stencilState = nullptr;

    SetCullMode(2);
    // Clockwise triangles count as front faces, the reverse of GL's default, so the culling set
    // above removes counter-clockwise ones.
    m_GL.glFrontFace(GL_CW);
    SetWireframe(false);
    SetClipDistances(0);

    const int32_t units = Limit(caps.maxTextureUnits, StateCacheGLES::kTextureUnits);
    // Covers the whole array, including units beyond the device limit and devices without sampler
    // objects, so that no record keeps a sampler from before the reset.
    for (TextureUnitRecordGLES& unit : m_Cache.textureUnits)
        unit.sampler = 0xFFFFFFFFu;
    if (gles.hasSamplerObjects)
    {
        for (int32_t unit = 0; unit < units; ++unit)
            BindSampler(unit, 0);
    }

    ForgetRememberedArrayBufferGLES();

    // GL gets 0 below while the cache says kNoBuffer, so the next bind through BindGenericBuffer
    // reaches GL even if it asks for 0.
    std::fill(std::begin(m_Cache.genericBuffers), std::end(m_Cache.genericBuffers), StateCacheGLES::kNoBuffer);
    m_GL.glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_GL.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    if (gles.hasDrawIndirect)
        m_GL.glBindBuffer(GL_DRAW_INDIRECT_BUFFER, 0);
    if (gles.hasCopyBuffer)
    {
        m_GL.glBindBuffer(GL_COPY_READ_BUFFER, 0);
        m_GL.glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    }
    auto resetIndexed = [this](uint32_t* slots, int32_t count, GLenum target)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            slots[i] = StateCacheGLES::kNoBuffer;
            m_GL.glBindBufferBase(target, static_cast<GLuint>(i), 0);
        }
    };
    // The count is limited to what the device offers, since glBindBufferBase raises an error for
    // an index past its maximum.
    if (gles.hasUniformBuffers)
        resetIndexed(m_Cache.uniformBuffers, Limit(gles.maxUniformBufferBindings, StateCacheGLES::kUniformBufferSlots),
                     GL_UNIFORM_BUFFER);

    // No GL call is made for the patch size. A value that no real count equals makes the next
    // SetPatchVertices go through.
    m_Cache.patchVertices = -1;
    if ((caps.shaderCapabilityBits & kCacheComputeShaderBit) != 0)
    {
        resetIndexed(m_Cache.storageBuffers, Limit(gles.maxStorageBufferBindings, StateCacheGLES::kStorageBufferSlots),
                     GL_SHADER_STORAGE_BUFFER);
        resetIndexed(m_Cache.atomicCounterBuffers,
                     Limit(gles.maxAtomicCounterBufferBindings, StateCacheGLES::kAtomicCounterSlots),
                     GL_ATOMIC_COUNTER_BUFFER);
        m_GL.glBindBuffer(GL_DISPATCH_INDIRECT_BUFFER, 0);
    }

    m_Cache.program = 0;
    m_Cache.programHasTessellation = 0;
    m_GL.glUseProgram(0);

    // From the last unit down, so unit 0 ends active.
    m_Cache.activeTextureUnit = -1;
    for (int32_t unit = units - 1; unit >= 0; --unit)
    {
        // The record is cleared by hand, and the invalid cache makes BindTexture send the bind
        // although the names now match.
        m_Cache.textureUnits[unit].name = 0;
        BindTexture(unit, 0, GL_TEXTURE_2D);
    }

    // ES 2.0 has no unpack row length, and setting it there would raise a GL error.
    if (gles.level != kGLContextLevelES20)
        m_GL.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // An alignment of 1 means rows are not padded: a row of three RGB byte pixels takes 9 bytes,
    // not the 12 that GL's default alignment of 4 would give.
    m_GL.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    m_GL.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    // BindFramebuffer compares handles even while the cache is invalid, so unset entries are what
    // force the two binds below.
    m_Cache.framebuffers[0] = kGLUnsetHandle;
    m_Cache.framebuffers[1] = kGLUnsetHandle;
    BindFramebuffer(0, backBufferFramebuffer);
    BindFramebuffer(1, kGLDefaultObjectHandle);

    m_Cache.defaultVertexArray = defaultVertexArray;
    if (gles.hasIndirectBuffers)
    {
        m_Cache.vertexArray = kGLUnsetHandle;
        BindVertexArray(defaultVertexArray);
    }

    const int32_t attributes = Limit(gles.maxAttributes, StateCacheGLES::kVertexAttributes);
    // Attribute enables belong to the bound vertex array, so this has to follow the bind above to
    // act on the default one.
    for (int32_t attribute = 0; attribute < attributes; ++attribute)
        m_GL.glDisableVertexAttribArray(static_cast<GLuint>(attribute));
    m_Cache.enabledAttributes = 0;
    std::fill(std::begin(m_Cache.attributes), std::end(m_Cache.attributes), VertexAttribRecordGLES{});

    m_CacheValid = true;
}
