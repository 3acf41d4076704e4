/*
 * Decides for each pair of shapes whether PhysX drops it or handles it, and with which flags. The
 * tests run from the shapes' own disable bits through the layer masks to individually ignored
 * pairs, and the first that matches suppresses the pair. Pairs that remain get trigger or contact
 * flags, plus continuous detection where their bits match.
 */
#include "Modules/Physics/PhysicsFilterShader.h"

#include "Modules/Physics/PhysicsManager.h"

namespace
{
constexpr uint32_t kFilterCollisionsDisabledBit = 0x10;
constexpr uint32_t kPairwiseDisabledBit = 0x20;
constexpr uint32_t kCcdMatchMask = 0x3ff3;
constexpr uint32_t kTriggerPairFlags = physx::PxPairFlag::eNOTIFY_TOUCH_FOUND | physx::PxPairFlag::eNOTIFY_TOUCH_LOST |
                                       physx::PxPairFlag::eDETECT_DISCRETE_CONTACT;
constexpr uint32_t kContactPairFlags = physx::PxPairFlag::eSOLVE_CONTACT | physx::PxPairFlag::eDETECT_DISCRETE_CONTACT;
constexpr uint32_t kCcdPairFlags = physx::PxPairFlag::eSOLVE_CONTACT | physx::PxPairFlag::eDETECT_CCD_CONTACT;
} // namespace

uint32_t PhysicsFilterShader(physx::PxFilterObjectAttributes attributes0, physx::PxFilterData filterData0,
                             physx::PxFilterObjectAttributes attributes1, physx::PxFilterData filterData1,
                             uint32_t& pairFlags, const void*, uint32_t)
{
    pairFlags = 0;
    const uint32_t w2a = filterData0.word2;
    const uint32_t w2b = filterData1.word2;
    // Bit 0x10 on either shape is enough to suppress the pair; bit 0x20 counts only when both
    // carry it.
    if (((w2a | w2b) & kFilterCollisionsDisabledBit) != 0 || (w2a & w2b & kPairwiseDisabledBit) != 0)
        return physx::PxFilterFlag::eSUPPRESS;
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    // Five bits give layers 0 to 31, which keeps the shift below within 32 bits.
    const uint32_t layer0 = filterData0.word0 & 0x1f;
    const uint32_t layer1 = filterData1.word0 & 0x1f;
    if (manager != nullptr && (manager->GetLayerCollisionMask(layer0) & (1u << layer1)) == 0)
        return physx::PxFilterFlag::eSUPPRESS;
    if (PhysicsManager::AreCollisionsIgnored(filterData0, filterData1))
        return physx::PxFilterFlag::eSUPPRESS;
    const bool trigger = physx::PxFilterObjectIsTrigger(attributes0) || physx::PxFilterObjectIsTrigger(attributes1);
    // Word0 also carries extra pair flags from bit 8 up, and a flag asked for by either shape
    // applies to the pair.
    pairFlags = ((filterData0.word0 | filterData1.word0) >> 8) | (trigger ? kTriggerPairFlags : kContactPairFlags);
    // A bit on one shape matches the bit two places lower on the other: 0x4 against 0x1 matches,
    // 0x4 against 0x4 does not. The mask drops results in bits 2 and 3, where the disable bits
    // 0x10 and 0x20 land after the shift.
    if ((((w2a >> 2) & w2b) | ((w2b >> 2) & w2a)) & kCcdMatchMask)
        pairFlags |= kCcdPairFlags;
    return physx::PxFilterFlag::eDEFAULT;
}
