/*
 * Checks how stored material values reach PhysX, how the stored form is read back, and what
 * happens when the kit can make no more materials. The tests drive the same calls as loading does:
 * fields are set first, then OnCreatedOrLoaded makes the kit material from them.
 */
#include "Modules/Physics/PhysicMaterial.h"

#include "Modules/Physics/PhysicsModule.h"
#include "Modules/Physics/PhysicsTestFixture.h"
#include "Platform/PhysX/PxMaterial.h"
#include "Platform/PhysX/PxPhysics.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class PhysicMaterialTest : public PhysicsTest
{
  protected:
    // The load call comes last because it reads the fields; a bounciness set after it would not
    // reach the kit material.
    PhysicMaterial& MakeMaterial(float bounciness)
    {
        PhysicMaterial& material = Produce<PhysicMaterial>();
        material.Reset();
        material.SetBounciness(bounciness);
        material.OnCreatedOrLoaded(0);
        return material;
    }
};

TEST_F(PhysicMaterialTest, BouncinessReachesTheKitClampedAndStaysStoredAsGiven)
{
    struct Case
    {
        float bounciness;
        float restitution;
    };
    // One value above the range, one below and one inside: 1.5 gives 1, -0.2 gives 0, and 0.4
    // passes unchanged.
    for (const Case c : {Case{1.5f, 1.0f}, Case{-0.2f, 0.0f}, Case{0.4f, 0.4f}})
    {
        PhysicMaterial& material = MakeMaterial(c.bounciness);
        ASSERT_NE(material.GetKitMaterial(), nullptr);
        EXPECT_FLOAT_EQ(material.GetKitMaterial()->getRestitution(), c.restitution) << c.bounciness;
        EXPECT_FLOAT_EQ(material.GetBounciness(), c.bounciness);
        EXPECT_FLOAT_EQ(material.GetKitMaterial()->getDynamicFriction(), 0.6f);
        EXPECT_FLOAT_EQ(material.GetKitMaterial()->getStaticFriction(), 0.6f);
    }
}

TEST_F(PhysicMaterialTest, TheStoredFormReadsTheFormerBouncinessKey)
{
    PhysicMaterial& read = Produce<PhysicMaterial>();
    read.Reset();
    // The layout leaves out staticFriction, so the 0.6 expected below is the default from Reset
    // that reading did not touch.
    ReadStoredLayout(MakeStoredLayout("PhysicMaterial", 1,
                                      [](auto& transfer)
                                      {
                                          float friction = 0.25f;
                                          float bouncyness = 0.75f;
                                          int32_t combine = 2;
                                          transfer.Transfer("dynamicFriction", friction);
                                          transfer.Transfer("bouncyness", bouncyness);
                                          transfer.Transfer("bounceCombine", combine);
                                      }),
                     read);
    EXPECT_FLOAT_EQ(read.GetBounciness(), 0.75f);
    EXPECT_FLOAT_EQ(read.GetDynamicFriction(), 0.25f);
    EXPECT_FLOAT_EQ(read.GetStaticFriction(), 0.6f);
    EXPECT_EQ(read.GetBounceCombine(), 2);

    PhysicMaterial& copy = Produce<PhysicMaterial>();
    const StreamCopyResult result = CopyObjectThroughStream(read, copy);
    // Equal counts show that the reader took exactly what the writer produced.
    EXPECT_EQ(result.consumed, result.written);
    EXPECT_FLOAT_EQ(copy.GetBounciness(), 0.75f);
    EXPECT_EQ(copy.GetBounceCombine(), 2);
}

TEST_F(PhysicMaterialTest, NoMaterialIsMadePastTheKitsLimitAndTheNextLoadRetries)
{
    physx::PxPhysics& physics = *GetPhysicsSDK();
    std::vector<physx::PxMaterial*> filler;
    // Uses up the kit's materials until createMaterial returns null, so the next creation has to
    // fail.
    while (physx::PxMaterial* material = physics.createMaterial(0.5f, 0.5f, 0.0f))
        filler.push_back(material);
    LogCapture log;
    PhysicMaterial& material = MakeMaterial(0.5f);
    EXPECT_EQ(material.GetKitMaterial(), nullptr);
    EXPECT_EQ(log.CountMessage("Could not create Material. Maybe you have too many materials in your scene. Only "
                               "65535 are allowed."),
              1u);
    // One freed place is enough: the material's pointer is still null, so the second load call
    // creates it.
    filler.back()->release();
    filler.pop_back();
    material.OnCreatedOrLoaded(0);
    ASSERT_NE(material.GetKitMaterial(), nullptr);
    EXPECT_FLOAT_EQ(material.GetKitMaterial()->getRestitution(), 0.5f);
    // Gives the remaining places back to the kit.
    for (physx::PxMaterial* kitMaterial : filler)
        kitMaterial->release();
}
} // namespace
