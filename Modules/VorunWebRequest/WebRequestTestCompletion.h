#pragma once
// Test and benchmark only: sends a request and runs the background jobs' main-thread callbacks
// on this thread (the main thread) until the request's completion has run.
#include "Modules/VorunWebRequest/VorunWebRequestCompletion.h"
#include "Modules/VorunWebRequest/VorunWebRequestProto.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"

#include <chrono>
#include <thread>

namespace WebRequestTest
{
class FlagCompletion : public VorunWebRequestCompletion
{
  public:
    void RunCompletion() override { ran = true; }
    void AddCompletionReference() override {}
    void ReleaseCompletionReference() override {}
    bool ran = false;
};

// Begin's result; on success the completion has run, unless a minute (a bound only against a
// hang) ran out first.
inline VorunWebRequestError SendAndWaitForCompletion(VorunWebRequestProto& request, bool& completed)
{
    FlagCompletion completion;
    request.AttachCompletion(&completion);
    const VorunWebRequestError begun = request.Begin();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (begun == kWebErrorNone && !completion.ran && std::chrono::steady_clock::now() < deadline)
    {
        ExecuteMainThreadJobs();
        std::this_thread::yield();
    }
    completed = completion.ran;
    // After a hang the request must not reach this frame's completion any more.
    if (!completed)
        request.AttachCompletion(nullptr);
    return begun;
}
} // namespace WebRequestTest
