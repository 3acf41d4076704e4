/*
 * Exercises the REST client, the file downloaders and the upload handler against a scripted
 * transport instead of a server. A test queues a ScriptedResponse in the TransportLog, starts a
 * request, then checks what the log says was sent and what the downloader's listener was told.
 * With the fixture's transport the whole exchange plays out inside Get or Post, so results are
 * checked right after the call. Another test holds the transport back and ends it from a second
 * thread.
 */
#include "Modules/CloudWebServices/WebRequestRestClient.h"

#include "Modules/CloudWebServices/CloudTestTransport.h"
#include "Modules/CloudWebServices/RestFileDownloader.h"
#include "Modules/CloudWebServices/WebFileDownloader.h"
#include "Modules/CloudWebServices/WebRequestUploadHandler.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FilesTestHelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

using namespace WebRequestTest;

namespace
{
// Counts the calls as well as keeping the outcome, so a downloader that reports its end twice is
// caught.
class CountingListener final : public IRestDownloaderListener
{
  public:
    void OnRestDownloaderDone(RestDownloader& downloader) override
    {
        ++calls;
        failed = downloader.HasFailed();
    }
    int calls = 0;
    bool failed = false;
};

// Compares names with exact case. The marker keeps a header that was not sent apart from one sent
// with an empty value.
std::string Header(const SentRequest& sent, const char* name)
{
    for (const auto& [n, v] : sent.headers)
        if (n == name)
            return v;
    return "<absent>";
}

// Gives each test a file system, a scripted transport and a client already joined to a listening
// downloader. m_Client is declared after m_Downloader and so is destroyed before the downloader it
// points to.
class WebRequestRestClientTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        CreateFileSystem();
        m_Transport = std::make_unique<ScopedScriptedCloudTransport>(m_Log);
        m_Downloader.SetListener(&m_Listener);
        m_Client.SetDownloader(&m_Downloader);
    }
    void TearDown() override
    {
        // Tears down in the reverse order of SetUp: the client lets go of its request before the
        // transport goes, and the file system goes last.
        m_Client.Reset();
        m_Transport.reset();
        DestroyFileSystem();
    }

    TransportLog m_Log;
    std::unique_ptr<ScopedScriptedCloudTransport> m_Transport;
    CountingListener m_Listener;
    RestDownloader m_Downloader;
    WebRequestRestClient m_Client;
};
} // namespace

TEST_F(WebRequestRestClientTest, APostSendsItsHeadersAndACopyOfItsBody)
{
    // The header name is in capitals while the test asks for "etag", which exercises the lookup in
    // capitals.
    m_Log.responses.push_back({200, {{"ETAG", "\"v1\""}}, "ok"});
    std::string body = "{\"a\":1}\n";
    m_Client.SetUrl("http://127.0.0.1/events");
    m_Client.SetRequestHeader("Content-Type", "application/json");
    m_Client.SetRequestHeader("event_count", "1");
    // Setting the same name again replaces the value: one header with "2" is expected.
    m_Client.SetRequestHeader("event_count", "2");
    m_Client.SetUploadData(body.data(), body.size());
    // With no request made yet the client is not done.
    EXPECT_FALSE(m_Client.IsDone());
    ASSERT_TRUE(m_Client.Post());
    // Overwrites the source buffer after Post; the body in the log must still be the first text.
    body.assign("changed");

    ASSERT_EQ(m_Log.sent.size(), 1u);
    const SentRequest& sent = m_Log.sent[0];
    EXPECT_EQ(sent.url, "http://127.0.0.1/events");
    EXPECT_EQ(sent.method, kWebRequestPost);
    EXPECT_EQ(sent.body, "{\"a\":1}\n");
    EXPECT_EQ(Header(sent, "Content-Type"), "application/json");
    EXPECT_EQ(Header(sent, "event_count"), "2");
    ASSERT_NE(m_Client.GetRequestHeader("event_count"), nullptr);
    EXPECT_EQ(m_Client.GetRequestHeader("missing"), nullptr);

    EXPECT_TRUE(m_Client.IsDone());
    EXPECT_EQ(m_Client.GetResponseCode(), 200);
    EXPECT_EQ(m_Listener.calls, 1);
    EXPECT_FALSE(m_Listener.failed);
    EngineString etag;
    ASSERT_TRUE(m_Client.GetResponseHeader("etag", etag));
    EXPECT_STREQ(etag.c_str(), "\"v1\"");
    EXPECT_FALSE(m_Client.GetResponseHeader("X-None", etag));
}

// An HTTP error status is still a delivered response: 404 and 503 reach the listener as success,
// and the caller has to look at the code. A transport error counts as failure, with code 0.
TEST_F(WebRequestRestClientTest, ResponsesReachTheDownloaderAsSuccessOrFailure)
{
    struct Case
    {
        ScriptedResponse response;
        int64_t code;
        bool failed;
    } const cases[] = {
        {{404, {}, "missing"}, 404, false},
        {{503, {}, "busy"}, 503, false},
        // The send starts; the transport's failure arrives as the downloader's.
        {{0, {}, "", kWebErrorCannotConnectToHost}, 0, true},
    };
    for (const Case& c : cases)
    {
        m_Listener = CountingListener();
        m_Log.responses.push_back(c.response);
        m_Client.SetUrl("http://127.0.0.1/x");
        // True even in the case without a connection, because Get tells whether the request began
        // and not how it ended.
        EXPECT_TRUE(m_Client.Get()) << c.code;
        EXPECT_EQ(m_Client.GetResponseCode(), c.code);
        EXPECT_EQ(m_Listener.calls, 1) << c.code;
        EXPECT_EQ(m_Listener.failed, c.failed) << c.code;
        EXPECT_TRUE(m_Downloader.IsDone());
        // Clears the finished state, so the next round's IsDone check cannot pass on the result of
        // this one.
        m_Downloader.ResetDone();
    }
    // A GET carries no body.
    EXPECT_FALSE(m_Log.sent.back().hasBody);
    EXPECT_EQ(m_Log.sent.back().method, kWebRequestGet);
}

TEST(WebRequestRestClient, ADownloaderToldOfItsEndReadsTheResponseCodeOfTheFinishedTransmission)
{
    // What the analytics dispatcher does when told: it reads the client's response code.
    struct CodeReader final : IRestDownloaderListener
    {
        explicit CodeReader(WebRequestRestClient& client) : client(client) {}
        void OnRestDownloaderDone(RestDownloader& downloader) override
        {
            ++calls;
            // Read inside the callback on purpose: the code must already be available at the
            // moment the listener is told, not some time later.
            code = client.GetResponseCode();
            failed = downloader.HasFailed();
        }
        WebRequestRestClient& client;
        int calls = 0;
        // Starts at -1 so that a reader that was not called differs from one that read 0.
        int64_t code = -1;
        bool failed = false;
    };
    enum class End
    {
        kFinish,
        // The transport gives up on its own thread after the status came, as on a time-out.
        kAbort,
        // The start fails: the request ends inside Post.
        kNone,
    };
    struct Case
    {
        const char* name;
        ScriptedResponse response;
        End end;
        int64_t code;
        bool failed;
    } const cases[] = {
        {"delivered", {202, {}, "ok"}, End::kFinish, 202, false},
        {"rejected", {400, {}, "bad"}, End::kFinish, 400, false},
        {"busy", {503, {}, "later"}, End::kFinish, 503, false},
        {"cut after the status", {200, {}, "par"}, End::kAbort, 200, true},
        {"no connection", {0, {}, "", kWebErrorCannotConnectToHost}, End::kNone, 0, true},
    };
    for (const Case& c : cases)
    {
        // Log and transport are declared before the downloader and client, so they are destroyed
        // after them.
        TransportLog log;
        // The transport holds its status until the transmission ends, as the bridge's does.
        ScopedScriptedCloudTransport transport(log, false);
        RestDownloader downloader;
        WebRequestRestClient client;
        CodeReader reader(client);
        downloader.SetListener(&reader);
        client.SetDownloader(&downloader);
        client.SetUrl("http://127.0.0.1/events");
        client.SetUploadData("{}", 2);
        log.responses.push_back(c.response);
        ASSERT_TRUE(client.Post()) << c.name;
        if (c.end != End::kNone)
        {
            // The response is held back, so nothing may be reported before the transport ends. In
            // the kNone case the report has already come from inside Post.
            EXPECT_EQ(reader.calls, 0) << c.name;
            ASSERT_NE(transport.LastTransport(), nullptr) << c.name;
            std::thread bridge(
                [&]
                {
                    if (c.end == End::kFinish)
                        transport.LastTransport()->Finish();
                    else
                        transport.LastTransport()->Abort();
                });
            // Joining first makes the reader's plain fields, written during the other thread's
            // run, readable here without a race.
            bridge.join();
        }
        EXPECT_EQ(reader.calls, 1) << c.name;
        EXPECT_EQ(reader.code, c.code) << c.name;
        // The cut case expects code 200 together with failed: the status arrived but the body did
        // not come whole, so neither value is enough alone.
        EXPECT_EQ(reader.failed, c.failed) << c.name;
        EXPECT_TRUE(client.IsDone()) << c.name;
        client.Reset();
    }
}

TEST(WebRequestUploadHandler, ReadsInPiecesUntilTheEnd)
{
    WebRequestUploadHandler* handler = WebRequestUploadHandler::Create("0123456789", 10, "application/json");
    EXPECT_STREQ(handler->GetContentType().c_str(), "application/json");
    char buffer[8];
    // Ten bytes read four at a time give 4, 4, 2, and then 0 at the end.
    for (uint64_t expected : {4u, 4u, 2u, 0u})
        EXPECT_EQ(handler->ReadData(buffer, 4, 1), expected);
    EXPECT_EQ(handler->GetProgress(), 1.0f);
    handler->Rewind();
    // The length goes in as the most the caller will take and comes back cut to what is left, here
    // from 100 to 10.
    uint64_t length = 100;
    ASSERT_NE(handler->GetNextChunk(length), nullptr);
    EXPECT_EQ(length, 10u);
    // Getting a chunk does not move the position; consuming does. Three of ten bytes leave 7 and a
    // progress of 0.3.
    handler->ConsumeData(3);
    EXPECT_EQ(handler->GetRemainingSize(), 7u);
    EXPECT_FLOAT_EQ(handler->GetProgress(), 0.3f);
    handler->Release();

    // An empty body has no buffer, so a read gives kNoData instead of 0, and its progress is
    // complete from the start.
    WebRequestUploadHandler* empty = WebRequestUploadHandler::Create(nullptr, 0, "");
    EXPECT_EQ(empty->ReadData(buffer, 4, 1), UploadHandler::kNoData);
    EXPECT_EQ(empty->GetProgress(), 1.0f);
    empty->Release();
}

TEST_F(WebRequestRestClientTest, AFileDownloaderWritesTheBodyIntoItsTarget)
{
    ScopedTemporaryDirectory folder;
    RestFileDownloader file;
    CountingListener listener;
    file.SetListener(&listener);
    // The test does not create the folders a and b, so SetTargetFile has to succeed without them
    // being there.
    const std::string target = folder / "a/b/config";
    ASSERT_TRUE(file.SetTargetFile(target.c_str()));
    EXPECT_EQ(ReadTestFile(target), "");
    m_Log.responses.push_back({200, {}, "{\"config\":1}"});
    m_Client.SetDownloader(&file);
    m_Client.SetUrl("http://127.0.0.1/config");
    ASSERT_TRUE(m_Client.Get());
    EXPECT_EQ(listener.calls, 1);
    // The body {"config":1} is 12 bytes long.
    EXPECT_EQ(file.GetBytesWritten(), 12u);
    EXPECT_EQ(ReadTestFile(target), "{\"config\":1}");
}

// Refused data must not hold back the end: the listener is still told once, otherwise whoever
// waits for this download would wait forever.
TEST_F(WebRequestRestClientTest, AFileThatCannotBeOpenedTakesNoDataButStillCompletes)
{
    ScopedTemporaryDirectory folder;
    RestFileDownloader file;
    CountingListener listener;
    file.SetListener(&listener);
    // The target is a folder: it "exists", but cannot be opened for writing.
    ASSERT_EQ(mkdir((folder / "dir").c_str(), 0700), 0);
    file.SetTargetFile((folder / "dir").c_str());
    EXPECT_EQ(file.OnData("abc", 3), 0u);
    // The second call shows that the refusal is repeated for later data, not just for the first
    // piece.
    EXPECT_EQ(file.OnData("abc", 3), 0u);
    file.OnSucceeded();
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(file.GetBytesWritten(), 0u);
}

// Looks at the download both from the listener, where the content has ended but the request has
// not, and after Start returns. The first look must find it not done, since finishing then would
// miss the response headers and with them the ETag.
TEST_F(WebRequestRestClientTest, AFileDownloadIsDoneOnlyOnceItsRequestHasFinished)
{
    // What the container does each frame: a done download is finished and its ETag taken.
    struct Frame final : IRestDownloaderListener
    {
        explicit Frame(WebFileDownloader& download) : download(download) {}
        void Look()
        {
            // Keeps Finish to one run, as Look is called more than once for each download.
            if (finished || !download.IsDone())
                return;
            download.Finish();
            finished = true;
        }
        // A frame that falls between the end of the content and the end of its request.
        void OnRestDownloaderDone(RestDownloader&) override { Look(); }
        WebFileDownloader& download;
        bool finished = false;
    };
    struct Case
    {
        const char* name;
        ScriptedResponse response;
        const char* fileAfter;
        const char* etag;
    } const cases[] = {
        {"fresh", {200, {{"ETag", "\"v1\""}}, "{\"new\":1}"}, "{\"new\":1}", "\"v1\""},
        {"no connection", {0, {}, "", kWebErrorCannotConnectToHost}, "{\"old\":1}", ""},
    };
    for (const Case& c : cases)
    {
        ScopedTemporaryDirectory folder;
        const std::string target = folder / "config";
        // Old content in place beforehand shows both outcomes: a good response replaces it, and a
        // failed connection leaves it as it was.
        WriteTestFile(target, "{\"old\":1}");
        WebFileDownloader download("config", "http://127.0.0.1/config");
        ASSERT_TRUE(download.SetTargetFile(target.c_str()));
        Frame frame(download);
        download.SetListener(&frame);
        m_Log.responses.push_back(c.response);
        download.Start();
        EXPECT_FALSE(frame.finished) << c.name << ": finished before its request";
        frame.Look();
        ASSERT_TRUE(frame.finished) << c.name;
        EXPECT_STREQ(download.GetEtag().c_str(), c.etag) << c.name;
        EXPECT_EQ(ReadTestFile(target), c.fileAfter) << c.name;
    }
}

// Checks that the outcome is visible to another thread as soon as IsDone turns true, for both
// endings.
TEST(RestDownloader, AResponseEndedOnAWorkerIsSeenWhole)
{
    // The main thread polls while a web-request worker ends the response.
    for (const bool succeeded : {true, false})
    {
        RestDownloader downloader;
        std::thread worker(
            [&]
            {
                if (succeeded)
                    downloader.OnSucceeded();
                else
                    downloader.OnFailed();
            });
        while (!downloader.IsDone())
            std::this_thread::yield();
        // Read before the join, because joining would itself synchronise the threads and hide an
        // outcome published too late.
        EXPECT_EQ(downloader.HasFailed(), !succeeded);
        worker.join();
    }
}
