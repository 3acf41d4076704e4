#include "Modules/VorunWebRequest/Bindings/VorunWebRequestAsyncOperation.h"

#include "Modules/VorunWebRequest/DownloadHandlerBuffer.h"
#include "Modules/VorunWebRequest/ScriptedWebRequestTestTransport.h"
#include "Modules/VorunWebRequest/UploadHandlerRaw.h"
#include "Modules/VorunWebRequest/VorunWebRequestManager.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace WebRequestTest;

class VorunWebRequestAsyncOperationTest : public testing::Test
{
  protected:
    void SetUp() override { GetVorunWebRequestManager().Initialize(); }
    void TearDown() override { GetVorunWebRequestManager().Shutdown(); }

    // A pending GET with a buffer, its operation attached and the request sent.
    VorunWebRequestAsyncOperation* Send(TestRequest& request, DownloadHandlerBuffer*& buffer, bool withBody)
    {
        EXPECT_EQ(request.SetUrl("http://127.0.0.1/a"), kWebErrorNone);
        buffer = DownloadHandlerBuffer::Create();
        EXPECT_EQ(request.SetDownloadHandler(buffer), kWebErrorNone);
        buffer->Release();
        if (withBody)
        {
            UploadHandlerRaw* raw = UploadHandlerRaw::Create("abcd", 4);
            EXPECT_EQ(request.SetUploadHandler(raw), kWebErrorNone);
            raw->Release();
        }
        VorunWebRequestAsyncOperation* operation = VorunWebRequestAsyncOperation::Create(request);
        request.AttachCompletion(operation);
        EXPECT_EQ(request.Begin(), kWebErrorNone);
        return operation;
    }

    TransportLog m_Log;
};

TEST_F(VorunWebRequestAsyncOperationTest, ProgressIsTheMeanOfThePresentHandlersUntilDone)
{
    for (const bool withBody : {false, true})
    {
        SCOPED_TRACE(withBody ? "upload and download" : "download only");
        m_Log.responses = {{200, {}, ""}};
        RequestPtr request(TestRequest::Create(m_Log, false));
        DownloadHandlerBuffer* buffer = nullptr;
        VorunWebRequestAsyncOperation* operation = Send(*request, buffer, withBody);
        EXPECT_FALSE(operation->IsDone());
        // The test transport reads the whole body when it starts.
        ASSERT_EQ(request->GetUploadProgress(), withBody ? 1.0f : 0.0f);
        EXPECT_EQ(operation->GetProgress(), withBody ? 0.5f : 0.0f);
        // Half of the announced length has arrived.
        buffer->ReceiveContentLength(1000);
        const std::string half(500, 'a');
        buffer->ReceiveData(half.data(), half.size());
        EXPECT_FLOAT_EQ(operation->GetProgress(), withBody ? 0.75f : 0.5f);
        request->GetTransport()->Finish();
        EXPECT_TRUE(operation->IsDone());
        EXPECT_EQ(operation->GetProgress(), 1.0f);
        operation->Release();
    }
}

TEST_F(VorunWebRequestAsyncOperationTest, FinishingRunsTheCompletionOnceAndLetsTheRequestGo)
{
    m_Log.responses = {{200, {}, "x"}};
    TestRequest* request = TestRequest::Create(m_Log, false);
    DownloadHandlerBuffer* buffer = nullptr;
    VorunWebRequestAsyncOperation* operation = Send(*request, buffer, false);
    // The creator's, the request's; the request: the creator's, the sequence's, the operation's.
    EXPECT_EQ(operation->GetRefCount(), 2);
    EXPECT_EQ(request->GetRefCount(), 3);
    request->Release();
    ASSERT_EQ(operation->GetRequest(), request);

    // Without a job system the completion runs at once on this thread: the request gave back its
    // reference to the operation, and the operation its reference to the request, which the
    // ended sequence no longer holds either: the script's dropped request is freed.
    request->GetTransport()->Finish();
    EXPECT_EQ(operation->GetRequest(), nullptr);
    EXPECT_EQ(operation->GetRefCount(), 1);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_TRUE(m_Log.destroyed);
    // A later completion finds nothing left.
    operation->InvokeCompletionEvent();
    EXPECT_EQ(operation->GetRefCount(), 1);
    operation->Release();
}

TEST_F(VorunWebRequestAsyncOperationTest, ABeginThatFailsAtOnceDropsTheRequestsReference)
{
    RequestPtr request(TestRequest::Create(m_Log));
    ASSERT_EQ(request->SetUrl("http://127.0.0.1/a"), kWebErrorNone);
    request->Abort();
    VorunWebRequestAsyncOperation* operation = VorunWebRequestAsyncOperation::Create(*request);
    request->AttachCompletion(operation);
    EXPECT_EQ(operation->GetRefCount(), 2);
    EXPECT_EQ(request->Begin(), kWebErrorAborted);
    EXPECT_EQ(operation->GetRefCount(), 1);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(request->GetRefCount(), 2);
    operation->Release();
    EXPECT_EQ(request->GetRefCount(), 1);
    EXPECT_TRUE(m_Log.sent.empty());
}
} // namespace
