#pragma once
// Memory for the library's rigid bodies, in blocks of consecutive slots from the foundation's
// allocator. Bodies made one after another sit side by side, so that the library's passes over
// its bodies walk memory in order instead of jumping between the other objects made in between.
// A block goes back to the allocator when its last body is released. Any thread.
#include <cstddef>

namespace physx
{
// Room for one body (16-byte aligned), or null when the allocator fails.
void* TakeBodySlot();
// A slot from TakeBodySlot whose body was destroyed.
void GiveBodySlot(void* slot);
} // namespace physx
