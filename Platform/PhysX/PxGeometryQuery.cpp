/*
 * Answers raycasts, sphere sweeps, overlap tests and bounds for a single geometry at a pose,
 * without a scene. Rays are computed here directly, in the geometry's own frame, with Bullet's
 * tree used only to pick out candidate triangles. Sweeps and overlaps other than box against box
 * build temporary Bullet shapes and rest on one signed distance query between convex shapes.
 * Triangle meshes are broken into single triangles, each treated as a convex shape. Ray and sweep
 * directions must have unit length, because the ray parameter and the sweep steps are used as
 * world distances.
 */
#include "Platform/PhysX/PxGeometryQuery.h"

#include "Platform/PhysX/PxBulletConvert.h"
#include "Platform/PhysX/PxBulletShapes.h"
#include "Platform/PhysX/PxConvexMesh.h"
#include "Platform/PhysX/PxTriangleMesh.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace physx
{
namespace
{
// Half the box's extent along a unit axis.
btScalar ProjectedRadius(const btMatrix3x3& basis, const btVector3& half, const btVector3& axis)
{
    // The absolute values pick the corner farthest along the axis. For half extents of 1 and an
    // axis at 45 degrees between x and y this gives 0.707 + 0.707 = 1.414.
    return half.x() * std::fabs(basis.getColumn(0).dot(axis)) + half.y() * std::fabs(basis.getColumn(1).dot(axis)) +
           half.z() * std::fabs(basis.getColumn(2).dot(axis));
}
// Separating axes: the six face normals and the nine edge cross products.
bool BoxesOverlap(const PxBoxGeometry& geometry0, const PxTransform& pose0, const PxBoxGeometry& geometry1,
                  const PxTransform& pose1)
{
    const btTransform a = ToBullet(pose0);
    const btTransform b = ToBullet(pose1);
    const btVector3 halfA = ToBullet(geometry0.halfExtents);
    const btVector3 halfB = ToBullet(geometry1.halfExtents);
    const btVector3 offset = b.getOrigin() - a.getOrigin();
    // Room for three face normals of each box and up to nine cross products; count tells how many
    // were really added.
    btVector3 axes[15];
    int count = 0;
    for (int i = 0; i < 3; ++i)
    {
        axes[count++] = a.getBasis().getColumn(i);
        axes[count++] = b.getBasis().getColumn(i);
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            const btVector3 cross = a.getBasis().getColumn(i).cross(b.getBasis().getColumn(j));
            // Parallel edges give no new axis; the face axes cover them.
            if (cross.length2() > 1e-10f)
                axes[count++] = cross.normalized();
        }
    for (int i = 0; i < count; ++i)
    {
        const btScalar distance = std::fabs(offset.dot(axes[i]));
        // The boxes are apart on this axis when their centres are farther apart than both radii
        // together. The comparison is strict, so touching counts as overlap: two boxes of half
        // extent 1 with centres 2 apart give 2 > 2, which is false.
        if (distance > ProjectedRadius(a.getBasis(), halfA, axes[i]) + ProjectedRadius(b.getBasis(), halfB, axes[i]))
            return false;
    }
    // For two boxes these axes are enough: if none separates them, they meet.
    return true;
}

// Slabs in the box's frame.
bool RaycastBox(const PxVec3& origin, const PxVec3& unitDir, const PxBoxGeometry& geometry, const PxTransform& pose,
                float maxDistance, PxRaycastHit& hit)
{
    const btTransform box = ToBullet(pose);
    const btVector3 localOrigin = box.invXform(ToBullet(origin));
    // A direction is only rotated, not moved. Rotation keeps its length, so distances found in the
    // box's frame are also world distances.
    const btVector3 localDir = box.getBasis().transpose() * ToBullet(unitDir);
    const btVector3 half = ToBullet(geometry.halfExtents);
    // The ray is inside the box between the latest entry and the earliest exit over the three
    // slabs, so enter only grows and leave only shrinks.
    btScalar enter = -std::numeric_limits<btScalar>::infinity();
    btScalar leave = std::numeric_limits<btScalar>::infinity();
    int enterAxis = -1;
    btScalar enterSign = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        const btScalar o = localOrigin[axis];
        const btScalar d = localDir[axis];
        // A ray parallel to the slab never crosses its faces, and dividing by d would give
        // infinities or NaN. It misses if it starts outside the slab; otherwise this axis sets no
        // limit.
        if (std::fabs(d) < 1e-12f)
        {
            if (o < -half[axis] || o > half[axis])
                return false;
            continue;
        }
        // With half extent 1, origin -3 and direction 1 the crossings are 2 and 4, and the ray
        // enters through the negative face, hence sign -1.
        btScalar t0 = (-half[axis] - o) / d;
        btScalar t1 = (half[axis] - o) / d;
        btScalar sign = -1.0f;
        // Moving towards the negative side, the ray meets the positive face first, so the
        // crossings swap and the normal points the other way.
        if (t0 > t1)
        {
            std::swap(t0, t1);
            sign = 1.0f;
        }
        // The last slab entered owns the face that is hit. On an exact tie, as at an edge, the
        // lower axis keeps it.
        if (t0 > enter)
        {
            enter = t0;
            enterAxis = axis;
            enterSign = sign;
        }
        leave = std::min(leave, t1);
        if (enter > leave)
            return false;
    }
    // The whole crossing lies behind the origin.
    if (leave < 0.0f)
        return false;
    // The origin is inside the box or on its surface. The hit is then at distance 0 with a normal
    // facing back along the ray, since no face was entered.
    if (enter <= 0.0f || enterAxis < 0)
    {
        hit.distance = 0.0f;
        hit.position = origin;
        hit.normal = PxVec3{-unitDir.x, -unitDir.y, -unitDir.z};
        return true;
    }
    if (enter > maxDistance)
        return false;
    btVector3 localNormal(0.0f, 0.0f, 0.0f);
    localNormal[enterAxis] = enterSign;
    hit.distance = enter;
    hit.position = ToPx(ToBullet(origin) + ToBullet(unitDir) * enter);
    // The normal has a single component in the box's frame and needs only the rotation to reach
    // world space.
    hit.normal = ToPx(box.getBasis() * localNormal);
    return true;
}

// Clips the ray against the hull's planes, scaled along the shape's axes.
bool RaycastConvex(const PxVec3& origin, const PxVec3& unitDir, const PxConvexMeshGeometry& geometry,
                   const PxTransform& pose, float maxDistance, PxRaycastHit& hit)
{
    const btTransform frame = ToBullet(pose);
    const btVector3 localOrigin = frame.invXform(ToBullet(origin));
    const btVector3 localDir = frame.getBasis().transpose() * ToBullet(unitDir);
    const btVector3 scale = ToBullet(geometry.scale.scale);
    btScalar enter = -std::numeric_limits<btScalar>::infinity();
    btScalar leave = std::numeric_limits<btScalar>::infinity();
    btVector3 enterNormal(0, 0, 0);
    const PxConvexMesh& mesh = *geometry.convexMesh;
    for (uint32_t i = 0; i < mesh.getNbPolygons(); ++i)
    {
        // n.x + d = 0 for unscaled x; for x' = S x the plane is (n / S).x' + d = 0.
        const PxPlane& plane = mesh.getPlanes()[i];
        // A face at x = 1 has n = (1, 0, 0) and d = -1. With a scale of 2 the normal becomes 0.5
        // long, and dividing d by that length gives -2, so the face moves to x = 2.
        btVector3 normal = ToBullet(plane.n) / scale;
        const btScalar length = normal.length();
        // Written as a negation so that a NaN length is turned away as well as zero.
        if (!(length > 0.0f))
            return false;
        normal /= length;
        const btScalar offset = plane.d / length;
        const btScalar distance = normal.dot(localOrigin) + offset;
        const btScalar along = normal.dot(localDir);
        // Parallel to the plane: outside it the ray can never get in, inside it the plane sets no
        // limit.
        if (std::fabs(along) < 1e-12f)
        {
            if (distance > 0.0f)
                return false;
            continue;
        }
        const btScalar t = -distance / along;
        // The normals point out of the hull, so a ray running against one enters that half-space
        // and a ray running along one leaves it. The hull is hit while the latest entry comes
        // before the earliest exit.
        if (along < 0.0f)
        {
            if (t > enter)
            {
                enter = t;
                enterNormal = normal;
            }
        }
        else
            leave = std::min(leave, t);
        if (enter > leave)
            return false;
    }
    if (leave < 0.0f)
        return false;
    // Same answer as for a box when the ray starts inside or on the surface.
    if (enter <= 0.0f)
    {
        hit.distance = 0.0f;
        hit.position = origin;
        hit.normal = PxVec3{-unitDir.x, -unitDir.y, -unitDir.z};
        return true;
    }
    if (enter > maxDistance)
        return false;
    hit.distance = enter;
    hit.position = ToPx(ToBullet(origin) + ToBullet(unitDir) * enter);
    // The scale is already in the normal, so only the rotation is left to apply.
    hit.normal = ToPx(frame.getBasis() * enterNormal);
    return true;
}

// Hands each triangle index of the tree's leaves that a segment crosses to a function.
template <typename Visit> class TriangleIndexVisitor final : public btTriangleCallback
{
  public:
    // Keeps a reference, so the function must outlive the visitor. The corners Bullet passes to
    // processTriangle are ignored, as they are unscaled; the function looks the triangle up by its
    // index instead.
    explicit TriangleIndexVisitor(Visit& visit) : m_Visit(visit) {}
    void processTriangle(btVector3*, int, int triangleIndex) override { m_Visit(static_cast<uint32_t>(triangleIndex)); }

  private:
    Visit& m_Visit;
};

// The triangles the mesh's tree finds along the ray, nearest first-side hit kept (Moller-Trumbore);
// of equal distances the lowest triangle.
bool RaycastTriangles(const PxVec3& origin, const PxVec3& unitDir, const PxTriangleMeshGeometry& geometry,
                      const PxTransform& pose, float maxDistance, uint32_t hitFlags, PxRaycastHit& hit)
{
    const btTransform frame = ToBullet(pose);
    // The ray is brought into the mesh's frame once, and each candidate's corners are scaled
    // there, so distances stay in world units.
    const btVector3 o = frame.invXform(ToBullet(origin));
    const btVector3 d = frame.getBasis().transpose() * ToBullet(unitDir);
    const btVector3 scale = ToBullet(geometry.scale.scale);
    const bool bothSides =
        (hitFlags & PxHitFlag::eMESH_BOTH_SIDES) != 0 || (geometry.meshFlags & PxMeshGeometryFlag::eDOUBLE_SIDED) != 0;
    // An odd number of negative scale axes turns the triangles' fronts around.
    const bool mirrored = scale.x() * scale.y() * scale.z() < 0.0f;
    PxTriangleMesh& mesh = *geometry.triangleMesh;
    if (mesh.getNbTriangles() == 0)
        return false;
    const PxVec3* vertices = mesh.getVertices();
    const uint32_t* indices = mesh.getTriangles();
    // Starts at the caller's limit and shrinks with each accepted hit, so it serves as both the
    // range check and the nearest-so-far check.
    float best = maxDistance;
    bool found = false;
    uint32_t bestTriangle = 0;
    const auto test = [&](uint32_t t)
    {
        const btVector3 a = ToBullet(vertices[indices[3 * t]]) * scale;
        const btVector3 b = ToBullet(vertices[indices[3 * t + 1]]) * scale;
        const btVector3 c = ToBullet(vertices[indices[3 * t + 2]]) * scale;
        const btVector3 e1 = b - a;
        const btVector3 e2 = c - a;
        btVector3 normal = e1.cross(e2);
        if (mirrored)
            normal = -normal;
        // The ray meets the front when it runs against the normal. Back faces are dropped unless
        // the query or the mesh asks for both sides.
        const bool front = normal.dot(d) < 0.0f;
        if (!front && !bothSides)
            return;
        const btVector3 p = d.cross(e2);
        const btScalar det = e1.dot(p);
        // The ray lies nearly in the triangle's plane, where dividing by det would be meaningless.
        if (std::fabs(det) < 1e-12f)
            return;
        const btScalar inverse = 1.0f / det;
        const btVector3 s = o - a;
        // u and v are the weights of the second and third corner, and the first has 1 - u - v. A
        // hit needs none of them below zero; edges count as inside.
        const btScalar u = s.dot(p) * inverse;
        if (u < 0.0f || u > 1.0f)
            return;
        const btVector3 q = s.cross(e1);
        const btScalar v = d.dot(q) * inverse;
        if (v < 0.0f || u + v > 1.0f)
            return;
        const btScalar distance = e2.dot(q) * inverse;
        // The tree sets the order of visits, so ties are settled by index to keep the result
        // stable. For two hits at distance 5, triangle 3 replaces triangle 7 if it comes later,
        // and 7 is dropped if 3 came first.
        if (distance < 0.0f || distance > best || (found && distance == best && t > bestTriangle))
            return;
        best = distance;
        found = true;
        bestTriangle = t;
        hit.distance = distance;
        hit.position = ToPx(ToBullet(origin) + ToBullet(unitDir) * distance);
        // The normal faces the ray's origin.
        const btVector3 unit = normal.normalized() * (front ? 1.0f : -1.0f);
        hit.normal = ToPx(frame.getBasis() * unit);
        hit.u = u;
        hit.v = v;
        // The reported face is the remap's entry for the triangle, while the tie rule above
        // compares indices before the remap.
        hit.faceIndex = mesh.getTrianglesRemap()[t];
    };

    // The segment in the tree's unscaled space, cut where it leaves the sphere around the scaled
    // bounds: an unbounded ray would reach no finite end.
    btBvhTriangleMeshShape* tree = mesh.getBulletShape();
    if (tree == nullptr)
        return false;
    // A negative scale may swap the corners on an axis, but their middle and the length of the
    // diagonal stay the same.
    const btVector3 cornerA = tree->getLocalAabbMin() * scale;
    const btVector3 cornerB = tree->getLocalAabbMax() * scale;
    const btVector3 center = (cornerA + cornerB) * 0.5f;
    // Nothing in the bounds is farther from the origin than this. Bounds from -1 to 1 on each axis
    // seen from 10 units away give 10 + 1.732 = 11.732.
    const btScalar reach = (o - center).length() + (cornerB - cornerA).length() * 0.5f;
    const btScalar length = std::min(best, reach);
    // Dividing by the scale takes both ends into the tree's space. Lengths are distorted there, so
    // the tree only proposes triangles and the test measures distance in scaled space.
    const btVector3 source = o / scale;
    const btVector3 target = (o + d * length) / scale;
    if (!std::isfinite(target.x()) || !std::isfinite(target.y()) || !std::isfinite(target.z()))
        return false;
    TriangleIndexVisitor<decltype(test)> visitor(test);
    // The segment is not shortened as hits are found; later and farther triangles are still
    // visited and are turned away by the test.
    tree->performRaycast(&visitor, source, target);
    return found;
}

// Lets a unique_ptr return shapes made by CreateBulletShape through DestroyBulletShape on every
// return path, in place of a plain delete.
struct ShapeDeleter
{
    void operator()(btCollisionShape* shape) const { DestroyBulletShape(shape); }
};

// The signed distance between two convex shapes (negative: penetration depth) and the normal on
// shape 1 pointing towards shape 0; false when the library finds no answer.
bool SignedDistance(const btConvexShape& shape0, const btTransform& pose0, const btConvexShape& shape1,
                    const btTransform& pose1, btScalar& distance, btVector3& normal)
{
    // The simplex solver serves shapes that are apart, and the penetration solver takes over when
    // they overlap, which is where negative distances come from. Both are made anew for each
    // query, so no state carries over.
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver depth;
    btGjkPairDetector detector(&shape0, &shape1, &simplex, &depth);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = pose0;
    input.m_transformB = pose1;
    btPointCollector output;
    detector.getClosestPoints(input, output, nullptr);
    if (!output.m_hasResult)
        return false;
    distance = output.m_distance;
    normal = output.m_normalOnBInWorld;
    return true;
}

// Within a hair counts as touching; no answer from the library counts as overlapping.
bool ConvexShapesOverlap(const btConvexShape& shape0, const btTransform& pose0, const btConvexShape& shape1,
                         const btTransform& pose1)
{
    btScalar distance = 0.0f;
    btVector3 normal;
    // The order matters: distance is read only if the query gave an answer. A gap of 0.000005
    // overlaps, a gap of 0.0001 does not.
    return !SignedDistance(shape0, pose0, shape1, pose1, distance, normal) || distance <= 1e-5f;
}

// Hands each triangle of the mesh (at its pose and scale) whose bounds meet the box to `visit`
// as a shape without margin, until `visit` returns true; true when it did.
template <typename Visit>
bool VisitTrianglesInBox(const PxTriangleMeshGeometry& geometry, const btTransform& meshPose, const btVector3& boxMin,
                         const btVector3& boxMax, Visit visit)
{
    const btVector3 scale = ToBullet(geometry.scale.scale);
    const PxTriangleMesh& mesh = *geometry.triangleMesh;
    const PxVec3* vertices = mesh.getVertices();
    const uint32_t* indices = mesh.getTriangles();
    // A plain walk over all triangles in index order, without the tree, so the cost grows with the
    // mesh even for a small box.
    for (uint32_t t = 0; t < mesh.getNbTriangles(); ++t)
    {
        btVector3 corners[3];
        // The bounds start inside out, so the first corner sets both ends.
        btVector3 low(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
        btVector3 high(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
        for (int k = 0; k < 3; ++k)
        {
            corners[k] = meshPose(ToBullet(vertices[indices[3 * t + k]]) * scale);
            low.setMin(corners[k]);
            high.setMax(corners[k]);
        }
        if (low.x() > boxMax.x() || low.y() > boxMax.y() || low.z() > boxMax.z() || high.x() < boxMin.x() ||
            high.y() < boxMin.y() || high.z() < boxMin.z())
            continue;
        // The corners are already in world space, so callers pair this shape with the identity
        // pose.
        btTriangleShape triangle(corners[0], corners[1], corners[2]);
        // Bullet's default margin would thicken the triangle and report contact too early.
        triangle.setMargin(0.0f);
        if (visit(t, triangle))
            return true;
    }
    return false;
}

bool ConvexOverlapsTriangles(const btConvexShape& convex, const btTransform& convexPose,
                             const PxTriangleMeshGeometry& geometry, const btTransform& meshPose)
{
    btVector3 convexMin;
    btVector3 convexMax;
    // World bounds of the convex shape, used to skip triangles that cannot reach it.
    convex.getAabb(convexPose, convexMin, convexMax);
    return VisitTrianglesInBox(geometry, meshPose, convexMin, convexMax,
                               [&](uint32_t, const btTriangleShape& triangle) {
                                   // The first overlapping triangle ends the walk, as one is
                                   // enough for the answer.
                                   return ConvexShapesOverlap(convex, convexPose, triangle, btTransform::getIdentity());
                               });
}

// A sphere within this gap counts as in contact. The steps close in on the surface without having
// to reach it exactly, so some tolerance is needed for them to end.
constexpr btScalar kContactGap = 1e-4f;
// Limits the steps for a grazing path, where the gap shrinks slowly.
constexpr int kMaxAdvances = 64;

// Conservative advancement of the sphere along the direction: the gap is a safe step, since the
// sphere only translates. The earliest contact within the limit, or false.
bool SweepSphereAgainst(const btSphereShape& sphere, const btVector3& start, const btVector3& direction, btScalar limit,
                        const btConvexShape& target, const btTransform& targetPose, uint32_t hitFlags, PxSweepHit& hit)
{
    btTransform at(btQuaternion::getIdentity(), start);
    btScalar gap = 0.0f;
    btVector3 normal;
    if (!SignedDistance(sphere, at, target, targetPose, gap, normal))
        return false;
    // Already in contact at the start. With eMTD and a gap of -0.2 the distance is -0.2 and the
    // normal is the way out; without the flag the distance is 0 and the normal faces back along
    // the sweep.
    if (gap <= kContactGap)
    {
        const bool mtd = (hitFlags & PxHitFlag::eMTD) != 0 && gap < 0.0f;
        hit.distance = mtd ? gap : 0.0f;
        hit.normal = mtd ? ToPx(normal) : ToPx(-direction);
        // Puts the point on the target's surface: for radius 1 and gap -0.2 it lies 0.8 from the
        // centre.
        hit.position = ToPx(start - normal * (sphere.getRadius() + std::min(gap, btScalar(0.0f))));
        return true;
    }
    btScalar travelled = 0.0f;
    for (int i = 0; i < kMaxAdvances; ++i)
    {
        // Head on, a gap of 3 is covered in one step. At an angle each step falls short of the
        // surface, and the new gap gives the next step. A sphere that passes by sees its gap grow
        // again until the limit is exceeded.
        travelled += gap;
        if (travelled > limit)
            return false;
        at.setOrigin(start + direction * travelled);
        if (!SignedDistance(sphere, at, target, targetPose, gap, normal))
            return false;
        if (gap <= kContactGap)
            break;
    }
    // The loop may run out of steps before the gap closes. Up to 0.01 is still taken as contact;
    // anything wider is a miss.
    if (gap > kContactGap * 100.0f)
        return false;
    hit.distance = travelled;
    hit.normal = ToPx(normal);
    hit.position = ToPx(at.getOrigin() - normal * sphere.getRadius());
    return true;
}
} // namespace

bool PxGeometryQuery::sweep(const PxVec3& unitDir, float distance, const PxSphereGeometry& sphere,
                            const PxTransform& spherePose, const PxGeometryHolder& geometry, const PxTransform& pose,
                            PxSweepHit& hit, uint32_t hitFlags)
{
    // The negated comparison turns away a NaN distance as well as a negative one, while infinity
    // passes.
    if (!sphere.isValid() || !spherePose.isValid() || !unitDir.isFinite() || !(distance >= 0.0f))
        return false;
    const btSphereShape ball(sphere.radius);
    const btVector3 start = ToBullet(spherePose.p);
    const btVector3 direction = ToBullet(unitDir);
    // An endless sweep gets the largest float as its limit, which keeps the arithmetic that uses
    // it finite.
    const float limit = std::isfinite(distance) ? distance : std::numeric_limits<float>::max();
    hit.flags = hitFlags;
    if (geometry.getType() != PxGeometryType::eTRIANGLEMESH)
    {
        const std::unique_ptr<btCollisionShape, ShapeDeleter> shape(CreateBulletShape(geometry));
        // The cast below needs a convex shape, and a geometry that yields no shape is a miss.
        if (shape == nullptr || !shape->isConvex())
            return false;
        return SweepSphereAgainst(ball, start, direction, limit, static_cast<const btConvexShape&>(*shape),
                                  ToBullet(pose), hitFlags, hit);
    }
    // Triangle by triangle, the earliest (or, overlapping, the deepest) contact kept; triangles
    // off the swept box are skipped.
    const PxTriangleMeshGeometry& mesh = geometry.triangleMesh();
    const btTransform meshPose = ToBullet(pose);
    // The box is cut at a million units of travel to keep its corners finite, so only triangles
    // within that reach are tried.
    const btVector3 end = start + direction * std::min(limit, 1e6f);
    btVector3 sweptMin = start;
    btVector3 sweptMax = start;
    sweptMin.setMin(end);
    sweptMax.setMax(end);
    const btVector3 reach(sphere.radius, sphere.radius, sphere.radius);
    sweptMin -= reach;
    sweptMax += reach;
    bool found = false;
    // The function returns false even after a hit, because a later triangle may be met earlier on
    // the path.
    VisitTrianglesInBox(mesh, meshPose, sweptMin, sweptMax,
                        [&](uint32_t t, const btTriangleShape& triangle)
                        {
                            PxSweepHit candidate;
                            if (!SweepSphereAgainst(ball, start, direction, limit, triangle, btTransform::getIdentity(),
                                                    hitFlags, candidate))
                                return false;
                            // Negative distances from eMTD sort by depth without a special case:
                            // -0.3 beats -0.1, and both beat a contact at 2. On a tie the first
                            // triangle stays.
                            if (!found || candidate.distance < hit.distance)
                            {
                                // The candidate does not carry the query's flags, so those set at
                                // the top are kept across the copy.
                                const uint32_t flags = hit.flags;
                                static_cast<PxSweepHit&>(hit) = candidate;
                                hit.flags = flags;
                                hit.faceIndex = mesh.triangleMesh->getTrianglesRemap()[t];
                                found = true;
                            }
                            return false;
                        });
    return found;
}

PxBounds3 PxGeometryQuery::getWorldBounds(const PxGeometryHolder& geometry, const PxTransform& pose, float inflation)
{
    // Inflation is a factor, not a distance: 1.01 makes the bounds one percent larger.
    const btVector3 half = ToBullet(LocalHalfExtents(geometry)) * inflation;
    const btMatrix3x3 basis = ToBullet(pose).getBasis().absolute();
    // Each row of absolute values gives the reach along one world axis. Half extents (2, 1, 1)
    // turned 90 degrees about z become (1, 2, 1).
    const btVector3 extent(basis.getRow(0).dot(half), basis.getRow(1).dot(half), basis.getRow(2).dot(half));
    const btVector3 center = ToBullet(pose.p);
    return PxBounds3{ToPx(center - extent), ToPx(center + extent)};
}

bool PxGeometryQuery::overlap(const PxGeometryHolder& geometry0, const PxTransform& pose0,
                              const PxGeometryHolder& geometry1, const PxTransform& pose1)
{
    const PxGeometryType::Enum type0 = geometry0.getType();
    const PxGeometryType::Enum type1 = geometry1.getType();
    // Boxes take the direct axis test and need no Bullet shapes.
    if (type0 == PxGeometryType::eBOX && type1 == PxGeometryType::eBOX)
        return BoxesOverlap(geometry0.box(), pose0, geometry1.box(), pose1);
    // Two meshes are not tested against each other and count as apart.
    if (type0 == PxGeometryType::eTRIANGLEMESH && type1 == PxGeometryType::eTRIANGLEMESH)
        return false;
    // Swapping puts the mesh second, so the code below handles one order only. The call cannot
    // swap again, because the pair of meshes has already returned.
    if (type0 == PxGeometryType::eTRIANGLEMESH)
        return overlap(geometry1, pose1, geometry0, pose0);
    const std::unique_ptr<btCollisionShape, ShapeDeleter> shape0(CreateBulletShape(geometry0));
    if (shape0 == nullptr || !shape0->isConvex())
        return false;
    const auto& convex0 = static_cast<const btConvexShape&>(*shape0);
    // No Bullet shape is built for the mesh; its triangles are tested one at a time.
    if (type1 == PxGeometryType::eTRIANGLEMESH)
        return ConvexOverlapsTriangles(convex0, ToBullet(pose0), geometry1.triangleMesh(), ToBullet(pose1));
    const std::unique_ptr<btCollisionShape, ShapeDeleter> shape1(CreateBulletShape(geometry1));
    if (shape1 == nullptr || !shape1->isConvex())
        return false;
    return ConvexShapesOverlap(convex0, ToBullet(pose0), static_cast<const btConvexShape&>(*shape1), ToBullet(pose1));
}

bool PxGeometryQuery::raycast(const PxVec3& origin, const PxVec3& unitDir, const PxGeometryHolder& geometry,
                              const PxTransform& pose, float maxDistance, PxRaycastHit& hit, uint32_t hitFlags)
{
    // The hit flags matter only to triangle meshes, which can be struck from behind. An empty
    // holder has type eINVALID and falls to the default as a miss.
    switch (geometry.getType())
    {
    case PxGeometryType::eBOX: return RaycastBox(origin, unitDir, geometry.box(), pose, maxDistance, hit);
    case PxGeometryType::eCONVEXMESH:
        return RaycastConvex(origin, unitDir, geometry.convexMesh(), pose, maxDistance, hit);
    case PxGeometryType::eTRIANGLEMESH:
        return RaycastTriangles(origin, unitDir, geometry.triangleMesh(), pose, maxDistance, hitFlags, hit);
    default: return false;
    }
}
} // namespace physx
