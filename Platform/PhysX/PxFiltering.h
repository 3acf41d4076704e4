#pragma once
// Pair filtering: the scene asks the filter shader once for each new pair of simulation shapes;
// a killed or suppressed pair never touches, and only pairs with eSOLVE_CONTACT are solved.
#include "Platform/PhysX/PxShape.h"

#include <cstdint>

namespace physx
{
namespace PxFilterFlag
{
enum Enum : uint32_t
{
    eDEFAULT = 0,
    eKILL = 1,
    eSUPPRESS = 2,
    eCALLBACK = 4,
    eNOTIFY = 8 | 4
};
}

namespace PxPairFlag
{
enum Enum : uint32_t
{
    eSOLVE_CONTACT = 1,
    eMODIFY_CONTACTS = 2,
    eNOTIFY_TOUCH_FOUND = 4,
    eNOTIFY_TOUCH_PERSISTS = 8,
    eNOTIFY_TOUCH_LOST = 16,
    eNOTIFY_CONTACT_POINTS = 512,
    eDETECT_DISCRETE_CONTACT = 1024,
    eDETECT_CCD_CONTACT = 2048,
    eCONTACT_DEFAULT = eSOLVE_CONTACT,
    eTRIGGER_DEFAULT = eNOTIFY_TOUCH_FOUND | eNOTIFY_TOUCH_LOST
};
}

// The object's kind in the low bits (static 0, dynamic 1) and its kinematic and trigger flags.
namespace PxFilterObjectFlag
{
enum Enum : uint32_t
{
    eRIGID_STATIC = 0,
    eRIGID_DYNAMIC = 1,
    eKINEMATIC = 1u << 4,
    eTRIGGER = 1u << 5
};
}

using PxFilterObjectAttributes = uint32_t;

inline bool PxFilterObjectIsTrigger(PxFilterObjectAttributes attributes)
{
    return (attributes & PxFilterObjectFlag::eTRIGGER) != 0;
}
inline bool PxFilterObjectIsKinematic(PxFilterObjectAttributes attributes)
{
    return (attributes & PxFilterObjectFlag::eKINEMATIC) != 0;
}

// Called on the stepping thread; returns PxFilterFlag bits and sets the pair's PxPairFlag bits.
using PxSimulationFilterShader = uint32_t (*)(PxFilterObjectAttributes attributes0, PxFilterData filterData0,
                                              PxFilterObjectAttributes attributes1, PxFilterData filterData1,
                                              uint32_t& pairFlags, const void* constantBlock,
                                              uint32_t constantBlockSize);
} // namespace physx
