/*
 * Creates the physics object's scenes, actors, materials and meshes and keeps each in a list until
 * it is released. Create functions return null on failure and record an object only once it
 * exists; the release functions called back by those objects take them out of the lists again. The
 * destructor relies on these callbacks to empty the lists, and gPhysics limits the process to one
 * instance at a time.
 */
#include "Platform/PhysX/PxPhysics.h"

#include "Platform/PhysX/PxAllocation.h"
#include "Platform/PhysX/PxConvexMesh.h"
#include "Platform/PhysX/PxMaterial.h"
#include "Platform/PhysX/PxRigidActor.h"
#include "Platform/PhysX/PxScene.h"
#include "Platform/PhysX/PxTriangleMesh.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <cmath>

namespace physx
{
namespace
{
PxPhysics* gPhysics = nullptr;

void ReportInvalidPhysics(const char* message)
{
    PxReportError(PxErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, message);
}
} // namespace

// gDeactivationTime is a Bullet global, so the value set here applies to every Bullet world in the
// process.
PxPhysics::PxPhysics(PxFoundation& foundation, const PxTolerancesScale& scale) : mFoundation(&foundation), mScale(scale)
{
    // The library's bodies sleep after this long at rest, the kit's wake counter.
    gDeactivationTime = PxRigidDynamic::kDefaultWakeCounter;
}

// No connection is ever open here, so there is no debugger to send to.
void PxVisualDebugger::updateCamera(const char*, const PxVec3&, const PxVec3&, const PxVec3&) {}

PxPhysics::~PxPhysics()
{
    // The loop ends only because a scene's release calls releaseScene, which shrinks the list;
    // back() is therefore read afresh on each pass. Actors and meshes below depend on the same
    // callback.
    while (!mScenes.empty())
        mScenes.back()->release();
    while (!mActors.empty())
        mActors.back()->release();
    // Materials are deleted directly, without releaseMaterial, since the slots and the free list
    // are going away too.
    for (PxMaterial* material : mMaterials)
        PxDelete(material);
    // Whatever references are left, the meshes go with the physics object.
    while (!mTriangleMeshes.empty())
        mTriangleMeshes.back()->destroy();
    while (!mConvexMeshes.empty())
        mConvexMeshes.back()->destroy();
}

PxTriangleMesh* PxPhysics::createTriangleMesh(PxInputStream& stream)
{
    PxTriangleMesh* mesh = PxTriangleMesh::read(*this, stream);
    if (mesh != nullptr)
        mTriangleMeshes.push_back(mesh);
    return mesh;
}

void PxPhysics::releaseTriangleMesh(PxTriangleMesh& mesh)
{
    // The mesh must be in the list: with no match, find gives end(), which erase must not receive.
    // The same holds for the other release functions that search a list.
    mTriangleMeshes.erase(std::find(mTriangleMeshes.begin(), mTriangleMeshes.end(), &mesh));
}

// Private here, but reachable through getPhysicsInsertionCallback, which hands out this object as
// the callback interface.
PxTriangleMesh* PxPhysics::insertTriangleMesh(std::vector<PxVec3> vertices, std::vector<uint32_t> indices,
                                              std::vector<uint32_t> remap)
{
    PxTriangleMesh* mesh = PxNew<PxTriangleMesh>(*this, std::move(vertices), std::move(indices), std::move(remap));
    if (mesh != nullptr)
        mTriangleMeshes.push_back(mesh);
    return mesh;
}

PxConvexMesh* PxPhysics::createConvexMesh(PxInputStream& stream)
{
    PxConvexMesh* mesh = PxConvexMesh::read(*this, stream);
    if (mesh != nullptr)
        mConvexMeshes.push_back(mesh);
    return mesh;
}

void PxPhysics::releaseConvexMesh(PxConvexMesh& mesh)
{
    mConvexMeshes.erase(std::find(mConvexMeshes.begin(), mConvexMeshes.end(), &mesh));
}

PxScene* PxPhysics::createScene(const PxSceneDesc& desc)
{
    if (desc.cpuDispatcher == nullptr || !desc.gravity.isFinite())
    {
        ReportInvalidPhysics("PxPhysics::createScene: the description needs a dispatcher and finite gravity");
        return nullptr;
    }
    PxScene* scene = PxNew<PxScene>(*this, desc);
    if (scene != nullptr)
        mScenes.push_back(scene);
    return scene;
}

void PxPhysics::releaseScene(PxScene& scene) { mScenes.erase(std::find(mScenes.begin(), mScenes.end(), &scene)); }

void PxPhysics::releaseActor(PxRigidActor& actor) { mActors.erase(std::find(mActors.begin(), mActors.end(), &actor)); }

PxMaterial* PxPhysics::createMaterial(float staticFriction, float dynamicFriction, float restitution)
{
    // The isfinite tests are needed beside the range tests, because a NaN compares false with
    // every bound and would pass them.
    if (!std::isfinite(staticFriction) || staticFriction < 0.0f || !std::isfinite(dynamicFriction) ||
        dynamicFriction < 0.0f || !std::isfinite(restitution) || restitution < 0.0f || restitution > 1.0f)
    {
        ReportInvalidPhysics("PxPhysics::createMaterial: invalid friction or restitution");
        return nullptr;
    }
    // Slots equal live materials plus free indices. Below the limit with no free index, the new
    // index is thus at most 65534 and fits uint16_t.
    if (mMaterialCount >= kMaxMaterials)
        return nullptr;
    size_t index = mMaterials.size();
    if (!mFreeMaterialIndices.empty())
    {
        // The index freed last is reused first, so the vector grows only when no hole is left.
        index = mFreeMaterialIndices.back();
        mFreeMaterialIndices.pop_back();
    }
    else
    {
        mMaterials.push_back(nullptr);
    }
    PxMaterial* material =
        PxNew<PxMaterial>(*this, static_cast<uint16_t>(index), staticFriction, dynamicFriction, restitution);
    if (material == nullptr)
    {
        // The slot is still null here, so returning its index to the free list is enough to undo
        // the reservation.
        mFreeMaterialIndices.push_back(static_cast<uint16_t>(index));
        return nullptr;
    }
    mMaterials[index] = material;
    ++mMaterialCount;
    return material;
}

uint32_t PxPhysics::getNbMaterials() const { return mMaterialCount; }

uint32_t PxPhysics::getMaterials(PxMaterial** buffer, uint32_t bufferSize, uint32_t startIndex) const
{
    uint32_t written = 0;
    uint32_t seen = 0;
    for (PxMaterial* material : mMaterials)
    {
        if (material == nullptr)
            continue;
        // Holes are not counted, so startIndex counts live materials, not slots. With slots A,
        // null, B, C, startIndex 1 and bufferSize 1, A is skipped, B is written and C ends the
        // loop, returning 1.
        if (seen++ < startIndex)
            continue;
        if (written == bufferSize)
            break;
        buffer[written++] = material;
    }
    return written;
}

void PxPhysics::releaseMaterial(PxMaterial& material)
{
    // The slot stays as a null hole, so other materials keep their indices. The index is read
    // before the delete ends the material's life.
    mMaterials[material.getIndex()] = nullptr;
    mFreeMaterialIndices.push_back(material.getIndex());
    --mMaterialCount;
    PxDelete(&material);
}

PxRigidStatic* PxPhysics::createRigidStatic(const PxTransform& pose)
{
    if (!pose.isValid())
    {
        ReportInvalidPhysics("PxPhysics::createRigidStatic: invalid pose");
        return nullptr;
    }
    PxRigidStatic* actor = PxNew<PxRigidStatic>(pose);
    if (actor != nullptr)
    {
        actor->setPhysics(this);
        mActors.push_back(actor);
    }
    return actor;
}

PxRigidDynamic* PxPhysics::createRigidDynamic(const PxTransform& pose)
{
    if (!pose.isValid())
    {
        ReportInvalidPhysics("PxPhysics::createRigidDynamic: invalid pose");
        return nullptr;
    }
    PxRigidDynamic* actor = PxNew<PxRigidDynamic>(pose);
    if (actor != nullptr)
    {
        actor->setPhysics(this);
        mActors.push_back(actor);
    }
    return actor;
}

void PxPhysics::release()
{
    // Clearing the pointer lets PxCreatePhysics succeed again afterwards.
    gPhysics = nullptr;
    PxDelete(this);
}

PxPhysics* PxCreatePhysics(uint32_t version, PxFoundation& foundation, const PxTolerancesScale& scale)
{
    // The foundation is compared by address, so it must be the current one. Failures here return
    // null without a report.
    if (version != PX_PHYSICS_VERSION || PxGetFoundation() != &foundation || gPhysics != nullptr || !scale.isValid())
        return nullptr;
    gPhysics = PxNew<PxPhysics>(foundation, scale);
    return gPhysics;
}
} // namespace physx
