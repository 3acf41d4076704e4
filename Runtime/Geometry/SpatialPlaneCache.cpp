/*
 * Caches a pair of vectors and a pair of integers under a key made from a quantised position and
 * the dominant axis of a direction. Store and Lookup build the key the same way, so a lookup finds
 * an entry only with the cell size it was stored with.
 */
#include "Runtime/Geometry/SpatialPlaneCache.h"

#include "Runtime/Utilities/CityHash.h"

#include <climits>
#include <cmath>

namespace
{
// floor(value) as an int32. Out-of-range and NaN coordinates saturate (NaN to the lowest cell)
// instead of the undefined float-to-int conversion.
int32_t FloorToCell(float value)
{
    const float cell = std::floor(value);
    // Written as a negation because comparisons with NaN are false, which sends NaN here as well.
    if (!(cell >= static_cast<float>(INT32_MIN)))
        return INT32_MIN;
    // The bound is 2^31, since INT32_MAX itself has no exact float value.
    if (cell >= 2147483648.0f)
        return INT32_MAX;
    return static_cast<int32_t>(cell);
}
} // namespace

namespace SpatialPlaneCache
{
int32_t DirectionCode(const Vector3f& d)
{
    const float ax = std::fabs(d.x);
    const float ay = std::fabs(d.y);
    const float az = std::fabs(d.z);
    // Ties go to x, then y; a zero vector gives 1.
    if (ax >= ay && ax >= az)
        return d.x > 0.0f ? 0 : 1;
    if (ay >= az)
        return d.y > 0.0f ? 2 : 3;
    return d.z > 0.0f ? 4 : 5;
}

int64_t MakeKey(const Vector3f& position, const Vector3f& direction, float cellSize)
{
    // Cells are four times as tall in y. With cell size 1, (2.5, 7, -0.5) falls in cell (2, 1,
    // -1).
    const int32_t cell[3] = {FloorToCell(position.x / cellSize), FloorToCell(position.y / (4.0f * cellSize)),
                             FloorToCell(position.z / cellSize)};
    const uint64_t hash = CityHash64(cell, sizeof(cell));
    // Codes 0 to 5 alter only the low three bits, so one cell has six distinct keys.
    return static_cast<int64_t>(hash ^ static_cast<uint64_t>(DirectionCode(direction)));
}

bool Store(SpatialPlaneCacheTable& cache, const Vector3f& position, const Vector3f& direction, const Vector3f& recordA,
           const Vector3f& recordB, int32_t intA, int32_t intB, float cellSize)
{
    const SpatialPlaneCacheValue value = {recordA, recordB, intA, intB};
    auto [entry, inserted] = cache.Insert(MakeKey(position, direction, cellSize), value);
    // Insert keeps the value of an existing key, so it is overwritten here and the latest store
    // wins.
    if (!inserted)
        entry->value = value;
    return true;
}

bool Lookup(SpatialPlaneCacheTable& cache, const Vector3f& position, const Vector3f& direction, Vector3f& recordA,
            Vector3f& recordB, int32_t& intA, int32_t& intB, float cellSize)
{
    SpatialPlaneCacheTable::Entry* entry = cache.Find(MakeKey(position, direction, cellSize));
    // On a miss the outputs keep the caller's values.
    if (entry == cache.end())
        return false;
    recordA = entry->value.recordA;
    recordB = entry->value.recordB;
    intA = entry->value.intA;
    intB = entry->value.intB;
    return true;
}
} // namespace SpatialPlaneCache
