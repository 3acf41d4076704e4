/*
 * Checks the required, conflicting and multiple-allowed class sets that are looked up by runtime
 * type. These tests have no fixture and create no objects; they rely on the global test
 * environment having registered the classes and the requirement table.
 */
#include "Runtime/BaseClasses/ComponentClassSets.h"

#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Misc/ComponentAddition/ComponentAdditionTestClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// A linear search, so it gives the right answer whether or not the set is sorted.
bool Holds(const ComponentClassSet& set, const RuntimeType* type)
{
    return std::find(set.begin(), set.end(), type) != set.end();
}
} // namespace

TEST(ComponentClassSets, RequirementsReachEveryDerivedClass)
{
    EXPECT_TRUE(Holds(GetRequiredClasses(TestCollider::GetClassType()), Transform::GetClassType()));
    // The table has a row for TestCollider but none for the two derived colliders; they get the
    // requirement through their base class.
    EXPECT_TRUE(Holds(GetRequiredClasses(TestBoxCollider::GetClassType()), Transform::GetClassType()));
    EXPECT_TRUE(Holds(GetRequiredClasses(TestSphereCollider::GetClassType()), Transform::GetClassType()));
    EXPECT_TRUE(GetRequiredClasses(TestMeshRenderer::GetClassType()).empty());
    // A pair naming a class that is no component still counts; unregistered classes never do.
    const ComponentClassSet& both = GetRequiredClasses(NeedsFilterAndText::GetClassType());
    // MeshFilter and TextMesh. MeshFilter's own Transform requirement is not counted, so the set
    // holds direct requirements, not the whole chain.
    EXPECT_EQ(both.size(), 2u);
    EXPECT_TRUE(std::is_sorted(both.begin(), both.end()));
}

TEST(ComponentClassSets, OnlyTheMeshFilterAndTextMeshConflictApplies)
{
    // The conflict is checked from both sides, since each class must list the other.
    const ComponentClassSet& filter = GetConflictingClasses(TestMeshFilter::GetClassType());
    ASSERT_EQ(filter.size(), 1u);
    EXPECT_EQ(filter[0], TestTextMesh::GetClassType());
    const ComponentClassSet& text = GetConflictingClasses(TestTextMesh::GetClassType());
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(text[0], TestMeshFilter::GetClassType());
    EXPECT_TRUE(GetConflictingClasses(TestMeshRenderer::GetClassType()).empty());
}

TEST(ComponentClassSets, MultipleAllowedHoldsTheListedRegisteredClasses)
{
    EXPECT_TRUE(IsMultipleAllowed(TestBoxCollider::GetClassType()));
    EXPECT_TRUE(IsMultipleAllowed(MonoBehaviour::GetClassType()));
    EXPECT_FALSE(IsMultipleAllowed(TestMeshRenderer::GetClassType()));
    // Permission for BoxCollider does not extend to its sibling under the same base.
    EXPECT_FALSE(IsMultipleAllowed(TestSphereCollider::GetClassType()));
}

TEST(ComponentClassSets, AnUnregisteredClassHasEmptySets)
{
    // A type that never went through registration must give empty answers instead of failing.
    static RuntimeType unregistered;
    EXPECT_TRUE(GetRequiredClasses(&unregistered).empty());
    EXPECT_TRUE(GetConflictingClasses(&unregistered).empty());
    EXPECT_FALSE(IsMultipleAllowed(&unregistered));
}
