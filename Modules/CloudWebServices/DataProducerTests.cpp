#include "Modules/CloudWebServices/DataProducer.h"

#include "Modules/CloudWebServices/CloudTestScheduler.h"
#include "Modules/CloudWebServices/IDataProducerListener.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FilesTestHelpers.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace
{

struct ReadyGroup
{
    std::string key;
    std::vector<std::string> events;
    std::string folderName;
};

class RecordingListener final : public IDataProducerListener
{
  public:
    void OnDataGroupStarted(EventGroup& group) override { started.emplace_back(group.folderName.c_str()); }
    void OnDataGroupReady(EventGroup& group) override
    {
        ReadyGroup ready{group.groupKey.c_str(), {}, group.folderName.c_str()};
        for (const EventRecord* record : group.events)
            ready.events.emplace_back(record->text.c_str());
        this->ready.push_back(ready);
        group.heldByDispatcher = holdGroups;
    }

    bool holdGroups = false;
    std::vector<std::string> started;
    std::vector<ReadyGroup> ready;
};

uint32_t g_StartupSeconds = 0;
uint32_t FakeUnixTime() { return 1700000000; }
uint32_t FakeStartupSeconds() { return g_StartupSeconds; }

class DataProducerTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        CreateFileSystem();
        g_StartupSeconds = 0;
        m_Producer.SetClocks(&FakeUnixTime, &FakeStartupSeconds);
        ASSERT_TRUE(m_Producer.Initialize(EngineString(m_Folder.Path().c_str()), &m_Scheduler));
        m_Producer.SetListener(&m_Listener);
        ASSERT_TRUE(m_Producer.Start(EngineString("{\"s\":1}"), 300, 300));
    }
    void TearDown() override
    {
        m_Scheduler.RunAll();
        for (uint32_t i = 0; i < DataProducer::kGroupCount; ++i)
            m_Producer.GetGroup(i).Reset();
        DestroyFileSystem();
    }

    void Queue(const char* text, uint32_t flags = 0, int32_t kind = 2, const char* destination = "")
    {
        EventRecord* record = EventRecord::Create(text, std::strlen(text), flags, kind);
        record->destination = destination;
        EXPECT_TRUE(m_Producer.QueueEvent(record));
        record->Release();
    }

    ScopedTemporaryDirectory m_Folder;
    ManualCloudJobScheduler m_Scheduler;
    RecordingListener m_Listener;
    DataProducer m_Producer;
};
} // namespace

TEST_F(DataProducerTest, GroupsSplitByKindAndKindThreeTravelsAlone)
{
    Queue("{\"a\":1}");
    Queue("{\"a\":2}");
    Queue("{\"b\":1}", 0, 0);
    Queue("{\"c\":1}", 0, 3, "http://x/1");
    Queue("{\"c\":2}", 0, 3, "http://x/1");
    m_Scheduler.RunAll();
    ASSERT_TRUE(m_Producer.Flush());
    m_Scheduler.RunAll();

    struct Expected
    {
        const char* key;
        size_t count;
    } const expected[] = {{"2", 2}, {"", 1}, {"3|http://x/1", 1}, {"3|http://x/1", 1}};
    ASSERT_EQ(m_Listener.ready.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        EXPECT_EQ(m_Listener.ready[i].key, expected[i].key) << i;
        EXPECT_EQ(m_Listener.ready[i].events.size(), expected[i].count) << i;
    }
    EXPECT_EQ(m_Listener.ready[0].events[1], "{\"a\":2}");
}

TEST_F(DataProducerTest, SendNowClosesTheGroupWithThatEventLast)
{
    Queue("{\"a\":1}");
    Queue("{\"a\":2}", kEventSendNow);
    m_Scheduler.RunAll();
    ASSERT_EQ(m_Listener.ready.size(), 1u);
    EXPECT_EQ(m_Listener.ready[0].events.back(), "{\"a\":2}");
    EXPECT_EQ(m_Producer.GetCurrentGroupIndex(), DataProducer::kNoGroup);
    // Closed groups are written before they are offered.
    const std::string folder = m_Folder / m_Listener.ready[0].folderName;
    EXPECT_EQ(ReadTestFile(folder + "/e"), "{\"a\":1}\n(1){\"a\":2}\n");
}

TEST_F(DataProducerTest, WriteNowPutsTheOpenGroupOnDisk)
{
    Queue("{\"a\":1}", kEventWriteNow);
    m_Scheduler.RunAll();
    EXPECT_TRUE(m_Listener.ready.empty());
    ASSERT_EQ(m_Listener.started.size(), 1u);
    const std::string folder = m_Folder / m_Listener.started[0];
    EXPECT_EQ(ReadTestFile(folder + "/e"), "(2){\"a\":1}\n");
    EXPECT_EQ(ReadTestFile(folder + "/s"), "{\"s\":1}");
    EXPECT_EQ(ReadTestFile(folder + "/g"), "2");
    EXPECT_EQ(m_Listener.started[0].rfind("170000000000", 0), 0u);

    // A later event of the open group rewrites "e" whole.
    Queue("{\"a\":2}", kEventWriteNow);
    m_Scheduler.RunAll();
    EXPECT_EQ(m_Listener.started.size(), 1u);
    EXPECT_EQ(ReadTestFile(folder + "/e"), "(2){\"a\":1}\n(2){\"a\":2}\n");
}

TEST_F(DataProducerTest, WithFourGroupsHeldAFifthGroupsEventsAreDropped)
{
    m_Listener.holdGroups = true;
    for (int i = 0; i < 5; ++i)
        Queue("{\"a\":1}", kEventSendNow);
    m_Scheduler.RunAll();
    EXPECT_EQ(m_Listener.ready.size(), 4u);
    for (uint32_t i = 0; i < DataProducer::kGroupCount; ++i)
        EXPECT_TRUE(m_Producer.GetGroup(i).inUse);

    // Freeing one group lets the next event in.
    m_Producer.GetGroup(2).Reset();
    Queue("{\"b\":1}", kEventSendNow);
    m_Scheduler.RunAll();
    ASSERT_EQ(m_Listener.ready.size(), 5u);
    EXPECT_EQ(m_Listener.ready[4].events.front(), "{\"b\":1}");
}

TEST_F(DataProducerTest, AFullGroupCloses)
{
    ASSERT_TRUE(m_Producer.Stop());
    m_Scheduler.RunAll();
    ASSERT_TRUE(m_Producer.Start(EngineString("{}"), 3, 300));
    for (int i = 0; i < 4; ++i)
        Queue("{\"a\":1}");
    m_Scheduler.RunAll();
    ASSERT_EQ(m_Listener.ready.size(), 1u);
    EXPECT_EQ(m_Listener.ready[0].events.size(), 3u);
    EXPECT_NE(m_Producer.GetCurrentGroupIndex(), DataProducer::kNoGroup);
}

TEST_F(DataProducerTest, TheGroupTimesOutAfterItsTimeOnTheStartupClock)
{
    Queue("{\"a\":1}");
    m_Scheduler.RunAll();
    g_StartupSeconds = 10;
    m_Producer.Update();
    g_StartupSeconds = 309;
    m_Producer.Update();
    m_Scheduler.RunAll();
    EXPECT_TRUE(m_Listener.ready.empty());
    g_StartupSeconds = 310;
    m_Producer.Update();
    m_Scheduler.RunAll();
    ASSERT_EQ(m_Listener.ready.size(), 1u);
    EXPECT_EQ(m_Producer.GetCurrentGroupIndex(), DataProducer::kNoGroup);
}

TEST_F(DataProducerTest, StopWritesTheOpenGroupWithoutOfferingIt)
{
    Queue("{\"a\":1}");
    m_Scheduler.RunAll();
    const uint32_t current = m_Producer.GetCurrentGroupIndex();
    ASSERT_LT(current, DataProducer::kGroupCount);
    ASSERT_TRUE(m_Producer.Stop());
    EXPECT_FALSE(m_Producer.Stop());
    m_Scheduler.RunAll();
    EXPECT_TRUE(m_Listener.ready.empty());
    EXPECT_EQ(m_Producer.GetCurrentGroupIndex(), DataProducer::kNoGroup);
    size_t folders = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_Folder.Path()))
    {
        ++folders;
        EXPECT_EQ(ReadTestFile(entry.path().string() + "/e"), "{\"a\":1}\n");
    }
    EXPECT_EQ(folders, 1u);

    EventRecord* record = EventRecord::Create("x", 1, 0, 2);
    EXPECT_FALSE(m_Producer.QueueEvent(record));
    EXPECT_EQ(record->references.load(), 1);
    record->Release();
}

TEST_F(DataProducerTest, StatesRefuseWhatTheyCannotDo)
{
    DataProducer fresh;
    EXPECT_FALSE(fresh.Start(EngineString("{}"), 1, 1));
    EXPECT_FALSE(fresh.Flush());
    EXPECT_FALSE(fresh.Shutdown());
    EXPECT_FALSE(m_Producer.Initialize(EngineString("x"), &m_Scheduler));
    EXPECT_TRUE(m_Producer.Start(EngineString("{}"), 1, 1));
    EXPECT_TRUE(m_Producer.Pause(false));
    EXPECT_FALSE(m_Producer.Pause(false));
    EXPECT_EQ(m_Producer.GetState(), DataProducer::kPaused);
}
