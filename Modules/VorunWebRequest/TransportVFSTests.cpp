/*
 * Runs real requests over TransportVFS against files in a temporary directory and checks the
 * error, state, status and body that come out. Most cases go through Fetch, which makes a request
 * with a buffer handler and copies its outcome. The refusal test builds its request by hand,
 * because it needs a handler that turns bytes away.
 */
#include "Modules/VorunWebRequest/TransportVFS.h"

#include "Modules/VorunWebRequest/DownloadHandlerBuffer.h"
#include "Modules/VorunWebRequest/UploadHandlerRaw.h"
#include "Modules/VorunWebRequest/VorunWebRequestManager.h"
#include "Modules/VorunWebRequest/VorunWebRequestProto.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/TestSupport/ScopedTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

namespace
{
// A real request whose one change is to create the file transport whatever the URL is, so the
// tests do not depend on how a transport is normally chosen.
class FileRequest : public VorunWebRequestProto
{
  public:
    static FileRequest* Create() { return VORUN_NEW(FileRequest, kMemWebRequest)(); }

  private:
    VorunWebRequestTransport* CreateTransport() override { return VORUN_NEW(TransportVFS, kMemWebRequest)(); }
};

// Releases the reference the test got from Create; the request is reference counted and is not
// deleted directly.
struct FileRequestDeleter
{
    void operator()(VorunWebRequestProto* request) const { request->Release(); }
};
using FileRequestPtr = std::unique_ptr<FileRequest, FileRequestDeleter>;

// Accepts only the first `limit` bytes offered in one call.
class RefusingHandler : public DownloadHandler
{
  public:
    uint64_t ReceiveData(const void*, uint64_t length) override
    {
        ++calls;
        // A block of up to 100 bytes would be accepted whole, so a test needs more than that in
        // the first block to see a refusal.
        return length > 100 ? 100 : length;
    }
    void ReceiveContentLength(uint64_t) override {}
    // The one place that marks this handler done, so IsDone staying false shows that the content
    // was not completed.
    void CompleteContent() override { SetDone(); }
    const uint8_t* GetData() const override { return nullptr; }
    uint64_t GetCapacity() const override { return 0; }
    uint64_t GetDataSize() const override { return 0; }
    float GetProgress() const override { return 0.0f; }

    int calls = 0;
};

// Brings the manager up before each test and down after it. Requests are local to the test bodies
// and Fetch, so their references are released before TearDown runs.
class TransportVFSTest : public testing::Test
{
  protected:
    void SetUp() override { GetVorunWebRequestManager().Initialize(); }
    void TearDown() override { GetVorunWebRequestManager().Shutdown(); }

    std::string WriteFile(const char* name, const std::string& contents)
    {
        const std::string path = m_Directory.Path() + "/" + name;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before a request opens it. Binary mode keeps the bytes as given.
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }
    // Holds copies, since the request and its buffer have been released by the time the caller
    // looks.
    struct Result
    {
        int64_t error;
        VorunWebRequestState state;
        int64_t status;
        std::string body;
    };
    Result Fetch(const std::string& url, VorunWebRequestMethod method = kWebRequestGet)
    {
        FileRequestPtr request(FileRequest::Create());
        EXPECT_EQ(request->SetUrl(url.c_str()), kWebErrorNone);
        EXPECT_EQ(request->SetMethod(method), kWebErrorNone);
        // The test keeps its own reference to the buffer after giving it to the request, and
        // releases it once the body has been copied.
        DownloadHandlerBuffer* buffer = DownloadHandlerBuffer::Create();
        EXPECT_EQ(request->SetDownloadHandler(buffer), kWebErrorNone);
        // The transport is synchronous, so the outcome is read straight after this call. Begin
        // answers kWebErrorNone even when the transmission fails; the failure shows in GetError
        // and GetState.
        EXPECT_EQ(request->Begin(), kWebErrorNone);
        Result result{request->GetError(), request->GetState(), request->GetResponseCode(),
                      std::string(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetDataSize())};
        buffer->Release();
        return result;
    }

    ScopedTemporaryDirectory m_Directory;
};

TEST_F(TransportVFSTest, LocalFileUrlsAreReadWholeInBlocks)
{
    // Two full blocks and a tail, 2 * 32768 + 123 = 65659 bytes, so the loop runs three times and
    // the last read is short.
    std::string big(TransportVFS::kReadBlockSize * 2 + 123, '\0');
    // Steps of 7 modulo 256 pass through all byte values, zero included, so treating the contents
    // as text would show up as a difference.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7);
    const std::string path = WriteFile("big.bin", big);
    const std::string empty = WriteFile("empty.txt", "");
    // The three forms must reach the same file: scheme and host match in either case, and both
    // local host names are accepted.
    for (const std::string& url : {"file://" + path, "FILE://LOCALHOST" + path, "file://127.0.0.1" + path})
    {
        const Result r = Fetch(url);
        EXPECT_EQ(r.error, kWebErrorNone) << url;
        EXPECT_EQ(r.state, kWebRequestDone) << url;
        EXPECT_EQ(r.status, 200) << url;
        // Compared as a bool, so a failure does not print the whole binary body.
        EXPECT_TRUE(r.body == big) << url;
    }
    // With size 0 the read loop is skipped, yet the request must still complete with 200.
    const Result none = Fetch("file://" + empty);
    EXPECT_EQ(none.state, kWebRequestDone);
    EXPECT_EQ(none.status, 200);
    EXPECT_EQ(none.body, "");
}

TEST_F(TransportVFSTest, AMissingFileIs404AndOtherMethodsAre36)
{
    // A file that cannot be opened has a status, 404, and so ends as an HTTP error. A refused
    // method, below, ends as a network error.
    const Result missing = Fetch("file://" + m_Directory.Path() + "/missing.json");
    EXPECT_EQ(missing.error, kWebErrorGenericHttpError);
    EXPECT_EQ(missing.state, kWebRequestHttpError);
    EXPECT_EQ(missing.status, 404);

    // The file exists, so the failures below can come from the method alone.
    const std::string path = WriteFile("a.txt", "abc");
    for (VorunWebRequestMethod method : {kWebRequestPost, kWebRequestPut, kWebRequestHead})
    {
        const Result r = Fetch("file://" + path, method);
        EXPECT_EQ(r.error, kWebErrorInvalidMethod) << method;
        EXPECT_EQ(r.state, kWebRequestNetworkError) << method;
        EXPECT_EQ(r.body, "");
    }
}

TEST_F(TransportVFSTest, AHandlerThatRefusesBytesEndsTheReadWith17EvenOnTheLastBlock)
{
    // 500 bytes fit in one block: nothing remains after the refusal, and the final return reports
    // the abort. With three blocks, the second is read and then dropped by the check in the loop.
    // Either way the handler is called once.
    for (size_t size : {size_t(500), TransportVFS::kReadBlockSize * 3})
    {
        const std::string path = WriteFile("refused.bin", std::string(size, 'x'));
        FileRequestPtr request(FileRequest::Create());
        ASSERT_EQ(request->SetUrl(("file://" + path).c_str()), kWebErrorNone);
        RefusingHandler* handler = VORUN_NEW(RefusingHandler, kMemWebRequest)();
        ASSERT_EQ(request->SetDownloadHandler(handler), kWebErrorNone);
        ASSERT_EQ(request->Begin(), kWebErrorNone);
        EXPECT_EQ(request->GetError(), kWebErrorAborted) << size;
        EXPECT_EQ(request->GetState(), kWebRequestNetworkError) << size;
        EXPECT_EQ(handler->calls, 1) << size;
        EXPECT_FALSE(handler->IsDone());
        handler->Release();
    }
}
} // namespace
