#pragma once
// For culling-group tests: the cull parameters of one box-shaped camera.
#include "Runtime/Culling/SceneCullingParameters.h"

#include <algorithm>
#include <iterator>

// The box |x|, |y|, |z| <= 10, planes facing inwards.
inline SceneCullingParameters BoxCullingParameters()
{
    SceneCullingParameters parameters;
    const Plane planes[6] = {Plane(1, 0, 0, 10),  Plane(-1, 0, 0, 10), Plane(0, 1, 0, 10),
                             Plane(0, -1, 0, 10), Plane(0, 0, 1, 10),  Plane(0, 0, -1, 10)};
    std::copy(std::begin(planes), std::end(planes), parameters.cullingPlanes);
    parameters.cullingPlaneCount = 6;
    return parameters;
}
