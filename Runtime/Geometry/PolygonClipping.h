#pragma once

#include "Runtime/Geometry/Plane.h"

// Caller-owned point storage of fixed capacity. An append past the capacity is dropped and
// remembered in overflowed, so a caller can tell a clipped result from a truncated one.
struct ClipPointBuffer
{
    Vector3f* points;
    int count;
    int capacity;
    bool overflowed;

    ClipPointBuffer(Vector3f* storage, int storageCapacity)
        : points(storage), count(0), capacity(storageCapacity), overflowed(false)
    {
    }

    void Clear()
    {
        count = 0;
        overflowed = false;
    }
    void Append(const Vector3f& point)
    {
        if (count < capacity)
            points[count++] = point;
        else
            overflowed = true;
    }
};

// Clips a convex polygon to the front of the plane (signed distance >= 0) and appends the
// result to out; every crossing point is also appended to capPoints. Polygons of fewer than
// three vertices give nothing. True when it appended a vertex to out. polygon must not lie in
// the storage of out or capPoints.
bool ClipPolygonByPlane(const Vector3f* polygon, int vertexCount, const Plane& plane, ClipPointBuffer& out,
                        ClipPointBuffer& capPoints);
