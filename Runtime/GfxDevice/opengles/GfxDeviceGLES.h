#pragma once
// The OpenGL ES implementation of the graphics device. It runs on one thread at a time (the main
// thread, or the render thread behind the command-stream client); every GL call goes through its
// CallLayerGLES and state cache on that thread without locks. Init makes the main display's
// context current and publishes the call layer and the device state as gCallLayerGLES and
// gDeviceStateGLES; only the TextureIdMap is read from other threads.
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceOperationList.h"
#include "Runtime/GfxDevice/opengles/AtomicCounterScratchGLES.h"
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/ContextMapGLES.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GLESBarrierTracker.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLESOperations.h"
#include "Runtime/GfxDevice/opengles/SinglePassStereoGLES.h"
#include "Runtime/GfxDevice/opengles/SparseTexturesGLES.h"
#include "Runtime/GfxDevice/opengles/TransformFeedbackSkinningGLES.h"
#include "Runtime/GfxDevice/opengles/VertexDeclarationGLES.h"

#include <map>
#include <memory>

class BufferGLES;
struct GLTextureRecord;
struct RenderSurfaceGLES;
class GlslGpuProgramGLES;

// One GfxDevice::DrawBuffers as the per-range draw loop receives it.
struct DrawCallGLES
{
    GfxBuffer* indexBuffer;
    uint32_t indexStride;
    const GfxVertexStream* streams;
    int32_t streamCount;
    const GfxDrawRange* ranges;
    int32_t rangeCount;
    VertexDeclaration* declaration;
    // The largest vertex count of the ranges.
    int32_t highestVertex;
};

// Primitives of `count` indices or vertices of a topology.
uint64_t CountPrimitivesGLES(int32_t topology, uint64_t count);

class GfxDeviceGLES : public GfxThreadableDevice
{
  public:
    static constexpr const char* kPluginErrorLabel = "OPENGL NATIVE PLUG-IN ERROR";
    static constexpr const char* kSourceFile = "Runtime/GfxDevice/opengles/GfxDeviceGLES";

    explicit GfxDeviceGLES(MemLabelId label = kMemGfxDevice);
    ~GfxDeviceGLES() override;

    // False when the main display's context cannot be made or made current: the device is unusable
    // then. `lookup` resolves the GL entry points (tests hand in a scripted driver's).
    bool Init(GLContextLevel level, GLFunctionLookup lookup = LookupGLFunction);

    // The operations of the list this device implements (GfxDeviceGLESOperations.h).
#define VORUN_GFX_OP(call, base, result, name, parameters, ...)                                                        \
    VORUN_GFX_IF_OVERRIDDEN(VORUN_GLES_OWNS_##name)(result name parameters override;)
#include "Runtime/GfxDevice/GfxDeviceOperations.def"
#undef VORUN_GFX_OP

    void SetShadersThreadable(const GpuProgram* const* programs, const GpuProgramParameters* const* parameters,
                              const uint8_t* const* parameterBuffers) override;

    // The skinning slot's body: source positions (normals, tangents) and bone influences into
    // the output buffer, queued until `flush`.
    void SkinOnGPUGLES(const VertexStreamGLES& source, GfxBuffer* influences, GPUSkinPoseBuffer* poseBuffer,
                       GfxBuffer* destination, int32_t vertexCount, int32_t bonesPerVertex, uint32_t channels,
                       bool flush);
    const TransformFeedbackSkinningGLES& GetSkinning() const { return m_Skinning; }
    // Binds a compute buffer for a draw or a dispatch. The binding word: 2147483647 binds nothing;
    // bits 30 and 31 clear, the shader-storage index; bit 31 the texture unit (low 16 bits) and bit
    // 30 the image unit (low 30 bits) of the buffer's texture. The counter entry: atomic-counter
    // binding in the low 32 bits, the counter's byte offset in the scratch buffer in the high 32
    // bits; either negative, no counter.
    void BindComputeBuffer(GfxBuffer* buffer, uint32_t bindingWord, int64_t counterEntry, bool forWriting);
    // The buffer's GL_TEXTURE_BUFFER texture, made on first use; invalid without buffer textures.
    TextureID GetBufferTexture(BufferGLES& buffer);

    CallLayerGLES& GetCallLayer() { return m_CallLayer; }
    DeviceStateGLES& GetDeviceState() { return m_State; }
    ContextMapGLES* GetContextMap() { return m_Contexts.get(); }
    FramebufferGLES& GetFramebuffer() { return *m_Contexts->GetCurrentFramebuffer(); }
    GLESBarrierTracker& GetBarrierTracker() { return m_Barriers; }
    RenderSurfaceContextGLES GetSurfaceContext() { return RenderSurfaceContextGLES{*this, m_CallLayer, m_State}; }
    // The program the last SetShadersThreadable bound (null for none) and its parameters.
    GlslGpuProgramGLES* GetBoundProgram() const { return m_BoundProgram; }
    const GpuProgramParameters* GetBoundParameters() const { return m_BoundParameters; }
    // The stamp of the next values applied; raised by every application.
    uint32_t GetParameterGeneration() const { return m_ParameterGeneration; }
    // The instancing array size of the last UpdateConstantBufferSizes.
    uint32_t GetConstantBufferSizeSetting() const { return m_ConstantBufferSizeSetting; }
    // The per-range draw loop of one DrawBuffers; the stereo support calls it once per eye or once
    // with stereo instancing (every range then draws twice its instances).
    void DrawRanges(const DrawCallGLES& draw, bool stereoInstancing);
    SinglePassStereoGLES& GetStereoImpl() { return m_StereoImpl; }
    const SparseTextureRegistryGLES& GetSparseTextures() const { return m_SparseTextures; }

  private:
    void SetFrontFace();
    // The render-target count of the requested set-up, for per-target blending.
    int32_t GetRequestedTargetCount() const;
    void ReleaseComputeBuffer(BufferGLES& buffer);
    // The texture's record with a GL texture of the target, the texture-update barrier pending
    // when a shader wrote it; null for id 0.
    GLTextureRecord* PrepareTextureForUpload(TextureID texture, uint32_t target);
    void UploadTextureWithTarget(TextureID texture, uint32_t target, const TextureUploadDesc& upload,
                                 int32_t layerCount);
    // Blits a multisampled source colour surface into the one-sample destination.
    void ResolveInto(RenderSurfaceGLES& destination, RenderSurfaceGLES& source);
    // A resolved copy of the source in the format of `other` (the destination, or the source
    // itself), bound as read framebuffer; invalid when the source can be read as it is.
    RenderSurfaceHandle ResolveToTemporary(RenderSurfaceGLES* source, const RenderSurfaceGLES* other);
    // Ends a grab or readback: the draw binding back and the temporary, if any, released.
    void FinishGrab(GLObjectHandle savedDraw, RenderSurfaceHandle temporary);
    // Random-write slots of draws; a buffer bound for shader storage, stamped when written; a
    // texture bound as image (through a linear view when it is sRGB).
    void BindRandomWriteTargets();
    void BindImageTexture(int32_t unit, TextureID texture);
    void BindDrawAttributes(const DrawCallGLES& draw, int32_t baseVertex, int32_t defaultVertexCount);
    void CheckGeometryTopology(int32_t topology) const;
    void UploadBuiltinMatrix(int32_t slot, const Matrix4x4f& matrix);
    void UploadBuiltinMatrices();

    std::unique_ptr<ContextMapGLES> m_Contexts;
    CallLayerGLES m_CallLayer;
    DeviceStateGLES m_State;
    bool m_SRGBWriteRequest = false;
    GLESBarrierTracker m_Barriers;
    // Buffers that shaders write, by buffer id (the first one registered under an id).
    std::map<int32_t, BufferGLES*> m_ComputeBuffers;
    // Compute constant buffers by their buffer id, each a uniform buffer from the pool.
    std::map<int32_t, DataBufferGLES*> m_ConstantBuffers;
    AtomicCounterScratchGLES m_CounterScratch;
    bool m_Initialized = false;
    GlslGpuProgramGLES* m_BoundProgram = nullptr;
    const GpuProgramParameters* m_BoundParameters = nullptr;
    uint32_t m_ParameterGeneration = 1;
    uint32_t m_ConstantBufferSizeSetting = 0;
    // Raised by InvalidateState: after it no program is trusted to hold the world matrix sent.
    uint32_t m_BuiltinUploadGeneration = 1;
    dynamic_array<uint8_t> m_PropertyValues{kMemGfxDevice};
    VertexDeclarationCacheGLES m_VertexDeclarations;
    SinglePassStereoGLES m_StereoImpl{*this};
    SparseTextureRegistryGLES m_SparseTextures;
    TransformFeedbackSkinningGLES m_Skinning;
};

// The display name of a context level for the creation log; the second form with "force-clamped".
const char* GetContextLevelName(int32_t level);
// The level the device asks for: renderer 8 gives 1, 11 follows the shell's rendering API, 17
// gives 12, others 0.
GLContextLevel GetRequestedContextLevelGLES(GfxDeviceRenderer renderer, int32_t shellRenderingAPI);
// Installs CreateGfxDeviceGLES as the device creator of renderers 8, 11 and 17.
void RegisterGfxDeviceGLES();
// The rendering API the shell selected at launch (2, 3 or 4), asked each time CreateGfxDeviceGLES
// makes a device; the shell installs its query at start-up. Without one the device follows API 3.
using ShellRenderingAPIQuery = int32_t (*)();
void SetShellRenderingAPIQuery(ShellRenderingAPIQuery query);
// The device for the renderer when the shell selected SHELLRENDERINGAPI; null when Init fails.
GfxDevice* CreateGfxDeviceGLES(GfxDeviceRenderer renderer, int32_t shellRenderingAPI);
