/*
 * Drives the manager through the player-loop slot it installs, with a recording device behind it.
 * The tests play the device's part themselves by writing the status of a readback record: pending
 * at first, 0 once finished. They then check which list the request is in and which readback calls
 * reached the device. The fixture creates the manager for each test and destroys it afterwards.
 */
#include "Runtime/Graphics/AsyncReadback/AsyncReadbackManager.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class AsyncReadbackManagerTest : public testing::Test
{
  protected:
    AsyncReadbackManagerTest() { CreateAsyncReadbackManager(); }
    // Members outlive this body, so m_Device is still there when the manager deletes its remaining
    // readbacks.
    ~AsyncReadbackManagerTest() override { DestroyAsyncReadbackManager(); }

    static AsyncReadbackManager& Manager() { return *GetAsyncReadbackManagerPtr(); }
    // One frame of the player loop's system.
    static void Frame() { GetPlayerLoopCallbacks().updateFunctions[kEarlyUpdateUpdateAsyncReadbackManager](); }
    GfxAsyncReadbackData* Pending() const
    {
        GfxAsyncReadbackData* data = m_Device->CreateAsyncReadbackData();
        data->status = AsyncReadbackManager::kStatusPending;
        return data;
    }
    std::vector<std::string> ReadbackCalls() const
    {
        std::vector<std::string> calls;
        for (const RecordingGfxDevice::Call& call : m_Device->GetCalls())
        {
            // Other device calls are left out, so a test can compare the whole sequence, written
            // like "UpdateAsyncReadbackData(ptr,false)".
            if (call.name.find("AsyncReadbackData") != std::string::npos)
                calls.push_back(call.name + "(" + call.arguments + ")");
        }
        return calls;
    }

    ScopedMainRecordingDevice m_Device;
};

TEST_F(AsyncReadbackManagerTest, AnUpdateWithEmptyListsCallsNothing)
{
    ASSERT_NE(GetPlayerLoopCallbacks().updateFunctions[kEarlyUpdateUpdateAsyncReadbackManager], nullptr);
    m_Device->ClearCalls();
    Frame();
    EXPECT_TRUE(m_Device->GetCalls().empty());
}

TEST_F(AsyncReadbackManagerTest, AFinishedRequestIsDoneForOneFrameThenFreeWithItsVersionOneHigher)
{
    GfxAsyncReadbackData* data = Pending();
    AsyncReadbackManager::AsyncReadbackRequest* request = Manager().AddRequest(data);
    // 256 bytes exceed the 64 inline ones, so the result must lie outside the request.
    void* result = request->AllocateResult(256, kMemDefault);
    ASSERT_NE(result, nullptr);
    EXPECT_NE(result, static_cast<void*>(request->inlineResult));

    m_Device->ClearCalls();
    Frame();
    EXPECT_TRUE(Manager().IsActive(*request));
    // One poll that does not wait, and no deletion while the status is pending.
    EXPECT_EQ(ReadbackCalls(), std::vector<std::string>{"UpdateAsyncReadbackData(ptr,false)"});

    // Frame N finds it finished: readable until frame N + 1 retires it.
    data->status = 0;
    Frame();
    EXPECT_TRUE(Manager().IsDone(*request));
    EXPECT_EQ(request->version, 0);
    // The readback record outlives the finishing frame; the next frame deletes it.
    EXPECT_EQ(request->readbackData, data);
    m_Device->ClearCalls();
    Frame();
    EXPECT_TRUE(Manager().IsFree(*request));
    EXPECT_EQ(request->version, 1);
    EXPECT_EQ(request->readbackData, nullptr);
    EXPECT_EQ(request->resultSize, 0u);
    EXPECT_EQ(ReadbackCalls(), std::vector<std::string>{"DeleteAsyncReadbackData(ptr)"});

    // The free node is reused; a request without readback data counts as finished.
    EXPECT_EQ(Manager().AddRequest(nullptr), request);
    // 64 bytes is the largest size that still fits in the request itself.
    EXPECT_EQ(request->AllocateResult(64, kMemDefault), static_cast<void*>(request->inlineResult));
    Frame();
    EXPECT_TRUE(Manager().IsDone(*request));
    Frame();
    EXPECT_EQ(request->version, 2);
}

TEST_F(AsyncReadbackManagerTest, ShutdownWaitsForPendingReadbacksBeforeDeletingThem)
{
    AsyncReadbackManager::AsyncReadbackRequest* pending = Manager().AddRequest(Pending());
    GfxAsyncReadbackData* finishedData = Pending();
    // Added second but released first, because the frame below moves it to the done list, which
    // the destructor empties before the active one.
    Manager().AddRequest(finishedData);
    finishedData->status = 0;
    Frame();
    EXPECT_TRUE(Manager().IsActive(*pending));
    m_Device->ClearCalls();
    // The fixture's destructor repeats this call and finds no instance.
    DestroyAsyncReadbackManager();
    EXPECT_EQ(GetPlayerLoopCallbacks().updateFunctions[kEarlyUpdateUpdateAsyncReadbackManager], nullptr);
    // The done request first, then the pending one, waited for.
    EXPECT_EQ(ReadbackCalls(),
              (std::vector<std::string>{"DeleteAsyncReadbackData(ptr)", "UpdateAsyncReadbackData(ptr,true)",
                                        "DeleteAsyncReadbackData(ptr)"}));
}
} // namespace
