#include "Runtime/Graphics/ScreenManager/KeyboardRecord.h"

#include "Runtime/Graphics/ScreenManager/KeyboardView.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
// Finaliser threads hand records back while the main thread drains the queue: each record is
// destroyed exactly once (the sanitisers see a double or a missed destruction).
TEST(KeyboardRecordTest, RecordsHandedBackFromOtherThreadsAreEachDestroyedOnce)
{
    constexpr int kThreads = 4;
    constexpr int kEach = 50;
    std::vector<KeyboardRecord*> records;
    for (int i = 0; i < kThreads * kEach; ++i)
        records.push_back(KeyboardRecord::Create());
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&records, t]
            {
                // Each thread owns its own stretch of the vector, so no record is queued twice:
                // thread 2 with i = 7 takes record 107.
                for (int i = 0; i < kEach; ++i)
                    KeyboardRecord::QueueDestruction(records[size_t(t * kEach + i)]);
            });
    int32_t destroyed = 0;
    // Drains while the threads are still queueing, so hand-over and draining overlap. The loop
    // ends when all 200 are counted; a lost record would keep it running.
    while (destroyed < kThreads * kEach)
        destroyed += KeyboardRecord::DestroyQueuedRecords();
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(destroyed, kThreads * kEach);
    EXPECT_EQ(KeyboardRecord::DestroyQueuedRecords(), 0);

    // Null is ignored, so the next drain counts nothing.
    KeyboardRecord::QueueDestruction(nullptr);
    EXPECT_EQ(KeyboardRecord::DestroyQueuedRecords(), 0);
}

// Global because the view's entries are plain function pointers, and a lambda converts to one only
// without captures.
std::vector<std::string> g_ViewCalls;

TEST(KeyboardRecordTest, ARecordDrivesTheInstalledViewAndAnswersDefaultsWithoutOne)
{
    // The braces set every entry to null; the ones not filled below, such as setText and isActive,
    // stand for calls the view leaves out.
    KeyboardView view{};
    view.create = [](int32_t type, bool, bool, bool, bool, const char* text, const char* placeholder, int32_t limit)
    {
        g_ViewCalls.push_back("create " + std::to_string(type) + " " + text + " " + placeholder + " " +
                              std::to_string(limit));
    };
    view.show = [] { g_ViewCalls.push_back("show"); };
    view.hide = [] { g_ViewCalls.push_back("hide"); };
    view.getText = [] { return "typed"; };
    view.getStatus = [] { return int32_t{1}; };
    view.getSelection = [](int32_t* start, int32_t* length)
    {
        *start = 2;
        *length = 3;
    };
    g_ViewCalls.clear();
    SetKeyboardView(&view);
    KeyboardRecord* record = KeyboardRecord::Create();
    record->Init("text", 4, false, false, false, false, "hint", 9);
    record->SetActive(true);
    EXPECT_EQ(std::string(record->GetText().c_str()), "typed");
    EXPECT_EQ(record->GetStatus(), 1);
    // A call the view leaves out does nothing.
    record->SetText("ignored");
    EXPECT_FALSE(record->IsActive());
    // Starts at -1, which neither the view's answer of 2 and 3 nor the default of 0 can be
    // mistaken for.
    int32_t start = -1;
    int32_t length = -1;
    KeyboardRecord::GetSelection(&start, &length);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(length, 3);
    KeyboardRecord::Destroy(record);
    // Init logs create, SetActive logs show and the destructor logs hide. The queries write
    // nothing to the log.
    EXPECT_EQ(g_ViewCalls, (std::vector<std::string>{"create 4 text hint 9", "show", "hide"}));

    SetKeyboardView(nullptr);
    record = KeyboardRecord::Create();
    // The null placeholder goes through the same path as a real one, here with no view to receive
    // it.
    record->Init("text", 0, false, false, false, false, nullptr, 0);
    EXPECT_EQ(std::string(record->GetText().c_str()), "");
    EXPECT_FALSE(record->IsActive());
    EXPECT_EQ(record->GetStatus(), 2);
    KeyboardRecord::GetSelection(&start, &length);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(length, 0);
    KeyboardRecord::Destroy(record);
    // Still the three calls from before: neither opening nor destroying the second record reached
    // the removed view.
    EXPECT_EQ(g_ViewCalls.size(), 3u);
}
} // namespace
