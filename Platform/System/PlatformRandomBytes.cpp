/*
 * Calls getrandom until the buffer is full, since one call may deliver fewer bytes than asked.
 */
#include "Platform/System/PlatformRandomBytes.h"

#include <cerrno>
#include <cstdint>
#include <sys/random.h>

namespace Platform
{
bool FillRandomBytes(void* buffer, size_t size)
{
    uint8_t* out = static_cast<uint8_t*>(buffer);
    while (size > 0)
    {
        const ssize_t got = getrandom(out, size, 0);
        if (got < 0)
        {
            // A signal arrived before any bytes were delivered, so the same request is repeated.
            if (errno == EINTR)
                continue;
            return false;
        }
        out += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}
} // namespace Platform
