#pragma once
// When glMemoryBarrier must be issued after compute or image writes: writes stamp their resources
// with the running counter and add the barrier bits they need to the pending set; a flush before a
// draw or dispatch issues the pending bits that kind of call allows. Thread that owns the device.
#include <cstdint>

class CallLayerGLES;

struct GLESBarrierTracker
{
    static constexpr int32_t kKindCount = 13;
    static constexpr uint32_t kKindBits[kKindCount] = {0x1,   0x2,   0x4,   0x8,   0x20,   0x40,  0x80,
                                                       0x100, 0x200, 0x400, 0x800, 0x1000, 0x2000};
    // Allowed after every flush, before indirect draws and before dispatches.
    static constexpr uint32_t kAllowedDefault = 15407;
    static constexpr uint32_t kAllowedIndirect = 15471;
    static constexpr uint32_t kAllowedDispatch = 14380;

    // -1: never issued, so a write at counter 0 still needs its barrier.
    int64_t lastIssued[kKindCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int64_t counter = 0;
    uint32_t pending = 0;
    uint32_t allowed = kAllowedDefault;

    // Index of a single barrier bit, -1 for others.
    static int32_t KindOf(uint32_t bit);
    // Before a draw or dispatch: issue the pending bits that are allowed now.
    void Flush(CallLayerGLES& layer);
    // Before a CPU-side use of a resource written at `lastWrite`: issue that one barrier now.
    void IssueImmediate(CallLayerGLES& layer, uint32_t bit, int64_t lastWrite);
    // A resource written now needs the barrier before its next use of that kind.
    void RecordWrite(uint32_t bit, int64_t& resourceStamp);
    // A resource that shaders of the next draw or dispatch write: stamped past that call's flush,
    // so its next use of a kind issues the barrier.
    void RecordShaderWrite(int64_t& resourceStamp) const { resourceStamp = counter + 1; }
};
