#pragma once
// What the host tells about itself: memory, system name and version, architecture (the
// processor count is PlatformSystemThread's). Any thread; callers cache what they keep.
#include <cstddef>
#include <cstdint>

namespace Platform
{
// Physical memory in bytes; 0 when the host cannot tell.
uint64_t GetPhysicalMemoryBytes();
// NUL-terminated into the buffer (cut to fit); false when the host cannot tell.
bool GetSystemName(char* buffer, size_t size);
bool GetSystemVersion(char* buffer, size_t size);
bool GetMachineArchitecture(char* buffer, size_t size);
} // namespace Platform
