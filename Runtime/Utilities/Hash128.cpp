/*
 * Compares hashes byte by byte and formats them as hexadecimal text.
 */
#include "Runtime/Utilities/Hash128.h"

#include "Runtime/Utilities/HexString.h"

#include <cstring>

bool Hash128::operator==(const Hash128& other) const { return std::memcmp(bytes, other.bytes, sizeof(bytes)) == 0; }

EngineString Hash128ToString(const Hash128& hash)
{
    EngineString result(kMemString);
    // The string gets its full length first because BytesToHexString writes straight into its
    // buffer.
    result.resize(2 * sizeof(hash.bytes));
    BytesToHexString(hash.bytes, sizeof(hash.bytes), result.data());
    return result;
}
