#pragma once
// The physics object: tolerances, materials by index, scenes and rigid actors. One lives at a
// time, on the foundation; it is released before the foundation.
#include "Platform/PhysX/PxMath.h"

#include <cstdint>
#include <vector>

namespace physx
{
class PxFoundation;
class PxMaterial;
class PxRigidActor;
class PxRigidDynamic;
class PxRigidStatic;
class PxInputStream;
class PxScene;
class PxTriangleMesh;
class PxConvexMesh;
struct PxSceneDesc;
struct PxVec3;

struct PxTolerancesScale
{
    float length = 1.0f;
    float mass = 1000.0f;
    float speed = 10.0f;

    bool isValid() const { return length > 0.0f && mass > 0.0f && speed > 0.0f; }
};

// Takes meshes that cooking made without a stream.
class PxPhysicsInsertionCallback
{
  public:
    virtual ~PxPhysicsInsertionCallback() = default;
    virtual PxTriangleMesh* insertTriangleMesh(std::vector<PxVec3> vertices, std::vector<uint32_t> indices,
                                               std::vector<uint32_t> remap) = 0;
};

// The visual debugger's side of the physics object. A connection is what a debugger host
// accepted; this kit is never accepted, so none exists and nothing is sent.
namespace PxVisualDebuggerConnectionFlag
{
enum Enum : uint32_t
{
    eDEBUG = 1,
    ePROFILE = 2,
    eMEMORY = 4
};
}
namespace PxVisualDebuggerFlag
{
enum Enum : uint32_t
{
    eTRANSMIT_CONTACTS = 1,
    eTRANSMIT_SCENEQUERIES = 2,
    eTRANSMIT_CONSTRAINTS = 4
};
}

class PxVisualDebuggerConnection
{
  public:
    virtual ~PxVisualDebuggerConnection() = default;
    virtual bool isConnected() const = 0;
    virtual void disconnect() = 0;
    virtual void release() = 0;
};

class PxVisualDebuggerConnectionManager
{
  public:
    // The connection the manager holds; this kit's holds none.
    PxVisualDebuggerConnection* getCurrentConnection() const { return nullptr; }
};

class PxVisualDebugger
{
  public:
    // What a connection transmits besides the scene (PxVisualDebuggerFlag bits).
    void setVisualDebuggerFlags(uint32_t flags) { mFlags = flags; }
    uint32_t getVisualDebuggerFlags() const { return mFlags; }
    // Sends a camera to the debugger of the open connection; without one nothing is sent.
    void updateCamera(const char* name, const PxVec3& origin, const PxVec3& up, const PxVec3& target);

  private:
    uint32_t mFlags = 0;
};

class PxPhysics : private PxPhysicsInsertionCallback
{
  public:
    PxPhysics(const PxPhysics&) = delete;
    PxPhysics& operator=(const PxPhysics&) = delete;

    const PxTolerancesScale& getTolerancesScale() const { return mScale; }
    PxFoundation& getFoundation() const { return *mFoundation; }

    // Null with a code-4 report when the description has no dispatcher.
    PxScene* createScene(const PxSceneDesc& desc);

    // Null when 65535 materials exist or a value is bad (code 4).
    PxMaterial* createMaterial(float staticFriction, float dynamicFriction, float restitution);
    uint32_t getNbMaterials() const;
    // Copies up to bufferSize live materials in index order, from startIndex on.
    uint32_t getMaterials(PxMaterial** buffer, uint32_t bufferSize, uint32_t startIndex = 0) const;
    static constexpr uint32_t kMaxMaterials = 65535;

    // Live shapes on all actors.
    uint32_t getNbShapes() const { return mShapeCount; }

    // Null with a code-4 report for an invalid pose.
    PxRigidStatic* createRigidStatic(const PxTransform& pose);
    PxRigidDynamic* createRigidDynamic(const PxTransform& pose);

    // Null with a code-4 report for a stream that is not a cooked triangle mesh of this version.
    PxTriangleMesh* createTriangleMesh(PxInputStream& stream);
    uint32_t getNbTriangleMeshes() const { return static_cast<uint32_t>(mTriangleMeshes.size()); }
    // Null with a code-4 report for a stream that is not a cooked convex mesh of this version.
    PxConvexMesh* createConvexMesh(PxInputStream& stream);
    uint32_t getNbConvexMeshes() const { return static_cast<uint32_t>(mConvexMeshes.size()); }
    PxPhysicsInsertionCallback& getPhysicsInsertionCallback() { return *this; }
    PxVisualDebuggerConnectionManager* getPvdConnectionManager() { return &mPvdConnectionManager; }
    PxVisualDebugger* getVisualDebugger() { return &mVisualDebugger; }

    void release();

    // Internal: called by the objects' release; whatever is left is freed with the physics object.
    void releaseMaterial(PxMaterial& material);
    void releaseActor(PxRigidActor& actor);
    void releaseScene(PxScene& scene);
    void releaseTriangleMesh(PxTriangleMesh& mesh);
    void releaseConvexMesh(PxConvexMesh& mesh);
    void shapesAdded(int32_t delta) { mShapeCount = static_cast<uint32_t>(static_cast<int32_t>(mShapeCount) + delta); }

    PxPhysics(PxFoundation& foundation, const PxTolerancesScale& scale);
    ~PxPhysics();

  private:
    PxTriangleMesh* insertTriangleMesh(std::vector<PxVec3> vertices, std::vector<uint32_t> indices,
                                       std::vector<uint32_t> remap) override;

    PxFoundation* mFoundation;
    PxTolerancesScale mScale;
    std::vector<PxScene*> mScenes;
    std::vector<PxRigidActor*> mActors;
    std::vector<PxMaterial*> mMaterials;
    std::vector<PxTriangleMesh*> mTriangleMeshes;
    std::vector<PxConvexMesh*> mConvexMeshes;
    std::vector<uint16_t> mFreeMaterialIndices;
    uint32_t mMaterialCount = 0;
    uint32_t mShapeCount = 0;
    PxVisualDebuggerConnectionManager mPvdConnectionManager;
    PxVisualDebugger mVisualDebugger;
};

// Null when no foundation exists, a physics object already does, or the scale is invalid.
PxPhysics* PxCreatePhysics(uint32_t version, PxFoundation& foundation, const PxTolerancesScale& scale);
} // namespace physx
