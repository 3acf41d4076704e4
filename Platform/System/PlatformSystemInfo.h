#pragma once
// What the host tells about itself: system name and version and architecture (the processor
// count is PlatformSystemThread's, the memory PlatformPhysicalMemory's). Any thread; callers
// cache what they keep.
#include <cstddef>
#include <cstdint>

namespace Platform
{
// NUL-terminated into the buffer (cut to fit); false when the host cannot tell.
bool GetSystemName(char* buffer, size_t size);
bool GetSystemVersion(char* buffer, size_t size);
bool GetMachineArchitecture(char* buffer, size_t size);
} // namespace Platform
