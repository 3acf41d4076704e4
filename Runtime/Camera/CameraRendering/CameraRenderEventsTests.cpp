/*
 * Checks how command buffers are attached to a camera, run and let go, and how the camera's
 * targets are cleared. Reference counts show who still holds a buffer, and a device that records
 * its calls shows what was really issued. The recorded calls are cleared right before the step
 * being measured, so that setting up does not count.
 */
#include "Runtime/Camera/CameraRendering/CameraRenderEvents.h"
#include "Runtime/Camera/CameraRendering/CameraRenderingTestFixture.h"
#include "Runtime/Camera/CameraRendering/CameraStack.h"
#include "Runtime/Camera/CameraRendering/CameraTargets.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/Graphics/CommandBuffer/RenderEventsContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/TestSupport/LogCapture.h"

namespace
{
using CameraRenderEventsTest = CameraRenderingTest;

// Follows the count: 1 from Create, 3 after attaching to two events, 2 after one removal, 1 once
// the camera is gone. The same buffer on two events counts twice. The last Release gives up the
// test's own reference.
TEST_F(CameraRenderEventsTest, AttachedBuffersAreReferencedUntilRemovedOrTheCameraGoes)
{
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create();
    Camera& camera = MakeCamera();
    EXPECT_FALSE(CameraRenderEvents::HasCommandBuffers(camera));
    CameraRenderEvents::AddCommandBuffer(camera, 14, buffer);
    CameraRenderEvents::AddCommandBuffer(camera, 20, buffer);
    EXPECT_EQ(buffer->GetRefCount(), 3);
    EXPECT_TRUE(CameraRenderEvents::HasCommandBuffers(camera));
    // The stacks are built while the buffer is attached, to show that the flag reaches the code
    // that groups cameras.
    dynamic_array<CameraStack> stacks;
    BuildCameraStacks(GetRenderManager()->GetOnscreenCameras(), stacks);
    ASSERT_EQ(stacks.size(), 1u);
    EXPECT_TRUE(stacks[0].hasCommandBuffers);

    CameraRenderEvents::RemoveCommandBuffer(camera, 14, buffer);
    EXPECT_EQ(buffer->GetRefCount(), 2);
    // The reference to the camera is dead after this, so only the buffer is looked at from here
    // on.
    DestroySingleObject(&camera);
    EXPECT_EQ(buffer->GetRefCount(), 1) << "the camera's clean-up drops its lists";
    buffer->Release();
}

TEST_F(CameraRenderEventsTest, AttachedBuffersRunOnTheGraphicsQueueUnlessTheEventIsRefused)
{
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create();
    // A queue type other than the graphics queue, so that both leaving it alone and changing it
    // can be seen.
    buffer->SetQueueType(1);
    Camera& camera = MakeCamera();
    {
        LogCapture log;
        // The count of 25 is the first number past the valid range, since events run from 0 to 24.
        CameraRenderEvents::AddCommandBuffer(camera, CameraRenderEvents::kRenderEventCount, buffer);
        EXPECT_EQ(log.CountMessage("Invalid render event 25 for AddCommandBuffer (valid events: 0..24)"), 1u);
    }
    EXPECT_EQ(buffer->GetQueueType(), 1) << "a refused attach leaves the buffer as it was";
    // Still only the test's own reference: the refused call took none.
    EXPECT_EQ(buffer->GetRefCount(), 1);
    CameraRenderEvents::AddCommandBuffer(camera, 10, buffer);
    EXPECT_EQ(buffer->GetQueueType(), RenderingCommandBuffer::kGraphicsQueue);
    CameraRenderEvents::RemoveCommandBuffer(camera, 10, buffer);
    buffer->Release();
}

TEST_F(CameraRenderEventsTest, AnEventRunsTheCallbacksOfItsStageThenItsBuffers)
{
    Camera& camera = MakeCamera();
    std::vector<int> calls;
    // The callbacks are plain functions without captures, so the vector reaches them as user data.
    // Each pushes the number of the stage it is registered for, which lets the test read the order
    // of stages from the vector.
    auto record = [](Camera&, void* user) { static_cast<std::vector<int>*>(user)->push_back(0); };
    auto recordLate = [](Camera&, void* user) { static_cast<std::vector<int>*>(user)->push_back(2); };
    camera.AddRenderCallback(record, &calls, 0);
    camera.AddRenderCallback(recordLate, &calls, 2);
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create();
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    buffer->RecordClearRenderTarget(true, true, black, 1.0f);
    CameraRenderEvents::AddCommandBuffer(camera, 16, buffer);
    // The event holds its own reference, so the buffer lives on for the calls below.
    buffer->Release();
    ShaderPassContext context;
    RenderNodeQueue queue(kMemTempAlloc);
    m_Device->ClearCalls();
    CameraRenderEvents::InvokeRenderEvent(camera, 16, context, queue);
    EXPECT_EQ(calls, std::vector<int>{0}) << "event 16 is stage 0";
    EXPECT_EQ(m_Device->CountCalls("Clear"), 1u) << "then the attached buffer";
    // Event 17 is stage 2, so only the late callback is added. The buffer belongs to event 16 and
    // does not run again.
    CameraRenderEvents::InvokeRenderEvent(camera, 17, context, queue);
    EXPECT_EQ(calls, (std::vector<int>{0, 2}));
    CameraRenderEvents::InvokeRenderEvent(camera, 3, context, queue);
    EXPECT_EQ(calls.size(), 2u) << "no stage for event 3";
}

// Runs CameraTargets::Clear for combinations of clear flags and colorOnly. The expected masks
// behave as bits: colorOnly keeps just bit 1, so 7 becomes 1, while 6 has nothing left and no
// clear is issued at all.
TEST_F(CameraRenderEventsTest, TheClearUsesTheMaskOfTheClearFlagsInsideThePixelRectangle)
{
    Camera& camera = MakeCamera();
    camera.SetNormalizedViewportRect(Rectf(0.25f, 0.0f, 0.5f, 0.5f));
    struct Case
    {
        uint32_t flags;
        bool colorOnly;
        const char* expectedMask; // null: no clear
    };
    const Case cases[] = {
        {Camera::kClearSolidColor, false, "7"}, {Camera::kClearDepthOnly, false, "6"},
        {Camera::kClearSkybox, false, "7"},     {Camera::kClearNothing, false, nullptr},
        {Camera::kClearSolidColor, true, "1"},  {Camera::kClearDepthOnly, true, nullptr},
    };
    for (const Case& c : cases)
    {
        camera.SetClearFlags(c.flags);
        // Done for each case, so the counts below belong to this clear alone.
        m_Device->ClearCalls();
        CameraTargets::Clear(camera, c.colorOnly);
        const std::vector<RecordingGfxDevice::Call> clears = m_Device->GetCallsNamed("Clear");
        if (c.expectedMask == nullptr)
        {
            EXPECT_TRUE(clears.empty()) << c.flags;
            continue;
        }
        ASSERT_EQ(clears.size(), 1u) << c.flags;
        // The arguments are recorded as one string separated by commas; the part before the first
        // comma is the mask.
        EXPECT_EQ(clears[0].arguments.substr(0, clears[0].arguments.find(',')), c.expectedMask) << c.flags;
        const std::vector<RecordingGfxDevice::Call> scissors = m_Device->GetCallsNamed("SetScissorRect");
        ASSERT_EQ(scissors.size(), 1u);
        EXPECT_NE(scissors[0].arguments.find("200"), std::string::npos) << scissors[0].arguments;
        // The scissor has to be switched off again, or it would go on limiting whatever is drawn
        // next.
        EXPECT_EQ(m_Device->CountCalls("DisableScissor"), 1u);
    }
}
} // namespace
