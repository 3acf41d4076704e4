/*
 * Checks how event lists hold, run, filter and hand over command buffers. The tests judge this
 * from outside, by reference counts, by list entries and by the calls the fixture's recording
 * device saw. A test creates its buffers with one reference of its own, lets contexts add theirs,
 * and gives its own back at the end, so a count of 1 means that no context holds the buffer any
 * more. Call records are cleared just before an execution whose calls are counted or compared.
 */
#include "Runtime/Graphics/CommandBuffer/RenderEventsContext.h"

#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"

#include "Runtime/Graphics/RenderTexture/RenderTextureTestSupport.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
using RenderEventsContextTest = RenderTextureTest;

// A buffer whose execution is one device clear.
RenderingCommandBuffer* MakeClearingBuffer()
{
    // The caller owns the one reference made here and has to release it.
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create();
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // One recorded clear makes one "Clear" call per execution, so the number of calls tells how
    // often the buffer ran.
    buffer->RecordClearRenderTarget(true, true, black, 1.0f);
    return buffer;
}

TEST_F(RenderEventsContextTest, ListsHoldReferencesAndRemoveTakesEveryOccurrence)
{
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create();
    {
        RenderEventsContext events(4);
        events.Add(1, buffer, 1);
        events.Add(1, buffer, 2);
        events.Add(2, buffer, 1);
        // The creator's reference plus one for each of the three entries, although two of them sit
        // in the same event.
        EXPECT_EQ(buffer->GetRefCount(), 4);
        EXPECT_EQ(events.GetTotalCount(), 3u);
        events.Remove(1, buffer);
        EXPECT_EQ(events.GetEntries(1)->size(), 0u);
        // Both entries of event 1 gave their reference back, 4 - 2 = 2; the creator and event 2
        // remain.
        EXPECT_EQ(buffer->GetRefCount(), 2);
        RenderEventsContext shared(4);
        shared.ShareFrom(events);
        EXPECT_EQ(shared.GetTotalCount(), 1u);
        // Sharing takes a reference of its own for the one entry left, 2 + 1 = 3.
        EXPECT_EQ(buffer->GetRefCount(), 3);
    }
    // Both contexts end with the scope and give back one reference each, 3 - 2 = 1.
    EXPECT_EQ(buffer->GetRefCount(), 1);
    buffer->Release();
}

TEST_F(RenderEventsContextTest, ABufferAttachedTwiceRunsTwiceAndOneRemoveDropsBoth)
{
    RenderingCommandBuffer* buffer = MakeClearingBuffer();
    RenderEventsContext events(2);
    events.Add(1, buffer, 1);
    events.Add(1, buffer, 1);
    ShaderPassContext context;
    RenderNodeQueue queue(kMemTempAlloc);
    m_Device->ClearCalls();
    events.ExecuteEvent(1, 1, context, queue);
    EXPECT_EQ(Calls("Clear").size(), 2u);
    events.Remove(1, buffer);
    m_Device->ClearCalls();
    events.ExecuteEvent(1, 1, context, queue);
    EXPECT_TRUE(Calls("Clear").empty());
    events.CleanupAfterRendering();
    buffer->Release();
}

TEST_F(RenderEventsContextTest, AnEventOutsideTheRangeIsRefusedAndNothingChanges)
{
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create();
    RenderEventsContext events(2);
    LogCapture log;
    // With two events, 2 is the first index past the end and -1 the nearest below; the two
    // messages are told apart by the number in them.
    events.Add(2, buffer, 1);
    events.Add(-1, buffer, 1);
    events.ClearEvent(7);
    EXPECT_EQ(log.CountMessage("Invalid render event 2 for AddCommandBuffer (valid events: 0..1)"), 1u);
    EXPECT_EQ(log.CountMessage("Invalid render event -1 for AddCommandBuffer (valid events: 0..1)"), 1u);
    EXPECT_EQ(events.GetTotalCount(), 0u);
    // A refused add must not take a reference, since no entry would exist to give it back.
    EXPECT_EQ(buffer->GetRefCount(), 1);
    buffer->Release();
}

TEST_F(RenderEventsContextTest, AnEventRunsOnlyTheBuffersOfItsMask)
{
    RenderingCommandBuffer* first = RenderingCommandBuffer::Create();
    RenderingCommandBuffer* second = RenderingCommandBuffer::Create();
    // Each buffer sets a global of its own name, so the property sheet shows afterwards which of
    // them ran.
    first->RecordSetGlobalFloat(FastPropertyName("_First").index, 1.0f);
    second->RecordSetGlobalFloat(FastPropertyName("_Second").index, 1.0f);
    RenderEventsContext events(3);
    events.Add(0, first, 1);
    events.Add(0, second, 2);
    ShaderPassContext context;
    RenderNodeQueue queue(kMemTempAlloc);
    // Mask 2 shares no bit with the first buffer's 1 but does with the second's 2.
    events.ExecuteEvent(0, 2, context, queue);
    EXPECT_LT(context.properties.FindFloat(FastPropertyName("_First")), 0);
    EXPECT_GE(context.properties.FindFloat(FastPropertyName("_Second")), 0);
    events.CleanupAfterRendering();
    events.ClearAll();
    first->Release();
    second->Release();
}

TEST_F(RenderEventsContextTest, ACopyTakesOverTheBuffersAndLeavesFreshCopiesInTheContextCopiedFrom)
{
    RenderingCommandBuffer* buffer = MakeClearingBuffer();
    {
        RenderEventsContext events(3);
        // The two entries hold the same buffer and differ only in event and mask, so the masks
        // show that each entry kept its place.
        events.Add(1, buffer, 4);
        events.Add(2, buffer, 8);
        // Starts with one event on purpose: the copy has to take over the event count too, 1
        // becoming 3.
        RenderEventsContext copy(1);
        copy.CopyFrom(events);
        // Stops the test on a wrong count, because the lines below dereference the lists of events
        // 1 and 2.
        ASSERT_EQ(copy.GetEventCount(), 3);
        // The new context holds the very buffer scripts hold, with the references moved over.
        EXPECT_EQ(buffer->GetRefCount(), 3);
        EXPECT_EQ((*copy.GetEntries(1))[0].buffer, buffer);
        EXPECT_EQ((*copy.GetEntries(2))[0].mask, 8u);
        // The context copied from runs copies of its own, one reference each.
        const RenderEventsContext::Entry fresh = (*events.GetEntries(1))[0];
        EXPECT_NE(fresh.buffer, buffer);
        // A buffer listed twice is copied once per entry, so the two events no longer share one.
        EXPECT_NE((*events.GetEntries(2))[0].buffer, fresh.buffer);
        EXPECT_EQ(fresh.buffer->GetRefCount(), 1);
        EXPECT_EQ(fresh.mask, 4u);
        ShaderPassContext context;
        RenderNodeQueue queue(kMemTempAlloc);
        m_Device->ClearCalls();
        // The fresh copy replays the recorded clear, which shows that the stream was copied along
        // with the entry.
        events.ExecuteEvent(1, 4, context, queue);
        EXPECT_EQ(Calls("Clear").size(), 1u);
        events.CleanupAfterRendering();
        copy.CleanupAfterRendering();
    }
    EXPECT_EQ(buffer->GetRefCount(), 1);
    buffer->Release();
}

TEST_F(RenderEventsContextTest, AnAsynchronousBufferRunsOnItsQueueBetweenTheFencesAndTheGraphicsQueueComesBack)
{
    struct Case
    {
        int32_t queueType;
        std::vector<std::string> calls;
    };
    // A graphics buffer only sets its queue. For queue 2 a fence record is inserted before the
    // switch and waited on right after it, and the last call returns to queue 3.
    const Case cases[] = {
        {RenderingCommandBuffer::kGraphicsQueue, {"SetCommandQueueType(3)"}},
        {2,
         {"InsertGPUFenceRecord(1)", "SetCommandQueueType(2)", "WaitOnGPUFenceRecord(0)", "SetCommandQueueType(2)",
          "SetCommandQueueType(3)"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.queueType);
        RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create();
        buffer->RecordSetGlobalFloat(FastPropertyName("_Queue").index, 1.0f);
        // The queue type travels with the buffer; ExecuteEvent has no parameter for it.
        buffer->SetQueueType(c.queueType);
        RenderEventsContext events(1);
        events.Add(0, buffer, 1);
        ShaderPassContext context;
        RenderNodeQueue queue(kMemTempAlloc);
        m_Device->ClearCalls();
        events.ExecuteEvent(0, 1, context, queue);
        std::vector<std::string> calls;
        for (const RecordingGfxDevice::Call& call : m_Device->GetCalls())
        {
            // Keeps only queue switches and fence calls, so other device calls cannot disturb the
            // exact comparison below.
            if (call.name == "SetCommandQueueType" || call.name.find("GPUFenceRecord") != std::string::npos)
                calls.push_back(call.name + "(" + call.arguments + ")");
        }
        EXPECT_EQ(calls, c.calls);
        events.ClearAll();
        buffer->Release();
    }
}
} // namespace
