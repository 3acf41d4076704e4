#pragma once
// The one GL buffer in which compute buffers' atomic counters live while shaders use them: 1024
// bytes, 256 slots of 4 bytes, each owned by the buffer whose counter is there now. A counter
// moves into its slot before a binding and back into its own counter buffer when another buffer
// takes the slot. Used by the thread that owns the device.
#include <cstdint>

class BufferGLES;
class CallLayerGLES;
class DataBufferGLES;
struct GLESBarrierTracker;

class AtomicCounterScratchGLES
{
  public:
    static constexpr int32_t kSlotCount = 256;
    static constexpr int64_t kSize = kSlotCount * 4;
    static constexpr uint32_t kAtomicCounterBarrier = 0x1000;

    AtomicCounterScratchGLES() = default;
    ~AtomicCounterScratchGLES() { Release(); }
    AtomicCounterScratchGLES(const AtomicCounterScratchGLES&) = delete;
    AtomicCounterScratchGLES& operator=(const AtomicCounterScratchGLES&) = delete;

    // Puts the buffer's counter into the slot of `byteOffset` and binds the whole scratch buffer
    // as atomic-counter buffer at `binding`; nothing for a buffer without a counter or an offset
    // outside the buffer.
    void Bind(CallLayerGLES& layer, GLESBarrierTracker& barriers, BufferGLES& buffer, int32_t binding,
              int32_t byteOffset);
    // Copies the buffer's counter back when it lives here and frees its slot.
    void Evict(CallLayerGLES& layer, GLESBarrierTracker& barriers, BufferGLES& buffer);
    // Sets the buffer's counter in its counter buffer and, while it owns one, in its slot.
    void SetValue(BufferGLES& buffer, uint32_t value);
    // Copies the source's counter (from its slot while it owns one) into 4 bytes of the
    // destination's data at the offset, after the barriers either buffer needs; nothing before a
    // first counter binding made the scratch buffer, for a source never bound with a counter, or
    // for an offset whose 4 bytes do not fit the destination.
    void CopyCount(CallLayerGLES& layer, GLESBarrierTracker& barriers, const BufferGLES& source,
                   const BufferGLES& destination, uint32_t destinationOffset);
    // A buffer going away leaves its slot without copying its counter back.
    void Forget(const BufferGLES& buffer);
    // Null until a first binding made the GL buffer.
    const DataBufferGLES* GetBuffer() const { return m_Buffer; }
    const BufferGLES* GetOwner(int32_t slot) const { return m_Owners[slot]; }
    void Release();

  private:
    void CopyBack(CallLayerGLES& layer, GLESBarrierTracker& barriers, int32_t slot);

    DataBufferGLES* m_Buffer = nullptr;
    BufferGLES* m_Owners[kSlotCount] = {};
};
