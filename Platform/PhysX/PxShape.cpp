/*
 * Keeps a shape's settings consistent and tells its actor when they change. Most setters check
 * their input, report and ignore what is invalid, then store the value and call either
 * shapesChanged or filteringChanged on the actor. Mesh geometry is reference counted: the shape
 * holds one reference from construction to destruction, moved over when the geometry is replaced.
 */
#include "Platform/PhysX/PxShape.h"

#include "Platform/PhysX/PxConvexMesh.h"
#include "Platform/PhysX/PxFoundation.h"
#include "Platform/PhysX/PxRigidActor.h"
#include "Platform/PhysX/PxTriangleMesh.h"

#include <atomic>
#include <cmath>

namespace physx
{
namespace
{
// Atomic, so shapes made on different threads still get distinct ids. Counting starts at 1.
std::atomic<uint64_t> gNextShapeId{1};

// A box has no mesh and passes through untouched. Each call must be matched by one Release on the
// same geometry, or the mesh leaks or is freed early.
void Acquire(const PxGeometryHolder& geometry)
{
    if (geometry.getType() == PxGeometryType::eCONVEXMESH)
        geometry.convexMesh().convexMesh->acquireReference();
    else if (geometry.getType() == PxGeometryType::eTRIANGLEMESH)
        geometry.triangleMesh().triangleMesh->acquireReference();
}

void Release(const PxGeometryHolder& geometry)
{
    if (geometry.getType() == PxGeometryType::eCONVEXMESH)
        geometry.convexMesh().convexMesh->release();
    else if (geometry.getType() == PxGeometryType::eTRIANGLEMESH)
        geometry.triangleMesh().triangleMesh->release();
}
} // namespace

// Actor and material are kept as plain pointers, so both must outlive the shape. The reference is
// taken through the shape's own copy of the geometry, the one the destructor releases.
PxShape::PxShape(PxRigidActor& actor, const PxGeometryHolder& geometry, PxMaterial& material, uint32_t flags)
    : mActor(&actor), mId(gNextShapeId.fetch_add(1)), mGeometry(geometry), mFlags(flags), mMaterial(&material)
{
    Acquire(mGeometry);
}

PxShape::~PxShape() { Release(mGeometry); }

void PxShape::setGeometry(const PxGeometryHolder& geometry)
{
    if (!geometry.isValid() || geometry.getType() != mGeometry.getType())
    {
        PxReportError(PxErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__,
                      "PxShape::setGeometry: invalid geometry or a geometry of another kind");
        return;
    }
    // The new mesh is acquired before the old one is released, because both may be the same. With
    // a count of 1, releasing first would free the mesh about to be stored; this way it goes 1, 2,
    // 1.
    Acquire(geometry);
    Release(mGeometry);
    mGeometry = geometry;
    mActor->shapesChanged();
}

bool PxShape::getBoxGeometry(PxBoxGeometry& geometry) const
{
    if (mGeometry.getType() != PxGeometryType::eBOX)
        return false;
    geometry = mGeometry.box();
    return true;
}

bool PxShape::getConvexMeshGeometry(PxConvexMeshGeometry& geometry) const
{
    if (mGeometry.getType() != PxGeometryType::eCONVEXMESH)
        return false;
    // No reference is acquired here for the mesh the copy names.
    geometry = mGeometry.convexMesh();
    return true;
}

bool PxShape::getTriangleMeshGeometry(PxTriangleMeshGeometry& geometry) const
{
    if (mGeometry.getType() != PxGeometryType::eTRIANGLEMESH)
        return false;
    geometry = mGeometry.triangleMesh();
    return true;
}

void PxShape::setLocalPose(const PxTransform& pose)
{
    if (!pose.isValid())
    {
        PxReportError(PxErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, "PxShape::setLocalPose: invalid pose");
        return;
    }
    mLocalPose = pose;
    mActor->shapesChanged();
}

void PxShape::setFlags(uint32_t flags)
{
    mFlags = flags;
    mActor->shapesChanged();
}

void PxShape::setSimulationFilterData(const PxFilterData& data)
{
    mSimulationFilterData = data;
    // Filter data decides whether pairs interact, not where the shape is, so the actor is told of
    // a filtering change.
    mActor->filteringChanged();
}

void PxShape::setContactOffset(float offset)
{
    // NaN would pass both comparisons, hence the finite check. The test against 0 matters when the
    // rest offset is negative: with -0.1, a contact offset of -0.05 would pass the last test
    // alone.
    if (!std::isfinite(offset) || offset < 0.0f || offset < mRestOffset)
    {
        PxReportError(PxErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__,
                      "PxShape::setContactOffset: below 0 or below the rest offset");
        return;
    }
    mContactOffset = offset;
    // The library's contact manifolds take the distance when they are made.
    mActor->filteringChanged();
}

// Negative values are accepted. To raise both offsets past the current contact offset, raise the
// contact offset first; to lower both below the current rest offset, lower the rest offset first.
void PxShape::setRestOffset(float offset)
{
    if (!std::isfinite(offset) || offset > mContactOffset)
    {
        PxReportError(PxErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__,
                      "PxShape::setRestOffset: above the contact offset");
        return;
    }
    mRestOffset = offset;
    mActor->shapesChanged();
}

void PxShape::setMaterials(PxMaterial* const* materials, uint16_t count)
{
    if (count != 1 || materials == nullptr || materials[0] == nullptr)
    {
        PxReportError(PxErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__,
                      "PxShape::setMaterials: one material expected");
        return;
    }
    mMaterial = materials[0];
}

// The actor owns the shape and frees it, so neither this object nor the caller's pointer may be
// used afterwards.
void PxShape::release() { mActor->releaseShape(*this); }
} // namespace physx
