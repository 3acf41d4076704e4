#include "Runtime/GfxDevice/SharedGfxData.h"

#include "Runtime/Allocator/MemoryManager.h"

void ReleaseSharedGfxData(SharedGfxData* data)
{
    if (data == nullptr || data->refCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    std::atomic_thread_fence(std::memory_order_seq_cst);
    const MemLabelId label = data->label;
    VORUN_DELETE(data, label);
}
