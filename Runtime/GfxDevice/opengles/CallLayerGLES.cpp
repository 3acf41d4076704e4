/*
 * Loads the GL functions of a context level into a table and answers the device's basic queries
 * through it: extensions, integers, errors and object labels. Init fixes the order: the level goes
 * into the global capabilities, which the extension queries read, then the functions are loaded,
 * the capabilities probed and the enum tables built from them. A wrapper may take the bind-buffer
 * slot last. The table and extension list belong to the layer, while the wrapper's state and the
 * global layer pointer are shared by the process.
 */
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"

#include "Runtime/GfxDevice/opengles/GLCapabilityProbe.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/ConsoleOutput.h"
#include "Runtime/Utilities/LogAssert.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

CallLayerGLES* gCallLayerGLES = nullptr;

namespace
{
// The bind-buffer wrapper's real function and the last vertex buffer it bound.
void(GL_APIENTRY* s_RealBindBuffer)(GLenum, GLuint) = nullptr;
GLuint s_RememberedArrayBuffer = 0;

// Binds the remembered vertex buffer again after an index buffer bind, so code that set its vertex
// buffer first still finds it bound. Binding 5 as array buffer and then 9 as index buffer makes
// three real calls: array 5, index 9, array 5. Other targets pass straight through. Only binds
// made through the table are remembered; one made around it would be undone by the next index
// buffer bind.
void GL_APIENTRY BindBufferKeepingArrayBuffer(GLenum target, GLuint buffer)
{
    s_RealBindBuffer(target, buffer);
    if (target == GL_ARRAY_BUFFER)
        s_RememberedArrayBuffer = buffer;
    else if (target == GL_ELEMENT_ARRAY_BUFFER)
        s_RealBindBuffer(GL_ARRAY_BUFFER, s_RememberedArrayBuffer);
}

const char* GetErrorText(GLenum code)
{
    switch (code)
    {
    case 0x0500: return "GL_INVALID_ENUM: enum argument out of range";
    case 0x0501: return "GL_INVALID_VALUE: Numeric argument out of range";
    case 0x0502: return "GL_INVALID_OPERATION: Operation illegal in current state";
    case 0x0503: return "GL_STACK_OVERFLOW_KHR: OpenGL stack overflow";
    case 0x0504: return "GL_STACK_UNDERFLOW_KHR: OpenGL stack underflow";
    case 0x0505: return "GL_OUT_OF_MEMORY: Not enough memory left to execute command";
    case 0x0506: return "GL_INVALID_FRAMEBUFFER_OPERATION: Framebuffer is not complete or incompatible with command";
    default: return "Unknown error";
    }
}

// Errors reported by one CheckErrors call before it stops reading them.
constexpr int kMaxReportedErrors = 10;

// Fills slots from one lookup, keeping the phase-2 rules in one place.
class EntryPointFiller
{
  public:
    explicit EntryPointFiller(GLFunctionLookup lookup) : m_Lookup(lookup) {}

    // Stores the lookup only when it found the name and the slot is still empty.
    template <typename Slot> void Fill(Slot& slot, const char* name) const
    {
        // Because a filled slot is kept, the order of the Fill calls on one slot is its order of
        // preference.
        if (slot != nullptr)
            return;
        if (void* address = m_Lookup(name))
            slot = reinterpret_cast<Slot>(address);
    }
    template <typename Slot> void Fill(Slot& slot, const char* base, const char* suffix) const
    {
        Fill(slot, (std::string(base) + suffix).c_str());
    }
    // Stores the lookup whenever it found the name.
    template <typename Slot> void Replace(Slot& slot, const char* name) const
    {
        if (void* address = m_Lookup(name))
            slot = reinterpret_cast<Slot>(address);
    }
    // Writes null as well when the name is not found, so loading again clears what an earlier
    // context left in the slot.
    template <typename Slot> void Store(Slot& slot, const char* name) const
    {
        slot = reinterpret_cast<Slot>(m_Lookup(name));
    }

  private:
    GLFunctionLookup m_Lookup;
};
} // namespace

// Symbols already loaded into the process win over EGL's answer. dlopen with a null name gives a
// handle to the program itself and the libraries in its global scope; it is opened once, under
// call_once so that threads may race here, and is never closed.
void* LookupGLFunction(const char* name)
{
    static void* process = nullptr;
    static std::once_flag once;
    std::call_once(once, [] { process = dlopen(nullptr, RTLD_LAZY); });
    if (process != nullptr)
    {
        if (void* address = dlsym(process, name))
            return address;
    }
    return EGLGetGLProcAddress(name);
}

uint32_t GetRememberedArrayBufferGLES() { return s_RememberedArrayBuffer; }
// Changes the record only and makes no GL call. Until the next array buffer bind, the wrapper
// binds 0 after an index buffer.
void ForgetRememberedArrayBufferGLES() { s_RememberedArrayBuffer = 0; }

void DebugMessageGLES::Insert(const char* message) const
{
    if (!GetGraphicsCaps().gles.hasKHRDebug || layer == nullptr || layer->GL().glDebugMessageInsert == nullptr)
        return;
    // The length of -1 tells GL that the message ends at its null character.
    layer->GL().glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_OTHER, 0,
                                     GL_DEBUG_SEVERITY_NOTIFICATION, -1, message);
}

// Holds this object's address, so the layer has to stay where it was built.
CallLayerGLES::CallLayerGLES() { m_DebugMessage.layer = this; }

CallLayerGLES::~CallLayerGLES()
{
    // A later Init of another layer may have taken the global pointer, and destroying this one
    // must not clear that.
    if (gCallLayerGLES == this)
        gCallLayerGLES = nullptr;
}

// The GL context must be current on the calling thread, since loading and probing already call the
// driver.
void CallLayerGLES::Init(GLContextLevel level, GLFunctionLookup lookup)
{
    SetCurrentContext(EGLGetCurrentContextId());
    gCallLayerGLES = this;
    // Set before the functions are loaded: HasExtension and ReadIndexedExtensions read the level
    // from here to choose between the single string of ES 2.0 and the indexed list.
    GetGraphicsCaps().gles.level = level;
    LoadEntryPoints(level, lookup);
    // Probing calls GL through the table, so it follows the loading; the enum tables take the
    // capabilities as input and so come after it.
    ProbeGLCapabilities(*this, GetGraphicsCaps(), level);
    m_EnumTables.Build(GetGraphicsCaps(), level);
    for (TextureUnitRecordGLES& unit : m_Cache.textureUnits)
        unit.target = GL_TEXTURE_2D;

    // A buffer name from an earlier context means nothing in this one.
    s_RememberedArrayBuffer = 0;
    // The last test keeps the wrapper from being saved as its own real function, which would make
    // a bind call itself without end.
    if (GetGraphicsCaps().gles.rebindArrayBufferAfterIndexBuffer && m_GL.glBindBuffer != nullptr &&
        m_GL.glBindBuffer != BindBufferKeepingArrayBuffer)
    {
        s_RealBindBuffer = m_GL.glBindBuffer;
        m_GL.glBindBuffer = BindBufferKeepingArrayBuffer;
    }
}

// Works in two passes. The first stores the core names, null where one is not found; the second
// goes through extension names and, apart from one Replace, touches only slots that are still
// empty, so a core function is preferred to its extension variant.
void CallLayerGLES::LoadEntryPoints(GLContextLevel level, GLFunctionLookup lookup)
{
    const EntryPointFiller f(lookup);
// Only core entries of the list expand to code here; the extra ones expand to nothing and are
// looked up by the calls further down.
#define GL_CORE_ENTRY(name, result, params) f.Store(m_GL.name, #name);
#define GL_EXTRA_ENTRY(name, result, params)
#include "Runtime/GfxDevice/opengles/GLEntryPointsGLES.def"
    // Needs glGetStringi and glGetIntegerv from the core pass, and must precede the first ext()
    // call, which above ES 2.0 searches the list read here.
    ReadIndexedExtensions();

    GLEntryPointsGLES& gl = m_GL;
    // EGL may return an address for a function the context does not support, so a found name alone
    // is no proof; the branches that use this ask for the extension first.
    auto ext = [this](const char* name) { return HasExtension(name); };
    // These ranges rely on the order of the level enum: ES 2.0 up to 3.1 AEP in one run, desktop
    // 3.2 up to 4.5 in another. A new level has to go in at its place in the run.
    const bool es = level >= kGLContextLevelES20 && level <= kGLContextLevelES31AEP;
    const bool desktop = level >= kGLContextLevelGL32 && level <= kGLContextLevelGL45;
    const bool atLeastGL43 = level >= kGLContextLevelGL43 && level <= kGLContextLevelGL45;

    if (ext("GL_ARB_draw_buffers_blend"))
    {
        f.Fill(gl.glBlendFuncSeparatei, "glBlendFuncSeparateiARB");
        f.Fill(gl.glBlendEquationi, "glBlendEquationiARB");
        f.Fill(gl.glBlendEquationSeparatei, "glBlendEquationSeparateiARB");
    }
    // Unlike the fills around it, this takes the slot even when the core function was found; the
    // EXT version is the one that pairs with glFramebufferTexture2DMultisampleEXT. The IMG, APPLE
    // and NV names below count only if neither core nor EXT was found, in that order.
    f.Replace(gl.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleEXT");
    f.Fill(gl.glFramebufferTexture2DMultisample, "glFramebufferTexture2DMultisampleEXT");
    f.Fill(gl.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleIMG");
    f.Fill(gl.glFramebufferTexture2DMultisample, "glFramebufferTexture2DMultisampleIMG");
    f.Fill(gl.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleAPPLE");
    f.Fill(gl.glResolveMultisampleFramebuffer, "glResolveMultisampleFramebufferAPPLE");
    f.Fill(gl.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleNV");
    // The debug functions carry the KHR suffix on the ES levels and none on desktop levels.
    if (es || desktop)
    {
        const char* suffix = es ? "KHR" : "";
        f.Fill(gl.glDebugMessageControl, "glDebugMessageControl", suffix);
        f.Fill(gl.glDebugMessageCallback, "glDebugMessageCallback", suffix);
        f.Fill(gl.glDebugMessageInsert, "glDebugMessageInsert", suffix);
        f.Fill(gl.glObjectLabel, "glObjectLabel", suffix);
        f.Fill(gl.glGetObjectLabel, "glGetObjectLabel", suffix);
        f.Fill(gl.glPushDebugGroup, "glPushDebugGroup", suffix);
        f.Fill(gl.glPopDebugGroup, "glPopDebugGroup", suffix);
    }
    f.Fill(gl.glPushGroupMarker, "glPushGroupMarkerEXT");
    f.Fill(gl.glPopGroupMarker, "glPopGroupMarkerEXT");
    f.Fill(gl.glLabelObject, "glLabelObjectEXT");
    f.Fill(gl.glGetObjectLabelEXT, "glGetObjectLabelEXT");
    f.Fill(gl.glGenQueries, "glGenQueriesEXT");
    f.Fill(gl.glDeleteQueries, "glDeleteQueriesEXT");
    f.Fill(gl.glBeginQuery, "glBeginQueryEXT");
    f.Fill(gl.glEndQuery, "glEndQueryEXT");
    f.Fill(gl.glGetQueryObjectui64v, "glGetQueryObjectui64vEXT");
    f.Fill(gl.glGetQueryObjectui64v, "glGetQueryObjectui64vNV");
    if (level == kGLContextLevelES31 || level == kGLContextLevelES31AEP)
        f.Fill(gl.glTexBuffer, "glTexBufferEXT");
    if (atLeastGL43)
        f.Fill(gl.glTexBuffer, "glTexBuffer");
    // At most one branch runs: the plain name first, then OES, then EXT. A driver that lists both
    // OES and EXT gets the OES function, and EXT is not tried if that lookup fails.
    if (atLeastGL43 || ext("GL_ARB_texture_view"))
        f.Fill(gl.glTextureView, "glTextureView");
    else if (ext("GL_OES_texture_view"))
        f.Fill(gl.glTextureView, "glTextureViewOES");
    else if (ext("GL_EXT_texture_view"))
        f.Fill(gl.glTextureView, "glTextureViewEXT");
    if (ext("GL_OES_texture_3D"))
    {
        f.Fill(gl.glTexImage3D, "glTexImage3DOES");
        f.Fill(gl.glTexSubImage3D, "glTexSubImage3DOES");
    }
    if (ext("GL_OES_vertex_array_object"))
    {
        f.Fill(gl.glBindVertexArray, "glBindVertexArrayOES");
        f.Fill(gl.glDeleteVertexArrays, "glDeleteVertexArraysOES");
        f.Fill(gl.glGenVertexArrays, "glGenVertexArraysOES");
    }
    if (ext("GL_EXT_draw_buffers"))
        f.Fill(gl.glDrawBuffers, "glDrawBuffersEXT");
    else if (ext("GL_NV_draw_buffers"))
        f.Fill(gl.glDrawBuffers, "glDrawBuffersNV");
    if (ext("GL_NV_read_buffer"))
        f.Fill(gl.glReadBuffer, "glReadBufferNV");
    if (ext("GL_NV_framebuffer_blit"))
        f.Fill(gl.glBlitFramebuffer, "glBlitFramebufferNV");
    // The discard function takes the same parameters as glInvalidateFramebuffer, a target, a count
    // and the attachments, so it can share the slot.
    if (ext("GL_EXT_discard_framebuffer"))
        f.Fill(gl.glInvalidateFramebuffer, "glDiscardFramebufferEXT");
    if (ext("GL_EXT_map_buffer_range"))
    {
        f.Fill(gl.glMapBufferRange, "glMapBufferRangeEXT");
        f.Fill(gl.glFlushMappedBufferRange, "glFlushMappedBufferRangeEXT");
        // The OES name comes first; the EXT name counts only when that lookup found nothing.
        f.Fill(gl.glUnmapBuffer, "glUnmapBufferOES");
        f.Fill(gl.glUnmapBuffer, "glUnmapBufferEXT");
    }
    if (ext("GL_OES_map_buffer"))
    {
        f.Fill(gl.glMapBuffer, "glMapBufferOES");
        f.Fill(gl.glUnmapBuffer, "glUnmapBufferOES");
    }
    if (ext("GL_OES_get_program_binary"))
    {
        f.Fill(gl.glGetProgramBinary, "glGetProgramBinaryOES");
        f.Fill(gl.glProgramBinary, "glProgramBinaryOES");
    }
    if (ext("GL_OES_copy_image"))
        f.Fill(gl.glCopyImageSubData, "glCopyImageSubDataOES");
    else if (ext("GL_EXT_copy_image"))
        f.Fill(gl.glCopyImageSubData, "glCopyImageSubDataEXT");
    if (ext("GL_OES_tessellation_shader"))
        f.Fill(gl.glPatchParameteri, "glPatchParameteriOES");
    else if (ext("GL_EXT_tessellation_shader"))
        f.Fill(gl.glPatchParameteri, "glPatchParameteriEXT");
    if (ext("GL_OES_draw_elements_base_vertex"))
    {
        f.Fill(gl.glDrawElementsBaseVertex, "glDrawElementsBaseVertexOES");
        f.Fill(gl.glDrawElementsInstancedBaseVertex, "glDrawElementsInstancedBaseVertexOES");
    }
    else if (ext("GL_EXT_draw_elements_base_vertex"))
    {
        f.Fill(gl.glDrawElementsBaseVertex, "glDrawElementsBaseVertexEXT");
        f.Fill(gl.glDrawElementsInstancedBaseVertex, "glDrawElementsInstancedBaseVertexEXT");
    }
    if (ext("GL_ARB_sparse_texture"))
        f.Fill(gl.glTexPageCommitment, "glTexPageCommitmentARB");
    else if (ext("GL_EXT_sparse_texture"))
        f.Fill(gl.glTexPageCommitment, "glTexPageCommitmentEXT");
    if (ext("GL_EXT_texture_storage"))
    {
        f.Fill(gl.glTexStorage2D, "glTexStorage2DEXT");
        f.Fill(gl.glTexStorage3D, "glTexStorage3DEXT");
    }
    if (ext("GL_KHR_blend_equation_advanced"))
        f.Fill(gl.glBlendBarrier, "glBlendBarrierKHR");
    else if (ext("GL_NV_blend_equation_advanced"))
        f.Fill(gl.glBlendBarrier, "glBlendBarrierNV");
    if (level >= kGLContextLevelES30 && level <= kGLContextLevelES31AEP && ext("GL_OVR_multiview"))
    {
        f.Fill(gl.glFramebufferTextureMultiview, "glFramebufferTextureMultiviewOVR");
        if (ext("GL_OVR_multiview_multisampled_render_to_texture"))
            f.Fill(gl.glFramebufferTextureMultisampleMultiview, "glFramebufferTextureMultisampleMultiviewOVR");
    }
    // No extension is asked for here: a slot that is already filled stays, and a name not found
    // leaves it null.
    f.Fill(gl.glCompressedTexImage3D, "glCompressedTexImage3D");
    f.Fill(gl.glTexImage2DMultisample, "glTexImage2DMultisample");
    f.Fill(gl.glTexStorage2DMultisample, "glTexStorage2DMultisample");
    if (ext("GL_ARB_direct_state_access"))
        f.Fill(gl.glGetTextureParameteriv, "glGetTextureParameteriv");
}

bool CallLayerGLES::HasExtension(const char* name) const
{
    // With the no-extensions argument each query answers false, so LoadEntryPoints also skips the
    // branches that depend on an extension, while its unconditional lookups still run.
    if (name == nullptr || HasCommandLineArgument("no-extensions"))
        return false;
    if (GetGraphicsCaps().gles.level == kGLContextLevelES20)
    {
        const char* extensions = GetDriverString(3);
        if (extensions == nullptr || *name == '\0')
            return false;
        // Only the first occurrence counts, and it must end at a space or the string's end.
        const char* found = std::strstr(extensions, name);
        if (found == nullptr)
            return false;
        // Without this test a longer name would pass for a shorter one: asking for GL_EXT_texture
        // in a string holding GL_EXT_texture_storage finds a match followed by an underscore,
        // which is refused.
        const char after = found[std::strlen(name)];
        return after == ' ' || after == '\0';
    }
    // Relies on the sort at the end of ReadIndexedExtensions; an empty list gives false.
    return std::binary_search(m_IndexedExtensions.begin(), m_IndexedExtensions.end(), std::string_view(name));
}

void CallLayerGLES::ReadIndexedExtensions()
{
    // Cleared before the early return, so a layer initialised again for ES 2.0 does not keep the
    // names of its former context.
    m_IndexedExtensions.clear();
    if (GetGraphicsCaps().gles.level == kGLContextLevelES20 || m_GL.glGetStringi == nullptr)
        return;
    const int32_t count = GetInteger(GL_NUM_EXTENSIONS);
    for (int32_t i = 0; i < count; ++i)
    {
        const char* extension = reinterpret_cast<const char*>(m_GL.glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (extension != nullptr)
            m_IndexedExtensions.emplace_back(extension);
    }
    std::sort(m_IndexedExtensions.begin(), m_IndexedExtensions.end());
}

bool CallLayerGLES::HasAnyExtension(std::initializer_list<const char*> names) const
{
    for (const char* name : names)
    {
        if (HasExtension(name))
            return true;
    }
    return false;
}

// Asks the driver on each call and does not use the sorted list, so the names come in the driver's
// order and the no-extensions argument hides nothing. On the indexed path a space follows each
// name, the last one too.
EngineString CallLayerGLES::GetExtensionsString() const
{
    if (GetGraphicsCaps().gles.level == kGLContextLevelES20)
    {
        const char* extensions = GetDriverString(3);
        return EngineString(extensions != nullptr ? extensions : "");
    }
    EngineString result;
    if (m_GL.glGetStringi == nullptr)
        return result;
    const int32_t count = GetInteger(GL_NUM_EXTENSIONS);
    for (int32_t i = 0; i < count; ++i)
    {
        const char* extension = reinterpret_cast<const char*>(m_GL.glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (extension == nullptr)
            continue;
        result += extension;
        result += ' ';
    }
    return result;
}

const char* CallLayerGLES::GetDriverString(int32_t which) const
{
    if (which < 0 || which > 3 || m_GL.glGetString == nullptr)
        return nullptr;
    // GL_VENDOR, GL_RENDERER, GL_VERSION and GL_EXTENSIONS are consecutive values, so 0 to 3
    // select them in that order and 3 gives the extension string.
    return reinterpret_cast<const char*>(m_GL.glGetString(static_cast<GLenum>(GL_VENDOR + which)));
}

int32_t CallLayerGLES::GetInteger(GLenum pname) const
{
    // A query that GL rejects leaves the variable as it was, so the result is then 0, as it is
    // when the function is not loaded; a caller cannot tell either from a real 0.
    GLint value = 0;
    if (m_GL.glGetIntegerv != nullptr)
        m_GL.glGetIntegerv(pname, &value);
    return value;
}

FramebufferBitsGLES CallLayerGLES::GetFramebufferBits() const
{
    FramebufferBitsGLES bits;
    bits.redBits = GetInteger(GL_RED_BITS);
    bits.greenBits = GetInteger(GL_GREEN_BITS);
    bits.blueBits = GetInteger(GL_BLUE_BITS);
    bits.alphaBits = GetInteger(GL_ALPHA_BITS);
    bits.depthBits = GetInteger(GL_DEPTH_BITS);
    bits.stencilBits = GetInteger(GL_STENCIL_BITS);
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Asked only where the capabilities have it: an enum the driver does not know would raise an
    // error that a later CheckErrors reports under an unrelated label.
    if (caps.hasMultisample)
    {
        bits.samples = GetInteger(GL_SAMPLES);
        bits.sampleBuffers = GetInteger(GL_SAMPLE_BUFFERS);
    }
    if (caps.gles.hasNVCoverageSample)
    {
        bits.coverageSamples = GetInteger(GL_COVERAGE_SAMPLES_NV);
        bits.coverageBuffers = GetInteger(GL_COVERAGE_BUFFERS_NV);
    }
    return bits;
}

// Kind 0 hands the queued commands to the GPU without waiting, kind 1 blocks until they are
// complete, and other values do nothing.
void CallLayerGLES::Submit(int32_t kind) const
{
    if (kind == 0 && m_GL.glFlush != nullptr)
        m_GL.glFlush();
    else if (kind == 1 && m_GL.glFinish != nullptr)
        m_GL.glFinish();
}

// GL can hold more than one error and glGetError takes one away per call, so the loop reads until
// none is left. An error may stem from a call long before the labelled one. True means none was
// found, or that glGetError is not loaded.
bool CallLayerGLES::CheckErrors(const char* label, const char* file, int32_t line) const
{
    if (m_GL.glGetError == nullptr)
        return true;
    int reported = 0;
    for (GLenum error = m_GL.glGetError(); error != GL_NO_ERROR; error = m_GL.glGetError())
    {
        std::string message;
        if (label != nullptr && *label != '\0')
        {
            message = label;
            message += ": ";
        }
        message += GetErrorText(error);
        LogEntry entry;
        // The entry points into the local string, so it has to be posted before this iteration
        // ends.
        entry.message = message.c_str();
        entry.file = file != nullptr ? file : "";
        entry.line = line;
        entry.mode = kLogModeAssert;
        PostLogEntry(entry);
        // The limit ends the loop when glGetError keeps returning an error. The eleventh error is
        // still logged, then 11 > 10 stops the reading.
        if (++reported > kMaxReportedErrors)
        {
            PrintToConsole("GLES: error count exceeds %i, stop reporting errors\n", kMaxReportedErrors);
            break;
        }
    }
    return reported == 0;
}

void CallLayerGLES::SetObjectLabel(int32_t kind, uint32_t name, const char* label) const
{
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    if (!gles.hasDebugLabel || label == nullptr)
        return;
    const GLenum identifier = m_EnumTables.GetObjectLabelKind(kind);
    // The two functions mark a null-terminated label differently: glObjectLabel by a negative
    // length, glLabelObjectEXT by a length of 0.
    if (gles.hasKHRDebug)
        m_GL.glObjectLabel(identifier, name, -1, label);
    else
        m_GL.glLabelObject(identifier, name, 0, label);
}

void CallLayerGLES::GetObjectLabel(int32_t kind, uint32_t name, int32_t bufferSize, int32_t* length, char* label) const
{
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    // On this return neither the length nor the label is written, so a caller that reads them must
    // set them beforehand.
    if (!gles.hasDebugLabel || label == nullptr || bufferSize <= 0)
        return;
    const GLenum identifier = m_EnumTables.GetObjectLabelKind(kind);
    if (gles.hasKHRDebug)
        m_GL.glGetObjectLabel(identifier, name, bufferSize, length, label);
    else
        m_GL.glGetObjectLabelEXT(identifier, name, bufferSize, length, label);
}

// Only records the id and makes no EGL call. Without a context it returns false and the former id
// stays.
bool CallLayerGLES::SetCurrentContext(uint64_t id)
{
    if (id == kEGLNoContextId)
        return false;
    m_CurrentContext = id;
    return true;
}
