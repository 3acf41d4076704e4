/*
 * Keeps the friction and restitution of a surface and merges the values of two surfaces into one.
 * The setters test a value before storing it, so a refused one is reported and the old one stays.
 * The constructor stores its arguments as they come, which leaves checking them to its caller.
 */
#include "Platform/PhysX/PxMaterial.h"

#include "Platform/PhysX/PxAllocation.h"
#include "Platform/PhysX/PxPhysics.h"

#include <algorithm>
#include <cmath>

namespace physx
{
namespace
{
bool CheckFriction(float value)
{
    // Zero is allowed and there is no upper bound; NaN and infinity both fail isfinite.
    if (std::isfinite(value) && value >= 0.0f)
        return true;
    PxReportError(PxErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, "PxMaterial: friction must be finite and >= 0");
    return false;
}

bool CheckMode(PxCombineMode::Enum mode)
{
    // The enum is unsigned, so one comparison covers the whole range.
    if (mode < PxCombineMode::eN_VALUES)
        return true;
    PxReportError(PxErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, "PxMaterial: invalid combine mode");
    return false;
}
} // namespace

PxMaterial::PxMaterial(PxPhysics& physics, uint16_t index, float staticFriction, float dynamicFriction,
                       float restitution)
    : mPhysics(&physics), mIndex(index), mStaticFriction(staticFriction), mDynamicFriction(dynamicFriction),
      mRestitution(restitution)
{
}

void PxMaterial::setDynamicFriction(float value)
{
    if (CheckFriction(value))
        mDynamicFriction = value;
}

void PxMaterial::setStaticFriction(float value)
{
    if (CheckFriction(value))
        mStaticFriction = value;
}

void PxMaterial::setRestitution(float value)
{
    if (std::isfinite(value) && value >= 0.0f && value <= 1.0f)
        mRestitution = value;
    else
        PxReportError(PxErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, "PxMaterial: restitution must be in 0..1");
}

void PxMaterial::setFrictionCombineMode(PxCombineMode::Enum mode)
{
    if (CheckMode(mode))
        mFrictionCombine = mode;
}

void PxMaterial::setRestitutionCombineMode(PxCombineMode::Enum mode)
{
    if (CheckMode(mode))
        mRestitutionCombine = mode;
}

void PxMaterial::release() { mPhysics->releaseMaterial(*this); }

float PxCombine(float a, PxCombineMode::Enum modeA, float b, PxCombineMode::Enum modeB)
{
    // Relies on the numeric order of the enum values. For 0.2 with average and 0.6 with multiply,
    // multiply wins and gives 0.12; with average on both sides the default branch gives 0.4.
    switch (std::max(modeA, modeB))
    {
    case PxCombineMode::eMIN: return std::min(a, b);
    case PxCombineMode::eMULTIPLY: return a * b;
    case PxCombineMode::eMAX: return std::max(a, b);
    default: return 0.5f * (a + b);
    }
}
} // namespace physx
