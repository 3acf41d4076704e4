#include "Platform/PhysX/PxShape.h"

#include "Platform/PhysX/PxFoundation.h"
#include "Platform/PhysX/PxRigidActor.h"

#include <atomic>

namespace physx
{
namespace
{
std::atomic<uint64_t> gNextShapeId{1};
}

PxShape::PxShape(PxRigidActor& actor, const PxBoxGeometry& geometry, PxMaterial& material, uint32_t flags)
    : mActor(&actor), mId(gNextShapeId.fetch_add(1)), mGeometry(geometry), mFlags(flags), mMaterial(&material)
{
}

void PxShape::setGeometry(const PxBoxGeometry& geometry)
{
    if (!geometry.isValid())
    {
        PxReportError(PxErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__,
                      "PxShape::setGeometry: invalid box geometry");
        return;
    }
    mGeometry = geometry;
    mActor->shapesChanged();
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
    mActor->filteringChanged();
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

void PxShape::release() { mActor->releaseShape(*this); }
} // namespace physx
