// The client's display-list recording and the play of a recorded list.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

using namespace GfxCommandStream;

// Redirects the client into the recording context, so that its commands are serialized even
// without a render thread. It refuses a second recording, and a threaded client whose m_Serialize
// is off, since the main thread then owns the device.
bool GfxDeviceClient::BeginRecording()
{
    if (m_RecordingDepth != 0)
    {
        ErrorString("BeginRecording: a display list is already being recorded; recordings do not nest");
        return false;
    }
    if (m_Threaded && !m_Serialize)
    {
        ErrorString("BeginRecording: the main thread owns the device; nothing is recorded");
        return false;
    }
    // Taken before the depth goes up, because CurrentContext() follows m_RecordingDepth; the
    // recording starts with the active stages of this context.
    const DisplayListContext& previous = CurrentContext();
    ++m_RecordingDepth;
    DisplayListContext& context = CurrentContext();
    std::memcpy(context.m_StageActive, previous.m_StageActive, sizeof(context.m_StageActive));
    context.m_ShadersSet = false;
    context.m_StencilRef = 0;
    m_CurrentStream = context.stream;
    m_Serialize = true;
    return true;
}

bool GfxDeviceClient::EndRecording(GfxDisplayList** outList, const ShaderPropertySheet* patchSource)
{
    if (outList != nullptr)
        *outList = nullptr;
    if (m_RecordingDepth == 0)
    {
        ErrorString("EndRecording: no display list is being recorded");
        return false;
    }
    // The end marker has to be in the stream before the size is read; an empty recording thus
    // gives a list of 4 bytes.
    WriteCommand(kGfxCmd_EndDisplayList);
    DisplayListContext& context = CurrentContext();
    ThreadedStreamBuffer& stream = *context.stream;
    const bool uncacheable = context.m_Uncacheable;
    auto* list = VORUN_NEW(ThreadedDisplayList, kMemGfxDevice)(kMemGfxDevice, stream.GetReadBlock(),
                                                               stream.GetCurrentSize(), context);
    // Comes after the list was built from the context, since it rewinds the stream and clears the
    // patches.
    ResetRecordingContext(context);
    --m_RecordingDepth;
    m_Serialize = m_Threaded || m_RecordingDepth != 0;
    m_CurrentStream = CurrentContext().stream;
    // Played before the uncacheable test, so the recorded commands take effect even when false is
    // returned and no list is handed out. A play still in flight holds its own reference, which
    // makes the releases below possible.
    CallDisplayList(*list, patchSource);
    if (uncacheable)
    {
        list->Release();
        return false;
    }
    if (outList != nullptr)
        *outList = list;
    else
        list->Release();
    return true;
}

void GfxDeviceClient::ResetRecordingContext(DisplayListContext& context)
{
    context.m_StencilRef = 0;
    context.m_Uncacheable = false;
    context.m_ShadersSet = false;
    std::memset(context.m_StageActive, 0, sizeof(context.m_StageActive));
    context.stream->ResetWrite();
    for (int kind = 0; kind < GpuProgramParameters::kPatchKindCount; ++kind)
    {
        context.patches.lists[kind].clear();
        context.patches.counts[kind] = 0;
    }
}

void GfxDeviceClient::CallDisplayList(ThreadedDisplayList& list, const ShaderPropertySheet* patchSource)
{
    if (m_Serialize)
    {
        // The render thread drops this reference once it has played the list.
        list.AddRef();
        ThreadedStreamBuffer& stream = Stream();
        WriteCommand(kGfxCmd_CallDisplayList);
        Write(stream, &list);
        list.WritePatchValues(stream, patchSource);
        SubmitCommands(1);
    }
    else
    {
        list.PatchInPlace(patchSource);
        m_Worker->PlayDisplayList(list);
    }
    // The client's own view of the state has to follow the play. Stages change only if the list
    // set shaders, while the stencil reference is taken over regardless.
    if (list.GetShadersSet())
        std::memcpy(CurrentContext().m_StageActive, list.GetStageActive(), sizeof(CurrentContext().m_StageActive));
    SetStencilReference(list.GetStencilRef());
}
