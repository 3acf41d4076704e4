#pragma once
// Scene queries: hits, the filter callback and the hit callbacks that receive them.
#include "Platform/PhysX/PxMath.h"
#include "Platform/PhysX/PxShape.h"

#include <cstdint>

namespace physx
{
class PxRigidActor;

namespace PxHitFlag
{
enum Enum : uint32_t
{
    ePOSITION = 1,
    eNORMAL = 2,
    eDISTANCE = 4,
    eUV = 8,
    eMESH_BOTH_SIDES = 0x80,
    // A sweep that starts in contact reports the penetration: a negative distance and the normal
    // that separates the shapes.
    eMTD = 0x200,
    eDEFAULT = ePOSITION | eNORMAL | eDISTANCE
};
}

namespace PxQueryFlag
{
enum Enum : uint32_t
{
    eSTATIC = 1,
    eDYNAMIC = 2,
    ePREFILTER = 4,
    ePOSTFILTER = 8,
    // The query ends at the first blocking hit.
    eANY_HIT = 16,
    eNO_BLOCK = 32
};
}

namespace PxQueryHitType
{
enum Enum : uint32_t
{
    eNONE = 0,
    eTOUCH = 1,
    eBLOCK = 2
};
}

struct PxQueryHit
{
    PxRigidActor* actor = nullptr;
    PxShape* shape = nullptr;
    // 0xFFFFFFFF for shapes without faces.
    uint32_t faceIndex = 0xFFFFFFFFu;
};

// A ray's hit: a ray that starts inside a shape hits it at distance 0 with the normal against
// the ray.
struct PxRaycastHit : PxQueryHit
{
    uint32_t flags = 0;
    PxVec3 position;
    PxVec3 normal;
    float distance = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
};

struct PxOverlapHit : PxQueryHit
{
};

// A sweep's hit: the first contact along the sweep, its normal from the hit shape towards the
// swept one and the distance travelled (negative with eMTD for an initial overlap).
struct PxSweepHit : PxQueryHit
{
    uint32_t flags = 0;
    PxVec3 position;
    PxVec3 normal;
    float distance = 0.0f;
};

struct PxQueryFilterData
{
    PxFilterData data;
    uint32_t flags = PxQueryFlag::eSTATIC | PxQueryFlag::eDYNAMIC;
};

// Asked for each candidate shape (pre) and each hit (post) when the query flags say so.
class PxQueryFilterCallback
{
  public:
    virtual ~PxQueryFilterCallback() = default;
    virtual PxQueryHitType::Enum preFilter(const PxFilterData& filterData, const PxShape* shape,
                                           const PxRigidActor* actor, uint32_t& queryFlags) = 0;
    virtual PxQueryHitType::Enum postFilter(const PxFilterData& filterData, const PxQueryHit& hit) = 0;
};

// The closest blocking hit and the touches: touches are handed over in batches of the buffer's
// size; processTouches returns whether the query goes on.
template <typename Hit> class PxHitCallback
{
  public:
    PxHitCallback(Hit* touchBuffer, uint32_t touchCapacity) : touches(touchBuffer), maxNbTouches(touchCapacity) {}
    virtual ~PxHitCallback() = default;
    virtual bool processTouches(const Hit* buffer, uint32_t count) = 0;
    virtual void finalizeQuery() {}
    bool hasAnyHits() const { return hasBlock || nbTouches > 0; }

    Hit block;
    bool hasBlock = false;
    Hit* touches;
    uint32_t maxNbTouches;
    // The touches in the buffer after the query (those not handed over).
    uint32_t nbTouches = 0;
};

// Keeps the block and up to its capacity of touches; later touches are dropped.
template <typename Hit> class PxHitBuffer : public PxHitCallback<Hit>
{
  public:
    explicit PxHitBuffer(Hit* touchBuffer = nullptr, uint32_t touchCapacity = 0)
        : PxHitCallback<Hit>(touchBuffer, touchCapacity)
    {
    }
    bool processTouches(const Hit*, uint32_t) override { return false; }
};

using PxRaycastBuffer = PxHitBuffer<PxRaycastHit>;
using PxOverlapBuffer = PxHitBuffer<PxOverlapHit>;
using PxRaycastCallback = PxHitCallback<PxRaycastHit>;
using PxOverlapCallback = PxHitCallback<PxOverlapHit>;
} // namespace physx
