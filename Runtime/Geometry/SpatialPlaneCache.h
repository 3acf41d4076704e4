#pragma once
// A cache of two vectors and two integers per grid cell and axis direction (a collision module
// keeps its plane cache this way). Cells are `cellSize` wide in x and z and four times taller in y;
// the direction's dominant axis and sign pick one of six codes, so one cell holds six values.
// No lock: the owner serialises access.
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/DenseHashCache.h"

#include <cstdint>

struct SpatialPlaneCacheValue
{
    Vector3f recordA;
    Vector3f recordB;
    int32_t intA;
    int32_t intB;
};
static_assert(sizeof(SpatialPlaneCacheValue) == 32);

using SpatialPlaneCacheTable = DenseHashCache<SpatialPlaneCacheValue>;

namespace SpatialPlaneCache
{
// 0/1: x positive/not, 2/3: y, 4/5: z. Ties go to x, then y; zero and NaN give the odd code.
int32_t DirectionCode(const Vector3f& direction);
// CityHash64 of the three cell coordinates, exclusive-or the direction code.
int64_t MakeKey(const Vector3f& position, const Vector3f& direction, float cellSize);

// Inserts or overwrites the value of the cell; always true.
bool Store(SpatialPlaneCacheTable& cache, const Vector3f& position, const Vector3f& direction, const Vector3f& recordA,
           const Vector3f& recordB, int32_t intA, int32_t intB, float cellSize);
// Copies the value out; false, leaving the outputs untouched, when the cell has none.
bool Lookup(SpatialPlaneCacheTable& cache, const Vector3f& position, const Vector3f& direction, Vector3f& recordA,
            Vector3f& recordB, int32_t& intA, int32_t& intB, float cellSize);
} // namespace SpatialPlaneCache
