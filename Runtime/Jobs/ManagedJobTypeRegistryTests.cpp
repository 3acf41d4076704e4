/*
 * Checks the registry through the callback list that a real domain unload would invoke. The
 * fixture starts the managed runtime, the runtime initialisers and the job system, and offers
 * helpers that fill records and park a counting job in the global batch. The batch's pending count
 * then shows whether the hook kicked it, and the saved handle numbers show whether the objects
 * were let go.
 */
#include "Runtime/Jobs/ManagedJobTypeRegistry.h"

#include "Platform/Torvic/TorvicTestEnvironment.h"
#include "Runtime/Jobs/JobBatchDispatcher.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace
{
// Registered during static initialisation, before the tests run; googletest takes ownership of the
// environment.
testing::Environment* const g_TorvicEnvironment = testing::AddGlobalTestEnvironment(new TorvicTestEnvironment);

void Count(void* counter) { ++*static_cast<std::atomic<int>*>(counter); }

class ManagedJobTypeRegistryTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        torvic_init("TORVIC Root Domain", nullptr);
        RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
        InitializeJobSystem();
    }
    void TearDown() override
    {
        // Records go first, because releasing them asks for the job system's batch dispatcher.
        // After a test that has already emptied the registry this does nothing.
        ReleaseManagedJobTypeRecords();
        ShutdownJobSystem();
    }

    // A record whose three handles hold new managed objects; their handle numbers are kept.
    void AddRecordHoldingObjects()
    {
        TorvicClass* objectClass = torvic_class_from_name(torvic_get_corlib(), "System", "Object");
        ManagedJobTypeRecord* record = CreateManagedJobTypeRecord();
        for (ScriptingGCHandle& handle : record->handles)
        {
            handle.AcquireStrong(torvic_object_new(objectClass));
            m_Handles.push_back(handle.GetHandle());
        }
    }

    // A job held by the global batch until the batch is kicked.
    void HoldJobInTheGlobalBatch()
    {
        GetJobBatchDispatcher()->ScheduleJob(m_Fence, &Count, &m_JobRuns);
        ASSERT_EQ(GetJobBatchDispatcher()->GetPendingJobCount(), 1);
    }

    // Numbers rather than record pointers, since the records are deleted by the call under test.
    std::vector<int64_t> m_Handles;
    JobFence m_Fence;
    std::atomic<int> m_JobRuns{0};
};

TEST_F(ManagedJobTypeRegistryTest, RuntimeStartUpHooksTheRegistryBeforeTheDomainUnloads)
{
    EXPECT_TRUE(GlobalCallbacks::Get().beforeDomainUnload.IsRegistered(&ReleaseManagedJobTypeRecords));
}

TEST_F(ManagedJobTypeRegistryTest, AnEmptyRegistryLeavesTheGlobalBatchAlone)
{
    HoldJobInTheGlobalBatch();
    GlobalCallbacks::Get().beforeDomainUnload.Invoke();
    EXPECT_EQ(GetJobBatchDispatcher()->GetPendingJobCount(), 1);
    // The fence is completed before the fixture goes, as the job writes to m_JobRuns.
    CompleteFence(m_Fence);
    EXPECT_EQ(m_JobRuns.load(), 1);
}

TEST_F(ManagedJobTypeRegistryTest, DomainUnloadKicksTheBatchThenReleasesEveryHandle)
{
    AddRecordHoldingObjects();
    AddRecordHoldingObjects();
    ASSERT_EQ(GetManagedJobTypeRecordCount(), 2u);
    // Shows that all six handles (two records of three) have a target first; without this the null
    // checks after the unload would prove nothing.
    for (int64_t handle : m_Handles)
        ASSERT_NE(torvic_gchandle_get_target(static_cast<uint32_t>(handle)), nullptr);
    HoldJobInTheGlobalBatch();

    GlobalCallbacks::Get().beforeDomainUnload.Invoke();
    EXPECT_EQ(GetJobBatchDispatcher()->GetPendingJobCount(), 0);
    EXPECT_EQ(GetManagedJobTypeRecordCount(), 0u);
    for (int64_t handle : m_Handles)
        EXPECT_EQ(torvic_gchandle_get_target(static_cast<uint32_t>(handle)), nullptr);
    // A pending count of 0 shows only that the job left the batch; the fence must complete before
    // its run can be counted.
    CompleteFence(m_Fence);
    EXPECT_EQ(m_JobRuns.load(), 1);
}
} // namespace
