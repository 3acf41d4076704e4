#pragma once
// The host's physical memory size. Any thread.
#include <cstdint>

namespace Platform
{
// Bytes of physical memory; 0 when the host does not report it.
uint64_t GetPhysicalMemoryBytes();
} // namespace Platform
