#pragma once
// Components registered in the component-addition test executable under the class names that the
// rule tables use, plus small requirement chains; the test module's requirement table is added to
// the module registry.
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <string>
#include <vector>

#define VORUN_DECLARE_TEST_COMPONENT(Class, Base)                                                                      \
    class Class : public Base                                                                                          \
    {                                                                                                                  \
        DECLARE_OBJECT_CLASS(Class)                                                                                    \
      public:                                                                                                          \
        Class(MemLabelId label, ObjectCreationMode mode) : Base(label, mode) {}                                        \
        void OnCreatedOrLoaded(int32_t mode) override;                                                                 \
    };

// Registered as "MeshFilter", "TextMesh", "MeshRenderer", "Collider" (abstract), "BoxCollider",
// "SphereCollider".
VORUN_DECLARE_TEST_COMPONENT(TestMeshFilter, Vorun::Component)
VORUN_DECLARE_TEST_COMPONENT(TestTextMesh, Vorun::Component)
VORUN_DECLARE_TEST_COMPONENT(TestMeshRenderer, Vorun::Component)
VORUN_DECLARE_TEST_COMPONENT(TestCollider, Vorun::Component)
VORUN_DECLARE_TEST_COMPONENT(TestBoxCollider, TestCollider)
VORUN_DECLARE_TEST_COMPONENT(TestSphereCollider, TestCollider)
// Requires "Collider".
VORUN_DECLARE_TEST_COMPONENT(NeedsCollider, Vorun::Component)
// TopOfChain requires MiddleOfChain, which requires BottomOfChain.
VORUN_DECLARE_TEST_COMPONENT(TopOfChain, Vorun::Component)
VORUN_DECLARE_TEST_COMPONENT(MiddleOfChain, Vorun::Component)
VORUN_DECLARE_TEST_COMPONENT(BottomOfChain, Vorun::Component)
// Requires "MeshFilter" and "TextMesh", which conflict.
VORUN_DECLARE_TEST_COMPONENT(NeedsFilterAndText, Vorun::Component)

#undef VORUN_DECLARE_TEST_COMPONENT

// An asset class: not a component.
class TestAsset : public EditorExtension
{
    DECLARE_OBJECT_CLASS(TestAsset)
  public:
    TestAsset(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
};

// Destroys the game objects that are still alive, each with its components (last first).
void DestroyTestGameObjects(const std::vector<InstanceID>& gameObjects);

// "<class name>" for each test component's created hook with mode 4, in call order.
std::vector<std::string>& GetAddedComponentLog();
