/*
 * Serves reads from caller memory, each one whole or not at all; a failed read leaves the position
 * where it was.
 */
#include "Platform/Enlighten/GeoStream.h"

#include <cstring>

namespace Geo
{
size_t MemoryStream::Read(void* dst, size_t size, size_t count)
{
    uint64_t n = 0;
    // Testing the position first keeps the subtraction from wrapping.
    if (!ItemBytes(size, count, n) || (n != 0 && (m_Position > m_Size || n > m_Size - m_Position)))
    {
        m_Ok = false;
        return 0;
    }
    if (n == 0)
        return 0;
    std::memcpy(dst, m_Data + m_Position, n);
    m_Position += n;
    return count;
}

bool MemoryStream::SetPosition(uint64_t position)
{
    m_Position = position;
    return true;
}
} // namespace Geo
