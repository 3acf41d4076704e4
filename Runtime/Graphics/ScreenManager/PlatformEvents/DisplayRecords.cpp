/*
 * Keeps a fixed table of screen handles in which a connected screen holds its index while others
 * come and go. A sync updates the table, clears the activation flags and raises the platform
 * event, but does not touch the screens. Activation waits for GetDisplayRecord, while the two Find
 * functions only read.
 */
#include "Runtime/Graphics/ScreenManager/PlatformEvents/DisplayRecords.h"

#include "Runtime/Graphics/ScreenManager/PlatformEvents/PlatformEvents.h"
#include "Runtime/Utilities/SystemInfoDevice.h"

#include <algorithm>

namespace
{
DisplayRecord g_Records[kMaxDisplayRecords];
bool g_Activated[kMaxDisplayRecords];
uint32_t g_Count = 0;

bool IsAmong(const void* handle, const void* const* handles, uint32_t count)
{
    return std::find(handles, handles + count, handle) != handles + count;
}
} // namespace

void SyncDisplayRecords(const void* const* handles, uint32_t count)
{
    // Gone screens are freed before new ones are placed, so one sync can reuse their slots: A, B,
    // C followed by A, C, D puts D at index 1.
    for (uint32_t i = 0; i < g_Count; ++i)
        if (g_Records[i].handle != nullptr && !IsAmong(g_Records[i].handle, handles, count))
            g_Records[i] = DisplayRecord{};
    for (uint32_t h = 0; h < count; ++h)
    {
        const void* handle = handles[h];
        // Null marks a free record, so it cannot be stored as a screen.
        if (handle == nullptr)
            continue;
        // Taken anew for each handle because the count may have grown; a handle given twice is
        // therefore found the second time and skipped.
        DisplayRecord* const end = g_Records + g_Count;
        if (std::find_if(g_Records, end, [handle](const DisplayRecord& r) { return r.handle == handle; }) != end)
            continue;
        DisplayRecord* slot = std::find_if(g_Records, end, [](const DisplayRecord& r) { return r.handle == nullptr; });
        if (slot == end)
        {
            if (g_Count == kMaxDisplayRecords)
                continue;
            slot = &g_Records[g_Count++];
        }
        *slot = DisplayRecord{handle, 0, 0};
    }
    // Free slots can keep an old flag, since the sync that fills one clears it here.
    for (uint32_t i = 0; i < g_Count; ++i)
        if (g_Records[i].handle != nullptr)
            g_Activated[i] = false;
    SetDisplaysChangedPending();
}

uint32_t GetDisplayRecordCount() { return g_Count; }

DisplayRecord* GetDisplayRecord(int32_t index)
{
    if (index < 0 || static_cast<uint32_t>(index) >= g_Count || g_Records[index].handle == nullptr)
        return nullptr;
    DisplayRecord& record = g_Records[index];
    if (!g_Activated[index])
    {
        // The size is written straight into the record; a screen whose activation reports none
        // stays at 0 by 0 when newly placed.
        g_Activated[index] = true;
        ActivateDisplay(record.handle, &record.width, &record.height);
    }
    return &record;
}

const void* FindDisplayRecordHandle(int32_t index)
{
    return index >= 0 && static_cast<uint32_t>(index) < g_Count ? g_Records[index].handle : nullptr;
}

int32_t FindDisplayRecordIndex(const void* handle)
{
    // Without the null test, a null handle would match the first free record.
    for (uint32_t i = 0; i < g_Count; ++i)
        if (handle != nullptr && g_Records[i].handle == handle)
            return static_cast<int32_t>(i);
    return -1;
}

void MarkDisplayForReactivation(const void* handle)
{
    for (uint32_t i = 0; i < g_Count; ++i)
        if (g_Records[i].handle == handle)
            g_Activated[i] = false;
}

void ResetDisplayRecords()
{
    std::fill(g_Records, g_Records + kMaxDisplayRecords, DisplayRecord{});
    // The pending platform event is not touched by a reset.
    std::fill(g_Activated, g_Activated + kMaxDisplayRecords, false);
    g_Count = 0;
}
