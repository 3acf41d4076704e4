#pragma once
// One queued analytics event. Reference counted from any thread; the last Release frees it.
#include "Runtime/Utilities/EngineString.h"

#include <atomic>
#include <cstdint>

class DataProducer;

enum EventRecordFlags : uint32_t
{
    kEventSendNow = 1u << 0,
    kEventWriteNow = 1u << 1,
};

struct EventRecord
{
    EngineString text{kMemCloudService};
    // The URL of a kind-3 event, else empty.
    EngineString destination{kMemCloudService};
    uint32_t flags = 0;
    DataProducer* producer = nullptr;
    // Document kind 0-3.
    int32_t kind = 0;
    std::atomic<int32_t> references{1};

    // Starts with one reference, which the caller owns.
    static EventRecord* Create(const char* text, size_t length, uint32_t flags, int32_t kind);
    void AddRef() { references.fetch_add(1, std::memory_order_relaxed); }
    void Release();
};
