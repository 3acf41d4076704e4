/*
 * Stands in for the physics and raycast modules with a plain list of shapes. The constructor puts
 * the object into both module slots and the destructor empties them, so one instance should live
 * at a time. Raycast walks the shapes and keeps the nearest hit, while the synchronisation calls
 * are written to `log`. Job threads may be inside Raycast together, so it changes only the atomic
 * counters, and `shapes`, `autoSync` and `log` must stay untouched while they run.
 */
#pragma once
// A physics module for tests, since this system has none: spheres and axis-aligned boxes on
// layers answer raycasts, and the automatic transform synchronisation is a switch whose calls are
// logged. Installed into the module slots for the fixture's lifetime.
#include "Runtime/Geometry/NullPhysics.h"
#include "Runtime/Geometry/NullRaycast.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

class FakePhysicsScene : public NullPhysics, public NullRaycast
{
  public:
    struct Shape
    {
        bool box = false;
        Vector3f center;
        // The sphere's radius, or the box's half size on each axis.
        Vector3f extent;
        int32_t layer = 0;
    };

    FakePhysicsScene()
    {
        SetIPhysics(this);
        SetRaycastInterface(this);
    }
    // Leaves the slots null; a module that was installed earlier does not come back.
    ~FakePhysicsScene() override
    {
        SetIPhysics(nullptr);
        SetRaycastInterface(nullptr);
    }

    void AddSphere(const Vector3f& center, float radius, int32_t layer)
    {
        shapes.push_back({false, center, Vector3f(radius, radius, radius), layer});
    }
    void AddBox(const Vector3f& center, const Vector3f& halfSize, int32_t layer)
    {
        shapes.push_back({true, center, halfSize, layer});
    }

    void SyncTransformsIfAuto() override { log.push_back(autoSync ? "sync" : "sync skipped"); }
    bool GetAutoSyncTransforms() const override { return autoSync; }
    void SetAutoSyncTransforms(bool on) override
    {
        autoSync = on;
        log.push_back(on ? "auto on" : "auto off");
    }

    // Job threads cast while the switch is off; the count is checked after they are done.
    bool Raycast(const Vector3f& origin, const Vector3f& direction, RaycastHit& hit, float distance, int32_t mask,
                 int32_t) override
    {
        const Ray ray(origin, direction);
        const uint32_t layerMask = static_cast<uint32_t>(mask);
        ++raycasts;
        // Counted apart so that a test can require zero: no ray may be cast while the switch is
        // on.
        if (autoSync)
            ++raycastsWithAutoSync;
        bool found = false;
        for (const Shape& shape : shapes)
        {
            // One bit per layer, so a layer has to lie in 0 to 31; layer 3 is tested with mask bit
            // 8.
            if ((layerMask & (1u << shape.layer)) == 0)
                continue;
            float t = 0.0f;
            // A hit at exactly `distance` still counts.
            if (!(shape.box ? HitBox(ray, shape, t) : HitSphere(ray, shape, t)) || t > distance)
                continue;
            // The first hit is taken whatever the caller left in hit.distance. No other field of
            // the hit is written.
            if (!found || t < hit.distance)
                hit.distance = t;
            found = true;
        }
        return found;
    }

    std::vector<Shape> shapes;
    bool autoSync = true;
    std::vector<std::string> log;
    std::atomic<int> raycasts{0};
    std::atomic<int> raycastsWithAutoSync{0};

  private:
    static bool HitSphere(const Ray& ray, const Shape& shape, float& t)
    {
        // Solves t² + 2bt + c = 0, which holds for a direction of length 1. From the origin along
        // z to a sphere at z = 10 with radius 2: b = -10, c = 96, discriminant 4, so t = 10 - 2 =
        // 8.
        const Vector3f offset = ray.m_Origin - shape.center;
        const float b = Dot(offset, ray.m_Direction);
        const float c = SqrMagnitude(offset) - shape.extent.x * shape.extent.x;
        const float discriminant = b * b - c;
        if (discriminant < 0.0f)
            return false;
        t = -b - std::sqrt(discriminant);
        // The near root is behind an origin inside the sphere, so the exit point is used. With the
        // whole sphere behind, both roots are negative and it is a miss.
        if (t < 0.0f)
            t = -b + std::sqrt(discriminant);
        return t >= 0.0f;
    }
    static bool HitBox(const Ray& ray, const Shape& shape, float& t)
    {
        // Starting at 0 makes an origin inside the box hit at t = 0, unlike the sphere, and
        // rejects a box behind the ray, whose far value is negative.
        float near = 0.0f;
        float far = 1e30f;
        const float origin[3] = {ray.m_Origin.x, ray.m_Origin.y, ray.m_Origin.z};
        const float direction[3] = {ray.m_Direction.x, ray.m_Direction.y, ray.m_Direction.z};
        const float low[3] = {shape.center.x - shape.extent.x, shape.center.y - shape.extent.y,
                              shape.center.z - shape.extent.z};
        const float high[3] = {shape.center.x + shape.extent.x, shape.center.y + shape.extent.y,
                               shape.center.z + shape.extent.z};
        for (int axis = 0; axis < 3; ++axis)
        {
            // A ray parallel to this pair of faces would divide by almost zero. It can only hit
            // when the origin already lies between them.
            if (std::fabs(direction[axis]) < 1e-12f)
            {
                if (origin[axis] < low[axis] || origin[axis] > high[axis])
                    return false;
                continue;
            }
            float t0 = (low[axis] - origin[axis]) / direction[axis];
            float t1 = (high[axis] - origin[axis]) / direction[axis];
            // A negative direction meets the high face first.
            if (t0 > t1)
                std::swap(t0, t1);
            near = std::max(near, t0);
            far = std::min(far, t1);
            if (near > far)
                return false;
        }
        t = near;
        return true;
    }
};
