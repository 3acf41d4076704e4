/*
 * Drives a DataDispatcher through whole deliveries on a real temporary folder, with a client that
 * records posts, a scheduler run by hand and clocks the tests set. A typical test writes an
 * archived group, calls Start, answers the recorded post with AnswerAndRun and then looks at the
 * posts, the folder and the retry wait. Queued jobs are run with RunAll, and time moves when a
 * test changes g_Startup, so each step can be checked on its own. Tests that loop over cases stop
 * the dispatcher and clear the posts before the next case.
 */
#include "Modules/CloudWebServices/DataDispatcher.h"

#include "Modules/CloudWebServices/CloudTestScheduler.h"
#include "Modules/CloudWebServices/DataProducer.h"
#include "Modules/CloudWebServices/IRestClient.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/Utilities/SpookyHash.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{

struct SentPost
{
    std::string url;
    std::map<std::string, std::string> headers;
    std::string body;
};

// Records each post; the test answers it.
class RecordingRestClient final : public IRestClient
{
  public:
    void SetUrl(const char* url) override { m_Url = url; }
    void SetUploadData(const void* bytes, size_t size) override
    {
        m_Body.assign(static_cast<const char*>(bytes), size);
    }
    void Reset() override {}
    bool Get() override { return false; }
    // Copies what has been set so far. Headers are not cleared between posts, so one that is not
    // set again shows up with its earlier value, as a retry needs.
    bool Post() override
    {
        posts.push_back(SentPost{m_Url, m_Headers, m_Body});
        return true;
    }
    bool IsDone() const override { return true; }
    void Abort() override {}
    int64_t GetResponseCode() override { return m_Code; }
    void SetDownloader(RestDownloader* downloader) override { m_Downloader = downloader; }
    void SetRequestHeader(const char* name, const char* value) override { m_Headers[name] = value; }
    const EngineString* GetRequestHeader(const char*) const override { return nullptr; }
    bool GetResponseHeader(const char*, EngineString&) override { return false; }

    // A failed transfer has no status.
    void Answer(int64_t code, bool failed = false)
    {
        // Set before the downloader is told, because the dispatcher asks for the code while it
        // handles that call.
        m_Code = code;
        if (failed)
            m_Downloader->OnFailed();
        else
            m_Downloader->OnSucceeded();
    }

    std::vector<SentPost> posts;

  private:
    std::string m_Url;
    std::string m_Body;
    std::map<std::string, std::string> m_Headers;
    int64_t m_Code = 0;
    RestDownloader* m_Downloader = nullptr;
};

// The dispatcher's clocks are plain function pointers and cannot carry state, so the fakes read
// globals, which SetUp resets for each test.
uint32_t g_Now = 0;
uint32_t g_Startup = 0;
uint32_t FakeNow() { return g_Now; }
uint32_t FakeStartup() { return g_Startup; }

constexpr uint32_t kNow = 1700000000;

// Works out the expected data_block_id apart from the dispatcher: the 16 hash bytes in memory
// order, two hex digits each.
std::string BlockId(const std::string& body)
{
    uint64_t hash[2] = {0, 0};
    SpookyHash::Hash128(body.data(), body.size(), &hash[0], &hash[1]);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(hash);
    std::string text;
    char pair[3];
    for (int i = 0; i < 16; ++i)
    {
        std::snprintf(pair, sizeof(pair), "%02x", bytes[i]);
        text += pair;
    }
    return text;
}

// Members are destroyed in reverse order, so the dispatcher, declared last, goes before the
// client, scheduler and buffer it refers to.
class DataDispatcherTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        CreateFileSystem();
        g_Now = kNow;
        g_Startup = 100;
        m_Config.maxEventsPerPost = 30;
        m_Config.eventsUrl = "http://127.0.0.1/v1";
        m_Config.secondEventsUrl = "http://127.0.0.1/v2";
        m_Config.retryDelays = {1, 2, 30, 60, 120, 300};
        m_Dispatcher.SetClocks(&FakeNow, &FakeStartup);
        ASSERT_TRUE(
            m_Dispatcher.Initialize(EngineString(m_Archive.Path().c_str()), m_Buffer, sizeof(m_Buffer), &m_Scheduler));
    }
    void TearDown() override
    {
        // Stopped first, so that jobs still queued send nothing more. They may still write or
        // delete a group's folder, so they run before the file system is destroyed.
        m_Dispatcher.Stop();
        m_Scheduler.RunAll();
        DestroyFileSystem();
    }

    // An archived group created `age` seconds ago with sequence 1.
    std::string WriteGroup(const std::vector<std::string>& events, uint32_t age = 10, const char* key = "2",
                           const char* header = "{\"h\":1}")
    {
        // With an age of 10 the name is 169999999000001.00000000, from (1700000000 - 10) * 100000
        // + 1. The sequence is fixed, so two groups that exist at the same time need different
        // ages, or mkdir fails.
        const std::string name = std::to_string(uint64_t(kNow - age) * 100000 + 1) + ".00000000";
        const std::string folder = m_Archive / name;
        EXPECT_EQ(mkdir(folder.c_str(), 0700), 0);
        std::string contents;
        for (const std::string& event : events)
            contents += event + "\n";
        EXPECT_TRUE(WriteTestFile(folder + "/e", contents));
        EXPECT_TRUE(WriteTestFile(folder + "/s", header));
        // Without a g file the group has no key and takes the configuration's default kind.
        if (key[0] != '\0')
        {
            EXPECT_TRUE(WriteTestFile(folder + "/g", key));
        }
        return name;
    }
    void Start()
    {
        ASSERT_TRUE(m_Dispatcher.Start(m_Config));
        m_Scheduler.RunAll();
    }
    void AnswerAndRun(int64_t code, bool failed = false)
    {
        m_Client.Answer(code, failed);
        m_Scheduler.RunAll();
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(m_Archive / name); }

    ScopedTemporaryDirectory m_Archive;
    char m_Buffer[2048];
    ManualCloudJobScheduler m_Scheduler;
    RecordingRestClient m_Client;
    DispatchConfig m_Config;
    DataDispatcher m_Dispatcher{m_Client};
};

// Makes a file immune to deletion, even by root, until destroyed. Needs a file system with the
// immutable attribute and the right to set it.
class ImmutableFile
{
  public:
    explicit ImmutableFile(std::string path) : m_Path(std::move(path)) { m_Set = SetFlag(true); }
    // Clears the flag again, or neither later scans nor the clean-up of the temporary folder could
    // delete the file.
    ~ImmutableFile()
    {
        if (m_Set)
            SetFlag(false);
    }
    ImmutableFile(const ImmutableFile&) = delete;
    ImmutableFile& operator=(const ImmutableFile&) = delete;
    bool IsSet() const { return m_Set; }

  private:
    bool SetFlag(bool on) const
    {
        const int fd = open(m_Path.c_str(), O_RDONLY);
        if (fd < 0)
            return false;
        // The present flags are read first and one bit is changed, so the file's other attributes
        // survive. A failure at any step gives false, and the destructor then leaves the file
        // alone.
        int flags = 0;
        bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done)
        {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        close(fd);
        return done;
    }

    std::string m_Path;
    bool m_Set = false;
};

std::vector<std::string> Events(int count)
{
    std::vector<std::string> events;
    for (int i = 0; i < count; ++i)
        events.push_back("{\"n\":" + std::to_string(i) + "}");
    return events;
}
} // namespace

// 45 events with a limit of 30 make posts of 30 and 15. The folder must outlive the first answer,
// since 15 events are still unsent, and go after the second.
TEST_F(DataDispatcherTest, AGroupGoesOutInBatchesOfTheLimitAndItsFolderIsDeleted)
{
    const std::string name = WriteGroup(Events(45));
    Start();
    ASSERT_EQ(m_Client.posts.size(), 1u);
    // A reference into the vector, good until the next post is added; its last use comes before
    // AnswerAndRun.
    const SentPost& first = m_Client.posts[0];
    EXPECT_EQ(first.url, "http://127.0.0.1/v2");
    EXPECT_EQ(first.headers.at("event_count"), "30");
    EXPECT_EQ(first.headers.at("Accept"), "*/*");
    EXPECT_EQ(first.headers.at("Content-Type"), "application/json");
    EXPECT_EQ(first.headers.at("data_retry_count"), "1");
    EXPECT_EQ(first.headers.at("continuous_request"), "1");
    EXPECT_EQ(first.headers.at("expired_session_dropped"), "0");
    EXPECT_EQ(first.headers.at("data_block_id"), BlockId(first.body));
    std::string expected = "{\"common\":{\"h\":1}}\n";
    for (int i = 0; i < 30; ++i)
        expected += "{\"n\":" + std::to_string(i) + "}\n";
    EXPECT_EQ(first.body, expected);

    AnswerAndRun(200);
    ASSERT_EQ(m_Client.posts.size(), 2u);
    EXPECT_EQ(m_Client.posts[1].headers.at("event_count"), "15");
    EXPECT_EQ(m_Client.posts[1].headers.at("continuous_request"), "2");
    EXPECT_TRUE(Exists(name));
    AnswerAndRun(200);
    EXPECT_EQ(m_Client.posts.size(), 2u);
    EXPECT_FALSE(Exists(name));
    EXPECT_TRUE(m_Dispatcher.IsIdle());
}

// The empty key selects the default kind, which is 1 here. The line that is no object is left out
// of both the array and the count, and leaves no stray comma behind.
TEST_F(DataDispatcherTest, KindOneIsOneObjectWithTheHeaderAndAnEventsArray)
{
    WriteGroup({"{\"a\":1}", "not json", "{\"b\":2}"}, 10, "");
    Start();
    ASSERT_EQ(m_Client.posts.size(), 1u);
    EXPECT_EQ(m_Client.posts[0].url, "http://127.0.0.1/v1");
    EXPECT_EQ(m_Client.posts[0].body, "{\"header\":{\"h\":1},\"events\":[{\"a\":1},{\"b\":2}]}");
    EXPECT_EQ(m_Client.posts[0].headers.at("event_count"), "2");
}

// Each line fails the check on first and last characters in its own way: neither brace, square
// brackets, no closing brace, and no text at all.
TEST_F(DataDispatcherTest, AGroupOfNonObjectLinesIsEmptiedWithoutAPost)
{
    const std::string name = WriteGroup({"x", "[1]", "{unclosed", ""});
    Start();
    EXPECT_TRUE(m_Client.posts.empty());
    EXPECT_FALSE(Exists(name));
    EXPECT_TRUE(m_Dispatcher.IsIdle());
}

// The flag matters below 400 but not for 4xx: 200 on a failed transfer is retried, while 400 on a
// failed transfer counts as delivered. 503 is retried although the transfer itself succeeded.
TEST_F(DataDispatcherTest, ResponsesDecideBetweenDeliveredAndRetried)
{
    struct Case
    {
        int64_t code;
        bool failed;
        bool delivered;
    } const cases[] = {{200, false, true},  {404, false, true}, {400, true, true},
                       {503, false, false}, {0, true, false},   {200, true, false}};
    for (const Case& c : cases)
    {
        const std::string name = WriteGroup({"{\"a\":1}"});
        Start();
        ASSERT_EQ(m_Client.posts.size(), 1u) << c.code;
        AnswerAndRun(c.code, c.failed);
        EXPECT_EQ(Exists(name), !c.delivered) << c.code;
        EXPECT_EQ(m_Dispatcher.GetRetryWait() != 0, !c.delivered) << c.code;
        m_Dispatcher.Stop();
        m_Scheduler.RunAll();
        if (!c.delivered)
        {
            // Stopped while waiting: the group stays on disk for a later run.
            m_Dispatcher.ResetRetryDelay();
            std::filesystem::remove_all(m_Archive / name);
        }
        m_Client.posts.clear();
        // A dispatcher stopped while waiting for a retry still holds its group and is not idle, so
        // Start would not scan. Initialize drops the group, but works only after Shutdown.
        m_Dispatcher.Shutdown();
        ASSERT_TRUE(
            m_Dispatcher.Initialize(EngineString(m_Archive.Path().c_str()), m_Buffer, sizeof(m_Buffer), &m_Scheduler));
    }
}

// With one event nothing is left after the answer and the folder goes. With 45, the first 30 were
// delivered, so events 30 to 44 are written back and the folder stays.
TEST_F(DataDispatcherTest, ADeliveryAnsweredAfterTheStopTakesItsEventsOffTheDisk)
{
    struct Case
    {
        int eventCount;
        bool groupLeft;
    } const cases[] = {{1, false}, {45, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.eventCount);
        const std::string name = WriteGroup(Events(c.eventCount));
        Start();
        ASSERT_EQ(m_Client.posts.size(), 1u);
        m_Dispatcher.Stop();
        AnswerAndRun(200);
        EXPECT_EQ(m_Client.posts.size(), 1u) << "nothing more is sent once stopped";
        EXPECT_EQ(Exists(name), c.groupLeft);
        if (c.groupLeft)
        {
            // Only what was not delivered stays for a later run.
            EXPECT_EQ(ReadTestFile(m_Archive / name + "/e").find("{\"n\":29}"), std::string::npos);
            EXPECT_NE(ReadTestFile(m_Archive / name + "/e").find("{\"n\":30}"), std::string::npos);
            std::filesystem::remove_all(m_Archive / name);
        }
        m_Client.posts.clear();
        m_Dispatcher.Shutdown();
        ASSERT_TRUE(
            m_Dispatcher.Initialize(EngineString(m_Archive.Path().c_str()), m_Buffer, sizeof(m_Buffer), &m_Scheduler));
    }
}

// An event asking for an early write puts the producer's open group on disk, first event or not.
// A scan of the archive meanwhile (a flush, the end of another post) must leave that folder to the
// producer: the quit's last event closes the group, which then goes out whole and only once.
TEST_F(DataDispatcherTest, AnOpenGroupOnDiskGoesOutOnceWhenItsProducerClosesIt)
{
    struct Case
    {
        const char* name;
        uint32_t firstFlags;
        uint32_t secondFlags;
    } const cases[] = {{"its first event writes it", kEventWriteNow, 0},
                       {"a later event writes it", 0, kEventWriteNow}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DataProducer producer;
        producer.SetClocks(&FakeNow, &FakeStartup);
        ASSERT_TRUE(producer.Initialize(EngineString(m_Archive.Path().c_str()), &m_Scheduler));
        producer.SetListener(&m_Dispatcher);
        ASSERT_TRUE(producer.Start(EngineString("{\"h\":1}"), 300, 300));
        const auto queue = [&producer](const char* text, uint32_t eventFlags)
        {
            EventRecord* record = EventRecord::Create(text, std::strlen(text), eventFlags, 2);
            EXPECT_TRUE(producer.QueueEvent(record));
            // Gives up the test's own reference once the event has been queued.
            record->Release();
        };
        Start();
        queue("{\"n\":0}", c.firstFlags);
        queue("{\"n\":1}", c.secondFlags);
        m_Scheduler.RunAll();
        ASSERT_FALSE(std::filesystem::is_empty(m_Archive.Path()));

        // Kick forces a scan while the group is open; ScanArchive must stop at the folder named by
        // OnDataGroupStarted.
        ASSERT_TRUE(m_Dispatcher.Kick());
        m_Scheduler.RunAll();
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(m_Client.posts.empty()) << m_Client.posts.front().body;

        queue("{\"n\":2}", kEventSendNow);
        m_Scheduler.RunAll();
        AnswerAndRun(200);
        ASSERT_EQ(m_Client.posts.size(), 1u);
        EXPECT_EQ(m_Client.posts[0].body, "{\"common\":{\"h\":1}}\n{\"n\":0}\n{\"n\":1}\n{\"n\":2}\n");
        EXPECT_TRUE(std::filesystem::is_empty(m_Archive.Path()));

        m_Client.posts.clear();
        m_Dispatcher.Stop();
        // The producer is local to this pass, so it is stopped and the queued jobs are run before
        // it is destroyed.
        producer.Stop();
        m_Scheduler.RunAll();
    }
}

// The first failure waits 2 seconds, not 1, because the index moves on before it is used; after
// the last step 300 repeats. The block id must stay the same, since a retry sends the body already
// built.
TEST_F(DataDispatcherTest, AFailingEndpointIsRetriedWithGrowingDelaysAndTheSameBlock)
{
    WriteGroup({"{\"a\":1}"});
    Start();
    const std::string blockId = m_Client.posts[0].headers.at("data_block_id");
    for (uint32_t expected : {2u, 30u, 60u, 120u, 300u, 300u})
    {
        AnswerAndRun(503);
        ASSERT_EQ(m_Dispatcher.GetRetryWait(), expected);
        const size_t posts = m_Client.posts.size();
        // One second short of the wait, Update must queue nothing; the second added below makes
        // the retry due.
        g_Startup += expected - 1;
        m_Dispatcher.Update();
        m_Scheduler.RunAll();
        EXPECT_EQ(m_Client.posts.size(), posts) << expected;
        g_Startup += 1;
        m_Dispatcher.Update();
        m_Scheduler.RunAll();
        ASSERT_EQ(m_Client.posts.size(), posts + 1) << expected;
        EXPECT_EQ(m_Client.posts.back().headers.at("data_block_id"), blockId);
        // Each attempt adds one post, so the attempt number equals the number of posts so far: the
        // first retry is post 2 and reports 2.
        EXPECT_EQ(m_Client.posts.back().headers.at("data_retry_count"), std::to_string(posts + 1));
    }
    // A success clears the ladder.
    AnswerAndRun(200);
    EXPECT_EQ(m_Dispatcher.GetRetryWait(), 0u);
}

// One event per post makes 21 posts. The answer to the 20th prepares the 21st but holds it for 60
// seconds, so the list stays at 20. When it goes out it starts a new row and is a first attempt,
// so both counters read 1.
TEST_F(DataDispatcherTest, AfterTheMostPostsInARowTheNextWaitsForThePause)
{
    m_Config.maxEventsPerPost = 1;
    WriteGroup(Events(21));
    Start();
    for (int i = 0; i < 20; ++i)
        AnswerAndRun(200);
    ASSERT_EQ(m_Client.posts.size(), 20u);
    EXPECT_EQ(m_Client.posts.back().headers.at("continuous_request"), "20");
    EXPECT_EQ(m_Dispatcher.GetRetryWait(), 60u);
    g_Startup += 59;
    m_Dispatcher.Update();
    m_Scheduler.RunAll();
    EXPECT_EQ(m_Client.posts.size(), 20u);
    g_Startup += 1;
    m_Dispatcher.Update();
    m_Scheduler.RunAll();
    ASSERT_EQ(m_Client.posts.size(), 21u);
    EXPECT_EQ(m_Client.posts.back().headers.at("continuous_request"), "1");
    EXPECT_EQ(m_Client.posts.back().headers.at("data_retry_count"), "1");
}

TEST_F(DataDispatcherTest, AnExpiredFolderIsDroppedAndCountedInTheNextPost)
{
    // Five seconds past an expiry of 2592000. The folder is dropped without a post, so its count
    // waits for the next post of a fresh group.
    const std::string old = WriteGroup({"{\"old\":1}"}, 2592000 + 5);
    Start();
    EXPECT_FALSE(Exists(old));
    EXPECT_TRUE(m_Client.posts.empty());
    const std::string fresh = WriteGroup({"{\"new\":1}"});
    ASSERT_TRUE(m_Dispatcher.Kick());
    m_Scheduler.RunAll();
    ASSERT_EQ(m_Client.posts.size(), 1u);
    EXPECT_EQ(m_Client.posts[0].headers.at("expired_session_dropped"), "1");
    AnswerAndRun(200);
    WriteGroup({"{\"next\":1}"}, 20);
    ASSERT_TRUE(m_Dispatcher.Kick());
    m_Scheduler.RunAll();
    ASSERT_EQ(m_Client.posts.size(), 2u);
    // The count was reported once and then cleared.
    EXPECT_EQ(m_Client.posts[1].headers.at("expired_session_dropped"), "0");
}

TEST_F(DataDispatcherTest, MarkedAndUnreadableFoldersAreDeletedUnsent)
{
    const std::string marked = WriteGroup({"{\"a\":1}"});
    ASSERT_TRUE(WriteTestFile(m_Archive / marked + "/d", ""));
    // The name gives a creation time equal to kNow, so the folder is not expired; it is deleted
    // because it holds no files to load.
    ASSERT_EQ(mkdir((m_Archive / "170000000000002.00000000").c_str(), 0700), 0);
    Start();
    EXPECT_TRUE(m_Client.posts.empty());
    EXPECT_FALSE(Exists(marked));
    EXPECT_FALSE(Exists("170000000000002.00000000"));
}

// The immutable e file makes each way of deleting the folder fail, while s can still be deleted.
// That leads to the d mark, a failure count of 1 and a report in the body format of the group's
// own kind.
TEST_F(DataDispatcherTest, AnUndeletableFolderIsMarkedAndReportedOnceByAnErrorEvent)
{
    struct
    {
        const char* key;
        uint32_t age;
        const char* url;
        const char* bodyStart;
        const char* bodyEnd;
    } const cases[] = {
        {"1", 10, "http://127.0.0.1/v1", R"({"header":{"h":1},"events":[{"type":"error",)", "]}"},
        {"2", 20, "http://127.0.0.1/v2", "{\"common\":{\"h\":1}}\n{\"type\":\"analytics.error.v1\",\"msg\":{", "}"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        m_Client.posts.clear();
        // The two ages give different names, because the folder of the first case is still on disk
        // when the second begins. The older one of the second case sorts first and is sent before
        // the scan reaches the leftover.
        const std::string name = WriteGroup({"{\"a\":1}"}, c.age, c.key);
        const ImmutableFile locked(m_Archive / name + "/e");
        if (!locked.IsSet())
            GTEST_SKIP() << "the immutable attribute cannot be set here";
        Start();
        ASSERT_EQ(m_Client.posts.size(), 1u);
        AnswerAndRun(200);

        ASSERT_EQ(m_Client.posts.size(), 2u);
        const SentPost& report = m_Client.posts[1];
        EXPECT_EQ(report.url, c.url);
        EXPECT_EQ(report.headers.at("event_count"), "1");
        EXPECT_EQ(report.headers.at("data_block_id"), BlockId(report.body));
        // The result is 1 for a deleted file and 0 for one that remained, so e shows 0 and s shows
        // 1. Neither is locked: the immutable attribute is not a file lock.
        const std::string fields = R"("ts":0,"name":"delete_failed","custom_params":{"path":")" +
                                   std::string(m_Archive.Path().c_str()) + R"(","folder":")" + name +
                                   R"(","files":[{"name":"e","result":0,"locked":0},)"
                                   R"({"name":"s","result":1,"locked":0}]}})";
        EXPECT_EQ(report.body, c.bodyStart + fields + c.bodyEnd);
        EXPECT_TRUE(Exists(name + "/d"));
        EXPECT_EQ(m_Dispatcher.GetFailureCount(name.c_str()), 1u);
        EXPECT_TRUE(m_Dispatcher.IsIdle());

        // The answer to the report sends nothing more; later scans only retry the deletion.
        AnswerAndRun(200);
        // This scan finds the name in m_Failures, so it tries the deletion and does not load the
        // events again.
        ASSERT_TRUE(m_Dispatcher.Kick());
        m_Scheduler.RunAll();
        EXPECT_EQ(m_Client.posts.size(), 2u);
        m_Dispatcher.Stop();
        m_Scheduler.RunAll();
    }
}
