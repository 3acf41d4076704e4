/*
 * Moves each readback request through three circular lists whose heads are members of the manager:
 * AddRequest puts it in the active list, Update moves it to done and, one update later, to free,
 * where AddRequest picks it up again. The list a node is linked in is its state; there is no
 * separate flag. Nodes stay allocated until the destructor. The free functions at the end own the
 * single instance and connect its Update to the player loop.
 */
#include "Runtime/Graphics/AsyncReadback/AsyncReadbackManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"

namespace
{
AsyncReadbackManager* g_AsyncReadbackManager = nullptr;

// The player-loop slot holds a plain function pointer, so this function leads the call to the
// instance.
void UpdateAsyncReadbackManager()
{
    if (g_AsyncReadbackManager != nullptr)
        g_AsyncReadbackManager->Update();
}
} // namespace

void* AsyncReadbackManager::AsyncReadbackRequest::AllocateResult(size_t size, MemLabelId label)
{
    // A repeated call drops the earlier heap block. This must come before resultSize changes,
    // because the old size tells whether there is one: 64 bytes stay inline, 65 go to the heap.
    if (resultSize > kInlineResultSize)
        VORUN_FREE(resultLabel, resultData);
    resultSize = size;
    resultLabel = label;
    resultData = size > kInlineResultSize ? VORUN_MALLOC(label, size) : inlineResult;
    return resultData;
}

AsyncReadbackManager::AsyncReadbackManager()
{
    m_Active.MakeEmptyHead();
    m_Done.MakeEmptyHead();
    m_Free.MakeEmptyHead();
}

AsyncReadbackManager::~AsyncReadbackManager()
{
    // Done, active, then free: every node is released and freed, the unretired ones too.
    for (ListElement* head : {&m_Done, &m_Active, &m_Free})
    {
        // Release unlinks the node, which moves the head on to the next one and ends the loop.
        while (head->GetNext() != head)
        {
            AsyncReadbackRequest* request = &RequestOf(*head->GetNext());
            Release(*request);
            VORUN_DELETE(request, kMemDefault);
        }
    }
}

AsyncReadbackManager::AsyncReadbackRequest* AsyncReadbackManager::AddRequest(GfxAsyncReadbackData* readbackData)
{
    AsyncReadbackRequest* request =
        m_Free.GetNext() != &m_Free ? &RequestOf(*m_Free.GetNext()) : VORUN_NEW(AsyncReadbackRequest, kMemDefault)();
    request->readbackData = readbackData;
    // A reused node is still linked in m_Free here, so the insertion itself has to unlink it.
    m_Active.InsertBefore(*request);
    return request;
}

void AsyncReadbackManager::Update()
{
    if (m_Done.GetNext() == &m_Done && m_Active.GetNext() == &m_Active)
        return;
    // Retiring comes before the scan of the active list; the other way round, a request would be
    // released in the update that found it finished.
    while (m_Done.GetNext() != &m_Done)
    {
        AsyncReadbackRequest& request = RequestOf(*m_Done.GetNext());
        Release(request);
        ++request.version;
        m_Free.InsertBefore(request);
    }
    GfxDevice& device = GetGfxDevice();
    for (ListElement* element = m_Active.GetNext(); element != &m_Active;)
    {
        AsyncReadbackRequest& request = RequestOf(*element);
        // Step on first: once the request is linked into m_Done, its next pointer no longer leads
        // back to m_Active.
        element = element->GetNext();
        bool finished = true;
        if (request.readbackData != nullptr)
        {
            device.UpdateAsyncReadbackData(request.readbackData, false);
            finished = request.readbackData->status != kStatusPending;
        }
        if (finished)
            m_Done.InsertBefore(request);
    }
}

void AsyncReadbackManager::Release(AsyncReadbackRequest& request)
{
    if (request.readbackData != nullptr)
    {
        GfxDevice& device = GetGfxDevice();
        // Requests coming from Update were already seen finished, so the wait serves the
        // destructor's active ones.
        if (request.readbackData->status == kStatusPending)
            device.UpdateAsyncReadbackData(request.readbackData, true);
        device.DeleteAsyncReadbackData(request.readbackData);
        request.readbackData = nullptr;
    }
    // Needs resultSize before it is reset; an inline result has no block to free.
    if (request.resultSize > kInlineResultSize)
        VORUN_FREE(request.resultLabel, request.resultData);
    request.resultData = nullptr;
    request.resultSize = 0;
    request.RemoveFromList();
}

bool AsyncReadbackManager::Contains(const ListElement& head, const AsyncReadbackRequest& request)
{
    for (const ListElement* element = head.GetNext(); element != &head; element = element->GetNext())
    {
        if (element == &request)
            return true;
    }
    return false;
}

void CreateAsyncReadbackManager()
{
    if (g_AsyncReadbackManager == nullptr)
        g_AsyncReadbackManager = VORUN_NEW(AsyncReadbackManager, kMemDefault)();
    GetPlayerLoopCallbacks().updateFunctions[kEarlyUpdateUpdateAsyncReadbackManager] = &UpdateAsyncReadbackManager;
}

void DestroyAsyncReadbackManager()
{
    // The slot is emptied before the instance goes. A second call finds null and deletes nothing.
    GetPlayerLoopCallbacks().updateFunctions[kEarlyUpdateUpdateAsyncReadbackManager] = nullptr;
    if (g_AsyncReadbackManager != nullptr)
        VORUN_DELETE(g_AsyncReadbackManager, kMemDefault);
    g_AsyncReadbackManager = nullptr;
}

AsyncReadbackManager* GetAsyncReadbackManagerPtr() { return g_AsyncReadbackManager; }
