#pragma once
// The walk through the light-probe cells to the one holding a point, and the point's weights for
// that cell's corners. Pure; any thread; no allocation.
#include "Runtime/Math/Vector3.h"

#include <cstdint>

struct LightProbeData;

// The data must have at least one cell whose indices are in range (HasConsistentCells). hint is
// the cell to start from (out of range starts at 0) and receives the cell found; weights are for
// its corners 0-3, or 0-2 with weights[3] 0 for an outer cell (0, 0, 0, -1 on the inner side of its
// hull face). After as many steps as there are cells, or when the walk would oscillate between two
// cells, the last cell's weights are returned even though one is negative.
void FindTetrahedronWeights(const LightProbeData& data, const Vector3f& position, int32_t& hint, float (&weights)[4]);
