#pragma once
// Shapes of rigid actors: a geometry (box, convex mesh or triangle mesh), local pose, flags,
// simulation and query filter data and one material. A shape belongs to the actor that made it
// and keeps a reference on its mesh.
#include "Platform/PhysX/PxGeometry.h"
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

struct PxFilterData
{
    uint32_t word0 = 0;
    uint32_t word1 = 0;
    uint32_t word2 = 0;
    uint32_t word3 = 0;
};

class PxShape
{
  public:
    PxShape(const PxShape&) = delete;
    PxShape& operator=(const PxShape&) = delete;

    PxGeometryType::Enum getGeometryType() const { return mGeometry.getType(); }
    // Invalid geometry, a geometry of another kind or an invalid pose is reported with code 4 and
    // ignored.
    void setGeometry(const PxGeometryHolder& geometry);
    const PxGeometryHolder& getGeometry() const { return mGeometry; }
    // The geometry of the kind; false (the argument untouched) for a shape of another kind.
    bool getBoxGeometry(PxBoxGeometry& geometry) const;
    bool getConvexMeshGeometry(PxConvexMeshGeometry& geometry) const;
    bool getTriangleMeshGeometry(PxTriangleMeshGeometry& geometry) const;
    // The box's geometry; zero extents for a shape of another kind.
    PxBoxGeometry getBoxGeometry() const { return mGeometry.box(); }
    void setLocalPose(const PxTransform& pose);
    PxTransform getLocalPose() const { return mLocalPose; }

    // A trigger shape never takes part in the solver.
    void setFlags(uint32_t flags);
    uint32_t getFlags() const { return mFlags; }
    void setSimulationFilterData(const PxFilterData& data);
    PxFilterData getSimulationFilterData() const { return mSimulationFilterData; }
    void setQueryFilterData(const PxFilterData& data) { mQueryFilterData = data; }
    PxFilterData getQueryFilterData() const { return mQueryFilterData; }

    // Two shapes come to rest with their surfaces the sum of their rest offsets apart, and touch
    // while their gap stays below the sum of their contact offsets. A contact offset below 0 or
    // below the rest offset, a rest offset above the contact offset, and values that are not
    // finite are reported with code 4 and ignored.
    void setContactOffset(float offset);
    float getContactOffset() const { return mContactOffset; }
    void setRestOffset(float offset);
    float getRestOffset() const { return mRestOffset; }

    void setMaterials(PxMaterial* const* materials, uint16_t count);
    PxMaterial* getMaterial() const { return mMaterial; }

    PxRigidActor* getActor() const { return mActor; }
    // Unique for the run, in creation order; the scene orders its pair records by it.
    uint64_t getId() const { return mId; }

    // Detaches the shape from its actor and frees it.
    void release();

    void* userData = nullptr;

    // Made by PxRigidActor::createShape.
    PxShape(PxRigidActor& actor, const PxGeometryHolder& geometry, PxMaterial& material, uint32_t flags);
    ~PxShape();

  private:
    PxRigidActor* mActor;
    uint64_t mId;
    PxGeometryHolder mGeometry;
    PxTransform mLocalPose;
    uint32_t mFlags;
    PxFilterData mSimulationFilterData;
    PxFilterData mQueryFilterData;
    PxMaterial* mMaterial;
    // The kit's defaults at length tolerance 1.
    float mContactOffset = 0.02f;
    float mRestOffset = 0.0f;
};
} // namespace physx
