#pragma once
// The kit's extensions: their set-up, the debugger link, cooking parameters and broadphase
// regions cut from world bounds.
#include "Platform/PhysX/PxPhysics.h"
#include "Platform/PhysX/PxScene.h"

#include <cstdint>
#include <vector>

namespace physx
{
class PxFoundation;

// Sets up the extensions for the physics object; PxCloseExtensions closes them.
bool PxInitExtensions(PxPhysics& physics);
void PxCloseExtensions();

// The debugger link: the kit has no debugger to connect to, so every connection is null.
namespace PxVisualDebuggerExt
{
PxVisualDebuggerConnection* createConnection(PxVisualDebuggerConnectionManager* manager, const char* host, int port,
                                             unsigned int timeoutMilliseconds, uint32_t connectionFlags);
PxVisualDebuggerConnection* createConnection(PxVisualDebuggerConnectionManager* manager, const char* filename,
                                             uint32_t connectionFlags);
} // namespace PxVisualDebuggerExt

namespace PxMeshPreprocessingFlag
{
enum Enum : uint32_t
{
    eWELD_VERTICES = 1,
    eDISABLE_CLEAN_MESH = 2
};
}

struct PxCookingParams
{
    explicit PxCookingParams(const PxTolerancesScale& scale) : scale(scale) {}
    PxTolerancesScale scale;
    // Recorded for the cooked data's platform; the stream is the same on every platform.
    uint32_t targetPlatform = 0;
    float skinWidth = 0.025f;
    float areaTestEpsilon = 0.06f * 0.06f;
    bool suppressTriangleMeshRemapTable = false;
    bool buildTriangleAdjacencies = false;
    uint32_t meshPreprocessParams = 0;
    // 0 favours simulation speed, 1 cooking speed; recorded, both cook the same mesh.
    uint32_t meshCookingHint = 0;
    float meshWeldTolerance = 0.0f;
    float meshSizePerformanceTradeOff = 0.55f;
};

struct PxTriangleMeshDesc;
struct PxConvexMeshDesc;
class PxOutputStream;

class PxCooking
{
  public:
    explicit PxCooking(const PxCookingParams& params) : mParams(params) {}
    const PxCookingParams& getParams() const { return mParams; }
    void setParams(const PxCookingParams& params) { mParams = params; }
    // False with a code-4 report for a bad description (null data, counts of zero or past the
    // stream's limits, short strides, a non-finite point, an index out of range) or when nothing
    // is left after cleaning (PxTriangleMeshCooking.cpp).
    bool cookTriangleMesh(const PxTriangleMeshDesc& desc, PxOutputStream& stream) const;
    // The same checks and steps, the mesh handed to the physics object at once without a stream;
    // null when cooking fails.
    PxTriangleMesh* createTriangleMesh(const PxTriangleMeshDesc& desc,
                                       PxPhysicsInsertionCallback& insertionCallback) const;
    // The hull of the points (eCOMPUTE_CONVEX required), inflated by the skin width with
    // eINFLATE_CONVEX; false with a code-4 report for a bad description, points that span no
    // volume or a hull past the vertex limit (PxConvexMeshCooking.cpp).
    bool cookConvexMesh(const PxConvexMeshDesc& desc, PxOutputStream& stream) const;
    void release();

  private:
    bool cookTriangles(const PxTriangleMeshDesc& desc, std::vector<PxVec3>& points, std::vector<uint32_t>& indices,
                       std::vector<uint32_t>& remap) const;

    PxCookingParams mParams;
};

// Null without the foundation or for an invalid scale.
PxCooking* PxCreateCooking(uint32_t version, PxFoundation& foundation, const PxCookingParams& params);

namespace PxBroadPhaseExt
{
// Cuts the bounds into subdivisions x subdivisions regions across the two axes other than upAxis
// (0 x, 1 y, 2 z), each spanning the whole up axis; writes them to regions (room for
// subdivisions squared) and returns their count.
uint32_t createRegionsFromWorldBounds(PxBounds3* regions, const PxBounds3& globalBounds, uint32_t subdivisions,
                                      uint32_t upAxis = 1);
} // namespace PxBroadPhaseExt
} // namespace physx
