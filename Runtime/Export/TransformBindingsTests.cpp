/*
 * Calls the transform bindings by their managed names on small hierarchies and compares the
 * results with poses worked out by hand or with the native transforms. Input is set from one side
 * and read from the other, so a binding that swaps, drops or misreads an argument shows up. The
 * cases cover poses and points under a moved and scaled parent, child lookup and reparenting,
 * turning towards a target, and the exceptions for bad indices and missing objects.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Export/BindingTestFixture.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>

namespace TransformBindingsTests
{

namespace
{
using Obj = ScriptingObjectPtr;

class TransformBindingsTest : public BindingTest
{
  protected:
    // The bindings take wrappers, not native pointers, so each test passes its transforms through
    // here.
    Obj TransformOf(GameObject& gameObject) { return Wrapper(*gameObject.QueryTransform()); }
};

// Compares each component with an absolute tolerance, which suits the small values used here and
// absorbs rounding from the matrix and quaternion steps.
void ExpectNear(const Vector3f& a, const Vector3f& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST_F(TransformBindingsTest, PoseAccessorsCrossThroughTheirPointers)
{
    GameObject& parent = MakeChild("parent", nullptr);
    GameObject& child = MakeChild("child", &parent);
    // The parent's offset and scale both differ from the defaults, so a result that ignored either
    // one would be wrong.
    parent.QueryTransform()->SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    parent.QueryTransform()->SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    Obj self = TransformOf(child);

    const Vector3f local(1.0f, 0.0f, 0.0f);
    Icall<void(Obj, const Vector3f*)>("VorunEngine.Transform::INTERNAL_set_localPosition(VorunEngine.Vector3&)")(
        self, &local);
    Vector3f position;
    Icall<void(Obj, Vector3f*)>("VorunEngine.Transform::INTERNAL_get_position(VorunEngine.Vector3&)")(self, &position);
    // Local (1, 0, 0) is scaled by 2 and moved by (1, 2, 3), which gives (3, 2, 3).
    ExpectNear(position, Vector3f(3.0f, 2.0f, 3.0f));

    const Vector3f world(5.0f, 2.0f, 3.0f);
    Icall<void(Obj, const Vector3f*)>("VorunEngine.Transform::INTERNAL_set_position(VorunEngine.Vector3&)")(self,
                                                                                                            &world);
    Vector3f readBack;
    Icall<void(Obj, Vector3f*)>("VorunEngine.Transform::INTERNAL_get_localPosition(VorunEngine.Vector3&)")(self,
                                                                                                           &readBack);
    // The reverse way: (5, 2, 3) minus the parent's (1, 2, 3) is (4, 0, 0), and halving it gives
    // (2, 0, 0).
    ExpectNear(readBack, Vector3f(2.0f, 0.0f, 0.0f));
    Vector3f lossy;
    Icall<void(Obj, Vector3f*)>("VorunEngine.Transform::INTERNAL_get_lossyScale(VorunEngine.Vector3&)")(self, &lossy);
    // The child's own scale is 1, so the world scale is the parent's 2.
    ExpectNear(lossy, Vector3f(2.0f, 2.0f, 2.0f));

    const Vector3f point(1.0f, 0.0f, 0.0f);
    Vector3f transformed;
    Icall<void(Obj, const Vector3f*, Vector3f*)>(
        "VorunEngine.Transform::INTERNAL_CALL_TransformPoint("
        "VorunEngine.Transform,VorunEngine.Vector3&,VorunEngine.Vector3&)")(self, &point, &transformed);
    // The point is in the child's space: (1, 0, 0) plus the child's local (2, 0, 0) is (3, 0, 0);
    // doubled and moved by (1, 2, 3) it becomes (7, 2, 3).
    ExpectNear(transformed, Vector3f(7.0f, 2.0f, 3.0f));
    Vector3f back;
    Icall<void(Obj, const Vector3f*, Vector3f*)>(
        "VorunEngine.Transform::INTERNAL_CALL_InverseTransformPoint(VorunEngine.Transform,VorunEngine.Vector3&,"
        "VorunEngine.Vector3&)")(self, &transformed, &back);
    // Undoing the steps must lead back to the start: (7 - 1) / 2 - 2 = 1 on the x axis.
    ExpectNear(back, point);
}

TEST_F(TransformBindingsTest, ChildrenOutsideTheRangeRaiseAndParentsAreFoundAndChanged)
{
    GameObject& parent = MakeChild("parent", nullptr);
    GameObject& first = MakeChild("first", &parent);
    GameObject& second = MakeChild("second", &parent);
    Obj self = TransformOf(parent);
    auto getChild = Icall<Obj(Obj, int32_t)>("VorunEngine.Transform::GetChild(System.Int32)");
    EXPECT_EQ(Icall<int32_t(Obj)>("VorunEngine.Transform::get_childCount()")(self), 2);
    // Compares wrappers by identity, so the binding has to return the existing wrapper of the
    // child and not a new one.
    EXPECT_EQ(getChild(self, 1), TransformOf(second));
    // The nearest invalid index on each side of the valid range 0 to 1.
    for (int32_t index : {-1, 2})
    {
        Obj exception = RaisedBy([&] { getChild(self, index); });
        EXPECT_EQ(ClassNameOf(exception), "VorunEngine.VorunException") << index;
        EXPECT_EQ(MessageOf(exception), "Transform child out of bounds") << index;
    }

    Icall<void(Obj)>("VorunEngine.Transform::SetAsFirstSibling()")(TransformOf(second));
    // The second child now stands at index 0, which proves that the order changed and not just the
    // count.
    EXPECT_EQ(getChild(self, 0), TransformOf(second));
    auto getParent = Icall<Obj(Obj)>("VorunEngine.Transform::get_parentInternal()");
    EXPECT_EQ(getParent(TransformOf(first)), self);
    EXPECT_EQ(getParent(self), nullptr);
    auto isChildOf = Icall<bool(Obj, Obj)>("VorunEngine.Transform::IsChildOf(VorunEngine.Transform)");
    EXPECT_TRUE(isChildOf(TransformOf(first), self));
    // A transform counts as a child of itself, but the relation doesn't run from parent to child,
    // as the next check shows.
    EXPECT_TRUE(isChildOf(self, self));
    EXPECT_FALSE(isChildOf(self, TransformOf(first)));
    Obj exception = RaisedBy([&] { isChildOf(self, nullptr); });
    EXPECT_EQ(ClassNameOf(exception), "System.NullReferenceException");

    // SetParent(null, false): a root that keeps its local values.
    parent.QueryTransform()->SetLocalPosition(Vector3f(10.0f, 0.0f, 0.0f));
    first.QueryTransform()->SetLocalPosition(Vector3f(1.0f, 1.0f, 1.0f));
    // The parent stands at x = 10, so the child's world position is (11, 1, 1) before the call.
    // Passing false must keep the local (1, 1, 1) instead, which becomes the world position of a
    // root.
    Icall<void(Obj, Obj, bool)>("VorunEngine.Transform::SetParent(VorunEngine.Transform,System.Boolean)")(
        TransformOf(first), nullptr, false);
    EXPECT_EQ(first.QueryTransform()->GetParent(), nullptr);
    ExpectNear(first.QueryTransform()->GetLocalPosition(), Vector3f(1.0f, 1.0f, 1.0f));
    ExpectNear(first.QueryTransform()->GetPosition(), Vector3f(1.0f, 1.0f, 1.0f));

    // set_parentInternal keeps the world pose.
    Icall<void(Obj, Obj)>("VorunEngine.Transform::set_parentInternal(VorunEngine.Transform)")(TransformOf(first), self);
    // World (1, 1, 1) minus the parent's (10, 0, 0) gives the new local position (-9, 1, 1).
    ExpectNear(first.QueryTransform()->GetLocalPosition(), Vector3f(-9.0f, 1.0f, 1.0f));
}

TEST_F(TransformBindingsTest, LookAtTurnsTheForwardAxisAndLeavesTheRotationAtItsOwnPosition)
{
    GameObject& looker = MakeChild("looker", nullptr);
    Transform& transform = *looker.QueryTransform();
    transform.SetPosition(Vector3f(1.0f, 0.0f, 0.0f));
    // A rotation other than identity, so that a LookAt which reset it instead of leaving it alone
    // would be noticed.
    const Quaternionf start = EulerToQuaternion(Vector3f(0.3f, 0.2f, 0.1f));
    transform.SetRotation(start);
    auto lookAt = Icall<void(Obj, const Vector3f*, const Vector3f*)>(
        "VorunEngine.Transform::INTERNAL_CALL_LookAt(VorunEngine.Transform,VorunEngine.Vector3&,VorunEngine.Vector3&)");
    const Vector3f up(0.0f, 1.0f, 0.0f);
    const Vector3f own(1.0f, 0.0f, 0.0f);
    lookAt(TransformOf(looker), &own, &up);
    const Quaternionf unchanged = transform.GetRotation();
    // A quaternion and its negative describe the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::fabs(Dot(unchanged, start)), 1.0f, 1e-5f);

    const Vector3f target(1.0f, 0.0f, 5.0f);
    // The direction is (0, 0, 5), whose unit vector is the forward axis itself, so the tilt from
    // the start rotation must be gone.
    lookAt(TransformOf(looker), &target, &up);
    ExpectNear(transform.TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)), Vector3f(0.0f, 0.0f, 1.0f));
    // Looking straight along the up vector still turns the forward axis onto the direction.
    const Vector3f above(1.0f, 4.0f, 0.0f);
    // The direction is (0, 4, 0), parallel to up. Their cross product is zero and yields no
    // sideways axis, so this case depends on the fallback in the look rotation.
    lookAt(TransformOf(looker), &above, &up);
    ExpectNear(transform.TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)), Vector3f(0.0f, 1.0f, 0.0f));
}

TEST_F(TransformBindingsTest, ADestroyedTransformRaisesNullReferenceWithAnEmptyMessage)
{
    GameObject& gameObject = MakeChild("gone", nullptr);
    Obj self = TransformOf(gameObject);
    // Clearing the cached pointer puts the wrapper in the state of a destroyed object, although
    // the native transform is still alive.
    ScriptingObjectSetCachedPtr(self, nullptr);
    Vector3f value;
    Obj exception = RaisedBy(
        [&] {
            Icall<void(Obj, Vector3f*)>("VorunEngine.Transform::INTERNAL_get_position(VorunEngine.Vector3&)")(self,
                                                                                                              &value);
        });
    EXPECT_EQ(ClassNameOf(exception), "System.NullReferenceException");
    EXPECT_EQ(MessageOf(exception), "");
    // Ties the wrapper to its living transform again, so the fixture's teardown finds the pair as
    // it was created.
    ScriptingObjectSetCachedPtr(self, gameObject.QueryTransform());
}
} // namespace

} // namespace TransformBindingsTests
