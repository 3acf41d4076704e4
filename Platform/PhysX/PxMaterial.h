#pragma once
// Surface materials: friction and restitution with their combine modes. A pair's mode is the
// higher of its two materials' modes (average < minimum < multiply < maximum).
#include <cstdint>

namespace physx
{
namespace PxCombineMode
{
enum Enum : uint32_t
{
    eAVERAGE = 0,
    eMIN = 1,
    eMULTIPLY = 2,
    eMAX = 3,
    eN_VALUES = 4
};
}

class PxPhysics;

class PxMaterial
{
  public:
    // Bad values (negative or non-finite friction, restitution outside 0..1, unknown modes) are
    // reported with code 4 and leave the material as it was.
    void setDynamicFriction(float value);
    void setStaticFriction(float value);
    void setRestitution(float value);
    void setFrictionCombineMode(PxCombineMode::Enum mode);
    void setRestitutionCombineMode(PxCombineMode::Enum mode);

    float getDynamicFriction() const { return mDynamicFriction; }
    float getStaticFriction() const { return mStaticFriction; }
    float getRestitution() const { return mRestitution; }
    PxCombineMode::Enum getFrictionCombineMode() const { return mFrictionCombine; }
    PxCombineMode::Enum getRestitutionCombineMode() const { return mRestitutionCombine; }
    uint16_t getIndex() const { return mIndex; }

    void release();

    // Made by PxPhysics::createMaterial.
    PxMaterial(PxPhysics& physics, uint16_t index, float staticFriction, float dynamicFriction, float restitution);

  private:
    PxPhysics* mPhysics;
    uint16_t mIndex;
    float mStaticFriction;
    float mDynamicFriction;
    float mRestitution;
    PxCombineMode::Enum mFrictionCombine = PxCombineMode::eAVERAGE;
    PxCombineMode::Enum mRestitutionCombine = PxCombineMode::eAVERAGE;
};

// The value of a pair under the higher of the two modes.
float PxCombine(float a, PxCombineMode::Enum modeA, float b, PxCombineMode::Enum modeB);
} // namespace physx
