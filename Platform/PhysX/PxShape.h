#pragma once
// Box shapes of rigid actors: local pose, half extents, flags, simulation and query filter data
// and one material. A shape belongs to the actor that made it.
#include "Platform/PhysX/PxMath.h"

#include <cstdint>

namespace physx
{
class PxMaterial;
class PxRigidActor;

namespace PxShapeFlag
{
enum Enum : uint32_t
{
    eSIMULATION_SHAPE = 1,
    eSCENE_QUERY_SHAPE = 2,
    eTRIGGER_SHAPE = 4,
    eVISUALIZATION = 8
};
}

namespace PxGeometryType
{
enum Enum : int32_t
{
    eSPHERE = 0,
    ePLANE = 1,
    eCAPSULE = 2,
    eBOX = 3,
    eCONVEXMESH = 4,
    eTRIANGLEMESH = 5,
    eHEIGHTFIELD = 6
};
}

struct PxFilterData
{
    uint32_t word0 = 0;
    uint32_t word1 = 0;
    uint32_t word2 = 0;
    uint32_t word3 = 0;
};

struct PxBoxGeometry
{
    PxVec3 halfExtents;

    // Finite and every extent above zero.
    bool isValid() const
    {
        return halfExtents.isFinite() && halfExtents.x > 0.0f && halfExtents.y > 0.0f && halfExtents.z > 0.0f;
    }
};

class PxShape
{
  public:
    PxShape(const PxShape&) = delete;
    PxShape& operator=(const PxShape&) = delete;

    PxGeometryType::Enum getGeometryType() const { return PxGeometryType::eBOX; }
    // Invalid geometry or pose is reported with code 4 and ignored.
    void setGeometry(const PxBoxGeometry& geometry);
    PxBoxGeometry getBoxGeometry() const { return mGeometry; }
    void setLocalPose(const PxTransform& pose);
    PxTransform getLocalPose() const { return mLocalPose; }

    // A trigger shape never takes part in the solver.
    void setFlags(uint32_t flags);
    uint32_t getFlags() const { return mFlags; }
    void setSimulationFilterData(const PxFilterData& data);
    PxFilterData getSimulationFilterData() const { return mSimulationFilterData; }
    void setQueryFilterData(const PxFilterData& data) { mQueryFilterData = data; }
    PxFilterData getQueryFilterData() const { return mQueryFilterData; }

    void setMaterials(PxMaterial* const* materials, uint16_t count);
    PxMaterial* getMaterial() const { return mMaterial; }

    PxRigidActor* getActor() const { return mActor; }
    // Unique for the run, in creation order; the scene orders its pair records by it.
    uint64_t getId() const { return mId; }

    // Detaches the shape from its actor and frees it.
    void release();

    void* userData = nullptr;

    // Made by PxRigidActor::createShape.
    PxShape(PxRigidActor& actor, const PxBoxGeometry& geometry, PxMaterial& material, uint32_t flags);

  private:
    PxRigidActor* mActor;
    uint64_t mId;
    PxBoxGeometry mGeometry;
    PxTransform mLocalPose;
    uint32_t mFlags;
    PxFilterData mSimulationFilterData;
    PxFilterData mQueryFilterData;
    PxMaterial* mMaterial;
};
} // namespace physx
