#pragma once
// The absolute path of the running executable. Any thread.
#include <cstddef>

namespace Platform
{
// NUL-terminated into the buffer; false when the host cannot tell or the path does not fit.
bool GetExecutablePath(char* buffer, size_t size);
} // namespace Platform
