#pragma once
// Command queues and command buffers. A command buffer goes through Metal's statuses in order:
// not enqueued, enqueued (`enqueue`, or `commit` which enqueues first), committed, scheduled,
// completed. Committed buffers are handed to the completion thread, which takes them in commit
// order: it marks each scheduled, presents its drawables, marks it completed and runs its
// completion handlers there. Encoders have already moved their bytes when they were encoded.
#include "Platform/Metal/MTLBlitCommandEncoder.h"
#include "Platform/Metal/MTLComputeCommandEncoder.h"
#include "Platform/Metal/MTLRenderCommandEncoder.h"
#include "Platform/Metal/MetalObject.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class MTLCommandQueue;
class MTLDevice;

enum MTLCommandBufferStatus : uint32_t
{
    MTLCommandBufferStatusNotEnqueued = 0,
    MTLCommandBufferStatusEnqueued = 1,
    MTLCommandBufferStatusCommitted = 2,
    MTLCommandBufferStatusScheduled = 3,
    MTLCommandBufferStatusCompleted = 4,
    MTLCommandBufferStatusError = 5,
};

// What a command buffer can present once it is scheduled (a layer's drawable).
class MTLDrawable : public MetalObject
{
  public:
    virtual void present() = 0;
};

class MTLCommandBuffer : public MetalObject
{
  public:
    using Handler = std::function<void(MTLCommandBuffer*)>;

    explicit MTLCommandBuffer(MTLCommandQueue* queue);
    ~MTLCommandBuffer() override;

    MTLCommandBufferStatus status() const;
    MTLCommandQueue* commandQueue() const { return m_Queue.get(); }
    const std::string& label() const { return m_Label; }
    void setLabel(const std::string& label) { m_Label = label; }

    void enqueue();
    void commit();
    void addCompletedHandler(Handler handler);
    void addScheduledHandler(Handler handler);
    void waitUntilScheduled();
    void waitUntilCompleted();
    void presentDrawable(MTLDrawable* drawable);

    // The encoders return +1 references; one may be open at a time.
    MetalRef<MTLRenderCommandEncoder> renderCommandEncoderWithDescriptor(const MTLRenderPassDescriptor* descriptor);
    MetalRef<MTLParallelRenderCommandEncoder>
    parallelRenderCommandEncoderWithDescriptor(const MTLRenderPassDescriptor* descriptor);
    MetalRef<MTLBlitCommandEncoder> blitCommandEncoder();
    MetalRef<MTLComputeCommandEncoder> computeCommandEncoder();

    // Every encoder made from this buffer, in order (tests read the recorded calls).
    const std::vector<MetalRef<MTLCommandEncoder>>& Encoders() const { return m_Encoders; }
    // Called by an encoder's endEncoding.
    void EncoderEnded(MTLCommandEncoder* encoder);
    // Run by the completion thread.
    void RunScheduled();
    void RunCompleted();

  private:
    bool CanEncode(const char* call);
    // The new encoder when no other is open and the buffer is not committed.
    template <typename Encoder, typename... A> MetalRef<Encoder> OpenEncoder(const char* call, A&&... arguments);
    void SetStatus(MTLCommandBufferStatus status);

    MetalRef<MTLCommandQueue> m_Queue;
    std::string m_Label;
    mutable std::mutex m_Mutex;
    std::condition_variable m_StatusChanged;
    MTLCommandBufferStatus m_Status = MTLCommandBufferStatusNotEnqueued;
    std::vector<Handler> m_CompletedHandlers;
    std::vector<Handler> m_ScheduledHandlers;
    std::vector<MetalRef<MTLDrawable>> m_Drawables;
    std::vector<MetalRef<MTLCommandEncoder>> m_Encoders;
    MTLCommandEncoder* m_OpenEncoder = nullptr;
};

class MTLCommandQueue : public MetalObject
{
  public:
    explicit MTLCommandQueue(MTLDevice* device);

    MTLDevice* device() const { return m_Device.get(); }
    const std::string& label() const { return m_Label; }
    void setLabel(const std::string& label) { m_Label = label; }
    MetalRef<MTLCommandBuffer> commandBuffer();
    int32_t CommandBuffersMade() const { return m_Made; }

  private:
    MetalRef<MTLDevice> m_Device;
    std::string m_Label;
    int32_t m_Made = 0;
};

// The thread that schedules and completes committed command buffers. Tests hold it back: while
// held, committed buffers stay committed until released one by one (or all at once).
namespace MetalCompletionThread
{
void Hold();
// Lets `count` held command buffers go on (the hold stays).
void ReleaseHeld(int32_t count);
// Ends the hold and lets every waiting buffer go on.
void Resume();
// Committed buffers not yet completed.
int32_t PendingCount();
// Waits until every committed buffer has completed (the hold must not keep any back).
void WaitIdle();
// Called by commit.
void Submit(MTLCommandBuffer* commandBuffer);
} // namespace MetalCompletionThread
