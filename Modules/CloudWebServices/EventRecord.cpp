/*
 * Creates event records in the cloud service's memory and frees each one when its last reference
 * is released.
 */
#include "Modules/CloudWebServices/EventRecord.h"

#include "Runtime/Allocator/MemoryManager.h"

EventRecord* EventRecord::Create(const char* text, size_t length, uint32_t flags, int32_t kind)
{
    EventRecord* record = VORUN_NEW(EventRecord, kMemCloudService)();
    record->text.assign(text, length);
    record->flags = flags;
    record->kind = kind;
    return record;
}

void EventRecord::Release()
{
    // Acquire-release order lets the thread that frees the record see what the others wrote before
    // releasing it.
    if (references.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        EventRecord* self = this;
        VORUN_DELETE(self, kMemCloudService);
    }
}
