#pragma once
// The runtime keeps the kit's identifiers as Hash128 (the scene mapping's and the data files'
// type); both are the same 16 bytes.
#include "Platform/Enlighten/GeoGuid.h"
#include "Runtime/Utilities/Hash128.h"

#include <cstring>

inline Hash128 ToHash128(const Geo::GeoGuid& guid)
{
    Hash128 hash;
    std::memcpy(hash.bytes, &guid, sizeof(hash.bytes));
    return hash;
}

inline Geo::GeoGuid ToGeoGuid(const Hash128& hash)
{
    Geo::GeoGuid guid;
    std::memcpy(&guid, hash.bytes, sizeof(guid));
    return guid;
}
