#pragma once
// Where a geometry job writes: the mapped ranges the device fills in before the job runs.
#include <cstdint>

struct GeometryJobOutput
{
    void* vertexData;
    void* indexData;
    int32_t vertexSize;
    int32_t indexSize;
};
