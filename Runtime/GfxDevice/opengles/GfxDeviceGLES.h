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

    // The slots of the operation list this device implements.
    void InvalidateState() override;
    void BeforePluginRender() override;
    void AfterPluginRender() override;
    int32_t GetContextLevel() const override;
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int32_t stencil) override;
    // Any thread; the render jobs' workers make their state objects here.
    DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int32_t stencilRef) override;
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() override;
    void SetUserBackfaceMode(bool enable) override;
    void SetForceCullMode(int32_t cullMode) override;
    void SetWireframe(bool enable) override;
    bool GetWireframe() const override;
    void SetInvertProjectionMatrix(bool enable) override;
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetBackfaceMode(bool backface) override;
    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override;
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override;
    RectInt GetScissorRect() const override;

    void SetTextures(int32_t shaderStage, int32_t count, const GfxTextureBinding* textures) override;
    void SetTextureParams(TextureID texture, const GfxTextureSamplingParams& params) override;
    void SetShaderPropertiesCopied(const ShaderPropertySheet& properties) override;
    void SetShadersThreadable(const GpuProgram* const* programs, const GpuProgramParameters* const* parameters,
                              const uint8_t* const* parameterBuffers) override;
    bool IsShaderActive(int32_t shaderStage) const override;
    void DestroyGpuProgram(GpuProgram* program) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;
    void UpdateConstantBuffer(int32_t bufferId, const void* data, int32_t size) override;
    void UpdateConstantBufferSizes(const uint64_t* currentKeys, const uint64_t* newKeys, int32_t count,
                                   int32_t instanceCount) override;

    GfxBuffer* CreateBuffer(const GfxBufferDesc& desc, const void* initialData, uint32_t flags) override;
    void UpdateBuffer(GfxBuffer* buffer, const void* data, uint32_t flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    void SetComputeBufferData(GfxBuffer* buffer, const void* data, size_t size, size_t offset) override;
    void GetComputeBufferData(GfxBuffer* buffer, void* destination, size_t size, size_t offset) override;
    void SetComputeBufferCounterValue(GfxBuffer* buffer, uint32_t value) override;
    void CopyComputeBufferCount(GfxBuffer* source, GfxBuffer* destination, uint32_t destinationOffset) override;

    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void DiscardContents(RenderSurfaceHandle& surface) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int32_t index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override;
    int32_t GetActiveRenderTargetCount() const override;
    size_t GetRenderSurfaceSize(bool colorSurface) const override;
    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int32_t format) override;
    bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, int32_t depthFormat) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override;
    void ShareRenderSurfaceTexture(RenderSurfaceBase* surface, TextureID sourceTexture) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void GenerateRenderSurfaceMips(RenderSurfaceHandle surface) override;
    void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    void UploadTexture2D(TextureID texture, const TextureUploadDesc& upload) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* source, int32_t mipLevel, const RectInt& rect,
                                int32_t format) override;
    void UploadTextureCube(TextureID texture, const TextureUploadDesc& upload) override;
    void UploadTexture3D(TextureID texture, const TextureUploadDesc& upload) override;
    void DeleteTexture(TextureID texture) override;
    void UploadTexture2DArray(TextureID texture, const TextureUploadDesc& upload) override;
    void UploadTextureCubeArray(TextureID texture, const TextureUploadDesc& upload) override;
    void RegisterNativeTexture(TextureID texture, intptr_t nativeTexture, int32_t dimension) override;
    void UnregisterNativeTexture(TextureID texture) override;
    void CopyTexture(TextureID source, TextureID destination) override;
    void CopyTextureElement(TextureID source, int32_t sourceElement, int32_t sourceMip, TextureID destination,
                            int32_t destinationElement, int32_t destinationMip) override;
    void CopyTextureRegion(TextureID source, int32_t sourceElement, int32_t sourceMip, const RectInt& sourceRect,
                           TextureID destination, int32_t destinationElement, int32_t destinationMip,
                           int32_t destinationX, int32_t destinationY) override;
    void UpdateTextureFromCallback(VorunRenderingEventAndData callback,
                                   VorunRenderingExtTextureUpdateParams* params) override;
    void SetTextureName(TextureID texture, const char* name) override;
    void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) override;
    void SetBufferName(GfxBuffer* buffer, const char* name) override;
    void* GetNativeTexturePointer(TextureID texture) override;
    void* GetNativeBufferPointer(GfxBuffer* buffer) override;
    SparseTextureInfo CreateSparseTexture(TextureID texture, int32_t width, int32_t height, int32_t format,
                                          int32_t mipCount) override;
    void UploadSparseTextureTile(TextureID texture, int32_t tileX, int32_t tileY, int32_t mipLevel,
                                 const uint8_t* source, int32_t dataSize, int32_t value) override;
    // GPU skinning by transform feedback; pose buffers exist only with hasGPUSkinning. The
    // GPUSkinPoseBuffer handle is this device's TransformFeedbackSkinPoseBuffer.
    GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() override;
    void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer) override;
    void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer, SkinMeshInfo* skin) override;
    // Hands the request to SkinOnGPUGLES with the source's buffer and stride.
    void SkinOnGPU(const VertexStreamSource& source, GfxBuffer* skinBuffer, GPUSkinPoseBuffer* poseBuffer,
                   GfxBuffer* destination, int32_t vertexCount, int32_t bonesPerVertex, int32_t channels,
                   bool lastThisFrame) override;
    // The skinning slot's body: source positions (normals, tangents) and bone influences into
    // the output buffer, queued until `flush`.
    void SkinOnGPUGLES(const VertexStreamGLES& source, GfxBuffer* influences, GPUSkinPoseBuffer* poseBuffer,
                       GfxBuffer* destination, int32_t vertexCount, int32_t bonesPerVertex, uint32_t channels,
                       bool flush);
    const TransformFeedbackSkinningGLES& GetSkinning() const { return m_Skinning; }
    void SetRandomWriteTargetTexture(int32_t index, TextureID texture) override;
    void SetRandomWriteTargetBuffer(int32_t index, GfxBuffer* buffer) override;
    void ClearRandomWriteTargets() override;
    bool HasActiveRandomWriteTarget() const override;
    ComputeProgramHandle CreateComputeProgram(const char* name, const uint8_t* code, size_t codeSize) override;
    void DestroyComputeProgram(ComputeProgramHandle& handle) override;
    void SetComputeProgramParam(ComputeProgramHandle program, const ComputeShaderParam& param, int32_t size,
                                const void* data) override;
    void SetActiveComputeProgram(ComputeProgramHandle program) override;
    // flags bit 0: merge into the entries the kernel already has.
    void ReflectComputeProgram(ComputeProgramHandle program, ComputeShaderKernel& kernel,
                               ComputeShaderKernelParameters& parameters, ComputeShaderKernelParameters& constants,
                               uint8_t flags) override;
    void CreateComputeConstantBuffers(int32_t count, const uint32_t* sizes, int32_t* outBufferIds) override;
    void DestroyComputeConstantBuffers(int32_t count, const int32_t* bufferIds) override;
    void UpdateComputeConstantBuffers(int32_t count, const int32_t* bufferIds, uint32_t dirtyMask, int32_t dataSize,
                                      const uint8_t* data, const uint32_t* sizes, const uint32_t* offsets,
                                      const int32_t* bindIndices) override;
    void UpdateComputeResources(const ComputeShaderResources& resources) override;
    // Binds a compute buffer for a draw or a dispatch. The binding word: 2147483647 binds nothing;
    // bits 30 and 31 clear, the shader-storage index; bit 31 the texture unit (low 16 bits) and bit
    // 30 the image unit (low 30 bits) of the buffer's texture. The counter entry: atomic-counter
    // binding in the low 32 bits, the counter's byte offset in the scratch buffer in the high 32
    // bits; either negative, no counter.
    void BindComputeBuffer(GfxBuffer* buffer, uint32_t bindingWord, int64_t counterEntry, bool forWriting);
    // The buffer's GL_TEXTURE_BUFFER texture, made on first use; invalid without buffer textures.
    TextureID GetBufferTexture(BufferGLES& buffer);
    void DispatchComputeProgram(ComputeProgramHandle program, uint32_t groupsX, uint32_t groupsY,
                                uint32_t groupsZ) override;
    void DispatchComputeProgramIndirect(ComputeProgramHandle program, GfxBuffer* argumentBuffer,
                                        uint32_t argumentOffset) override;

    bool IsPresentAfterDraw() const override;
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    bool IsValidState() override;
    bool HandleInvalidState() override;
    void Flush() override;
    void FinishRendering() override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;
    bool CaptureScreenshot(const RectInt& region, uint8_t* rgba32) override;
    bool ReadbackImage(ImageReference& image, const RectInt& source, int32_t destinationX,
                       int32_t destinationY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle destination, const RectInt& source) override;
    void BeforeDrawCall() override;
    void AfterDrawCall() override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelLayout& layout) override;
    void DrawBuffers(GfxBuffer* indexBuffer, uint32_t indexStride, const GfxVertexStream* streams, int32_t streamCount,
                     const GfxDrawRange* ranges, int32_t rangeCount, VertexDeclaration* declaration) override;
    void DrawBuffersIndirect(GfxBuffer* indexBuffer, const GfxVertexStream* streams, int32_t streamCount,
                             int32_t topology, VertexDeclaration* declaration, GfxBuffer* argumentBuffer,
                             uint32_t argumentOffset) override;
    void DrawNullGeometry(int32_t topology, int32_t vertexCount, int32_t instanceCount) override;
    void DrawNullGeometryIndirect(int32_t topology, GfxBuffer* argumentBuffer, uint32_t argumentOffset) override;
    void DrawIndexedNullGeometry(int32_t topology, GfxBuffer* indexBuffer, int32_t indexCount, int32_t instanceCount,
                                 int32_t firstIndex) override;
    void DrawIndexedNullGeometryIndirect(int32_t topology, GfxBuffer* indexBuffer, GfxBuffer* argumentBuffer,
                                         uint32_t argumentOffset) override;
    void BlendBarrier() override;
    void SetStereoTarget(int32_t target) override;
    void LinkStereoConstantBuffers(int32_t leftNameId, int32_t rightNameId, int32_t combinedNameId,
                                   int32_t size) override;
    void SetActiveContext(void* context) override;
    int32_t GetDefaultRTFormat() const override;
    int32_t GetDefaultHDRRTFormat() const override;
    bool SetActiveDisplay(uint32_t displayIndex) override;
    DynamicVBO& GetDynamicVBO() override;
    void SetRenderTargetsImpl(const GfxRenderTargetSetup& setup) override;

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
