/*
 * Sets up and tears down the client device and provides the primitives that put commands into its
 * streams. Commands go to the current stream: the live ring when threaded, or a growable stream
 * while a display list is recorded. WriteCommand and WriteBufferData append, and SubmitCommands
 * decides when the worker gets to see the result. Creation gives the real device to the worker
 * before its thread starts; teardown stops that thread before the streams it reads are freed.
 */
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

#include "Platform/System/PlatformTickClock.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Written only by the thread that writes the live ring.
uint64_t g_StreamWaitTime = 0;
// Holds a tick value only between the begin and end calls of one wait.
uint64_t g_StreamWaitStart = 0;

// Runs in pairs around each sleep of the writer: a begin at tick 100 and an end at 140 add 40 to
// the total. An end without a begin would add a meaningless difference.
void AccumulateStreamWaitTime(void*, bool begin)
{
    if (begin)
    {
        g_StreamWaitStart = Platform::ReadTickClock();
        return;
    }
    g_StreamWaitTime += Platform::ReadTickClock() - g_StreamWaitStart;
    g_StreamWaitStart = static_cast<uint64_t>(-2);
}

// Only the base part is reset, and its size is left at 0, so size queries answer from the real
// surface that SetRealDevice attaches later.
ClientDeviceRenderSurface* CreateBackBufferSurface(bool color)
{
    auto* surface = new ClientDeviceRenderSurface();
    static_cast<RenderSurfaceBase&>(*surface) = RenderSurfaceBase{};
    surface->samples = 1;
    surface->dim = 2;
    surface->colorSurface = color ? 1 : 0;
    surface->backBuffer = 1;
    return surface;
}
} // namespace

uint64_t GetStreamWaitTime() { return g_StreamWaitTime; }
void ResetStreamWaitTime() { g_StreamWaitTime = 0; }

// Context 0 is the live stream and stays null when not threaded; context 1 is the growable
// recording stream. CurrentContext indexes them by recording depth. The current stream has to be
// chosen before the worker is created, because the worker is built on it.
GfxDeviceClient::GfxDeviceClient(MemLabelId label, int32_t, uint32_t ringSize, bool threaded)
    : GfxDeviceDirectPath(label), m_Threaded(threaded), m_Serialize(threaded)
{
    for (DisplayListContext& context : m_Contexts)
    {
        for (auto& list : context.patches.lists)
            list = dynamic_array<GpuProgramParameters::DeferredPatch>(kMemDynamicArray);
    }
    m_FrameState.cubemapFace = -1;
    m_FrameState.mipLevel = 0;
    m_FrameState.depthSlice = 0;
    m_FrameState.stateDirty = 1;
    if (m_Threaded)
    {
        m_Contexts[0].stream = VORUN_NEW(ThreadedStreamBuffer, kMemGfxThread)(ThreadedStreamBuffer::kModeThreaded,
                                                                              ringSize, kMemGfxThread);
        m_Contexts[0].stream->SetWriterWaitNotification(AccumulateStreamWaitTime);
    }
    m_Contexts[1].stream =
        VORUN_NEW(ThreadedStreamBuffer, kMemGfxThread)(ThreadedStreamBuffer::kModeGrowable, 0, kMemGfxThread);
    m_CurrentStream = m_Contexts[0].stream;
    ResetMirroredState();
    m_Worker = CreateGfxDeviceWorker(m_CurrentStream);
    m_BackBufferColorSurface = CreateBackBufferSurface(true);
    m_BackBufferDepthSurface = CreateBackBufferSurface(false);
    m_BackBufferColor = m_BackBufferColorSurface;
    m_BackBufferDepth = m_BackBufferDepthSurface;
    m_VertexDeclCache = VORUN_NEW(ThreadedVertexDeclarationCache, kMemGfxDevice)();
}

// A job client gives up only what is its own and leaves early, since the worker, real device and
// back buffers belong to its parent. The parent deletes its job clients first, while the things
// they borrow still exist.
GfxDeviceClient::~GfxDeviceClient()
{
    if (m_JobParent != nullptr)
    {
        ReleaseJobClient();
        return;
    }
    for (GfxDeviceClient* job : m_JobClients)
        VORUN_DELETE(job, kMemGfxDevice);
    m_JobClients.clear();
    ReleaseBuiltinBufferProxies();
    ReleaseDeviceBuffers();
    // After a failed creation there is no real device or no thread, so nobody would answer the
    // Quit command and the wait would not end.
    if (m_Threaded && m_RealDevice != nullptr && m_Worker->GetThread() != nullptr)
    {
        // However deep the caller's acquisitions, the render thread gets the device back.
        m_OwnershipDepth = m_Serialize ? 0 : 1;
        ReleaseThreadOwnership();
        WriteCommand(kGfxCmd_Quit);
        // The wake is needed here: a lone Quit is far below kPublishBlock, so without it the
        // command would stay unpublished and the wait below would hang.
        SubmitCommands(1);
        m_Worker->GetCommandDoneSemaphore().WaitForSignal();
    }
    // The worker joins the render thread and destroys the real device; the streams go after it.
    VORUN_DELETE(m_Worker, kMemNewDelete);
    // The worker has destroyed the real device by now, so the pointer must not be used in the
    // steps that follow.
    m_RealDevice = nullptr;
    ReleaseCachedDynamicVBO();
    for (DisplayListContext& context : m_Contexts)
        VORUN_DELETE(context.stream, kMemGfxThread);
    VORUN_DELETE(m_VertexDeclCache, kMemGfxDevice);
    m_BackBufferColor = nullptr;
    m_BackBufferDepth = nullptr;
    delete m_BackBufferColorSurface;
    delete m_BackBufferDepthSurface;
}

// Copies what the client answers without asking the render thread: renderer, frame limit,
// back-buffer surfaces and object key. A null device detaches the client again and drops the
// built-in buffer proxies.
void GfxDeviceClient::SetRealDevice(GfxDevice* device)
{
    m_RealDevice = device;
    if (device == nullptr)
    {
        SetRenderer(kGfxRendererNull);
        m_MaxFramesInFlight = 1;
        m_BackBufferColorSurface->m_RealSurface = nullptr;
        m_BackBufferDepthSurface->m_RealSurface = nullptr;
        ReleaseBuiltinBufferProxies();
        return;
    }
    SetRenderer(device->GetRenderer());
    m_MaxFramesInFlight = device->GetMaxFramesInFlight();
    m_BackBufferColorSurface->m_RealSurface = device->GetBackBufferColorSurface().object;
    m_BackBufferDepthSurface->m_RealSurface = device->GetBackBufferDepthSurface().object;
    m_ObjectKey = device->GetObjectDeviceKey(device);
    CreateBuiltinBufferProxies();
}

// Appends the id but publishes nothing. While recording, a command such as DynamicVBOReleaseChunk
// also marks the whole recording, which makes EndRecording answer false, as a replay would release
// the chunk twice.
void GfxDeviceClient::WriteCommand(int32_t command)
{
    if (m_RecordingDepth != 0)
        MarkOneShotCommand(command);
    m_CurrentStream->WriteValueType<int32_t>(command);
}

void GfxDeviceClient::MarkOneShotCommand(int32_t command)
{
    if (IsOneShotGfxCommand(command))
        CurrentContext().m_Uncacheable = true;
}

// Only bit 0 of wake counts. With wake 0, 4092 waiting bytes stay unpublished and 4096 are
// published without a wake; with wake 1 any amount goes out at once.
void GfxDeviceClient::SubmitCommands(uint32_t wake)
{
    // Each publish stores to the cache line the render thread polls and may wake it: small writes
    // gather into blocks, and every wait for the render thread first publishes with a wake.
    ThreadedStreamBuffer& stream = *m_CurrentStream;
    if ((wake & 1) == 0 && stream.GetUnpublishedSize() < kPublishBlock)
        return;
    stream.WriteSubmitData((wake & 1) != 0);
}

// The block's size is not written for the reader to rely on, so the command's own arguments have
// to tell it. A shared block costs one pointer, and the caller must keep the bytes alive until the
// worker has read them. The size has to fit in 32 bits.
void GfxDeviceClient::WriteBufferData(const void* data, uint64_t size, bool shared)
{
    ThreadedStreamBuffer& stream = *m_CurrentStream;
    if (shared)
    {
        stream.WriteValueType<const void*>(data);
        SubmitCommands(0);
        return;
    }
    // Published with the command's SubmitCommands.
    stream.WriteDataBlock(data, static_cast<uint32_t>(size), false);
}

// Callers must return at once on true, before writing anything. A job client is refused even at
// recording depth 0, because its stream is never the live ring.
bool GfxDeviceClient::RefusedWhileRecording(const char* operation) const
{
    if (m_RecordingDepth == 0 && m_JobParent == nullptr)
        return false;
    ErrorString(FormatString("%s cannot wait for the render thread while %s; the call is ignored", operation,
                             m_JobParent != nullptr ? "a render job records" : "a display list is recorded")
                    .c_str());
    return true;
}

// Returns null if the real device or the thread cannot be made, deleting the client in both cases.
// The client's destructor copes with either half-built state.
GfxDevice* CreateGfxDeviceClient(GfxDeviceRenderer renderer, int32_t flags, bool threaded)
{
    auto* client =
        VORUN_NEW(GfxDeviceClient, kMemGfxDevice)(kMemGfxDevice, flags, GfxDeviceClient::kRingSize, threaded);
    GfxDevice* real = CreateRealGfxDevice(renderer);
    if (real == nullptr)
    {
        VORUN_DELETE(client, kMemGfxDevice);
        return nullptr;
    }
    // The worker must hold the device before StartThread, because the new thread performs its
    // commands on it.
    client->GetWorker()->SetRealDevice(real);
    client->SetRealDevice(real);
    SetRealGfxDevice(real);
    if (threaded && !client->GetWorker()->StartThread())
    {
        VORUN_DELETE(client, kMemGfxDevice);
        return nullptr;
    }
    // Once the thread runs, the real device belongs to it, so the direct call below has to sit
    // between acquiring and releasing ownership. Devices that do not implement GfxThreadableDevice
    // skip the call.
    client->AcquireThreadOwnership();
    if (auto* threadable = dynamic_cast<GfxThreadableDevice*>(real))
        threadable->ReservedThreadableOperation(false);
    client->ReleaseThreadOwnership();
    return client;
}
