#include "Platform/FMOD/FMODMemory.h"

#include <atomic>
#include <cstdlib>

namespace FMOD
{
namespace
{
struct MemoryHooks
{
    FMOD_MEMORY_ALLOCCALLBACK alloc = nullptr;
    FMOD_MEMORY_FREECALLBACK free = nullptr;
    FMOD_MEMORY_TYPE types = 0;
};
MemoryHooks g_MemoryHooks;

// Blocks from the C heap carry no header; the hooks decide per type, so a type's blocks always
// return to the allocator that made them as long as the hooks do not change while blocks live.
bool Hooked(FMOD_MEMORY_TYPE type)
{
    return g_MemoryHooks.alloc && g_MemoryHooks.free && (g_MemoryHooks.types & type) != 0;
}
} // namespace

FMOD_RESULT Memory_Initialize(void* poolmem, int poollen, FMOD_MEMORY_ALLOCCALLBACK useralloc,
                              FMOD_MEMORY_REALLOCCALLBACK, FMOD_MEMORY_FREECALLBACK userfree,
                              FMOD_MEMORY_TYPE memtypeflags)
{
    if (poolmem || poollen)
        return FMOD_ERR_INVALID_PARAM;
    if ((useralloc == nullptr) != (userfree == nullptr))
        return FMOD_ERR_INVALID_PARAM;
    g_MemoryHooks.alloc = useralloc;
    g_MemoryHooks.free = userfree;
    g_MemoryHooks.types = memtypeflags;
    return FMOD_OK;
}

void* KitAllocate(size_t size, FMOD_MEMORY_TYPE type)
{
    if (size == 0)
        size = 1;
    if (Hooked(type))
        return size > 0xffffffffu ? nullptr : g_MemoryHooks.alloc(static_cast<unsigned int>(size), type, "");
    return std::aligned_alloc(16, (size + 15) & ~size_t(15));
}

void KitFree(void* ptr, FMOD_MEMORY_TYPE type)
{
    if (!ptr)
        return;
    if (Hooked(type))
        g_MemoryHooks.free(ptr, type, "");
    else
        std::free(ptr);
}
} // namespace FMOD
