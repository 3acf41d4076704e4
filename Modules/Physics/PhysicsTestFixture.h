#pragma once
// Test-only: the object model with the physics classes and the job system, the physics module
// started for each test with a physics manager in its context slot, and game objects with
// transforms, boxes and bodies. Every object made is destroyed after the test.
#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/PhysicMaterial.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsMessageRecorder.h"
#include "Modules/Physics/Rigidbody.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"

#include <gtest/gtest.h>

#include <vector>

class PhysicsTest : public testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;

    template <typename T> T& Produce()
    {
        Object* object = Object::Produce(T::GetClassType(), T::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
        m_Made.push_back(object->GetInstanceID());
        return *static_cast<T*>(object);
    }
    // An active game object with a transform at the position, under the parent when one is given.
    GameObject& MakeObject(const char* name, const Vector3f& position, Transform* parent = nullptr);
    BoxCollider& AddBox(GameObject& gameObject, const Vector3f& size = Vector3f(1.0f, 1.0f, 1.0f));
    Rigidbody& AddBody(GameObject& gameObject, float mass = 1.0f);
    PhysicsMessageRecorder& AddRecorder(GameObject& gameObject, std::vector<const MessageIdentifier*> handled);
    Transform& TransformOf(GameObject& gameObject) { return *gameObject.QueryTransform(); }
    PhysicsManager& Manager() { return *m_Manager; }
    // Fixed steps of the length through the manager.
    void Step(int32_t count, float step = 0.02f);

    PhysicsManager* m_Manager = nullptr;
    std::vector<InstanceID> m_Made;
};

#include "Runtime/Graphics/Mesh/MeshTransferTraits.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilder.h"
