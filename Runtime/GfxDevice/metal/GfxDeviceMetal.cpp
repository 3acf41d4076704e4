/*
 * Creates the Metal device, fills its capabilities and runs its frame cycle. CreateMetalGfxDevice
 * stores the host's callbacks, fills the caps and then constructs the device. Rendering is encoded
 * into one frame command buffer and compute work into a separate one, and CommitCommandBuffer
 * submits both. PresentFrame closes a frame and StartMetalFrame opens the next, while a semaphore
 * limits how many are in flight. Completion handlers report finished frames, which tells the
 * scratch allocators what can be reused, so the destructor has to wait for those handlers before
 * it frees anything they touch.
 */
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalInternalShaders.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/FramePresent.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsPluginInterface.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetalStateCaches.h"
#include "Runtime/GfxDevice/metal/MetalDeviceHost.h"
#include "Runtime/GfxDevice/metal/MetalDynamicVBO.h"
#include "Runtime/GfxDevice/metal/MetalFrameIndices.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/Graphics/Formats/GfxPixelFormat.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/ConsoleOutput.h"
#include "Runtime/Utilities/SystemInfo.h"
#include "Runtime/Utilities/SystemInfoDevice.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <initializer_list>
#include <string>
#include <utility>

// Set by the constructor and cleared at the end of the destructor; it does not own the device.
GfxDeviceMetal* gGfxDeviceMetal = nullptr;

namespace
{
// A copy of the host's callbacks, which has to be filled before any function below calls through
// it.
MetalDeviceHost g_MetalDeviceHost{};

// Runs parallel to kMetalDescriptorClassNames: entry i is the class of name i, or null before the
// lookup or without a bundle.
MetalClass* g_MetalClasses[std::size(kMetalDescriptorClassNames)] = {};

// Looks the descriptor classes up once in the shell's framework bundle.
void LookUpMetalClasses()
{
    MetalFrameworkBundle* bundle = g_MetalDeviceHost.frameworkBundle();
    for (size_t i = 0; i < std::size(kMetalDescriptorClassNames); ++i)
        g_MetalClasses[i] = bundle != nullptr ? bundle->classNamed(kMetalDescriptorClassNames[i]) : nullptr;
}

// Only the name is lowered, so `word` must be given in lower case.
bool NameContains(const std::string& name, const char* word)
{
    std::string lower(name);
    // Taking unsigned char matters because tolower is undefined for negative values other than
    // EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find(word) != std::string::npos;
}

// Both ends of a range are included, so {8, 8} matches the single value 8.
bool InRanges(int32_t value, std::initializer_list<std::pair<int32_t, int32_t>> ranges)
{
    for (const auto& [first, last] : ranges)
        if (value >= first && value <= last)
            return true;
    return false;
}

// Fills the general table first and then patches single formats, so the patches must stay after
// FillFormatCaps.
void FillMetalFormatWords(GraphicsCaps& caps, const MTLDevice& device, bool featureSet1, bool featureSet7)
{
    // Sample counts 2, 4 and 8 set bits 0x10, 0x20 and 0x40; a device with 2 and 4 gets 0x30, and
    // 0xB4 goes to FillFormatCaps.
    uint32_t sampleBits = 0;
    sampleBits |= device.supportsTextureSampleCount(2) ? 0x10 : 0;
    sampleBits |= device.supportsTextureSampleCount(4) ? 0x20 : 0;
    sampleBits |= device.supportsTextureSampleCount(8) ? 0x40 : 0;
    bool sampleable[kTexFormatPublicEnd] = {};
    for (int32_t format = 0; format < kTexFormatPublicEnd; ++format)
        sampleable[format] = InRanges(format, {{1, 9}, {13, 22}, {30, 34}, {41, 47}, {62, 63}}) ||
                             (featureSet1 && InRanges(format, {{48, 59}}));
    bool renderable[kGfxRenderTextureFormatNone] = {};
    for (int32_t format = 0; format < int32_t(kGfxRenderTextureFormatNone); ++format)
        renderable[format] =
            InRanges(format, {{0, 6}, {8, 8}, {10, 19}, {22, 25}}) || (featureSet7 && InRanges(format, {{26, 27}}));
    FillFormatCaps(caps, 0x84 | sampleBits, sampleable, renderable);
    for (int32_t format : {32, 41, 42, 44, 52})
        caps.formatCaps[format] &= ~0x80u;
    // These entries are replaced outright, dropping what FillFormatCaps wrote; sample bits 0x30
    // give 0xBE. The loop after this one only adds bits.
    for (int32_t format : {0, 140, 141, 142, 143})
        caps.formatCaps[format] = sampleBits | 0x8e;
    for (int32_t format : {90, 91, 92})
        caps.formatCaps[format] |= 0xa;
}

void FillMetalCaps(const MTLDevice& device)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool featureSet1 = device.supportsFeatureSet(1);
    const bool featureSet4 = device.supportsFeatureSet(4);
    const bool featureSet7 = device.supportsFeatureSet(7);
    const int32_t systemVersion = GetOSVersionNumber();
    // The version is compared as one integer, and 100000 is the first value that passes.
    const bool iOS10 = systemVersion > 99999;
    caps.deviceName = EngineString(device.name().c_str());
    caps.deviceVendor = EngineString("Apple");
    caps.deviceVersion = EngineString("Metal");
    caps.driverVersionText = EngineString("Metal");
    caps.driverText = EngineString("Metal");
    caps.vendorID = 0;
    caps.deviceID = 0;
    // The optional bits are absent from the base value: both feature sets together give 0x13cefb,
    // neither leaves 0x10ceeb.
    caps.shaderCapabilityBits = 0x10ceeb | (featureSet1 ? 0x10u : 0u) | (featureSet7 ? 0x30000u : 0u);
    caps.graphicsTier = 1;
    caps.videoMemoryMB = static_cast<float>(GetGraphicsMemoryEstimateMB());
    caps.usesReverseZ = true;
    caps.maxAnisotropy = 16;
    caps.maxTextureUnits = 31;
    caps.maxTextureSize = caps.maxCubemapSize = caps.maxRenderTextureSize = 4096;
    caps.maxTextureArraySlices = 2048;
    caps.maxRenderTargets = featureSet1 ? 8 : 4;
    caps.maxRandomWriteTargets = 8;
    caps.hasAnisotropicFiltering = caps.hasMipMaxLevel = caps.hasMultisample = caps.hasPerTargetBlend = true;
    // This is false only for a device with "intel" in its name on version 101303 or lower.
    caps.supports32BitIndexBuffer = !NameContains(device.name(), "intel") || systemVersion > 101303;
    caps.hasTimerQuery = false;
    caps.maxConstantBufferSize = 65536;
    caps.has3DTextures = caps.hasDepthTextures = caps.hasDepthStencilTextures = true;
    caps.supportsShadowMaps = true;
    // Formats 1 to 10 get 14, which is 15 without bit 0; format 0 and those from 11 up get all
    // four bits.
    for (int32_t format = 0; format < GraphicsCaps::kVertexFormatCount; ++format)
        caps.vertexFormatDimensionMasks[format] = (format == 0 || format >= 11) ? 15u : 14u;
    caps.supportsTextureWrapMirrorOnce = false;
    caps.npotTextureSupport = 2;
    caps.npotRenderTextureSupport = 2;
    caps.copyTextureSupport = 31;
    // Fixed: missing channels read the one-vertex buffers made at construction, with stride 0.
    caps.requiresDefaultVertexBuffers = false;
    caps.hasLoadStoreActionHint = true;
    caps.hasNativeRenderPasses = true;
    caps.metalSupportsFeatureSet1 = featureSet1;
    caps.metal.memorylessRenderTextures = iOS10;
    caps.metal.vendorAMD = NameContains(device.name(), "amd");
    caps.metal.vendorApple = NameContains(device.name(), "apple");
    caps.metal.vendorIntel = NameContains(device.name(), "intel");
    caps.metal.vendorNVIDIA = NameContains(device.name(), "nvidia");
    caps.metal.storeAndResolve = caps.metal.deferredStoreActions = caps.metal.tessellation = featureSet7;
    // Memoryless MSAA: iOS 10 and the store-and-resolve feature set.
    caps.metal.memorylessMSAA = iOS10 && featureSet7;
    caps.metal.depthMSAAResolve = caps.metal.indirectArguments = featureSet4;
    caps.metal.msaaLeavesResolveOnlyWhenUnbound = !featureSet7 && !featureSet4;
    caps.metal.swapStencilOnFlippedWinding = systemVersion < 80100;
    // Asking for the selector tests the running system itself; sending a message the object does
    // not implement would raise an exception.
    caps.metal.hasSetVertexBufferOffset =
        MetalRespondsToSelector("MTLRenderCommandEncoder", "setVertexBufferOffset:atIndex:");
    caps.metal.hasTextureViews =
        MetalRespondsToSelector("MTLTexture", "newTextureViewWithPixelFormat:textureType:levels:slices:");
    caps.metal.hasFunctionLabels = MetalRespondsToSelector("MTLFunction", "setLabel:");
    FillMetalFormatWords(caps, device, featureSet1, featureSet7);
}

} // namespace

// Compares text rather than pointers, so any string with the same characters matches. An unknown
// name gives null, as does a class that was not found.
MetalClass* GetMetalClass(const char* name)
{
    for (size_t i = 0; i < std::size(kMetalDescriptorClassNames); ++i)
        if (std::string(kMetalDescriptorClassNames[i]) == name)
            return g_MetalClasses[i];
    return nullptr;
}

GfxDeviceMetalBase::GfxDeviceMetalBase(MTLDevice* device) : m_Device(device), m_TextureBinding(device)
{
    m_StateCaches = std::make_unique<StateCaches>();
    GfxDevice::ClearRandomWriteTargets();
    InvalidateState();
    ResetFrameStats();
    SetRenderer(kGfxRendererMetal);
    // GfxDeviceMetal's constructor reads this to fill the frame semaphore, so it must be set here
    // in the base.
    m_MaxFramesInFlight = 4;
    m_FrameState.globalDepthBias = 0;
    m_FrameState.globalSlopeDepthBias = 0;
    m_FrameState.userBackface = 0;
    MarkStateDirty();
    m_DeviceSpecific = 2;
    m_StencilReference = -1;
    InitializeStereo(this);
}

GfxDeviceMetalBase::~GfxDeviceMetalBase()
{
    m_Encoder = MetalEncoderState();
    ReleaseSurfaceTextures(&m_BackBufferColorRecord);
    ReleaseSurfaceTextures(&m_BackBufferDepthRecord);
    // The back-buffer records are members, not the base's allocations.
    m_BackBufferColor = m_BackBufferDepth = nullptr;
}

GfxDeviceMetal::GfxDeviceMetal(MTLDevice* device) : GfxDeviceMetalBase(device)
{
    gGfxDeviceMetal = this;
    ResetMetalFrameIndices();
    // The semaphore starts with one permit per allowed frame, four in all; PresentFrame takes one
    // and the frame's completion gives it back.
    for (int32_t i = 0; i < m_MaxFramesInFlight; ++i)
        m_FrameSemaphore.Signal();
    // The back-buffer records: zero-filled, one sample, two-dimensional, no textures.
    for (DepthSurfaceMetal* record : {&m_BackBufferColorRecord, &m_BackBufferDepthRecord})
    {
        record->samples = 1;
        record->dim = 2;
        record->backBuffer = 1;
    }
    m_BackBufferColorRecord.colorSurface = 1;
    m_BackBufferColor = &m_BackBufferColorRecord;
    m_BackBufferDepth = &m_BackBufferDepthRecord;
    // The shared scratch must exist before the constant buffers and the dynamic vertex buffer,
    // which are both built on it.
    m_SharedScratch = std::make_unique<MetalScratchBuffer>(device, &m_RetiredScratch, 0, 4194304, 16, 4);
    m_TessellationScratch = std::make_unique<MetalScratchBuffer>(device, &m_RetiredScratch, 5, 4194304, 1, 4);
    m_ConstantBuffers = std::make_unique<MetalConstantBuffers>(m_SharedScratch.get());
    m_DynamicVBO = new MetalDynamicVBO(*m_SharedScratch);
    CreateDefaultVertexBuffers();
    SetMetalGpuProgramMaker(&MakeGpuProgramMetal);
    // The objects a command autoreleases on the render thread go when the command ends.
    GfxDeviceWorker::SetCommandPool({&MetalAutoreleasePoolPush, &MetalAutoreleasePoolPop});
    // Sent last, so that listeners to event 0 find a fully built device; the destructor sends
    // event 1 before it takes anything apart.
    DispatchGfxDeviceEvent(kGfxRendererMetal, 0);
}

bool GfxDeviceMetalBase::IsPresentAfterDraw() const { return true; }

int32_t GfxDeviceMetalBase::GetDefaultHDRRTFormat() const { return 2; }

void* GfxDeviceMetalBase::GetNativeGfxDevice() { return m_Device.get(); }

bool GfxDeviceMetalBase::SetActiveDisplay(uint32_t) { return false; }

int32_t GfxDeviceMetalBase::QueryReservedValue() { return 0; }

GfxDeviceMetal::~GfxDeviceMetal()
{
    DispatchGfxDeviceEvent(kGfxRendererMetal, 1);
    // The open pass has to end before its command buffer can be committed.
    ClosePass(false);
    CommitCommandBuffer(0);
    DestroyClearPrograms();
    m_Blit.reset();
    for (auto& [key, state] : m_ComputePipelines)
    {
        // The function is released only under keys without a declaration, whereas a pipeline state
        // is released under any key.
        if (key.declaration == nullptr && key.function != nullptr)
            key.function->release();
        if (state != nullptr)
            state->release();
    }
    m_ComputePipelines.clear();
    // Completion handlers signal this device's semaphore: let every one run first.
    MetalCompletionThread::WaitIdle();
    ReleaseDeviceBuffers();
    m_VertexDeclarations.Clear();
    m_DepthStencilCache.Clear(
        [](MTLDepthStencilState*& state)
        {
            if (state != nullptr)
                state->release();
        });
    // The constant buffers go before the shared scratch they were built on.
    m_ConstantBuffers.reset();
    m_SharedScratch.reset();
    m_TessellationScratch.reset();
    // Moving the completed frame past the current one marks all frames as finished: with current
    // frame 12 it becomes 13. The retired entries are released after both scratch buffers, which
    // were given that same list.
    SetMetalCompletedFrame(GetMetalCurrentFrame() + 1);
    ReleaseRetiredScratchEntries(m_RetiredScratch, true);
    // The cached buffer can be this very object, so it is freed by exactly one of the two
    // branches.
    if (m_CachedDynamicVBO == m_DynamicVBO)
        ReleaseCachedDynamicVBO();
    else
        delete m_DynamicVBO;
    m_DynamicVBO = nullptr;
    // From here on, the global hooks set by the constructor are undone, so nothing global refers
    // to the dead device.
    SetMetalGpuProgramMaker(nullptr);
    GfxDeviceWorker::SetCommandPool({});
    gGfxDeviceMetal = nullptr;
}

// Restores what a draw for part of the eyes changed (the instancing flag, eye 0's viewport).
void GfxDeviceMetal::AfterDrawCall() { AfterStereoDraw(); }

const MetalDeviceHost& GetMetalDeviceHost() { return g_MetalDeviceHost; }

GfxDevice* CreateMetalGfxDevice(const MetalDeviceHost& host)
{
    // Stored first because LookUpMetalClasses reads the global, not the parameter.
    g_MetalDeviceHost = host;
    LookUpMetalClasses();
    host.initMainDisplayRendering();
    MTLDevice* device = host.systemDevice();
    // Without a system device the caps stay untouched and the caller gets null.
    if (device == nullptr)
        return nullptr;
    host.patchCompatibility(device);
    PrintToConsole("Initializing Metal device caps: %s\n", device->name().c_str());
    // Device code such as EndRenderEncoder reads the global caps, so they are filled before the
    // device exists.
    FillMetalCaps(*device);
    return VORUN_NEW(GfxDeviceMetal, kMemGfxDevice)(device);
}

void InstallMetalGfxDeviceCreator(const MetalDeviceHost& host)
{
    g_MetalDeviceHost = host;
    // The lambda captures nothing and reads the global when it is called, so a host stored later
    // is the one that gets used.
    SetRealGfxDeviceCreator(kGfxRendererMetal,
                            [](GfxDeviceRenderer) { return CreateMetalGfxDevice(g_MetalDeviceHost); });
}

// Frames and the command context

void GfxDeviceMetalBase::EnsureCommandBuffer()
{
    if (m_Encoder.frameCommandBuffer)
        return;
    // Without a queue the frame command buffer stays null, which is why the encoder functions test
    // it again after this call.
    if (MTLCommandQueue* queue = g_MetalDeviceHost.mainCommandQueue())
        m_Encoder.frameCommandBuffer = queue->commandBuffer();
}

// Submits compute work ahead of the frame's rendering. Wait mode 0 returns at once, 1 waits until
// the buffers are scheduled and 2 until the GPU has finished them. Afterwards no frame command
// buffer is open until EnsureCommandBuffer makes one.
void GfxDeviceMetalBase::CommitCommandBuffer(int32_t waitMode)
{
    if (!m_Encoder.frameCommandBuffer)
        return;
    // Metal requires an encoder to be ended before its command buffer is committed.
    EndComputeEncoder();
    // Scratch data written by the CPU is committed before the command buffers that may read it.
    CommitScratch();
    const auto wait = [waitMode](MTLCommandBuffer& commandBuffer)
    {
        if (waitMode == 1)
            commandBuffer.waitUntilScheduled();
        else if (waitMode == 2)
            commandBuffer.waitUntilCompleted();
    };
    if (m_Encoder.computeCommandBuffer)
    {
        m_Encoder.computeCommandBuffer->commit();
        wait(*m_Encoder.computeCommandBuffer);
    }
    // The compute buffer took its place in the queue when it was created, so enqueuing the frame
    // buffer only now makes it run second.
    m_Encoder.frameCommandBuffer->enqueue();
    m_Encoder.frameCommandBuffer->commit();
    wait(*m_Encoder.frameCommandBuffer);
    m_Encoder.computeCommandBuffer = nullptr;
    m_Encoder.frameCommandBuffer = nullptr;
}

void GfxDeviceMetalBase::EndComputeEncoder()
{
    MetalMessage(m_Encoder.computeEncoder, &MTLComputeCommandEncoder::endEncoding);
    m_Encoder.computeEncoder = nullptr;
}

// Reuses the open encoder, or opens one on the compute command buffer. Returns null when there is
// no queue.
MTLComputeCommandEncoder* GfxDeviceMetalBase::GetComputeEncoder()
{
    if (m_Encoder.computeEncoder)
        return m_Encoder.computeEncoder.get();
    if (!m_Encoder.computeCommandBuffer)
    {
        MTLCommandQueue* queue = g_MetalDeviceHost.mainCommandQueue();
        if (queue == nullptr)
            return nullptr;
        m_Encoder.computeCommandBuffer = queue->commandBuffer();
        // Enqueuing at creation reserves a place ahead of the frame buffer, which is enqueued at
        // commit.
        m_Encoder.computeCommandBuffer->enqueue();
    }
    m_Encoder.computeEncoder = m_Encoder.computeCommandBuffer->computeCommandEncoder();
    return m_Encoder.computeEncoder.get();
}

// The encoder is not kept in m_Encoder, so the caller must end it before another encoder is opened
// or the buffer is committed. Returns null when there is no command buffer.
MetalRef<MTLBlitCommandEncoder> GfxDeviceMetalBase::GetBlitEncoder()
{
    EnsureCommandBuffer();
    if (!m_Encoder.frameCommandBuffer)
        return nullptr;
    return m_Encoder.frameCommandBuffer->blitCommandEncoder();
}

void GfxDeviceMetalBase::BeginRenderEncoder(MTLRenderPassDescriptor* descriptor, bool parallel)
{
    m_Encoder.passDescriptor = MetalRef<MTLRenderPassDescriptor>(descriptor);
    MTLTexture* backBufferTexture = AsMetal(m_BackBufferColor)->texture;
    // The first test keeps an empty attachment from matching a back buffer whose texture is null
    // too.
    m_Encoder.backBuffer =
        descriptor->colorAttachments[0].texture && descriptor->colorAttachments[0].texture.get() == backBufferTexture;
    EnsureCommandBuffer();
    m_Encoder.parallel = parallel ? 1 : 0;
    if (!m_Encoder.frameCommandBuffer)
        return;
    if (parallel)
        m_Encoder.parallelRenderEncoder =
            m_Encoder.frameCommandBuffer->parallelRenderCommandEncoderWithDescriptor(descriptor);
    else
        m_Encoder.renderEncoder = m_Encoder.frameCommandBuffer->renderCommandEncoderWithDescriptor(descriptor);
}

void GfxDeviceMetalBase::EndRenderEncoder()
{
    // Store actions are set on an open encoder, so this comes before endEncoding and before the
    // descriptor is dropped.
    if (GetGraphicsCaps().metal.deferredStoreActions && m_Encoder.passDescriptor)
        ApplyDeferredStoreActions();
    m_Encoder.passDescriptor = nullptr;
    MetalMessage(m_Encoder.parallelRenderEncoder, &MTLParallelRenderCommandEncoder::endEncoding);
    MetalMessage(m_Encoder.renderEncoder, &MTLRenderCommandEncoder::endEncoding);
    m_Encoder.parallelRenderEncoder = nullptr;
    m_Encoder.renderEncoder = nullptr;
    m_Encoder.parallel = 0;
}

void GfxDeviceMetalBase::BeginFrame()
{
    VORUN_ASSERT_RENDER_THREAD();
    // Only the inside-frame flag and the dirty state change here; the frame number and command
    // buffer move on in PresentFrame.
    SetInsideFrame(true);
    MarkStateDirty();
}

void GfxDeviceMetalBase::EndFrame()
{
    VORUN_ASSERT_RENDER_THREAD();
    SetInsideFrame(false);
    MarkStateDirty();
}

// Ends the current frame on the GPU side and starts the next. The host encodes its present steps
// first, then the completion handler is attached, then the buffer is committed. After that the
// host's new surfaces become the back buffer.
void GfxDeviceMetalBase::PresentFrame()
{
    VORUN_ASSERT_RENDER_THREAD();
    ClosePass(false);
    const VorunFrameStats stats = MakeFrameStats(GetFrameStats());
    // The shell presents every screen (each before-present and present step) on this frame's
    // command buffer, then every screen ends its frame.
    SendFramePresent(&stats);
    g_MetalDeviceHost.endFrameRendering();
    // Blocks while four earlier frames are still unfinished on the GPU.
    m_FrameSemaphore.Wait();
    if (m_Encoder.frameCommandBuffer)
    {
        // Copied now because StartMetalFrame raises the current frame, possibly before the handler
        // runs.
        const int32_t frame = GetMetalCurrentFrame();
        CappedSemaphore* semaphore = &m_FrameSemaphore;
        // Metal accepts completion handlers only before the commit. This one holds a pointer to a
        // member, so the device must outlive it.
        m_Encoder.frameCommandBuffer->addCompletedHandler(
            [frame, semaphore](MTLCommandBuffer*)
            {
                SetMetalCompletedFrame(frame);
                semaphore->Signal();
            });
    }
    else
        m_FrameSemaphore.Signal();
    CommitCommandBuffer(0);
    g_MetalDeviceHost.startFrameRendering();
    // The main screen's engine handles are the next frame's back buffer.
    StartMetalFrame(g_MetalDeviceHost.mainEngineColorBuffer(), g_MetalDeviceHost.mainEngineDepthBuffer());
}

void GfxDeviceMetalBase::RefreshBackBuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    // The first frame starts on the first surfaces the device is given.
    if (!m_FrameStarted)
    {
        StartMetalFrame(color, depth);
        return;
    }
    // Later calls only swap the surfaces and rebind them; the frame number and the allocators stay
    // as they are.
    SetBackBufferColorDepthSurface(GetRealRenderSurface(color), GetRealRenderSurface(depth));
    BindBackBuffer();
}

void GfxDeviceMetalBase::StartMetalFrame(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    m_FrameStarted = true;
    // The number goes up before the allocators start, so their new allocations belong to the new
    // frame.
    IncrementMetalCurrentFrame();
    EnsureCommandBuffer();
    SetBackBufferColorDepthSurface(GetRealRenderSurface(color), GetRealRenderSurface(depth));
    BindBackBuffer();
    StartFrameAllocators();
}

void GfxDeviceMetalBase::BindBackBuffer()
{
    // The frame starts from a clear, so earlier contents of the surfaces are not loaded. The setup
    // below carries the same action.
    m_BackBufferColor->loadAction = kLoadActionClear;
    m_BackBufferDepth->loadAction = kLoadActionClear;
    if (GetGraphicsCaps().metal.depthMSAAResolve)
    {
        SetSurfaceResolveFlags(m_BackBufferColor, 0);
        SetSurfaceResolveFlags(m_BackBufferDepth, 0);
    }
    GfxRenderTargetSetup setup{};
    setup.color[0] = m_BackBufferColor;
    setup.depth = m_BackBufferDepth;
    setup.colorCount = 1;
    setup.cubemapFace = -1;
    setup.colorLoadAction[0] = kLoadActionClear;
    setup.depthLoadAction = kLoadActionClear;
    SetRenderTargets(setup);
}

void GfxDeviceMetal::StartFrameAllocators()
{
    m_SharedScratch->BeginFrame();
    m_TessellationScratch->BeginFrame();
    // Passing false here, unlike in the destructor, goes with a GPU that may still be working on
    // earlier frames.
    ReleaseRetiredScratchEntries(m_RetiredScratch, false);
    m_ConstantBuffers->StartFrame();
}

void GfxDeviceMetal::CommitScratch()
{
    // The constant buffers sit on the shared scratch, so they finish their part before it is
    // committed.
    m_ConstantBuffers->EndCommandBuffer();
    m_SharedScratch->Commit();
}

// Submits the work so far without waiting for the GPU and leaves no frame command buffer open.
void GfxDeviceMetalBase::Flush()
{
    VORUN_ASSERT_RENDER_THREAD();
    ClosePass(true);
    CommitCommandBuffer(0);
}

void GfxDeviceMetalBase::FinishRendering()
{
    VORUN_ASSERT_RENDER_THREAD();
    Flush();
    // Unlike a plain Flush, this leaves a new command buffer ready for further encoding.
    EnsureCommandBuffer();
}

// The base opens the pass; GfxDeviceMetal adds the pipeline and bindings of its draws.
void GfxDeviceMetalBase::BeforeDrawCall()
{
    VORUN_ASSERT_RENDER_THREAD();
    // The pass is opened at the first draw that needs it, so an encoder must not be assumed before
    // this point.
    EnsurePassOpen();
}
void GfxDeviceMetalBase::SetShaderPropertiesCopied(const ShaderPropertySheet&) { VORUN_ASSERT_RENDER_THREAD(); }
bool GfxDeviceMetalBase::IsShaderActive(int32_t) const
{
    VORUN_ASSERT_RENDER_THREAD();
    return false;
}

// The main screen's surface is wide colour when the active colour gamut is Display P3 (3).
int32_t GfxDeviceMetalBase::GetDefaultRTFormat() const { return g_MetalDeviceHost.mainDisplayUsesWideColor() ? 27 : 0; }
