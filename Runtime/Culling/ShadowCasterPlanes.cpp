/*
 * Turns a six-plane view volume and one light into the planes that bound its possible shadow
 * casters. A first pass classifies each face by its side towards the light and keeps the facing
 * ones. A second pass walks the volume's edges and, where a facing plane meets one that is not,
 * adds a plane through the edge and the light. Output stops at ten planes; leaving one out can
 * only let more casters through.
 */
#include "Runtime/Culling/ShadowCasterPlanes.h"

#include <cmath>
#include <initializer_list>

namespace
{
// The frustum planes' axes in normalised device space.
constexpr float kDeviceNormals[kFrustumPlaneCount][3] = {{-1, 0, 0}, {1, 0, 0},  {0, -1, 0},
                                                         {0, 1, 0},  {0, 0, -1}, {0, 0, 1}};
// Side planes in their cyclic order.
constexpr int kSideCycle[4] = {kFrustumLeft, kFrustumBottom, kFrustumRight, kFrustumTop};

// Sums three axes into a cube corner, so a, b and t must lie on different axes. Left, bottom and
// far with tSign 1 give (-1, -1, 1); tSign -1 gives the edge's near end, (-1, -1, -1).
Vector3f DevicePoint(int a, int b, int t, float tSign)
{
    return Vector3f(kDeviceNormals[a][0] + kDeviceNormals[b][0] + tSign * kDeviceNormals[t][0],
                    kDeviceNormals[a][1] + kDeviceNormals[b][1] + tSign * kDeviceNormals[t][1],
                    kDeviceNormals[a][2] + kDeviceNormals[b][2] + tSign * kDeviceNormals[t][2]);
}

Vector3f DeviceToWorld(const Matrix4x4f& m, const Vector3f& p)
{
    const float x = m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 2) * p.z + m.Get(0, 3);
    const float y = m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 2) * p.z + m.Get(1, 3);
    const float z = m.Get(2, 0) * p.x + m.Get(2, 1) * p.y + m.Get(2, 2) * p.z + m.Get(2, 3);
    const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 2) * p.z + m.Get(3, 3);
    // The origin stands in for a point with w near 0, which has no finite position.
    if (std::fabs(w) <= 1e-7f)
        return Vector3f(0.0f, 0.0f, 0.0f);
    return Vector3f(x / w, y / w, z / w);
}

// Borrows the caller's frustum and matrix, so it must not outlive that call.
struct EdgeContext
{
    bool orthographic;
    const Plane* frustum;
    const Matrix4x4f* clipToWorld;
    Vector3f cameraPosition;
    int32_t lightType;
    Vector3f lightVector;
    float nearFactor;
    float farFactor;
};

Vector3f EdgePoint(const EdgeContext& context, const Vector3f& device)
{
    const Vector3f world = DeviceToWorld(*context.clipToWorld, device);
    if (context.orthographic)
        return world;
    // Scaling from the camera keeps the corner on its view ray: depth 1000 with farFactor 0.05
    // becomes depth 50.
    const float factor = device.z < 0.0f ? context.nearFactor : context.farFactor;
    return context.cameraPosition + (world - context.cameraPosition) * factor;
}

// The plane through the edge shared by A and B (running towards T), or false when there is none.
bool EdgePlane(const EdgeContext& context, int a, int b, int t, Plane& out)
{
    const Vector3f g = EdgePoint(context, DevicePoint(a, b, t, -1.0f));
    const Vector3f h = EdgePoint(context, DevicePoint(a, b, t, 1.0f));
    Vector3f edge = h - g;
    const Vector3f sideNormal = context.frustum[a].m_Normal + context.frustum[b].m_Normal;
    if (context.lightType == kCullingLightDirectional)
    {
        const float length = Magnitude(edge);
        // For a unit light direction, nLength is then the sine of its angle to the edge, so a
        // nearly parallel edge gives no plane. A zero-length edge fails the same test.
        edge = length > 1e-5f ? edge / length : Vector3f(0.0f, 0.0f, 0.0f);
        Vector3f n = Cross(edge, context.lightVector);
        const float nLength = Magnitude(n);
        if (nLength < 0.001f)
            return false;
        n = n / nLength;
        if (Dot(n, sideNormal) < 0.0f)
            n = -n;
        out = Plane(n, -Dot(n, g));
        return true;
    }
    // Spans the edge and the light's position; the product vanishes when the light is on the
    // edge's line.
    Vector3f n = Cross(edge, context.lightVector - g);
    const float nLength = Magnitude(n);
    if (nLength < 1e-5f)
        return false;
    n = n / nLength;
    float distance = -Dot(n, g);
    if (Dot(n, sideNormal) < 0.0f)
    {
        // Both terms change sign, so the plane stays in place and only its inner side flips.
        n = -n;
        distance = -distance;
    }
    out = Plane(n, distance);
    return true;
}
} // namespace

int CalculateShadowCasterPlanes(bool orthographic, const Plane frustum[kFrustumPlaneCount],
                                const Matrix4x4f& clipToWorld, const Vector3f& cameraPosition, int32_t lightType,
                                const Vector3f& lightVector, Plane outPlanes[kMaxShadowCasterPlanes],
                                const uint8_t exclude[kFrustumPlaneCount], float nearFactor, float farFactor)
{
    bool facing[kFrustumPlaneCount];
    bool usable[kFrustumPlaneCount];
    int count = 0;
    for (int i = 0; i < kFrustumPlaneCount; ++i)
    {
        const Plane& plane = frustum[i];
        const float o = Dot(plane.m_Normal, lightVector);
        if (lightType == kCullingLightDirectional)
        {
            // Light leaves the volume through such a face, and nothing beyond it can shadow back
            // in. Light going straight down keeps the bottom plane and drops the top one.
            facing[i] = o < 0.0f;
            usable[i] = true;
            if (o < 0.0f && exclude[i] == 0)
                outPlanes[count++] = plane;
        }
        else
        {
            const float t = o + plane.m_Distance;
            if (t <= -0.01f)
            {
                facing[i] = false;
                usable[i] = true;
                continue;
            }
            facing[i] = true;
            // So close to the face, an edge plane through the light would nearly repeat it.
            usable[i] = t >= 0.01f;
            // For t = -0.005 the distance term grows by 0.005, which puts the plane through the
            // light.
            if (exclude[i] == 0)
                outPlanes[count++] = Plane(plane.m_Normal, t < 0.0f ? plane.m_Distance - t : plane.m_Distance);
        }
        if (count == kMaxShadowCasterPlanes)
            return count;
    }

    const EdgeContext context{orthographic, frustum,     &clipToWorld, cameraPosition,
                              lightType,    lightVector, nearFactor,   farFactor};
    auto addEdge = [&](int a, int b, int t)
    {
        if (facing[a] == facing[b] || !usable[a] || !usable[b])
            return false;
        Plane plane;
        if (EdgePlane(context, a, b, t, plane))
            outPlanes[count++] = plane;
        // True means the array is full, and the caller must stop adding.
        return count == kMaxShadowCasterPlanes;
    };
    for (int s = 0; s < 4; ++s)
    {
        const int a = kSideCycle[s];
        // Only the edge's first plane is checked for exclusion; an excluded second plane still
        // forms the edge.
        if (exclude[a] == 0 && addEdge(a, kSideCycle[(s + 1) % 4], kFrustumFar))
            return count;
    }
    for (int a : {int(kFrustumNear), int(kFrustumFar)})
    {
        if (exclude[a] != 0)
            continue;
        for (int s = 0; s < 4; ++s)
        {
            if (addEdge(a, kSideCycle[s], kSideCycle[(s + 1) % 4]))
                return count;
        }
    }
    return count;
}
