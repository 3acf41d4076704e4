/*
 * Turns GUIDs into text and makes new random ones.
 */
#include "Runtime/Utilities/GUID.h"

#include "Platform/System/PlatformRandomBytes.h"
#include "Runtime/Utilities/HexString.h"

EngineString GUIDToString(const GUID& guid)
{
    EngineString result(kMemString);
    result.resize(32);
    char* out = result.data();
    for (int word = 0; word < 4; ++word)
    {
        for (int nibble = 0; nibble < 8; ++nibble)
            *out++ = HexDigit(guid.data[word] >> (4 * nibble));
    }
    return result;
}

GUID GenerateGUID()
{
    GUID guid;
    // Whatever a failed fill left in the words is replaced by zeros, so callers can detect failure
    // with IsValid().
    if (!Platform::FillRandomBytes(guid.data, sizeof(guid.data)))
        guid = GUID();
    return guid;
}
