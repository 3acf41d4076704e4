/*
 * Checks the path records against hashes of whole path strings, then uses such records to test how
 * many constant curves a clip set keeps. The curve test reuses one set of four bindings and swaps
 * only the constant values, so each expected count follows from the place of the last difference.
 */
#include "Runtime/Animation/Bindings/TransformPathRecords.h"

#include "Runtime/Animation/Assets/AnimationSetBindings.h"
#include "Runtime/Animation/Bindings/ConstantCurveMatch.h"
#include "Runtime/Animation/Bindings/NamedTransformTest.h"

#include "Runtime/Animation/Vintral/AvatarConstant.h"
#include "Runtime/Animation/Vintral/ChainedAllocator.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Utilities/CRC32.h"

#include <gtest/gtest.h>

#include <cstring>

namespace TransformPathRecordsTests
{

namespace
{
using TransformPathRecordsTest = NamedTransformTest;

// Hashes the full path at once, which checks the name-by-name hashing against an independent
// result.
uint32_t Crc(const char* text) { return CRC32(text, std::strlen(text)); }

TEST_F(TransformPathRecordsTest, PathsHashTheNamesBelowTheRootDepthFirst)
{
    Transform& root = Named("Character", nullptr);
    Transform& hips = Named("Hips", &root);
    Transform& spine = Named("Spine", &hips);
    Transform& leg = Named("Leg", &root);

    vintral::memory::ChainedAllocator blob(kMemAnimation);
    auto* avatar = vintral::NewBlobRecord<vintral::AvatarConstant>(blob);
    uint32_t* names = vintral::NewBlobArray<uint32_t>(blob, 2);
    // Only two of the four paths are names, so the root and Hips must get -1, while Spine gets 0
    // and Leg 1.
    names[0] = Crc("Hips/Spine");
    names[1] = Crc("Leg");
    avatar->m_SkeletonNameIDArray = names;
    avatar->m_SkeletonNameIDCount = 2;

    dynamic_array<TransformPathRecord> records(kMemTempAlloc);
    CollectTransformPaths(root, 0, records, avatar, false);
    ASSERT_EQ(records.size(), 4u);
    const Transform* order[] = {&root, &hips, &spine, &leg};
    const uint32_t hashes[] = {0, Crc("Hips"), Crc("Hips/Spine"), Crc("Leg")};
    const int32_t skeleton[] = {-1, -1, 0, 1};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(records[i].transform, order[i]) << i;
        EXPECT_EQ(records[i].pathHash, hashes[i]) << i;
        EXPECT_EQ(records[i].skeletonIndex, skeleton[i]) << i;
    }
    // Without an avatar no transform has a node.
    records.clear();
    // `records[2]` is Spine, which had index 0 with the avatar, so -1 here comes from the missing
    // avatar.
    CollectTransformPaths(root, 0, records, nullptr, true);
    EXPECT_EQ(records[2].skeletonIndex, -1);
}

// The set animates Leg's position, then holds Hips's position, scale and Euler rotation constant.
TEST_F(TransformPathRecordsTest, TrailingConstantCurvesThatTheSceneHoldsAreDropped)
{
    Transform& root = Named("Character", nullptr);
    Transform& hips = Named("Hips", &root);
    Named("Leg", &root);
    // Scale and rotation keep their initial values, which the cases below expect as 1, 1, 1 and 0,
    // 0, 0.
    hips.SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    dynamic_array<TransformPathRecord> records(kMemTempAlloc);
    CollectTransformPaths(root, 0, records, nullptr, false);

    TransformBinding bindings[] = {{Crc("Leg"), kBindPosition},
                                   {Crc("Hips"), kBindPosition},
                                   {Crc("Hips"), kBindScale},
                                   {Crc("Hips"), kBindEulerRotation}};
    AnimationSetBindings set;
    // Leg's binding is the animated one: it is always kept and has no constant values, so the nine
    // values belong to Hips's three bindings of three curves each.
    set.m_AnimatedTransformCount = 1;
    set.m_TransformBindingCount = 4;
    set.m_TransformBindings = bindings;
    struct Case
    {
        const char* name;
        float constants[9];
        uint32_t kept;
    };
    // Two differences of 5e-6 and 9e-6 stay under the tolerance. A change in the position, binding
    // 1, keeps 2 curves; one in the Euler rotation, binding 3, keeps all 4.
    const Case cases[] = {
        {"all held", {1, 2, 3, 1, 1, 1, 0, 0, 0}, 1},
        {"within the tolerance", {1, 2.000005f, 3, 1, 1, 1.000009f, 0, 0, 0}, 1},
        {"a position differs", {1, 2.5f, 3, 1, 1, 1, 0, 0, 0}, 2},
        {"the last differs", {1, 2, 3, 1, 1, 1, 0, 90, 0}, 4},
    };
    for (const Case& c : cases)
    {
        set.m_ConstantValueCount = 9;
        // The field takes a pointer to mutable floats, hence the cast; the comparison only reads
        // them.
        set.m_ConstantValues = const_cast<float*>(c.constants);
        EXPECT_EQ(FirstDifferingConstantCurve(set, records), c.kept) << c.name;
    }
    // Stored values short of the curves end the comparison.
    set.m_ConstantValueCount = 4;
    // The values are still those of the last case. The position uses 3 of the 4, the scale would
    // need 6, and so the walk stops before the differing Euler rotation and only the animated
    // curve is kept.
    EXPECT_EQ(FirstDifferingConstantCurve(set, records), 1u);
}
} // namespace

} // namespace TransformPathRecordsTests
