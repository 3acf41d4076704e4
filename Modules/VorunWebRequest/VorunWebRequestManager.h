#pragma once
// The registry of live web requests: every request registers at creation and unregisters at
// destruction; at engine shut-down the manager aborts the requests still executing (17).
// Process-wide and never destroyed; Initialize and Shutdown run on the main thread, registration
// on any thread.
//
// It also guards the requests' hand-overs to the background job queue, which the player frees
// after the engine's clean-up: Shutdown waits for the hand-overs under way, and refuses new
// ones until the next Initialize.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Primitives/Mutex.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class VorunWebRequestProto;

class VorunWebRequestManager
{
  public:
    VorunWebRequestManager();
    virtual ~VorunWebRequestManager() = default;
    VorunWebRequestManager(const VorunWebRequestManager&) = delete;
    VorunWebRequestManager& operator=(const VorunWebRequestManager&) = delete;

    void Initialize();
    void Shutdown();
    bool IsInitialized() const { return m_Initialized.load(std::memory_order_acquire); }

    // Logs "Cannot create web request without initializing the system" when not initialised;
    // the request still works, unregistered.
    void RegisterWithManager(VorunWebRequestProto* request);
    void UnregisterFromManager(VorunWebRequestProto* request);
    size_t GetRequestCount() const;
    // The registered requests sent and not yet done (waiting to start or executing).
    size_t GetRequestsInFlightCount() const;

    // The frame's step, main thread: drops the finished entries of the poll list.
    void Update();

    // Any thread, around one hand-over of a request's work to the background job queue: true
    // when the queue may be used until the matching EndJobHandOver; false from Shutdown until
    // the next Initialize, and then the queue must not be touched.
    bool BeginJobHandOver();
    void EndJobHandOver();

  protected:
    // Left empty here: at initialisation and each registration, at shut-down and each
    // unregistration.
    virtual void StartHook() {}
    virtual void StopHook() {}

  private:
    dynamic_array<VorunWebRequestProto*> m_PollList;
    Mutex m_PollMutex;
    std::atomic<bool> m_Initialized{false};
    dynamic_array<VorunWebRequestProto*> m_Requests;
    mutable Mutex m_RequestMutex;
    std::mutex m_HandOverMutex;
    std::condition_variable m_HandOversEnded;
    int32_t m_HandOvers = 0;
    bool m_HandOversRefused = false;
};

VorunWebRequestManager& GetVorunWebRequestManager();
