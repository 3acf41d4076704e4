#pragma once
// VorunEngine.AR.RemoteImageSender: on the camera, forwards the raw camera planes to the editor
// through the remote link. Each rendered frame hands the native side the next pair of pinned
// buffers to fill and sends the pair filled during the previous frame; two pairs alternate, so the
// pair being sent is never the one being filled. The buffers hold w x h and (w x h) / 2 bytes of
// the first camera's video size, which is what the native capture writes at most (rows without
// their padding). Main thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Platform/Torvic/ClassLibrary/CorlibInteropServices.h"
#include "Samples/Demo/Scripts/AREditorRemoteLink.h"

namespace Managed::VorunEngine::AR
{
struct RemoteImageSender : MonoBehaviour
{
    EditorRemoteLink* connection;
    ArSessionInterface* session;
    bool ready;
    // The pair the native side fills next.
    int32_t currentIndex;
    TorvicArrayOf<uint8_t>* lumaBuffer0;
    TorvicArrayOf<uint8_t>* lumaBuffer1;
    TorvicArrayOf<uint8_t>* chromaBuffer0;
    TorvicArrayOf<uint8_t>* chromaBuffer1;
    System::Runtime::InteropServices::GCHandle lumaHandle;
    System::Runtime::InteropServices::GCHandle chromaHandle;
    ARFrameUpdate* m_OnFirstFrame;

    void Start();
    // Sizes the buffers once, then unsubscribes itself.
    void OnFirstFrame(VorunARCamera camera);
    void OnPreRender();
    void OnDestroy();
    // Index 1 selects pair 1, any other pair 0.
    TorvicArrayOf<uint8_t>* LumaBuffer(int32_t index);
    TorvicArrayOf<uint8_t>* ChromaBuffer(int32_t index);
};
} // namespace Managed::VorunEngine::AR
