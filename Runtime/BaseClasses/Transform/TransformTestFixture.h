#pragma once
// Game objects with transforms for the transform tests: named nodes, a message recorder, and a
// check of every storage invariant of a tree.
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Records the transform messages its game object receives, as "message:name".
class TransformTestRecorder : public Vorun::Component
{
    DECLARE_OBJECT_CLASS(TransformTestRecorder)
  public:
    TransformTestRecorder(MemLabelId label, ObjectCreationMode mode) : Vorun::Component(label, mode) {}
    static void InitializeClass();
    static std::vector<std::string>& Log();
};

// A component class that change systems can register interest in.
class TransformTestWatched : public Vorun::Component
{
    DECLARE_OBJECT_CLASS(TransformTestWatched)
  public:
    TransformTestWatched(MemLabelId label, ObjectCreationMode mode) : Vorun::Component(label, mode) {}
    void Deactivate(int32_t mode) override
    {
        if (onDeactivate)
            onDeactivate();
    }

    std::function<void()> onDeactivate;
};

class TransformTest : public testing::Test
{
  protected:
    void TearDown() override;

    template <typename T> T& Make()
    {
        Object* object = Object::Produce(T::GetClassType(), T::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
        m_Made.push_back(object->GetInstanceID());
        return *static_cast<T*>(object);
    }

    // An active game object named `name` with a transform (a rect transform when asked) under
    // `parent`, keeping local values.
    Transform& MakeNode(const char* name, Transform* parent = nullptr, bool rect = false, bool recorded = false);
    RectTransform& MakeRect(const char* name, Transform* parent = nullptr)
    {
        return static_cast<RectTransform&>(MakeNode(name, parent, true));
    }

    // Every storage invariant of the hierarchy of `transform`.
    static void ExpectConsistent(Transform& transform);
    static std::vector<std::string> NamesInSlotOrder(Transform& transform);

    std::vector<InstanceID> m_Made;
};

// Registers a change system for the test's lifetime; by default interested in every transform
// that enters a hierarchy afterwards.
class ScopedChangeSystem
{
  public:
    explicit ScopedChangeSystem(uint32_t kinds) : ScopedChangeSystem(Transform::GetClassType(), kinds) {}
    ScopedChangeSystem(const RuntimeType* type, uint32_t kinds)
        : handle(GetTransformChangeDispatch().RegisterSystemForType(type, kinds))
    {
    }
    ~ScopedChangeSystem() { GetTransformChangeDispatch().UnregisterSystem(handle); }
    ScopedChangeSystem(const ScopedChangeSystem&) = delete;
    ScopedChangeSystem& operator=(const ScopedChangeSystem&) = delete;

    uint64_t Bit() const { return uint64_t(1) << handle; }
    // Names of the transforms collected for this system, in collection order.
    std::vector<std::string> Collect() const;

    int32_t handle;
};

inline void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
