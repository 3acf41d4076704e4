#pragma once
// Random bytes from the host's cryptographic source, for identifiers (GUIDs). Any thread.
#include <cstddef>

namespace Platform
{
// Fills the whole buffer; false when the source cannot be read (the buffer is then undefined).
bool FillRandomBytes(void* buffer, size_t size);
} // namespace Platform
