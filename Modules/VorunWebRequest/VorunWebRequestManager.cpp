#include "Modules/VorunWebRequest/VorunWebRequestManager.h"

#include "Modules/VorunWebRequest/VorunWebRequestProto.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/LogAssert.h"

VorunWebRequestManager::VorunWebRequestManager() : m_PollList(kMemWebRequest), m_Requests(kMemWebRequest) {}

VorunWebRequestManager& GetVorunWebRequestManager()
{
    // Never destroyed: the shell's URL-loading threads live as long as the process, and one still
    // finishing a delivery during exit unregisters its request here.
    static VorunWebRequestManager* const s_Manager = VORUN_NEW(VorunWebRequestManager, kMemWebRequest)();
    return *s_Manager;
}

void VorunWebRequestManager::Initialize()
{
    if (IsInitialized())
        return;
    {
        std::lock_guard<std::mutex> lock(m_HandOverMutex);
        m_HandOversRefused = false;
    }
    StartHook();
    m_Initialized.store(true, std::memory_order_release);
}

void VorunWebRequestManager::Shutdown()
{
    if (!IsInitialized())
        return;
    {
        // An executing request is held by its running sequence. The lock keeps a request that
        // finishes meanwhile on a worker from being freed before its unregistration; one that
        // finishes and is freed inside its own Abort (no job system) unregisters on this
        // thread, so the walk goes over a copy.
        Mutex::AutoLock lock(m_RequestMutex);
        dynamic_array<VorunWebRequestProto*> requests(m_Requests);
        for (VorunWebRequestProto* request : requests)
            if (request->GetState() == kWebRequestExecuting)
                request->Abort();
    }
    {
        // A transport that completed on its own thread just before its abort may be handing
        // its steps over now; once this returns, the job system may be freed.
        std::unique_lock<std::mutex> lock(m_HandOverMutex);
        m_HandOversRefused = true;
        m_HandOversEnded.wait(lock, [this] { return m_HandOvers == 0; });
    }
    StopHook();
    m_Initialized.store(false, std::memory_order_release);
}

void VorunWebRequestManager::RegisterWithManager(VorunWebRequestProto* request)
{
    if (!IsInitialized())
    {
        ErrorString("Cannot create web request without initializing the system");
        return;
    }
    StartHook();
    Mutex::AutoLock lock(m_RequestMutex);
    m_Requests.push_back(request);
}

void VorunWebRequestManager::UnregisterFromManager(VorunWebRequestProto* request)
{
    StopHook();
    Mutex::AutoLock lock(m_RequestMutex);
    for (size_t i = 0; i < m_Requests.size(); ++i)
    {
        if (m_Requests[i] != request)
            continue;
        m_Requests[i] = m_Requests.back();
        m_Requests.pop_back();
        return;
    }
}

size_t VorunWebRequestManager::GetRequestCount() const
{
    Mutex::AutoLock lock(m_RequestMutex);
    return m_Requests.size();
}

size_t VorunWebRequestManager::GetRequestsInFlightCount() const
{
    Mutex::AutoLock lock(m_RequestMutex);
    size_t count = 0;
    for (const VorunWebRequestProto* request : m_Requests)
    {
        const VorunWebRequestState state = request->GetState();
        if (state != kWebRequestUnderConstruction && !request->IsModifiable() && !request->IsDone())
            ++count;
    }
    return count;
}

bool VorunWebRequestManager::BeginJobHandOver()
{
    std::lock_guard<std::mutex> lock(m_HandOverMutex);
    if (m_HandOversRefused)
        return false;
    ++m_HandOvers;
    return true;
}

void VorunWebRequestManager::EndJobHandOver()
{
    std::lock_guard<std::mutex> lock(m_HandOverMutex);
    if (--m_HandOvers == 0)
        m_HandOversEnded.notify_all();
}

void VorunWebRequestManager::Update()
{
    Mutex::AutoLock lock(m_PollMutex);
    for (size_t i = 0; i < m_PollList.size();)
    {
        if (m_PollList[i]->IsDone())
        {
            m_PollList[i] = m_PollList.back();
            m_PollList.pop_back();
        }
        else
            ++i;
    }
}
