#pragma once
// Thread-local keys: one pointer-sized value per thread and key.
//
// Each thread has a fixed table of slots, one per key number; a key records its number and the
// generation it was created with, and a slot's value counts only while the slot carries the
// same generation. So a key that is deleted and created again (possibly reusing the number)
// reads null on every thread, as if its values had been cleared, and reading or writing a value
// is a couple of loads on the calling thread with no call into the system. Values are not
// cleaned up when a thread ends.
#include <cstdint>

namespace Platform
{
struct ThreadLocalKey
{
    uint32_t value = 0; // the slot number
    uint32_t generation = 0;
    bool valid = false;
};

// Keys that can exist at once; creating one more fails.
inline constexpr uint32_t kMaxThreadLocalKeys = 256;

// False when every key number is taken. Safe from any thread, including from static
// initialisers of other units: the key table needs no construction.
bool CreateThreadLocalKey(ThreadLocalKey& key);
// The key becomes invalid; its values are forgotten on every thread.
void DeleteThreadLocalKey(ThreadLocalKey& key);

namespace ThreadLocalDetail
{
struct Slot
{
    void* value;
    uint32_t generation; // 0 = never written: such a slot's value is null
};
// Zero-initialised per thread, so the table is usable on any thread, at any time in its life.
// Initial-exec: the engine is linked into executables, where this is one load off the thread
// pointer instead of a call. The attribute leads the declaration: after the array bound it would
// belong to the type, where clang ignores it.
[[gnu::tls_model("initial-exec")]] extern constinit thread_local Slot t_Slots[kMaxThreadLocalKeys];
} // namespace ThreadLocalDetail

// Null for an invalid key and for a thread that has not set the key.
inline void* GetThreadLocalValue(const ThreadLocalKey& key)
{
    const ThreadLocalDetail::Slot& slot = ThreadLocalDetail::t_Slots[key.value];
    // An invalid key has generation 0, which only ever matches a never-written (null) slot.
    return slot.generation == key.generation ? slot.value : nullptr;
}

// Ignored for an invalid key.
inline void SetThreadLocalValue(const ThreadLocalKey& key, void* value)
{
    if (key.generation == 0)
        return;
    ThreadLocalDetail::Slot& slot = ThreadLocalDetail::t_Slots[key.value];
    slot.value = value;
    slot.generation = key.generation;
}
} // namespace Platform
