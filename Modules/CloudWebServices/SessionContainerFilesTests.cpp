/*
 * Tests the container's file side: downloads into the service folder, whole-file writes and reads
 * on the scheduler. The fixture starts each test with an empty home folder and a transport that
 * answers from a scripted list of responses and logs what was sent. A recording listener keeps
 * what the container reports, and the tests compare that with the files on disk.
 */
#include "Modules/CloudWebServices/SessionContainer.h"

#include "Modules/CloudWebServices/CloudTestHome.h"
#include "Modules/CloudWebServices/CloudTestTransport.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FilesTestHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace WebRequestTest;

namespace
{
// Holds copies, since the strings handed to the listener die with the download right after the
// callback.
struct Finished
{
    std::string name;
    std::string etag;
    bool changed;
    int64_t code;
};

// Downloads are reported on the main thread and file reads on the scheduler thread, with no lock,
// so reads may be examined only once the scheduler's jobs are done.
class RecordingListener final : public ICloudServiceHandlerListener
{
  public:
    void OnDownloadFinished(const EngineString& name, const EngineString& etag, bool changed,
                            int64_t responseCode) override
    {
        finished.push_back({name.c_str(), etag.c_str(), changed, responseCode});
    }
    void OnFileRead(const EngineString& name, const EngineString& contents, bool success) override
    {
        reads.push_back(std::string(name.c_str()) + "=" + contents.c_str() + (success ? "" : " (failed)"));
    }
    std::vector<Finished> finished;
    std::vector<std::string> reads;
};

class SessionContainerFilesTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // The home folder and file system must be in place before Initialize, which creates the
        // service folder in them.
        m_Home = UseEmptyCloudTestHome();
        CreateFileSystem();
        m_Transport = std::make_unique<ScopedScriptedCloudTransport>(m_Log);
        m_Container = VORUN_NEW(SessionContainer, kMemCloudService)(kCloudServiceAnalytics, "Analytics");
        m_Container->SetListener(&m_Listener);
        ASSERT_TRUE(m_Container->Initialize(EngineString("project"), 0));
        m_Config = std::string(m_Container->GetServiceFolder().c_str()) + "/config";
    }
    void TearDown() override
    {
        // Released while the transport and file system still exist, because the last Release runs
        // Shutdown. The listener is a fixture member and outlives the container.
        m_Container->Release();
        m_Transport.reset();
        DestroyFileSystem();
    }

    std::string m_Home;
    TransportLog m_Log;
    std::unique_ptr<ScopedScriptedCloudTransport> m_Transport;
    RecordingListener m_Listener;
    SessionContainer* m_Container = nullptr;
    std::string m_Config;
};
} // namespace

TEST_F(SessionContainerFilesTest, OnlyACompleteSuccessReplacesTheDownloadedFile)
{
    // Each case starts from the old file and gives the scripted response, the tag sent with the
    // request, and the file and report expected afterwards. Both 200 answers replace the file, but
    // "same tag" reports no change because its tag equals the one sent. The other three keep the
    // old file and report an empty tag, even where the response carried one.
    struct Case
    {
        const char* name;
        ScriptedResponse response;
        const char* ifNoneMatch;
        const char* fileAfter;
        const char* etag;
        bool changed;
        int64_t code;
    } const cases[] = {
        {"fresh", {200, {{"ETag", "\"v2\""}}, "{\"new\":1}"}, nullptr, "{\"new\":1}", "\"v2\"", true, 200},
        {"same tag", {200, {{"ETag", "\"v1\""}}, "{\"same\":1}"}, "\"v1\"", "{\"same\":1}", "\"v1\"", false, 200},
        {"not modified", {304, {{"ETag", "\"v1\""}}, ""}, "\"v1\"", "{\"old\":1}", "", false, 304},
        {"error page", {500, {{"ETag", "\"bad\""}}, "<html>oops</html>"}, nullptr, "{\"old\":1}", "", false, 500},
        {"no connection", {0, {}, "", kWebErrorCannotConnectToHost}, nullptr, "{\"old\":1}", "", false, 0},
    };
    for (const Case& c : cases)
    {
        // Restores the old contents, as the case before may have replaced them.
        ASSERT_TRUE(m_Container->WriteFile("config", "{\"old\":1}", 9));
        m_Listener.finished.clear();
        m_Log.responses.push_back(c.response);
        std::vector<std::pair<EngineString, EngineString>> headers;
        if (c.ifNoneMatch != nullptr)
            headers.emplace_back(EngineString("If-None-Match"), EngineString(c.ifNoneMatch));
        ASSERT_TRUE(m_Container->DownloadFile("config", "http://127.0.0.1/config", headers, EngineString()));
        // The scripted answer is already complete, so one update finishes the download. False
        // means the container stays in the manager's update list.
        EXPECT_FALSE(m_Container->Update());
        ASSERT_EQ(m_Listener.finished.size(), 1u) << c.name;
        const Finished& finished = m_Listener.finished[0];
        EXPECT_EQ(finished.name, "config") << c.name;
        EXPECT_EQ(finished.etag, c.etag) << c.name;
        EXPECT_EQ(finished.changed, c.changed) << c.name;
        EXPECT_EQ(finished.code, c.code) << c.name;
        EXPECT_EQ(ReadTestFile(m_Config), c.fileAfter) << c.name;
        // No temporary file may be left beside the target, whether the download succeeded or
        // failed.
        EXPECT_FALSE(std::filesystem::exists(m_Config + ".download")) << c.name;
    }
}

TEST_F(SessionContainerFilesTest, DownloadsRunOneAfterAnotherAndABodyMakesAPost)
{
    m_Log.responses.push_back({200, {}, "a"});
    m_Log.responses.push_back({200, {}, "b"});
    ASSERT_TRUE(m_Container->DownloadFile("first", "http://127.0.0.1/1", {}, EngineString("{\"q\":1}")));
    ASSERT_TRUE(m_Container->DownloadFile("second", "http://127.0.0.1/2", {}, EngineString()));
    // The second download is queued but not yet sent, as the first still holds the front of the
    // queue.
    ASSERT_EQ(m_Log.sent.size(), 1u);
    EXPECT_EQ(m_Log.sent[0].method, kWebRequestPost);
    EXPECT_EQ(m_Log.sent[0].body, "{\"q\":1}");
    // Finishes the first download and starts the second within the same call.
    m_Container->Update();
    ASSERT_EQ(m_Log.sent.size(), 2u);
    // This one was queued with an empty body, so it goes out as a GET.
    EXPECT_EQ(m_Log.sent[1].method, kWebRequestGet);
    m_Container->Update();
    ASSERT_EQ(m_Listener.finished.size(), 2u);
    EXPECT_EQ(m_Listener.finished[1].name, "second");
    const std::string folder = m_Container->GetServiceFolder().c_str();
    EXPECT_EQ(ReadTestFile(folder + "/first"), "a");
    EXPECT_EQ(ReadTestFile(folder + "/second"), "b");
}

TEST_F(SessionContainerFilesTest, FilesAreReadOnTheSchedulerAndWrittenWhole)
{
    ASSERT_TRUE(m_Container->WriteFile("values", "k=v", 3));
    m_Container->ReadFileAsync("values");
    // No such file was written, so this read has to fail and still be reported.
    m_Container->ReadFileAsync("missing");
    // Shutting down waits for the scheduler's jobs.
    m_Container->Shutdown();
    // Both reads are reported in the order they were scheduled. The recorder joins name and
    // contents with "=", so "values" holding "k=v" becomes "values=k=v".
    ASSERT_EQ(m_Listener.reads.size(), 2u);
    EXPECT_EQ(m_Listener.reads[0], "values=k=v");
    EXPECT_EQ(m_Listener.reads[1], "missing= (failed)");
    // A container that has been shut down refuses new downloads.
    EXPECT_FALSE(m_Container->DownloadFile("x", "http://127.0.0.1/x", {}, EngineString()));
}
