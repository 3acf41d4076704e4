#pragma once
// The kit's extensions: their set-up, the debugger link, cooking parameters and broadphase
// regions cut from world bounds.
#include "Platform/PhysX/PxPhysics.h"
#include "Platform/PhysX/PxScene.h"

#include <cstdint>

namespace physx
{
class PxFoundation;

// Sets up the extensions for the physics object; PxCloseExtensions closes them.
bool PxInitExtensions(PxPhysics& physics);
void PxCloseExtensions();

// The debugger link: the kit has no debugger to connect to, so every connection is null.
class PxVisualDebuggerConnection;
namespace PxVisualDebuggerExt
{
PxVisualDebuggerConnection* createConnection(const char* host, int port, unsigned int timeoutMilliseconds);
PxVisualDebuggerConnection* createConnection(const char* filename);
} // namespace PxVisualDebuggerExt

struct PxCookingParams
{
    explicit PxCookingParams(const PxTolerancesScale& scale) : scale(scale) {}
    PxTolerancesScale scale;
    float skinWidth = 0.025f;
    float areaTestEpsilon = 0.06f * 0.06f;
};

class PxCooking
{
  public:
    explicit PxCooking(const PxCookingParams& params) : mParams(params) {}
    const PxCookingParams& getParams() const { return mParams; }
    void release();

  private:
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
