/*
 * Checks the layout arithmetic of rect transforms, the way back from local positions to anchored
 * positions, the order of size messages, reparenting, reset and the animation binding. The fixture
 * builds small hierarchies, and Stretch gives a child the size of its parent so that size changes
 * travel down. Message order is read from the shared TransformTestRecorder log, which a test
 * clears after its setup. The last test installs a recording animation module and reaches the
 * properties by path, as curves do.
 */
#include "Runtime/BaseClasses/Transform/RectTransform.h"

#include "Runtime/Animation/RecordingAnimation.h"
#include "Runtime/BaseClasses/BuiltinTypes.h"
#include "Runtime/BaseClasses/Transform/RectTransformAnimationBinding.h"
#include "Runtime/BaseClasses/Transform/TransformTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace RectTransformTests
{

namespace
{
using Names = std::vector<std::string>;

void ExpectRect(const Rectf& rect, float x, float y, float width, float height)
{
    EXPECT_FLOAT_EQ(rect.x, x);
    EXPECT_FLOAT_EQ(rect.y, y);
    EXPECT_FLOAT_EQ(rect.width, width);
    EXPECT_FLOAT_EQ(rect.height, height);
}

class RectTransformTest : public TransformTest
{
  protected:
    RectTransform& MakeRecordedRect(const char* name, Transform* parent)
    {
        // The cast relies on MakeNode having built a rect transform for these arguments.
        return static_cast<RectTransform&>(MakeNode(name, parent, true, true));
    }
    // A child filling its parent: anchors (0, 0)-(1, 1), no size delta.
    static void Stretch(RectTransform& rect)
    {
        rect.SetAnchorMin(Vector2f(0, 0));
        rect.SetAnchorMax(Vector2f(1, 1));
        rect.SetSizeDelta(Vector2f(0, 0));
    }
};

// The class lives in the UI namespace but belongs to the core module, whose assembly holds its
// managed class.
TEST_F(RectTransformTest, TheClassIsACoreModuleTransformInTheUINamespace)
{
    const RuntimeType* type = RectTransform::GetClassType();
    EXPECT_STREQ(type->className, "RectTransform");
    EXPECT_STREQ(type->classNamespace, "UI");
    EXPECT_STREQ(type->module, "Core");
    EXPECT_EQ(type->persistentTypeID, 224);
    EXPECT_EQ(type->base, Transform::GetClassType());
}

TEST_F(RectTransformTest, DefaultsUnderAPlainTransform)
{
    Transform& holder = MakeNode("holder");
    RectTransform& rect = MakeRect("rect", &holder);
    rect.SetLocalPosition(Vector3f(0, 0, 4));
    // A plain parent counts as an empty rectangle, so the size is the default delta of 100 and the
    // centred pivot puts the corner at -50. The z of 4 has to survive the layout.
    ExpectRect(rect.GetRect(), -50, -50, 100, 100);
    ExpectNear(rect.GetLocalPosition(), Vector3f(0, 0, 4));
    EXPECT_EQ(rect.GetAnchoredPosition(), Vector2f(0, 0));
}

TEST_F(RectTransformTest, LayoutFromAnchorsPivotAndSize)
{
    RectTransform& parent = MakeRect("parent");
    RectTransform& child = MakeRect("child", &parent);
    Stretch(child);
    child.SetAnchoredPosition(Vector2f(10, 0));
    // The anchor points are -50 and 50, so the size is 0 + 100. Local x is -50 + 10 + 100 * 0.5 =
    // 10.
    ExpectRect(child.GetRect(), -50, -50, 100, 100);
    ExpectNear(child.GetLocalPosition(), Vector3f(10, 0, 0));

    child.SetPivot(Vector2f(0, 1));
    child.SetSizeDelta(Vector2f(-20, 10));
    // Width is -20 + 100 = 80 and height 10 + 100 = 110; pivot y 1 puts the lower edge at -110. In
    // the position, pivot x 0 adds nothing to -50 + 10, and pivot y 1 adds the full span to -50,
    // giving 50.
    ExpectRect(child.GetRect(), 0, -110, 80, 110);
    ExpectNear(child.GetLocalPosition(), Vector3f(-50 + 10, 50, 0));
}

TEST_F(RectTransformTest, LocalPositionWritesComeBackAsAnchoredPosition)
{
    RectTransform& parent = MakeRect("parent");
    RectTransform& child = MakeRect("child", &parent);
    Stretch(child);
    child.SetAnchoredPosition(Vector2f(10, 0));
    child.SetLocalPosition(Vector3f(20, 5, 0));
    // With the pivot in the middle of a centred parent the reference point is the origin, so the
    // anchored position equals the local one.
    EXPECT_EQ(child.GetAnchoredPosition(), Vector2f(20, 5));

    // The per-frame pass does the same for writes nobody read back yet.
    child.SetLocalPosition(Vector3f(-3, 4, 0));
    RectTransform::UpdateAllRectTransforms();
    // The minimum anchor is already (0, 0), so the setter stores nothing and must not disturb the
    // position absorbed by the pass.
    child.SetAnchorMin(Vector2f(0, 0));
    EXPECT_EQ(child.GetAnchoredPosition(), Vector2f(-3, 4));
}

TEST_F(RectTransformTest, OnlySizeChangesAreReportedChildrenFirst)
{
    RectTransform& parent = MakeRecordedRect("parent", nullptr);
    RectTransform& child = MakeRecordedRect("child", &parent);
    RectTransform& grandChild = MakeRecordedRect("grandchild", &child);
    Stretch(child);
    Stretch(grandChild);
    // The setup changes sizes too, so its messages are dropped before the checks.
    TransformTestRecorder::Log().clear();

    parent.SetAnchoredPosition(Vector2f(5, 5));
    child.SetAnchoredPosition(Vector2f(1, 2));
    // Moving a rect changes its local position but not its own rectangle, so neither move is
    // reported.
    EXPECT_TRUE(TransformTestRecorder::Log().empty());

    parent.SetSizeDelta(Vector2f(200, 50));
    EXPECT_EQ(TransformTestRecorder::Log(),
              (Names{"OnRectTransformDimensionsChange:grandchild", "OnRectTransformDimensionsChange:child",
                     "OnRectTransformDimensionsChange:parent"}));
    // Both descendants are stretched, so the 200 by 50 of the parent arrives unchanged two levels
    // down, centred on the pivot.
    ExpectRect(grandChild.GetRect(), -100, -25, 200, 50);

    // Within 10 units in the last place the value counts as unchanged.
    TransformTestRecorder::Log().clear();
    // One representable step above 200, well inside the tolerance.
    parent.SetSizeDelta(Vector2f(std::nextafter(200.0f, 300.0f), 50));
    EXPECT_TRUE(TransformTestRecorder::Log().empty());
}

TEST_F(RectTransformTest, KeepWorldReparentKeepsSizeAndPosition)
{
    RectTransform& from = MakeRect("from");
    RectTransform& to = MakeRect("to");
    to.SetLocalPosition(Vector3f(30, 10, 0));
    // The new parent differs in position and size. Stretched in it, the child would grow to 400 by
    // 300, so its size delta has to become (-300, -200) to stay at 100 by 100.
    to.SetSizeDelta(Vector2f(400, 300));
    RectTransform& moved = MakeRect("moved", &from);
    Stretch(moved);
    moved.SetAnchoredPosition(Vector2f(5, 6));
    const Rectf before = moved.GetRect();
    const Vector3f world = moved.GetPosition();
    ASSERT_TRUE(moved.SetParent(&to));
    const Rectf after = moved.GetRect();
    EXPECT_FLOAT_EQ(after.width, before.width);
    EXPECT_FLOAT_EQ(after.height, before.height);
    // The child was at world (5, 6); under a parent at (30, 10) that takes a local position of
    // (-25, -4).
    ExpectNear(moved.GetPosition(), world);
}

TEST_F(RectTransformTest, ResetRestoresTheLayoutDefaults)
{
    RectTransform& rect = MakeRect("rect");
    rect.SetPivot(Vector2f(0, 0));
    rect.SetSizeDelta(Vector2f(1, 1));
    rect.Reset();
    // These four getters return the stored fields without a sync, so they show exactly what Reset
    // wrote.
    EXPECT_EQ(rect.GetPivot(), Vector2f(0.5f, 0.5f));
    EXPECT_EQ(rect.GetSizeDelta(), Vector2f(100, 100));
    EXPECT_EQ(rect.GetAnchorMin(), Vector2f(0.5f, 0.5f));
    EXPECT_EQ(rect.GetAnchorMax(), Vector2f(0.5f, 0.5f));
}
} // namespace

namespace
{
// The curve the animation system binds for the property, as it would bind it.
BoundCurve BindCurve(const IAnimationBinding& binding, RectTransform& rect, const char* property)
{
    GenericBinding generated;
    BoundCurve bound;
    bound.targetObject = &rect;
    EXPECT_TRUE(binding.GenerateBinding(EngineString(property), false, generated)) << property;
    EXPECT_EQ(binding.BindValue(&rect, generated, bound.boundIndex), &BuiltinType::Float) << property;
    return bound;
}

TEST_F(RectTransformTest, AnimationReachesTheLayoutPropertiesThroughTheBinding)
{
    RecordingAnimation animation;
    SetIAnimation(&animation);
    // The module has to be installed before this call, which does nothing without one.
    RegisterRectTransformAnimationBinding();
    ASSERT_NE(animation.binding, nullptr);
    EXPECT_EQ(animation.registeredType, RectTransform::GetClassType());
    EXPECT_EQ(animation.bindingKind, 28);
    IAnimationBinding& binding = *animation.binding;
    // Local z plus two axes for each of the five layout fields: 1 + 5 * 2 = 11.
    EXPECT_EQ(static_cast<RectTransformPropertyBinding&>(binding).GetPropertyCount(), 11u);

    RectTransform& rect = MakeRect("rect");
    const BoundCurve anchoredY = BindCurve(binding, rect, "m_AnchoredPosition.y");
    const BoundCurve localZ = BindCurve(binding, rect, "m_LocalPosition.z");
    EXPECT_EQ(localZ.boundIndex, 0u);
    EXPECT_EQ(anchoredY.boundIndex, 2u);
    binding.SetFloatValue(BindCurve(binding, rect, "m_SizeDelta.x"), 40.0f);
    binding.SetFloatValue(anchoredY, -6.0f);
    // Writing z runs the rect's load step again, so the checks below also prove that the size and
    // anchored position set before it survive.
    binding.SetFloatValue(localZ, 3.0f);
    EXPECT_EQ(rect.GetSizeDelta(), Vector2f(40, 100));
    EXPECT_EQ(rect.GetAnchoredPosition(), Vector2f(0, -6));
    EXPECT_EQ(binding.GetFloatValue(anchoredY), -6.0f);
    EXPECT_EQ(binding.GetFloatValue(localZ), 3.0f);
    // Only the width was animated: 40 around a centred pivot starts at -20, while the height stays
    // 100.
    ExpectRect(rect.GetRect(), -20, -50, 40, 100);

    // Nothing of a rect transform is an object reference, and no property has a path query.
    GenericBinding generated;
    // The path is valid, but true asks for an object reference curve; the next check fails because
    // a pivot has only x and y.
    EXPECT_FALSE(binding.GenerateBinding(EngineString("m_Pivot.x"), true, generated));
    EXPECT_FALSE(binding.GenerateBinding(EngineString("m_Pivot.z"), false, generated));
    // The object setter does nothing, so z must still be 3 afterwards.
    binding.SetPPtrValue(localZ, 5);
    EXPECT_EQ(binding.GetPPtrValue(localZ), 0);
    EXPECT_EQ(rect.GetLocalPosition().z, 3.0f);
    EXPECT_TRUE(binding.SerializedPropertyPathToCurveAttribute(&rect, "m_Pivot.x").empty());
    EXPECT_TRUE(binding.CurveAttributeToSerializedPropertyPath(localZ).empty());

    // Must run while the module is still installed, since the registration is removed through it.
    // The module is a local object, so the global pointer is cleared before it goes out of scope.
    UnregisterRectTransformAnimationBinding();
    EXPECT_EQ(animation.binding, nullptr);
    SetIAnimation(nullptr);
}
} // namespace

} // namespace RectTransformTests
