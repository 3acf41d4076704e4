#pragma once
// The engine's list of displays, kept in step with the shell's display connections: up to eight
// records, each the native screen handle (null for a free record) and the rendering size the
// shell reports when it activates the display. Main thread.
#include <cstdint>

struct DisplayRecord
{
    const void* handle = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};

inline constexpr uint32_t kMaxDisplayRecords = 8;

// Frees the records whose handle is not among the given ones, places the new handles in free
// records first, then in new ones (a ninth is dropped), marks every display for activation and
// raises the displays-changed platform event. The count of records never goes down.
void SyncDisplayRecords(const void* const* handles, uint32_t count);
uint32_t GetDisplayRecordCount();
// Null for an index outside the records in use or a free record. The first access after a change
// has the shell activate the display, which fills the record's size.
DisplayRecord* GetDisplayRecord(int32_t index);
// The handle of the record at the index, null for a free record or an index outside the records
// in use; activates nothing.
const void* FindDisplayRecordHandle(int32_t index);
// The index of the record holding the handle, -1 when none does; activates nothing.
int32_t FindDisplayRecordIndex(const void* handle);
// The display's next access activates it again (after its surface was recreated).
void MarkDisplayForReactivation(const void* handle);
// Back to the empty list of the process start.
void ResetDisplayRecords();
