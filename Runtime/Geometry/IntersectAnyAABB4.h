#pragma once
// Four boxes packed by lane (three lanes of four floats: x, then y, then z, for centres and for
// extents), tested against a list of boxes: true at the first box that overlaps any of the four.
// Boxes that touch at a face overlap. Any thread.
#include "Runtime/Geometry/AABB.h"

#include <cstddef>

bool IntersectAnyAABB4(const float centers[3][4], const float extents[3][4], const AABB* boxes, size_t count);
