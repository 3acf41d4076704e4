/*
 * Storage is allocated aligned and the stack built in it by placement new, so destruction runs the
 * destructor by hand before freeing.
 */
#include "Runtime/Threads/AtomicStack.h"

#include "Runtime/Allocator/MemoryManager.h"

AtomicStack* CreateAtomicStack()
{
    void* storage = VORUN_MALLOC_ALIGNED(kMemThread, sizeof(AtomicStack), alignof(AtomicStack));
    return new (storage) AtomicStack();
}

void DestroyAtomicStack(AtomicStack* stack)
{
    if (!stack)
        return;
    stack->~AtomicStack();
    VORUN_FREE(kMemThread, stack);
}
