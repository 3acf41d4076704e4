#pragma once
// Every block the kit allocates goes through the memory callbacks installed with
// Memory_Initialize (or the C heap without them), tagged with its memory type.
#include "Platform/FMOD/FMODTypes.h"

#include <cstddef>
#include <new>
#include <vector>

namespace FMOD
{
// Installs the callbacks for the types in memtypeflags; a pool is not supported (37). Call before
// any system exists.
FMOD_RESULT Memory_Initialize(void* poolmem, int poollen, FMOD_MEMORY_ALLOCCALLBACK useralloc,
                              FMOD_MEMORY_REALLOCCALLBACK userrealloc, FMOD_MEMORY_FREECALLBACK userfree,
                              FMOD_MEMORY_TYPE memtypeflags = FMOD_MEMORY_ALL);

void* KitAllocate(size_t size, FMOD_MEMORY_TYPE type);
void KitFree(void* ptr, FMOD_MEMORY_TYPE type);

// A standard allocator over the kit's memory of one type.
template <class T, FMOD_MEMORY_TYPE Type> struct KitAllocator
{
    using value_type = T;
    KitAllocator() = default;
    template <class U> KitAllocator(const KitAllocator<U, Type>&) {}
    T* allocate(size_t n)
    {
        void* p = KitAllocate(n * sizeof(T), Type);
        if (!p)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t) { KitFree(p, Type); }
    template <class U> struct rebind
    {
        using other = KitAllocator<U, Type>;
    };
    friend bool operator==(const KitAllocator&, const KitAllocator&) { return true; }
};

template <FMOD_MEMORY_TYPE Type> using KitFloats = std::vector<float, KitAllocator<float, Type>>;
using SampleFloats = KitFloats<FMOD_MEMORY_SAMPLEDATA>;
using KitBytes = std::vector<unsigned char, KitAllocator<unsigned char, FMOD_MEMORY_SAMPLEDATA>>;
} // namespace FMOD
