/*
 * Takes command buffers from encoding through commit to completion, on one background thread.
 * commit marks a buffer committed and submits it; the thread then takes buffers in submission
 * order, marks each scheduled, runs its scheduled handlers, presents its drawables, runs its
 * completed handlers and marks it completed. Two kinds of lock are involved: the thread's own
 * mutex guards the queue, the hold and the counts, and each buffer's mutex guards its status and
 * lists. Neither is held while handlers run, so these may call back into both.
 */
#include "Platform/Metal/MTLCommandBuffer.h"

#include "Platform/Metal/MTLBlitCommandEncoder.h"
#include "Platform/Metal/MTLComputeCommandEncoder.h"
#include "Platform/Metal/MTLDevice.h"
#include "Platform/Metal/MTLRenderCommandEncoder.h"
#include "Platform/Metal/MTLResource.h"

#include <deque>
#include <thread>

namespace
{
// A first-in, first-out worker whose hold can keep submitted buffers waiting. Its mutex guards all
// its fields that change after construction.
class CompletionThread
{
  public:
    // Lifts the hold so that Run can drain the queue: buffers already submitted are still
    // completed before the join returns. The thread is not joinable if nothing was ever submitted.
    ~CompletionThread()
    {
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            m_Stop = true;
            m_Held = false;
        }
        m_Wake.notify_all();
        if (m_Thread.joinable())
            m_Thread.join();
    }

    void Submit(MTLCommandBuffer* commandBuffer)
    {
        // Keeps the buffer alive in the queue even if its owner lets go right after commit; Run
        // releases it once the handlers have run.
        commandBuffer->retain();
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            // Started on the first submission, under the lock, so two submitters cannot both start
            // one. The new thread waits for the mutex until this block ends.
            if (!m_Thread.joinable())
                m_Thread = std::thread([this] { Run(); });
            m_Queue.push_back(commandBuffer);
            ++m_Pending;
        }
        m_Wake.notify_all();
    }

    void Hold()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Held = true;
    }

    void ReleaseHeld(int32_t count)
    {
        {
            // Allowances add up and are kept until used. With three held buffers, a count of 2
            // lets two go and the third waits; with an empty queue, the allowance passes later
            // buffers instead.
            std::unique_lock<std::mutex> lock(m_Mutex);
            m_Allowance += count;
        }
        m_Wake.notify_all();
    }

    void Resume()
    {
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            m_Held = false;
            // Drops unused allowances, so that a later hold starts from none.
            m_Allowance = 0;
        }
        m_Wake.notify_all();
    }

    int32_t PendingCount()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        return m_Pending;
    }

    void WaitIdle()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        // m_Pending also counts the buffer being run, so an empty queue is not enough. Calling
        // this from a handler would wait forever, as the handler's own buffer is still pending.
        m_Idle.wait(lock, [this] { return m_Pending == 0; });
    }

  private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (;;)
        {
            m_Wake.wait(lock, [this] { return m_Stop || (!m_Queue.empty() && (!m_Held || m_Allowance > 0)); });
            // Stops only when the queue is empty, so a stop request does not discard waiting
            // buffers.
            if (m_Queue.empty() && m_Stop)
                return;
            // Only a held thread spends allowance; the wait above guarantees that at least 1 is
            // left here.
            if (m_Held)
                --m_Allowance;
            MTLCommandBuffer* commandBuffer = m_Queue.front();
            m_Queue.pop_front();
            // Unlocked while the buffer runs, so its handlers can commit other buffers or read the
            // pending count without deadlock.
            lock.unlock();
            commandBuffer->RunScheduled();
            commandBuffer->RunCompleted();
            commandBuffer->release();
            lock.lock();
            --m_Pending;
            if (m_Pending == 0)
                m_Idle.notify_all();
        }
    }

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    std::deque<MTLCommandBuffer*> m_Queue;
    std::thread m_Thread;
    int32_t m_Pending = 0;
    int32_t m_Allowance = 0;
    bool m_Held = false;
    bool m_Stop = false;
};

// Built on first use; as a function-local static it is destroyed at program exit, which drains and
// joins the thread.
CompletionThread& GetCompletionThread()
{
    static CompletionThread s_Thread;
    return s_Thread;
}
} // namespace

namespace MetalCompletionThread
{
void Hold() { GetCompletionThread().Hold(); }
void ReleaseHeld(int32_t count) { GetCompletionThread().ReleaseHeld(count); }
void Resume() { GetCompletionThread().Resume(); }
int32_t PendingCount() { return GetCompletionThread().PendingCount(); }
void WaitIdle() { GetCompletionThread().WaitIdle(); }
void Submit(MTLCommandBuffer* commandBuffer) { GetCompletionThread().Submit(commandBuffer); }
} // namespace MetalCompletionThread

// The buffer holds a reference to its queue, and the queue to its device, so both outlive it.
MTLCommandBuffer::MTLCommandBuffer(MTLCommandQueue* queue) : m_Queue(queue) {}

MTLCommandBuffer::~MTLCommandBuffer() = default;

MTLCommandBufferStatus MTLCommandBuffer::status() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Status;
}

// The change is made under the mutex so that a waiter cannot miss it between testing the status
// and going to sleep.
void MTLCommandBuffer::SetStatus(MTLCommandBufferStatus status)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Status = status;
    }
    m_StatusChanged.notify_all();
}

// Valid once, and only before commit; it changes the status but submits nothing.
void MTLCommandBuffer::enqueue()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Status != MTLCommandBufferStatusNotEnqueued)
    {
        MetalReportValidationError("enqueue: the command buffer was already enqueued");
        return;
    }
    m_Status = MTLCommandBufferStatusEnqueued;
}

void MTLCommandBuffer::commit()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Status >= MTLCommandBufferStatusCommitted)
        {
            MetalReportValidationError("commit: the command buffer was already committed");
            return;
        }
        // An open encoder is reported, but the commit still goes ahead.
        if (m_OpenEncoder != nullptr)
            MetalReportValidationError("commit: an encoder is still open");
        m_Status = MTLCommandBufferStatusCommitted;
    }
    m_StatusChanged.notify_all();
    // Submitted after the status is set: the other way round, the thread could mark the buffer
    // scheduled and have that overwritten with committed.
    MetalCompletionThread::Submit(this);
}

void MTLCommandBuffer::addCompletedHandler(Handler handler)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Refusing handlers from commit onwards means the list is final by the time RunCompleted takes
    // it.
    if (m_Status >= MTLCommandBufferStatusCommitted)
    {
        MetalReportValidationError("addCompletedHandler: the command buffer was already committed");
        return;
    }
    m_CompletedHandlers.push_back(std::move(handler));
}

void MTLCommandBuffer::addScheduledHandler(Handler handler)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Status >= MTLCommandBufferStatusCommitted)
    {
        MetalReportValidationError("addScheduledHandler: the command buffer was already committed");
        return;
    }
    m_ScheduledHandlers.push_back(std::move(handler));
}

void MTLCommandBuffer::waitUntilScheduled()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    // Returns with an error instead of sleeping on a buffer that has not been handed to the
    // thread.
    if (m_Status < MTLCommandBufferStatusCommitted)
    {
        MetalReportValidationError("waitUntilScheduled: the command buffer was not committed");
        return;
    }
    // Compares with >= because the status may already have moved on: completed (4) also satisfies
    // a wait for scheduled (3).
    m_StatusChanged.wait(lock, [this] { return m_Status >= MTLCommandBufferStatusScheduled; });
}

void MTLCommandBuffer::waitUntilCompleted()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (m_Status < MTLCommandBufferStatusCommitted)
    {
        MetalReportValidationError("waitUntilCompleted: the command buffer was not committed");
        return;
    }
    // Must not be called from one of this buffer's own handlers: the status turns completed only
    // after they return.
    m_StatusChanged.wait(lock, [this] { return m_Status >= MTLCommandBufferStatusCompleted; });
}

void MTLCommandBuffer::presentDrawable(MTLDrawable* drawable)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (drawable == nullptr)
        return;
    m_Drawables.emplace_back(drawable);
}

// Reports at most one error, with the committed state taking precedence over an open encoder. It
// locks m_Mutex itself, so the caller must not hold it.
bool MTLCommandBuffer::CanEncode(const char* call)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Status >= MTLCommandBufferStatusCommitted)
        MetalReportValidationError(std::string(call) + ": the command buffer was already committed");
    else if (m_OpenEncoder != nullptr)
        MetalReportValidationError(std::string(call) + ": another encoder is still open");
    else
        return true;
    return false;
}

template <typename Encoder, typename... A>
MetalRef<Encoder> MTLCommandBuffer::OpenEncoder(const char* call, A&&... arguments)
{
    if (!CanEncode(call))
        return nullptr;
    MetalRef<Encoder> encoder = MetalNew<Encoder>(this, std::forward<A>(arguments)...);
    // m_Encoders keeps the encoder for the life of the buffer, which is why m_OpenEncoder can be a
    // plain pointer.
    m_Encoders.emplace_back(encoder.get());
    m_OpenEncoder = encoder.get();
    return encoder;
}

MetalRef<MTLRenderCommandEncoder>
MTLCommandBuffer::renderCommandEncoderWithDescriptor(const MTLRenderPassDescriptor* descriptor)
{
    if (descriptor == nullptr)
        return nullptr;
    return OpenEncoder<MTLRenderCommandEncoder>("renderCommandEncoderWithDescriptor:", *descriptor);
}

MetalRef<MTLParallelRenderCommandEncoder>
MTLCommandBuffer::parallelRenderCommandEncoderWithDescriptor(const MTLRenderPassDescriptor* descriptor)
{
    if (descriptor == nullptr)
        return nullptr;
    return OpenEncoder<MTLParallelRenderCommandEncoder>("parallelRenderCommandEncoderWithDescriptor:", *descriptor);
}

MetalRef<MTLBlitCommandEncoder> MTLCommandBuffer::blitCommandEncoder()
{
    return OpenEncoder<MTLBlitCommandEncoder>("blitCommandEncoder");
}

MetalRef<MTLComputeCommandEncoder> MTLCommandBuffer::computeCommandEncoder()
{
    return OpenEncoder<MTLComputeCommandEncoder>("computeCommandEncoder");
}

void MTLCommandBuffer::EncoderEnded(MTLCommandEncoder* encoder)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // The comparison keeps an encoder that is not the open one from closing another.
    if (m_OpenEncoder == encoder)
        m_OpenEncoder = nullptr;
}

void MTLCommandBuffer::RunScheduled()
{
    SetStatus(MTLCommandBufferStatusScheduled);
    std::vector<Handler> handlers;
    std::vector<MetalRef<MTLDrawable>> drawables;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Handlers are moved out and called without the lock, since m_Mutex is not recursive and a
        // handler that asks for status() would deadlock. The swap also empties the list, so each
        // handler runs once.
        handlers.swap(m_ScheduledHandlers);
        drawables.swap(m_Drawables);
    }
    for (Handler& handler : handlers)
        handler(this);
    for (MetalRef<MTLDrawable>& drawable : drawables)
        drawable->present();
}

void MTLCommandBuffer::RunCompleted()
{
    std::vector<Handler> handlers;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        handlers.swap(m_CompletedHandlers);
    }
    // The status turns completed only after the handlers ran, so a waiter sees their effects.
    for (Handler& handler : handlers)
        handler(this);
    SetStatus(MTLCommandBufferStatusCompleted);
}

MTLCommandQueue::MTLCommandQueue(MTLDevice* device) : m_Device(device) {}

MetalRef<MTLCommandBuffer> MTLCommandQueue::commandBuffer()
{
    ++m_Made;
    return MetalNew<MTLCommandBuffer>(this);
}
