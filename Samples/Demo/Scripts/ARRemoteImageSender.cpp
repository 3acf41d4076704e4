/*
 * Camera planes captured by the native side are sent on to the editor, with two pairs of managed
 * buffers taking turns. Start subscribes to the frame event, and the first frame gives the video
 * size from which the buffers are made. From then on each OnPreRender pins one pair for the
 * capture and sends the other. OnDestroy ends the capture and lets go of the pinned buffers.
 */
#include "Samples/Demo/Scripts/ARRemoteImageSender.h"

#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/DemoScripts.h"

namespace Managed::VorunEngine::AR
{
namespace
{
using System::Runtime::InteropServices::GCHandle;
using System::Runtime::InteropServices::GCHandleType;

// The empty handle left behind makes a second call do nothing, so OnDestroy can run whether or not
// a frame ever arrived.
void FreeIfAllocated(GCHandle& handle)
{
    if (handle.get_IsAllocated())
        handle.Free();
    handle = GCHandle{};
}

// Frees the handle and pins the buffer in its place; the buffer's first byte.
void* Repin(GCHandle& handle, TorvicArrayOf<uint8_t>* buffer)
{
    // The old handle is freed first, because overwriting one that is allocated would lose it and
    // keep its buffer pinned for good.
    FreeIfAllocated(handle);
    handle = GCHandle::Alloc(reinterpret_cast<System::Object*>(buffer), GCHandleType::Pinned);
    return handle.AddrOfPinnedObject();
}
} // namespace

void RemoteImageSender::Start()
{
    session = ArSessionInterface::get_Instance();
    // The delegate is kept in a field because OnFirstFrame needs it to unsubscribe.
    m_OnFirstFrame = HandlerOn<ARFrameUpdate, &RemoteImageSender::OnFirstFrame>(this);
    ArSessionInterface::add_ARFrameUpdatedEvent(m_OnFirstFrame);
    currentIndex = 0;
    ready = false;
}

void RemoteImageSender::OnFirstFrame(VorunARCamera camera)
{
    using System::Collections::Generic::TorvicNewArrayOf;
    if (!ready)
    {
        // A 4 x 3 video gives 12 bytes of luma and 6 of chroma.
        const int32_t count = camera.videoInfo.width * camera.videoInfo.height;
        lumaBuffer0 = TorvicNewArrayOf<uint8_t>(count);
        lumaBuffer1 = TorvicNewArrayOf<uint8_t>(count);
        chromaBuffer0 = TorvicNewArrayOf<uint8_t>(count / 2);
        chromaBuffer1 = TorvicNewArrayOf<uint8_t>(count / 2);
        // These first handles are not asked to pin. Repin replaces them with pinned ones on the
        // first pass that has textures.
        lumaHandle = GCHandle::Alloc(reinterpret_cast<System::Object*>(lumaBuffer0));
        chromaHandle = GCHandle::Alloc(reinterpret_cast<System::Object*>(chromaBuffer0));
        ready = true;
    }
    ArSessionInterface::remove_ARFrameUpdatedEvent(m_OnFirstFrame);
}

void RemoteImageSender::OnPreRender()
{
    // Each read hands over one hold per texture; this behaviour keeps none.
    const VorunARTextureHandles handles = ArSessionInterface::ReadTextureHandles();
    // The handles are only compared with null below, so the holds can go back at once. Doing it
    // before the early return covers that path too.
    ArSessionInterface::ReleaseTextureHandles(handles);
    if (handles.textureY == nullptr || handles.textureCbCr == nullptr || !ready)
        return;
    // The index starts at 0 and moves before it is used, so the passes hand over pair 1, pair 0,
    // pair 1 and so on.
    currentIndex = (currentIndex + 1) % 2;
    // One handle per plane serves both pairs, so only the pair handed to the capture is pinned.
    void* luma = Repin(lumaHandle, LumaBuffer(currentIndex));
    void* chroma = Repin(chromaHandle, ChromaBuffer(currentIndex));
    ArSessionInterface::SetPixelCapture(true, luma, chroma);
    NotNull(connection)->SendToEditor(RemoteMessageIds::get_LumaImageToEditor(), LumaBuffer(1 - currentIndex));
    connection->SendToEditor(RemoteMessageIds::get_ChromaImageToEditor(), ChromaBuffer(1 - currentIndex));
}

void RemoteImageSender::OnDestroy()
{
    // The capture is turned off before the handles are freed, since the native side must not keep
    // writing to buffers that may move or be collected.
    ArSessionInterface::SetPixelCapture(false, nullptr, nullptr);
    FreeIfAllocated(lumaHandle);
    FreeIfAllocated(chromaHandle);
}

TorvicArrayOf<uint8_t>* RemoteImageSender::LumaBuffer(int32_t index) { return index == 1 ? lumaBuffer1 : lumaBuffer0; }

TorvicArrayOf<uint8_t>* RemoteImageSender::ChromaBuffer(int32_t index)
{
    return index == 1 ? chromaBuffer1 : chromaBuffer0;
}

TORVIC_CLASS(kDemoScriptAssembly, RemoteImageSender, MonoBehaviour, "VorunEngine.AR", "RemoteImageSender",
             kTorvicTypePublic)
{
    using T = RemoteImageSender;
    Field("connection", &T::connection);
    Field("session", &T::session, kTorvicFieldPrivate);
    Field("ready", &T::ready, kTorvicFieldPrivate);
    Field("currentIndex", &T::currentIndex, kTorvicFieldPrivate);
    Field("lumaBuffer0", &T::lumaBuffer0, kTorvicFieldPrivate);
    Field("lumaBuffer1", &T::lumaBuffer1, kTorvicFieldPrivate);
    Field("chromaBuffer0", &T::chromaBuffer0, kTorvicFieldPrivate);
    Field("chromaBuffer1", &T::chromaBuffer1, kTorvicFieldPrivate);
    Field("lumaHandle", &T::lumaHandle, kTorvicFieldPrivate);
    Field("chromaHandle", &T::chromaHandle, kTorvicFieldPrivate);
    Field("m_OnFirstFrame", &T::m_OnFirstFrame, kTorvicFieldPrivate);
    Method<&T::Start>("Start", kTorvicMethodPrivate);
    Method<&T::OnFirstFrame>("OnFirstFrame", kTorvicMethodPrivate);
    Method<&T::OnPreRender>("OnPreRender", kTorvicMethodPrivate);
    Method<&T::OnDestroy>("OnDestroy", kTorvicMethodPrivate);
    Method<&T::LumaBuffer>("LumaBuffer", kTorvicMethodPrivate);
    Method<&T::ChromaBuffer>("ChromaBuffer", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine::AR
