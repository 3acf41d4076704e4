// The core module's compiled VorunEngine.Transform over the real internal calls, called as scripts
// call it: its computed members against the engine's own transform math.
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Platform/Torvic/TorvicException.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Export/BindingTestFixture.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
namespace Api = Managed::VorunEngine;

// Handle gives the managed wrapper of the native transform under the compiled class's type, so a
// test can change one side and read the other.
class CoreModuleTransformBindingsTest : public BindingTest
{
  protected:
    Api::Transform* Handle(GameObject& gameObject)
    {
        return reinterpret_cast<Api::Transform*>(Wrapper(*gameObject.QueryTransform()));
    }
};

// Compares each component on its own within 1e-5; the text names the check that failed.
void ExpectNear(Api::Vector3 actual, Vector3f expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

// The same rotation: q and -q turn every vector alike.
void ExpectSameRotation(const Quaternionf& actual, const Quaternionf& expected, const char* what)
{
    // For unit quaternions the dot product is the cosine of half the angle between them, so equal
    // rotations give 1 or -1. Rotations a quarter turn apart give about 0.707 and fail.
    const float dot = actual.x * expected.x + actual.y * expected.y + actual.z * expected.z + actual.w * expected.w;
    EXPECT_NEAR(std::abs(dot), 1.0f, 1e-5f) << what;
}

TEST_F(CoreModuleTransformBindingsTest, TheTransformOfAGameObjectIsTheManagedTransformClass)
{
    GameObject& gameObject = MakeChild("placed", nullptr);
    Api::Transform* transform = Handle(gameObject);
    EXPECT_EQ(transform->klass, TorvicClassOf<Api::Transform>());
    // The checks compare pointers, so they hold only if each route to the transform hands out one
    // and the same wrapper object.
    auto* managedObject = reinterpret_cast<Api::GameObject*>(Wrapper(gameObject));
    EXPECT_EQ(managedObject->get_transform(), transform);
    EXPECT_EQ(transform->get_transform(), transform);
}

TEST_F(CoreModuleTransformBindingsTest, SelfSpaceMovesAndTurnsFollowTheRotatedAxes)
{
    GameObject& gameObject = MakeChild("turned", nullptr);
    Transform& native = *gameObject.QueryTransform();
    Api::Transform* transform = Handle(gameObject);
    transform->set_eulerAngles({0.0f, 90.0f, 0.0f});
    ExpectNear(transform->get_forward(), Vector3f(1.0f, 0.0f, 0.0f), "forward after a quarter turn about y");

    // After the quarter turn the object's own z axis points along world x, so moving 2 along z
    // ends at (2, 0, 0). The same move in world space then adds 2 to z.
    transform->Translate({0.0f, 0.0f, 2.0f}, Api::Space::Self);
    ExpectNear(transform->get_position(), Vector3f(2.0f, 0.0f, 0.0f), "self space follows the rotated axes");
    transform->Translate({0.0f, 0.0f, 2.0f}, Api::Space::World);
    ExpectNear(transform->get_position(), Vector3f(2.0f, 0.0f, 2.0f), "world space adds");

    const Quaternionf before = native.GetRotation();
    // The managed calls take degrees, while the engine's conversion takes radians.
    const Quaternionf turn = EulerToQuaternion(Vector3f(0.0f, 90.0f, 0.0f) * kDeg2Rad);
    transform->Rotate(0.0f, 90.0f, 0.0f);
    ExpectSameRotation(native.GetLocalRotation(), before * turn, "self space composes on the right");

    // Turns about one axis can be swapped freely, so the object is first tilted 30 degrees about
    // x. Now turn * tilted and tilted * turn differ, and the check can tell the order.
    native.SetRotation(EulerToQuaternion(Vector3f(30.0f, 0.0f, 0.0f) * kDeg2Rad));
    const Quaternionf tilted = native.GetRotation();
    transform->Rotate({0.0f, 90.0f, 0.0f}, Api::Space::World);
    ExpectSameRotation(native.GetRotation(), turn * tilted, "world space applies the turn after the rotation");
}

TEST_F(CoreModuleTransformBindingsTest, LookingAtNothingUsableLeavesTheRotationAlone)
{
    GameObject& gameObject = MakeChild("looker", nullptr);
    GameObject& target = MakeChild("target", nullptr);
    Transform& native = *gameObject.QueryTransform();
    Api::Transform* transform = Handle(gameObject);
    Api::Transform* targetHandle = Handle(target);
    // Half a radian about y, so that a rotation reset to identity would be noticed.
    native.SetRotation(EulerToQuaternion(Vector3f(0.0f, 0.5f, 0.0f)));
    const Quaternionf before = native.GetRotation();

    // The direction to look along has zero length here, which gives no forward axis to turn to.
    transform->LookAt(transform->get_position(), {0.0f, 1.0f, 0.0f});
    ExpectSameRotation(native.GetRotation(), before, "its own position");
    target.QueryTransform()->SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
    transform->LookAt(targetHandle);
    ExpectSameRotation(native.GetRotation(), before, "a target at its own position");

    target.QueryTransform()->SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
    transform->LookAt(targetHandle);
    ExpectNear(transform->get_forward(), Vector3f(1.0f, 0.0f, 0.0f), "a live target turns the forward axis");

    // Undoes the turn towards the live target, so the last check has the starting rotation to
    // compare with.
    native.SetRotation(before);
    Api::Object::DestroyImmediate(reinterpret_cast<Api::Object*>(Wrapper(target)));
    ASSERT_FALSE(Api::Object::op_Implicit(targetHandle));
    // An empty name means that nothing was raised: the destroyed target's wrapper still exists but
    // converts to false, and the call leaves the rotation as it was.
    EXPECT_EQ(CorlibRaisedClassName([&] { transform->LookAt(targetHandle); }), "");
    ExpectSameRotation(native.GetRotation(), before, "a destroyed target");
}

TEST_F(CoreModuleTransformBindingsTest, ChildrenEnumerateInOrderAndAnIndexOutsideRaises)
{
    GameObject& parent = MakeChild("parent", nullptr);
    std::vector<Api::Transform*> children;
    for (const char* name : {"first", "second", "third"})
        children.push_back(Handle(MakeChild(name, &parent)));
    Api::Transform* transform = Handle(parent);
    EXPECT_EQ(transform->get_childCount(), 3);

    auto* enumerator = reinterpret_cast<Api::TransformChildEnumerator*>(transform->GetEnumerator());
    std::vector<Api::Transform*> seen;
    // MoveNext has to come before the first get_Current, because a new enumerator stands at index
    // -1, ahead of the first child.
    while (enumerator->MoveNext())
        seen.push_back(reinterpret_cast<Api::Transform*>(enumerator->get_Current()));
    EXPECT_EQ(seen, children);
    EXPECT_EQ(reinterpret_cast<Api::TransformChildEnumerator*>(transform->GetEnumerator())->index, -1);

    // The nearest indices outside the valid range of 0 to 2, one on each side.
    for (int32_t index : {-1, 3})
        EXPECT_EQ(CorlibRaisedClassName([&] { transform->GetChild(index); }), "VorunException") << index;
    EXPECT_EQ(children[2]->get_parent(), transform);
    EXPECT_TRUE(children[2]->IsChildOf(transform));
    // The order becomes third, first, second. The vector keeps the order of creation, so
    // children[2] is now found at index 0.
    children[2]->SetAsFirstSibling();
    EXPECT_EQ(transform->GetChild(0), children[2]);

    // A null parent detaches the child and makes it a root, which leaves two of the three under
    // the parent.
    children[0]->set_parent(nullptr);
    EXPECT_EQ(children[0]->get_parent(), nullptr);
    EXPECT_EQ(transform->get_childCount(), 2);
}
} // namespace
