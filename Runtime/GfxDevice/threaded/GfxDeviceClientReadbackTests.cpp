#include "Runtime/GfxDevice/threaded/GfxDeviceClientTestFixture.h"

#include <gtest/gtest.h>

namespace
{
// Pending after a request, done after an update that waits or after the second update.
class ReadbackRecordingDevice : public RecordingGfxDevice
{
  public:
    void QueueAsyncReadback(GfxAsyncReadbackData* data, const AsyncReadbackRequest& request) override
    {
        Record("QueueAsyncReadback", std::tie(request.texture.m_ID, request.mipLevel));
        data->status = 1;
        updates = 0;
    }
    void UpdateAsyncReadbackData(GfxAsyncReadbackData* data, bool wait) override
    {
        Record("UpdateAsyncReadbackData", std::tie(wait));
        if (wait || ++updates == 2)
            data->status = 0;
    }
    int32_t updates = 0;
};

class GfxDeviceClientReadbackTest : public GfxDeviceClientTest
{
  protected:
    void SetUp() override
    {
        GfxDeviceClientTest::SetUp();
        SetRealGfxDeviceCreator(kGfxRendererMetal, &CreateRecordingDevice<ReadbackRecordingDevice>);
    }
};

TEST_F(GfxDeviceClientReadbackTest, AsynchronousReadbacksArePolledWithoutWaitingAndAWaitingUpdateFinishes)
{
    for (const char* mode : {"force-gfx-mt", "force-gfx-st"})
    {
        SCOPED_TRACE(mode);
        GfxDeviceClient& device = Create(mode);
        GfxAsyncReadbackData* data = device.CreateAsyncReadbackData();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->status, 2147483647);
        // Nothing pending: an update writes nothing.
        const uint32_t idle = device.IsThreaded() ? Written() : 0;
        device.UpdateAsyncReadbackData(data, false);
        EXPECT_EQ(device.IsThreaded() ? Written() : 0, idle);

        device.QueueAsyncReadback(data, AsyncReadbackRequest{TextureID(4), 1, RectInt{0, 0, 2, 2}});
        EXPECT_EQ(data->status, 1);
        device.UpdateAsyncReadbackData(data, true);
        EXPECT_EQ(data->status, 0);
        // The direct path also passes the idle update on.
        EXPECT_EQ(Real().CountCalls("UpdateAsyncReadbackData"), device.IsThreaded() ? 1u : 2u);

        device.QueueAsyncReadback(data, AsyncReadbackRequest{TextureID(4), 0, RectInt{0, 0, 2, 2}});
        device.UpdateAsyncReadbackData(data, false);
        device.UpdateAsyncReadbackData(data, false);
        Drain();
        Resume();
        // The render thread's status of the second update shows at the next poll.
        device.UpdateAsyncReadbackData(data, false);
        EXPECT_EQ(data->status, 0);
        device.DeleteAsyncReadbackData(data);
        DestroyGfxDevice();
        GetBootConfigData().Clear();
    }
}

TEST_F(GfxDeviceClientReadbackTest, AStatusPublishedForAnEarlierRequestIsIgnored)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    auto* data = static_cast<ThreadedAsyncReadbackData*>(device.CreateAsyncReadbackData());
    device.QueueAsyncReadback(data, AsyncReadbackRequest{TextureID(4), 0, RectInt{0, 0, 1, 1}});
    device.UpdateAsyncReadbackData(data, true);
    ASSERT_EQ(data->status, 0);
    // As after a second request the render thread has not reached yet: the published status
    // still belongs to the first.
    data->requestSequence = 2;
    data->status = 1;
    ASSERT_EQ(data->publishedSequence.load(), 1);
    const uint32_t before = Written();
    device.UpdateAsyncReadbackData(data, false);
    EXPECT_EQ(data->status, 1);
    EXPECT_GT(Written(), before);
    device.DeleteAsyncReadbackData(data);
}
} // namespace
