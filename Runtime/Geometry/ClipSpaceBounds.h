#pragma once

#include "Runtime/Geometry/MinMaxAABB.h"

class Matrix4x4f;

// Grows bounds, a box in normalized device space, by convex polygons transformed by
// worldToClip and clipped to the near side of clip space (w >= 0, then z + w >= 0), then
// clamps it to [-1, 1] on every axis, also when nothing was added.
// points holds the polygons' vertices one polygon after another; vertexCounts one count per
// polygon. Any number and size of polygons: nothing is buffered.
void AddClippedPolygonsToClipBounds(const Vector3f* points, const int* vertexCounts, int polygonCount,
                                    const Matrix4x4f& worldToClip, MinMaxAABB& bounds);
