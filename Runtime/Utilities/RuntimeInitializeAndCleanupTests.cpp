/*
 * Drives the registry with Step objects passed as user data: Initialize and Cleanup append one
 * number per call to g_Calls, and the tests compare the resulting sequence. Fixture tests get an
 * empty g_Calls and their own table, while the last test uses the process registry. Handles come
 * from one counter shared by all tables, so tests compare them with each other and not with fixed
 * values. A Step must outlive the passes that use it, since the table stores only its address.
 */
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include "Runtime/Utilities/ConsoleOutput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace
{
// What ran, as "+order" for initialisations and "-order" for cleanups.
std::vector<int> g_Calls;

// order is the number that gets recorded; the table sorts by the order given to Register, and the
// two may differ. table must be set whenever registersDuringInit is.
struct Step
{
    int order;
    RuntimeInitializeAndCleanupTable* table = nullptr;
    Step* registersDuringInit = nullptr;
};

void Initialize(void* userData)
{
    Step* step = static_cast<Step*>(userData);
    g_Calls.push_back(step->order);
    // The new entry uses the same function, so its run is recorded as well.
    if (step->registersDuringInit != nullptr)
        step->table->Register(&Initialize, nullptr, step->registersDuringInit->order, step->registersDuringInit);
}
// The offset keeps a cleanup of order 0 apart from an initialisation of order 0: 5 becomes -1005,
// 0 becomes -1000 and -3 becomes -997.
void Cleanup(void* userData) { g_Calls.push_back(-static_cast<Step*>(userData)->order - 1000); }

class RuntimeInitializeAndCleanupTest : public testing::Test
{
  protected:
    void SetUp() override { g_Calls.clear(); }
    // A table holds its 2000 entries inline, about 96 KB with 8-byte pointers, so the fixture
    // keeps only a pointer to it.
    std::unique_ptr<RuntimeInitializeAndCleanupTable> m_Table = std::make_unique<RuntimeInitializeAndCleanupTable>();
};

TEST_F(RuntimeInitializeAndCleanupTest, InitialisesInAscendingOrderAndCleansUpInReverse)
{
    Step five{5}, minusThree{-3}, zero{0};
    m_Table->Register(&Initialize, &Cleanup, 5, &five);
    m_Table->Register(&Initialize, &Cleanup, -3, &minusThree);
    m_Table->Register(&Initialize, &Cleanup, 0, &zero);

    m_Table->ExecuteInitializations();
    EXPECT_EQ(g_Calls, (std::vector<int>{-3, 0, 5}));
    g_Calls.clear();
    m_Table->ExecuteCleanup();
    // Cleanups are recorded as -(order) - 1000.
    EXPECT_EQ(g_Calls, (std::vector<int>{-1005, -1000, -997}));
}

TEST_F(RuntimeInitializeAndCleanupTest, EachInitialisationRunsOnceUntilCleanedUp)
{
    Step a{1}, b{2};
    m_Table->Register(&Initialize, nullptr, 1, &a);
    m_Table->Register(nullptr, &Cleanup, 0, &b); // cleanup only
    m_Table->ExecuteInitializations();
    // The second pass finds the flag of a set and adds nothing; b has no initialisation function
    // and is skipped both times.
    m_Table->ExecuteInitializations();
    EXPECT_EQ(g_Calls, (std::vector<int>{1}));

    // A pass after new registrations runs only the new entries.
    Step c{3};
    // c records 3 but sorts by -1, ahead of a. The flag of a moves with its entry, so a is still
    // skipped.
    m_Table->Register(&Initialize, nullptr, -1, &c);
    m_Table->ExecuteInitializations();
    EXPECT_EQ(g_Calls, (std::vector<int>{1, 3}));

    // Cleanup clears the flags: the next pass runs everything again.
    m_Table->ExecuteCleanup();
    g_Calls.clear();
    // With the flags cleared both run by registered order, -1 before 1, which records 3 and then
    // 1.
    m_Table->ExecuteInitializations();
    EXPECT_EQ(g_Calls, (std::vector<int>{3, 1}));
}

TEST_F(RuntimeInitializeAndCleanupTest, EntriesRegisteredDuringThePassRunInThatPass)
{
    Step late{-50};
    // Running this step registers late, so it needs the table and the address of a Step declared
    // before it.
    Step early{10, m_Table.get(), &late};
    Step last{20};
    m_Table->Register(&Initialize, nullptr, 10, &early);
    m_Table->Register(&Initialize, nullptr, 20, &last);
    // The pass starts with two entries. Running the first appends late at index 2, and the loop
    // reaches it there because sorting happens only at the start.
    m_Table->ExecuteInitializations();
    // The appended entry runs after the others although its order is lower.
    EXPECT_EQ(g_Calls, (std::vector<int>{10, 20, -50}));
    EXPECT_EQ(m_Table->GetCount(), 3);
}

TEST_F(RuntimeInitializeAndCleanupTest, UnregisterMovesTheLastEntryIntoThePlace)
{
    Step a{1}, b{2}, c{3};
    const int64_t handleA = m_Table->Register(&Initialize, nullptr, 1, &a);
    const int64_t handleB = m_Table->Register(&Initialize, nullptr, 2, &b);
    const int64_t handleC = m_Table->Register(&Initialize, nullptr, 3, &c);
    EXPECT_LT(handleA, handleB);
    EXPECT_LT(handleB, handleC);

    // Removing index 0 copies the last entry, C, into it and leaves B at index 1.
    m_Table->Unregister(handleA);
    ASSERT_EQ(m_Table->GetCount(), 2);
    EXPECT_EQ(m_Table->GetEntry(0).handle, handleC);
    EXPECT_EQ(m_Table->GetEntry(1).handle, handleB);

    // Handles are not reused, so a second removal finds no match and leaves the other entries
    // alone.
    m_Table->Unregister(handleA); // already gone
    m_Table->Unregister(-12345);
    EXPECT_EQ(m_Table->GetCount(), 2);
}

TEST_F(RuntimeInitializeAndCleanupTest, TheRegistrationPastTheLimitEndsTheProcess)
{
    // In this style the child process runs the test from its start instead of continuing from a
    // fork in the middle of it.
    testing::GTEST_FLAG(death_test_style) = "threadsafe";
    auto fillPastLimit = [this]
    {
        // The limit message reaches the console; the death test reads standard error.
        SetConsoleCallback(
            [](int32_t, const char* format, va_list args)
            {
                std::vfprintf(stderr, format, args);
                return false;
            });
        // One Step can serve all entries because no pass runs here; only the count matters.
        Step step{0};
        for (int i = 0; i < RuntimeInitializeAndCleanupTable::kMaxEntries; ++i)
            m_Table->Register(&Initialize, nullptr, 0, &step);
        m_Table->Register(&Initialize, nullptr, 0, &step);
    };
    // The process exits with -1, of which the parent sees the low eight bits, 255.
    EXPECT_EXIT(fillPastLimit(), testing::ExitedWithCode(255),
                "RegisterRuntimeInitializeAndCleanup::Register has reached the limit 2000 MaxLimit 2000");
}

// A lambda must capture nothing to convert to the plain function pointer, so it reports through a
// global.
bool g_ProcessEntryInitialised = false;

TEST(RegisterRuntimeInitializeAndCleanup, AStaticRegistrationObjectJoinsTheProcessRegistryForItsLifetime)
{
    RuntimeInitializeAndCleanupTable& registry = RegisterRuntimeInitializeAndCleanup::GetTable();
    // Other units may have registered already, so the checks are relative to this count.
    const int32_t countBefore = registry.GetCount();
    {
        // The inner block ends the object's lifetime, and its destructor must bring the count
        // back.
        RegisterRuntimeInitializeAndCleanup registration([](void*) { g_ProcessEntryInitialised = true; }, nullptr, 0);
        EXPECT_EQ(registry.GetCount(), countBefore + 1);
        // Start-up already ran: a later pass runs only the new entry.
        RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
        EXPECT_TRUE(g_ProcessEntryInitialised);
    }
    EXPECT_EQ(registry.GetCount(), countBefore);
}
} // namespace
