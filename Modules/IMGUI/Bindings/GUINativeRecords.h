#pragma once
// The native records the GUI's managed wrappers own (events, styles, stand-alone states, rectangle
// offsets): made by the wrappers' constructors, freed by their finalisers. Wrappers still held at
// shutdown (by managed statics such as the current skin and event) are never finalised: their
// records are freed at runtime cleanup, after the scripting runtime has stopped. A record is freed
// once, whichever comes first. Main thread and the runtime's finaliser thread.
#include "Runtime/Allocator/MemoryManager.h"

#include <utility>

void TrackGUINativeRecord(void* record, void (*destroy)(void*));
// False when the record is not tracked (already freed at cleanup): the caller then frees nothing.
bool ReleaseGUINativeRecord(void* record);

template <typename T, typename... Args> T* NewGUINativeRecord(Args&&... arguments)
{
    T* record = VORUN_NEW(T, kMemScriptingNativeRuntime)(std::forward<Args>(arguments)...);
    TrackGUINativeRecord(record,
                         [](void* tracked) { DeleteWithLabel(static_cast<T*>(tracked), kMemScriptingNativeRuntime); });
    return record;
}

// Null-safe.
template <typename T> void DeleteGUINativeRecord(T* record)
{
    if (record != nullptr && ReleaseGUINativeRecord(record))
        DeleteWithLabel(record, kMemScriptingNativeRuntime);
}
