/*
 * Provides the instantiation that the header's extern template declaration promises.
 */
#include "Runtime/Allocator/VorunDefaultAllocator.h"

template class VorunDefaultAllocator<LowLevelAllocator>;
