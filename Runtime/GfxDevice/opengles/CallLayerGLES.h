#pragma once
// Every GL call of the OpenGL ES device goes through one CallLayerGLES: a table of entry points
// resolved by name when the device starts, the extension and driver queries and the error check.
// Used only by the thread that owns the device's GL context; gCallLayerGLES (the layer that was
// initialised last) and the bind-buffer wrapper's state are process-wide and assume that one
// GL-using thread.
#include "Platform/EGL/EGLContextGL.h"
#include "Runtime/GfxDevice/opengles/EnumTablesGLES.h"
#include "Runtime/GfxDevice/opengles/GLContextLevel.h"
#include "Runtime/GfxDevice/opengles/GLIncludes.h"
#include "Runtime/GfxDevice/opengles/GLObjectHandle.h"
#include "Runtime/GfxDevice/opengles/StateCacheGLES.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// One typed slot per GL function, named by its core name. Null until a lookup fills it; a
// caller calls an optional function only when the capability record says the feature exists.
struct GLEntryPointsGLES
{
#define GL_CORE_ENTRY(name, result, params) result(GL_APIENTRY* name) params = nullptr;
#include "Runtime/GfxDevice/opengles/GLEntryPointsGLES.def"
};

// Answers the address of a GL function by name, or null.
using GLFunctionLookup = void* (*)(const char* name);

// The process's own symbols (libGLESv2 is linked in), opened once; then eglGetProcAddress for
// names the process does not export (extension and desktop-only functions).
void* LookupGLFunction(const char* name);

struct FramebufferBitsGLES
{
    int32_t redBits = 0;
    int32_t greenBits = 0;
    int32_t blueBits = 0;
    int32_t alphaBits = 0;
    int32_t depthBits = 0;
    int32_t stencilBits = 0;
    int32_t samples = 0;
    int32_t sampleBuffers = 0;
    int32_t coverageSamples = 0;
    int32_t coverageBuffers = 0;
};

class CallLayerGLES;
struct DeviceStencilStateGLES;

// The sampling state of a texture, filled by the device from the texture's settings.
struct TextureParamsGLES
{
    // 0 point, 1 bilinear, 2 trilinear.
    int32_t filterMode = 0;
    // 0 repeat, 1 clamp, 2 mirror, 3 mirror once.
    int32_t wrapU = 0;
    int32_t wrapV = 0;
    int32_t wrapW = 0;
    int32_t anisotropy = 0;
    float mipBias = 0.0f;
    uint8_t hasMipmaps = 0;
    // 0 compare with less-or-equal, 1 no comparison, other values leave GL unchanged.
    int32_t shadowCompareMode = 1;
};

// One end of a texture copy: the texture, the element (layer or face) and mip to start at,
// and the texel origin.
struct TextureCopyEndGLES
{
    uint32_t name = 0;
    GLenum target = 0;
    int32_t element = 0;
    int32_t mip = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
};

struct BlitRectGLES
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Debug messages into the GL debug stream, when the driver offers KHR_debug.
struct DebugMessageGLES
{
    CallLayerGLES* layer = nullptr;
    void Insert(const char* message) const;
};

class CallLayerGLES
{
  public:
    CallLayerGLES();
    ~CallLayerGLES();
    CallLayerGLES(const CallLayerGLES&) = delete;
    CallLayerGLES& operator=(const CallLayerGLES&) = delete;

    // Once per device, with the master context current: records the current context and the
    // level, publishes the layer in gCallLayerGLES, fills the entry points through `lookup` and
    // runs the capability probe, which may lower the level.
    void Init(GLContextLevel level, GLFunctionLookup lookup = LookupGLFunction);
    // Phase 1 stores the lookup of every core name; phase 2 fills still-empty slots from
    // suffixed and alternative names, by extension and level.
    void LoadEntryPoints(GLContextLevel level, GLFunctionLookup lookup);

    const GLEntryPointsGLES& GL() const { return m_GL; }
    // Tests and driver workarounds replace single slots.
    GLEntryPointsGLES& MutableGL() { return m_GL; }

    // Past OpenGL ES 2.0 the indexed extension names are read once, when the entry points are
    // loaded, and looked up in that sorted table.
    bool HasExtension(const char* name) const;
    // The names are asked in order until one is present.
    bool HasAnyExtension(std::initializer_list<const char*> names) const;
    EngineString GetExtensionsString() const;
    // glGetString of GL_VENDOR + which: 0 vendor, 1 renderer, 2 version, 3 extensions; null for
    // any other index or when the driver answers nothing.
    const char* GetDriverString(int32_t which) const;
    // One glGetIntegerv value, 0 when GL writes nothing.
    int32_t GetInteger(GLenum pname) const;
    FramebufferBitsGLES GetFramebufferBits() const;
    // 0 glFlush, 1 glFinish, anything else nothing.
    void Submit(int32_t kind) const;
    // Drains and reports pending GL errors as assert entries; true when none was pending.
    bool CheckErrors(const char* label, const char* file, int32_t line) const;

    // Debug labels, when the driver has GL_EXT_debug_label. Kinds: 0 buffer, 1 shader, 2 program,
    // 3 vertex array, 4 query, 5 transform feedback, 6 sampler, 7 texture, 8 renderbuffer,
    // 9 framebuffer.
    void SetObjectLabel(int32_t kind, uint32_t name, const char* label) const;
    void GetObjectLabel(int32_t kind, uint32_t name, int32_t bufferSize, int32_t* length, char* label) const;

    // False and no change for kEGLNoContextId.
    bool SetCurrentContext(uint64_t id);
    uint64_t GetCurrentContext() const { return m_CurrentContext; }
    bool IsCacheValid() const { return m_CacheValid; }
    const DebugMessageGLES& GetDebugMessage() const { return m_DebugMessage; }
    const EnumTablesGLES& GetEnumTables() const { return m_EnumTables; }
    EnumTablesGLES& MutableEnumTables() { return m_EnumTables; }
    const StateCacheGLES& GetStateCache() const { return m_Cache; }
    // A flag raised whenever the index-buffer binding changes; none by default.
    void SetIndexBufferChangedFlag(bool* flag) { m_IndexBufferChangedFlag = flag; }

    // State cache. While the cache is valid a request equal to the cached value makes no GL
    // call; framebuffer bindings and the stencil state compare whatever the flag says.
    void Enable(int32_t capability);
    void Disable(int32_t capability);
    bool IsEnabled(int32_t capability) const;
    void UseProgram(uint32_t program, bool hasTessellation);
    void ActivateTextureUnit(int32_t unit);
    void BindTexture(int32_t unit, uint32_t name, GLenum target);
    void BindTextureToActiveUnit(uint32_t name, GLenum target);
    void UnbindTextureEverywhere(uint32_t name);
    void BindSampler(int32_t unit, uint32_t sampler);
    // Binds for a buffer update and answers the GL target used.
    GLenum BindBuffer(uint32_t name, int32_t targetKind);
    void BindIndexBuffer(uint32_t name);
    void BindUniformBuffer(int32_t index, uint32_t name);
    void BindTransformFeedbackBuffer(int32_t index, uint32_t name);
    void BindShaderStorageBuffer(int32_t index, uint32_t name);
    void BindAtomicCounterBuffer(int32_t index, uint32_t name);
    // Unbinds the buffer wherever the cache holds it, deletes it; the name becomes 0xFFFFFFFF.
    void DeleteBuffer(uint32_t& name);
    GLObjectHandle GenFramebuffer();
    // which: 0 draw, 1 read.
    void BindFramebuffer(int32_t which, const GLObjectHandle& handle);
    GLObjectHandle GetFramebufferBinding(int32_t which) const;
    // Bindings of the handle move to `fallback` ({0, -1} when it is the handle itself).
    void DeleteFramebuffer(GLObjectHandle& handle, const GLObjectHandle& fallback);
    GLObjectHandle GenVertexArray();
    void BindVertexArray(const GLObjectHandle& handle);
    bool IsVertexArray(const GLObjectHandle& handle) const;
    // A stride of 0 disables the array and sets a constant chosen by format and offset.
    void SetVertexAttrib(int32_t attribute, uint32_t buffer, int32_t vertexFormat, int32_t components, int32_t stride,
                         uintptr_t offset);
    // An integer vertex format read by a float shader input: the values are converted to float
    // (not normalised) rather than passed as integers.
    void SetVertexAttribAsFloat(int32_t attribute, uint32_t buffer, int32_t vertexFormat, int32_t components,
                                int32_t stride, uintptr_t offset);
    void DisableVertexAttrib(int32_t attribute);
    void SetPatchVertices(int32_t count);
    void SetStencilState(const DeviceStencilStateGLES* state, int32_t reference);
    void SetWireframe(bool on);
    // 0 none, 1 front, 2 back.
    void SetCullMode(int32_t mode);
    void SetClipDistances(uint32_t mask);
    // Puts the context `contextId` into the device's default state and makes the cache valid.
    void ResetState(uint64_t contextId, const GLObjectHandle& backBufferFramebuffer,
                    const GLObjectHandle& defaultVertexArray);

    // Textures. Work on a texture binds it on the active unit and restores the unit after.
    uint32_t GenTexture();
    uint32_t CreateTexture(GLenum target, int32_t format, int32_t mips, int32_t samples, int32_t width, int32_t height,
                           int32_t depth);
    // Answers the number of levels allocated.
    int32_t AllocateTextureStorage(uint32_t name, GLenum target, int32_t format, int32_t mips, int32_t samples,
                                   int32_t width, int32_t height, int32_t depth);
    // The caller has bound the texture. False, with an error entry, for a size that is not a
    // multiple of the page size.
    bool CreateSparseTexture(GLenum target, int32_t format, int32_t mips, int32_t width, int32_t height,
                             int32_t& tileWidth, int32_t& tileHeight, int32_t& sparseLevels);
    void CommitTexturePages(GLenum target, int32_t level, int32_t x, int32_t y, int32_t z, int32_t width,
                            int32_t height, int32_t depth, bool commit);
    void SetTextureBuffer(uint32_t name, int32_t format, uint32_t buffer);
    void UploadTextureLevel(uint32_t name, GLenum target, int32_t faceOrLayer, int32_t format, int32_t level,
                            int32_t width, int32_t height, int32_t depth, int32_t imageSize, const void* data);
    void UploadTextureRegion(uint32_t name, GLenum target, int32_t format, int32_t level, int32_t x, int32_t y,
                             int32_t z, int32_t width, int32_t height, int32_t depth, int32_t imageSize,
                             const void* data);
    void CopyTextureImage(const TextureCopyEndGLES& source, const TextureCopyEndGLES& destination, int32_t width,
                          int32_t height, int32_t depth, int32_t elementCount, int32_t mipCount);
    void GenerateMipmaps(uint32_t name, GLenum target);
    // The caller has bound the texture. `decode`: 0 skip sRGB decoding, 1 decode.
    void SetTextureParams(GLenum target, const TextureParamsGLES& params, int32_t decode);
    void SetTextureSwizzle(GLenum target, int32_t red, int32_t green, int32_t blue, int32_t alpha);
    uint32_t CreateSampler(int32_t filterMode, int32_t wrapU, int32_t wrapV, int32_t wrapW, int32_t anisotropy);
    void DeleteSampler(uint32_t& name);
    void DeleteTexture(uint32_t& name);
    GLenum GetTargetOfTexture(int32_t dimension, uint32_t name) const;

    // Shaders and programs. Stages: 0 vertex, 1 tessellation control, 2 tessellation
    // evaluation, 3 geometry, 4 fragment, 5 compute. Names 0 and 0xFFFFFFFF mean no object; a
    // failed check deletes the object and leaves its name at 0xFFFFFFFF.
    uint32_t CompileShader(int32_t stage, const char* source);
    // instanceId goes into the log entry of a failure without an info log.
    bool CheckCompile(uint32_t& shader, int32_t instanceId);
    void DeleteShader(uint32_t& shader);
    uint32_t CreateProgram();
    // Attaches the non-zero shaders in the order given; does not link.
    uint32_t CreateProgramWithShaders(uint32_t vertex, uint32_t hull, uint32_t domain, uint32_t geometry,
                                      uint32_t fragment);
    uint32_t CreateComputeProgram(uint32_t shader);
    void LinkProgram(uint32_t program);
    bool CheckLink(uint32_t& program);
    void DetachShaders(uint32_t program, uint32_t vertex, uint32_t hull, uint32_t domain, uint32_t geometry,
                       uint32_t fragment);
    // Unbinds the program first when it is the current one.
    void DeleteProgram(uint32_t& program);

    // Draws, clears, blits and renderbuffers. Primitive kinds: 0 triangles, 1 strip, 2 quads
    // (no GL mode), 3 lines, 4 line strip, 5 points. Index stride 2 or 4 bytes.
    void DrawArrays(int32_t primitive, int32_t firstVertex, int32_t vertexCount, int32_t instanceCount);
    void DrawElements(int32_t primitive, uintptr_t indexByteOffset, int32_t indexCount, int32_t baseVertex,
                      int32_t instanceCount, int32_t indexStride);
    void DrawArraysIndirect(int32_t primitive, uint32_t buffer, uintptr_t byteOffset);
    void DrawElementsIndirect(int32_t primitive, uint32_t buffer, uintptr_t byteOffset, int32_t indexStride);
    void DrawTransformFeedback(int32_t primitive, int32_t vertexCount);
    void DispatchCompute(uint32_t x, uint32_t y, uint32_t z);
    void DispatchComputeIndirect(uint32_t buffer, uintptr_t byteOffset);
    void Clear(GLbitfield mask, const float color[4], bool alphaOnly, int32_t stencil, float depth);
    // Read-buffer selector: 1 leaves the read buffer alone, else 0 none, 2 back, 3..10 colour
    // attachments. Blit kind: 0 colour, 1 depth, 2 stencil, 3 depth and stencil.
    void BlitFramebuffer(const GLObjectHandle& source, int32_t readBuffer, const GLObjectHandle& destination,
                         const GLObjectHandle& intermediate, const BlitRectGLES& sourceRect,
                         const BlitRectGLES& destinationRect, int32_t kind);
    void BlitFramebufferSameSize(const GLObjectHandle& source, int32_t readBuffer, const GLObjectHandle& destination,
                                 int32_t width, int32_t height, int32_t kind);
    // Buffer objects. Each operation binds the buffer for update through BindBuffer with the
    // target kind first (GetBufferTargetKindForUsage).
    uint32_t CreateBuffer(int32_t kind, int64_t size, const void* data, GLenum hint);
    uint32_t BufferData(uint32_t name, int32_t kind, int64_t size, const void* data, GLenum hint);
    void BufferSubData(uint32_t name, int32_t kind, int64_t offset, int64_t size, const void* data);
    void* MapBufferRange(uint32_t name, int32_t kind, int64_t offset, int64_t length, GLbitfield access);
    void UnmapBuffer(uint32_t name, int32_t kind);
    void FlushMappedBufferRange(uint32_t name, int32_t kind, int64_t offset, int64_t length);
    void CopyBufferSubData(uint32_t source, uint32_t destination, int64_t sourceOffset, int64_t destinationOffset,
                           int64_t size);
    // Zeros the range through a write mapping; nothing when the mapping fails.
    void ClearBuffer(uint32_t name, int32_t kind, int64_t offset, int64_t length);
    void SetDrawBuffers(int32_t count, const GLenum* buffers);
    uint32_t CreateRenderbuffer(int32_t samples, int32_t format, int32_t width, int32_t height);
    void DeleteRenderbuffer(uint32_t& name);

  private:
    struct TextureBindingGLES
    {
        uint32_t name;
        GLenum target;
    };
    // Binds a texture on the active unit for work on it and answers what the unit held.
    TextureBindingGLES BindTextureForWork(uint32_t name, GLenum target);
    void RestoreTextureBinding(const TextureBindingGLES& previous);
    void SetEnable(int32_t capability, bool on);
    void BindGenericBuffer(int32_t kind, uint32_t name);
    void BindIndexedBuffer(uint32_t* slots, int32_t slotCount, GLenum target, int32_t index, uint32_t name);
    uint32_t NameInCurrentContext(const GLObjectHandle& handle) const;
    GLenum GetDrawMode(int32_t primitive) const;
    void ReadIndexedExtensions();

    GLEntryPointsGLES m_GL;
    std::vector<std::string> m_IndexedExtensions;
    DebugMessageGLES m_DebugMessage;
    EnumTablesGLES m_EnumTables;
    StateCacheGLES m_Cache;
    bool* m_IndexBufferChangedFlag = nullptr;
    uint64_t m_CurrentContext = kEGLNoContextId;
    bool m_CacheValid = false;
};

extern CallLayerGLES* gCallLayerGLES;

// The buffer target kind a buffer of a usage (0..10) is updated through; 0xDEADDEAD above 10.
int32_t GetBufferTargetKindForUsage(int32_t usage);

// The name the bind-buffer wrapper last bound to GL_ARRAY_BUFFER.
uint32_t GetRememberedArrayBufferGLES();
void ForgetRememberedArrayBufferGLES();
