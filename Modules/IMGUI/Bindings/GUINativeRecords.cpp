#include "Modules/IMGUI/Bindings/GUINativeRecords.h"

#include "Runtime/Primitives/Mutex.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <unordered_map>

namespace
{
struct Records
{
    Mutex mutex;
    std::unordered_map<void*, void (*)(void*)> live;
};

Records& GetRecords()
{
    static Records* records = new Records();
    return *records;
}

void FreeRemainingRecords(void*)
{
    Records& records = GetRecords();
    std::unordered_map<void*, void (*)(void*)> remaining;
    {
        Mutex::AutoLock lock(records.mutex);
        remaining.swap(records.live);
    }
    for (const auto& [record, destroy] : remaining)
        destroy(record);
}

RegisterRuntimeInitializeAndCleanup g_GUINativeRecordsCleanup(nullptr, &FreeRemainingRecords);
} // namespace

void TrackGUINativeRecord(void* record, void (*destroy)(void*))
{
    Records& records = GetRecords();
    Mutex::AutoLock lock(records.mutex);
    records.live.emplace(record, destroy);
}

bool ReleaseGUINativeRecord(void* record)
{
    Records& records = GetRecords();
    Mutex::AutoLock lock(records.mutex);
    return records.live.erase(record) != 0;
}
