#pragma once

#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Geometry/MinMaxAABB.h"

// Working storage of the sweep: two stages of polygons (vertices one polygon after another,
// one size per polygon) and the cap points of one box plane.
struct FrustumSweepWorkspace
{
    Vector3f* stageVertices[2];
    int* stagePolygonSizes[2];
    Vector3f* capPoints;
    int vertexCapacity;
    int polygonCapacity;
    int capPointCapacity;
};

// Appends to outPoints the points that bound the part of the frustum (corners in
// frustum-corner order) inside box, together with that part swept against direction (the
// light's direction) until it leaves the box: each clipped vertex, then where its sweep
// leaves the box. Appends nothing when the frustum misses the box.
// When the clipped shape does not fit the working storage (only frusta far from convex do
// that) the eight corners of box are appended instead: everything swept lies in the box.
void CollectFrustumBoxSweepPoints(const Vector3f corners[8], const Vector3f& direction, const MinMaxAABB& box,
                                  dynamic_array<Vector3f>& outPoints);
void CollectFrustumBoxSweepPoints(const Vector3f corners[8], const Vector3f& direction, const MinMaxAABB& box,
                                  const FrustumSweepWorkspace& workspace, dynamic_array<Vector3f>& outPoints);
