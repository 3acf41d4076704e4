#include "Runtime/Allocator/DynamicHeapAllocator.h"

// The engine's one instantiation; other memory sources (tests) instantiate from the header.
template class DynamicHeapAllocator<LowLevelAllocator>;
