#pragma once
// The Metal graphics device. GfxDeviceMetalBase holds the rendering state and implements most
// operations; GfxDeviceMetal adds the object caches, the scratch buffers and the operations that
// need them. One device exists at a time (gGfxDeviceMetal). All operations run on the thread
// that owns the device; only the completion handlers run elsewhere (they publish the completed
// frame and signal the frame semaphore).
#include "Platform/Metal/MTLDevice.h"
#include "Platform/Metal/MetalFrameworkBundle.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDoubleCache.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/metal/BufferMetal.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetalOperations.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalConstantBuffers.h"
#include "Runtime/GfxDevice/metal/MetalDeviceHost.h"
#include "Runtime/GfxDevice/metal/MetalRenderPipelines.h"
#include "Runtime/GfxDevice/metal/MetalRenderSurface.h"
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"
#include "Runtime/GfxDevice/metal/MetalTextureBinding.h"
#include "Runtime/GfxDevice/metal/VertexDeclarationMetal.h"
#include "Runtime/Graphics/Formats/TextureFormat.h"
#include "Runtime/Threads/CappedSemaphore.h"

#include <map>
#include <memory>

// The command buffers and encoders of the frame being recorded, and the open pass's attachments.
struct MetalEncoderState
{
    MetalRef<MTLCommandBuffer> frameCommandBuffer;
    MetalRef<MTLCommandBuffer> computeCommandBuffer;
    MetalRef<MTLParallelRenderCommandEncoder> parallelRenderEncoder;
    MetalRef<MTLRenderCommandEncoder> renderEncoder;
    MetalRef<MTLComputeCommandEncoder> computeEncoder;
    uint8_t parallel = 0;
    uint8_t backBuffer = 0;
    MetalRef<MTLRenderPassDescriptor> passDescriptor;
    RenderSurfaceBase* colorSurfaces[8] = {};
    int32_t colorCount = 0;
    RenderSurfaceBase* depthSurface = nullptr;
    int32_t cubeFace = -1;
};

struct MetalClearPrograms;
struct MetalBlitObjects;

class GfxDeviceMetalBase : public GfxThreadableDevice, public ISinglePassStereoImpl
{
  public:
    struct DepthStencilKey
    {
        const DeviceDepthState* depth;
        const DeviceStencilState* stencil;
        uint8_t projectionInverted;
        uint8_t windingFlipped;
        uint8_t hasDepthAttachment;
        uint8_t hasStencilAttachment;
        uint8_t padding[4];
    };
    static_assert(sizeof(DepthStencilKey) == 24);

    GfxDeviceMetalBase(MTLDevice* device);
    ~GfxDeviceMetalBase() override;

    // The operations of the list it implements (GfxDeviceMetalOperations.h).
#define VORUN_GFX_OP(call, base, result, name, parameters, ...)                                                        \
    VORUN_GFX_IF_OVERRIDDEN(VORUN_METAL_BASE_OWNS_##name)(result name parameters override;)
#include "Runtime/GfxDevice/GfxDeviceOperations.def"
#undef VORUN_GFX_OP

    // Single-pass stereo
    void ApplyViewport(const RectInt& rect) override;
    void EnableScissor() override;
    void ApplyScissorRect(const RectInt& rect) override;
    void SetStereoEyeIndex(int32_t eye, bool toggled) override;
    void CreateStereoConstantBuffer(int32_t, int32_t, int32_t, const void*) override {}
    void UpdateStereoConstantBuffer(int32_t, const void*) override {}
    void UpdateStereoMatrixConstant(int32_t, int32_t, const Matrix4x4f&) override {}
    void UpdateStereoVectorConstant(int32_t, int32_t, const Vector4f&) override {}
    void DrawBuffersStereoInstanced(const StereoDrawArguments&, bool) override {}

    // The command context (the device's own code and tests).
    void EnsureCommandBuffer();
    void CommitCommandBuffer(int32_t waitMode);
    // A parallel pass opens the parallel encoder instead of the render encoder.
    void BeginRenderEncoder(MTLRenderPassDescriptor* descriptor, bool parallel);
    void EndRenderEncoder();
    void EndComputeEncoder();
    MTLComputeCommandEncoder* GetComputeEncoder();
    // +1: the caller ends and releases it.
    MetalRef<MTLBlitCommandEncoder> GetBlitEncoder();
    MetalEncoderState& GetEncoderState() { return m_Encoder; }

    // The pass: opened lazily at the first draw or clear, closed when targets change.
    void EnsurePassOpen();
    void ClosePass(bool keepTargets);
    bool IsPassOpen() const { return m_PassOpen; }
    // Applies depth-stencil and raster state to the open encoder (the draw prologue).
    void ApplyDepthStencilAndRasterState();
    bool IsRasterDirty() const { return m_RasterDirty; }
    bool IsDepthStencilDirty() const { return m_DepthStencilDirty; }
    uint32_t GetOutputRemap() const { return m_OutputRemap; }
    uint32_t GetInputRemap() const { return m_InputRemap; }
    uint16_t GetAttachmentFormatId() const { return m_AttachmentFormatId; }
    // The formats behind an attachment-format id (all zero for an unknown id).
    MetalAttachmentFormats GetAttachmentFormats(uint16_t id) const;
    MTLDevice* GetMetalDevice() const { return m_Device.get(); }
    TextureBindingStateMetal& GetTextureBinding() { return m_TextureBinding; }
    CappedSemaphore& GetFrameSemaphore() { return m_FrameSemaphore; }
    int32_t GetRenderTargetChanges() const { return m_RenderTargetChanges; }
    // Starts a frame on the display's surfaces: counter, command buffer, back buffer bound.
    void StartMetalFrame(RenderSurfaceBase* color, RenderSurfaceBase* depth);
    // After the main screen's surface was made again: its handles are the back buffer and the
    // render target (the first call starts the first frame on them).
    void RefreshBackBuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth);

  protected:
    struct StateCaches;
    // One copy between two textures: elements and mips from the given ones, of the given size at
    // mip 0 (shifted down per mip, at least the granularity).
    struct TextureCopy
    {
        MTLTexture* source;
        int32_t sourceElement;
        int32_t sourceMip;
        MTLOrigin sourceOrigin;
        MTLTexture* destination;
        int32_t destinationElement;
        int32_t destinationMip;
        MTLOrigin destinationOrigin;
        int32_t elementCount;
        int32_t mipCount;
        MTLSize size;
        int32_t granularity;
        bool blitCompatible;
    };
    void CopyTextureCore(const TextureCopy& copy);
    // Load for the current targets and no pending clear: the next pass keeps their content.
    void KeepTargetContents();
    // The rectangle (bottom-up unless the projection is inverted) of the surface's resolve or main
    // texture, in its readback format; false when it could not be read.
    bool ReadSurfacePixels(RenderSurfaceMetal& surface, const RectInt& rect, dynamic_array<uint8_t>& pixels,
                           ImageReference& image);
    // The same, flipped to top-down rows and converted into `destination`, which is zeroed when
    // nothing could be read.
    bool ReadSurfaceInto(const ImageReference& destination, RenderSurfaceMetal& surface, const RectInt& rect);
    virtual void StartFrameAllocators() {}
    virtual void CommitScratch() {}
    // Draws one element and mip of the source into the destination's, converting formats; only
    // the full device has the blit program.
    virtual void DrawTextureCopy(MTLTexture*, int32_t, int32_t, MTLTexture*, int32_t, int32_t) {}
    virtual MTLDepthStencilState* GetDepthStencilState(const DepthStencilKey& key) = 0;
    void BindRenderTargets(const GfxRenderTargetSetup& setup, const ColorRGBAf* clearColors, const float* clearDepth,
                           const uint32_t* clearStencil);
    void OpenPass(uint32_t clearFlags, const ColorRGBAf& color, uint32_t stencil, float depth);
    MTLStoreAction StoreActionFor(int32_t storeKind, uint32_t resolveFlags, bool hasResolve) const;
    void ApplyDeferredStoreActions();
    void CreateTextureFromData(TextureID id, int32_t dimension, int32_t format, const uint8_t* data,
                               int32_t sliceStride, int32_t width, int32_t height, int32_t depth, int32_t mipCount,
                               bool sRGB);
    // Writes a rectangle of one mip level in the texture format given.
    void UpdateTextureRegion(TextureID id, const uint8_t* data, int32_t mipLevel, const RectInt& rect,
                             TextureFormat format);
    RectInt FullTargetRect() const;
    // The surface's texture descriptor; makes the main texture when the surface has none.
    void MakeSurfaceTextureDescriptor(RenderSurfaceMetal& surface, MTLPixelFormat format,
                                      MetalRef<MTLTextureDescriptor>& out);
    MetalRef<MTLTexture> MakeResolveTexture(RenderSurfaceMetal& surface, const MTLTextureDescriptor& descriptor);
    void CreateColorSurfaceTextures(RenderSurfaceMetal* surface, int32_t renderTextureFormat);
    void CreateDepthSurfaceTextures(DepthSurfaceMetal* surface, int32_t depthKind);
    void CreateDepthResolveCopies(DepthSurfaceMetal& surface, int32_t depthKind);
    // Unregisters the surface's texture id and releases its textures.
    void DestroySurfaceTextures(RenderSurfaceBase* surface);
    static void SetSurfaceResolveFlags(RenderSurfaceBase* surface, uint32_t flags);
    void ResetResolveFlagsOfChangedTargets(const GfxRenderTargetSetup& outgoing, const GfxRenderTargetSetup& incoming,
                                           bool force);
    static void ReleaseSurfaceTextures(RenderSurfaceBase* surface);
    // The back buffer as the render target, cleared when first drawn.
    void BindBackBuffer();

    MetalRef<MTLDevice> m_Device;
    MetalEncoderState m_Encoder;
    CappedSemaphore m_FrameSemaphore{4};
    RectInt m_Viewport{};
    RectInt m_Scissor{};
    bool m_ScissorEnabled = false;
    bool m_PassOpen = false;
    // A frame has been started on the display's surfaces.
    bool m_FrameStarted = false;
    uint16_t m_AttachmentFormatId = 0xFFFF;
    const DeviceBlendState* m_BlendState = nullptr;
    const DeviceRasterState* m_RasterState = nullptr;
    const DeviceDepthState* m_DepthState = nullptr;
    const DeviceStencilState* m_StencilState = nullptr;
    GfxRenderTargetSetup m_Active{};
    ColorRGBAf m_ClearColors[8]{};
    float m_ClearDepth = 0.0f;
    uint32_t m_ClearStencil = 0;
    bool m_RasterDirty = true;
    bool m_DepthStencilDirty = true;
    uint32_t m_OutputRemap = 0x01234567;
    uint32_t m_InputRemap = 0x01234567;
    int32_t m_DepthAttachmentIndex = -1;
    int32_t m_RenderTargetChanges = 0;
    std::unique_ptr<StateCaches> m_StateCaches;
    TextureBindingStateMetal m_TextureBinding;
    bool m_FrontFaceWinding = false;
    bool m_Wireframe = false;
    bool m_SRGBWrite = false;
    DepthSurfaceMetal m_BackBufferColorRecord{};
    DepthSurfaceMetal m_BackBufferDepthRecord{};
    std::map<std::vector<uint16_t>, uint16_t> m_AttachmentFormats;
};

class GfxDeviceMetal : public GfxDeviceMetalBase
{
  public:
    explicit GfxDeviceMetal(MTLDevice* device);
    ~GfxDeviceMetal() override;

    // The operations of the list it implements (GfxDeviceMetalOperations.h).
#define VORUN_GFX_OP(call, base, result, name, parameters, ...)                                                        \
    VORUN_GFX_IF_OVERRIDDEN(VORUN_METAL_OWNS_##name)(result name parameters override;)
#include "Runtime/GfxDevice/GfxDeviceOperations.def"
#undef VORUN_GFX_OP

    void SetStereoEyeIndex(int32_t eye, bool toggled) override;

    // Programs (GfxDeviceMetalPrograms.cpp)
    void SetShadersThreadable(const GpuProgram* const* programs, const GpuProgramParameters* const* parameters,
                              const uint8_t* const* parameterBuffers) override;

    // One eye's draw of a DrawBuffers call (the stereo dispatcher calls it once or per eye);
    // instanced draws every range once per eye.
    void DrawBuffersStereoInstanced(const StereoDrawArguments& arguments, bool instanced) override;

    // The internal clear and blit programs (GfxDeviceMetalInternalShaders.cpp)
    bool PrepareClearPrograms();
    void DestroyClearPrograms();
    // Inside an open pass: a quad on the far plane, so depth becomes the far depth and stencil 0.
    void ClearWithQuad(uint32_t clearFlags, const ColorRGBAf& color);
    // Draws the source (one slice and level) into the destination's slice and level, letterboxed
    // into opaque black when asked and the aspect ratios differ. Ends the open render encoder.
    void Blit(MTLTexture* source, int32_t sourceSlice, int32_t sourceLevel, MTLTexture* destination,
              int32_t destinationSlice, int32_t destinationLevel, bool letterbox);
    void BlitTextureId(TextureID source, MTLTexture* destination, bool letterbox);

    // Binds a buffer for a stage kind (0 compute, 1 vertex, 2 fragment), skipping what the slot
    // already holds; the offset setter moves a bound buffer where the encoder has one.
    void BindBuffer(int32_t stageKind, MTLRenderCommandEncoder* encoder, MTLBuffer* buffer, int32_t offset,
                    int32_t index);
    void BindComputeBuffer(int32_t bufferHandle, int32_t index, int32_t stageKind, bool write);
    // The compute pipeline of a kernel (plain kernels: only the function), made once per key; nil
    // when it could not be made, and for ever after for that key.
    struct ComputePipelineKey
    {
        MTLFunction* function = nullptr;
        const VertexDeclarationMetal* declaration = nullptr;
        const void* streamLayout = nullptr;
        uint32_t indexType = 0;
        uint16_t bufferBase = 0;
        uint8_t strides[4] = {255, 255, 255, 255};
        uint8_t padding[6] = {};
        bool operator<(const ComputePipelineKey& other) const;
    };
    static_assert(sizeof(ComputePipelineKey) == 40);
    MTLComputePipelineState* GetComputePipelineState(const ComputePipelineKey& key);
    MTLRenderPipelineState* GetCurrentPipelineState() const { return m_CurrentPipeline; }
    const GpuProgram* GetBoundProgram(int32_t stage) const { return m_Programs[stage]; }

    MetalScratchBuffer& GetSharedScratchBuffer() { return *m_SharedScratch; }
    MetalScratchBuffer& GetTessellationScratchBuffer() { return *m_TessellationScratch; }
    MetalRetiredScratchList& GetRetiredScratchEntries() { return m_RetiredScratch; }
    MetalConstantBuffers& GetConstantBuffers() { return *m_ConstantBuffers; }
    BufferMetal* FindComputeBuffer(int32_t bufferId) const;
    void RegisterComputeBuffer(BufferMetal* buffer);
    void UnregisterComputeBuffer(BufferMetal* buffer);
    // Makes CPU access wait for the GPU work of the command buffer, committing it first when needed.
    void WaitForCommandBuffer(BufferMetal& buffer, MetalRef<MTLCommandBuffer>& commandBuffer);

  protected:
    void StartFrameAllocators() override;
    void DrawTextureCopy(MTLTexture* source, int32_t sourceElement, int32_t sourceMip, MTLTexture* destination,
                         int32_t destinationElement, int32_t destinationMip) override;
    void CommitScratch() override;
    MTLDepthStencilState* GetDepthStencilState(const DepthStencilKey& key) override;

  private:
    struct BuiltinMatrixSlot
    {
        uint8_t stageMask = 0;
        const GpuProgramParameters::BuiltinMatrixParameter* params[6] = {};
        int32_t entries[6] = {-1, -1, -1, -1, -1, -1};
    };
    struct BoundBuffer
    {
        MTLBuffer* buffer = nullptr;
        int32_t offset = -1;
    };
    struct ComputeProgramMetal
    {
        MTLComputePipelineState* pipeline = nullptr;
        uint32_t threadGroupSize[3] = {};
    };

    void CountUpload(const BufferMetal& buffer, uint64_t bytes);
    void BindProgramsForStages(const GpuProgram* const* programs, const GpuProgramParameters* const* parameters,
                               const uint8_t* const* values);
    void ApplyGpuProgramParametersMetal(int32_t stage, const GpuProgramParameters& parameters, const uint8_t* values);
    // Pipeline, built-ins, random-write targets, depth-stencil and raster state; false skips the draw.
    bool DrawPrologue(VertexDeclaration* declaration, const GfxVertexStream* streams, int32_t streamCount);
    // The draw ranges of a program with a patch type: the tessellation kernel (when the program
    // has one) fills the factors and outputs on the early compute encoder, then patches are drawn.
    void DrawBuffersTessellated(GfxBuffer* indexBuffer, uint32_t indexStride, const GfxVertexStream* streams,
                                int32_t streamCount, const GfxDrawRange* ranges, int32_t rangeCount,
                                VertexDeclaration* declaration);
    void WriteBuiltinMatrix(int32_t builtin, const Matrix4x4f& matrix);
    void SetPerDrawConstants(uint32_t firstInstance, uint32_t instanceCount);
    void BindVertexStreams(const GfxVertexStream* streams, int32_t streamCount, int32_t baseVertex);
    // Draws for the active eye when the eye mask has it, then for the other one after switching.
    template <typename Draw> void DrawEachEnabledEye(const Draw& draw);
    // Procedural draws: doubled instances in instanced stereo, each enabled eye side by side.
    uint64_t ProceduralInstances(int32_t instanceCount) const;
    template <typename Draw> void DrawProceduralEyes(const Draw& draw);
    uint16_t VertexBufferBase() const;
    void InvalidateBoundBuffers();

    const GpuProgramMetal* m_Programs[6] = {};
    const GpuProgramParameters* m_Parameters[6] = {};
    BuiltinMatrixSlot m_BuiltinSlots[kBuiltinMatrixNumberCount];
    BoundBuffer m_BoundBuffers[3][31];
    MTLRenderPipelineState* m_CurrentPipeline = nullptr;
    // Whether the last prologue's pipeline key was tessellated.
    bool m_DrawTessellated = false;
    // 1 while a stereo draw instances each range once per eye, else 0.
    uint32_t m_StereoInstancingShift = 0;
    MTLComputePipelineState* m_CurrentComputePipeline = nullptr;
    const ComputeProgramMetal* m_ActiveComputeProgram = nullptr;
    std::map<ComputePipelineKey, MTLComputePipelineState*> m_ComputePipelines;
    int32_t m_RandomWriteHighest = -1;
    TextureID m_RandomWriteTextures[8] = {};
    int32_t m_RandomWriteBuffers[8] = {};
    std::unique_ptr<MetalClearPrograms> m_ClearPrograms;
    std::unique_ptr<MetalBlitObjects> m_Blit;

    GfxDoubleCache<DepthStencilKey, MTLDepthStencilState*, GfxGenericHash<DepthStencilKey>,
                   MemCmpEqualTo<DepthStencilKey>, GfxDoubleCacheConcurrencyPolicy::LockedGet>
        m_DepthStencilCache;
    VertexDeclarationCacheMetal m_VertexDeclarations;
    std::map<int32_t, BufferMetal*> m_ComputeBuffers;
    MetalRetiredScratchList m_RetiredScratch;
    std::unique_ptr<MetalScratchBuffer> m_SharedScratch;
    std::unique_ptr<MetalScratchBuffer> m_TessellationScratch;
    std::unique_ptr<MetalConstantBuffers> m_ConstantBuffers;
    // Owned; handed to the base's cache, which deletes it.
    DynamicVBO* m_DynamicVBO = nullptr;
};

// The live device; null outside its lifetime.
extern GfxDeviceMetal* gGfxDeviceMetal;

// Looks up the descriptor classes, takes the shell's device, fills the capabilities and makes the
// device; null when the shell has no Metal device.
GfxDevice* CreateMetalGfxDevice(const MetalDeviceHost& host);
// A descriptor class looked up at device creation (nil before, or for names not looked up).
MetalClass* GetMetalClass(const char* name);
// Installs CreateMetalGfxDevice as the real-device creator of renderer 16.
void InstallMetalGfxDeviceCreator(const MetalDeviceHost& host);
