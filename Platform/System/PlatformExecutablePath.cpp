#include "Platform/System/PlatformExecutablePath.h"

#include <unistd.h>

namespace Platform
{
bool GetExecutablePath(char* buffer, size_t size)
{
    if (size == 0)
        return false;
    const ssize_t length = readlink("/proc/self/exe", buffer, size);
    // readlink does not terminate, and a result that fills the buffer may have been cut.
    if (length <= 0 || static_cast<size_t>(length) >= size)
        return false;
    buffer[length] = '\0';
    return true;
}
} // namespace Platform
