/*
 * Drives the GUI layer's hit test binding with a layer on a camera's game object and with test
 * elements that have fixed screen rectangles. Elements are announced through the shared
 * GUIElementRegistry, which queues additions and removals, so the fixture remembers what it added
 * and takes it out again after the test.
 */
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/GUITestElement.h"
#include "Runtime/Export/CameraBindingTestFixture.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <gtest/gtest.h>

#include <vector>

namespace GUILayerBindingsTests
{

namespace
{
using Obj = ScriptingObjectPtr;
using HitTestFunction = Obj(Obj, const Vector3f*);
constexpr const char* kHitTest =
    "VorunEngine.GUILayer::INTERNAL_CALL_HitTest(VorunEngine.GUILayer,VorunEngine.Vector3&)";

// Adds the GUI classes that ExportTestEnvironment does not register; the fixture needs them to
// make layers and elements.
RegisterRuntimeInitializeAndCleanup g_GUILayerBindingClasses(
    [](void*)
    {
        TypeRegistry& registry = GetTypeRegistry();
        RegisterGUIElementClass(registry);
        RegisterGUILayerClass(registry);
        RegisterGUITestElementClass(registry);
    },
    nullptr, 1);

class GUILayerBindingsTest : public CameraBindingTest
{
  protected:
    // This must come before the base class's tear-down: the ids are read from the elements, which
    // have to be alive for that, and an id left in the registry would still be there for the next
    // test.
    void TearDown() override
    {
        for (GUITestElement* element : m_Elements)
            GUIElementRegistry::Get()->QueueRemove(element->GetInstanceID());
        GUIElementRegistry::Get()->ApplyPending();
        CameraBindingTest::TearDown();
    }

    GUILayer& MakeLayer()
    {
        GUILayer& layer = Make<GUILayer>();
        // EXPECT is used because a fatal ASSERT needs a function that returns void.
        EXPECT_TRUE(AddComponent(MakeCamera().GetGameObject(), layer));
        return layer;
    }
    GUITestElement& AddElement(const Rectf& screenRect)
    {
        GameObject& gameObject = MakeChild("Element", nullptr);
        GUITestElement& element = Make<GUITestElement>();
        EXPECT_TRUE(AddComponent(gameObject, element));
        element.screenRect = screenRect;
        // The addition is only queued; the fixture does not apply it before the hit test.
        GUIElementRegistry::Get()->QueueAdd(element.GetInstanceID());
        m_Elements.push_back(&element);
        return element;
    }

    std::vector<GUITestElement*> m_Elements;
};

TEST_F(GUILayerBindingsTest, TheHitTestAnswersTheElementsWrapperOrNull)
{
    GUILayer& layer = MakeLayer();
    GUITestElement& element = AddElement(Rectf(0.0f, 0.0f, 100.0f, 100.0f));
    auto hitTest = Icall<HitTestFunction>(kHitTest);
    const Vector3f inside(10.0f, 10.0f, 0.0f);
    const Vector3f outside(300.0f, 300.0f, 0.0f);
    // Without this check, two nulls would make the next comparison pass.
    ASSERT_NE(Wrapper(element), nullptr);
    EXPECT_EQ(hitTest(Wrapper(layer), &inside), Wrapper(element));
    EXPECT_EQ(hitTest(Wrapper(layer), &outside), nullptr);
}

TEST_F(GUILayerBindingsTest, ADestroyedLayerRaisesNullReference)
{
    const Vector3f position(10.0f, 10.0f, 0.0f);
    // The wrapper passed is null, so the binding raises before it reaches the native hit test.
    const Obj raised = RaisedBy([&] { Icall<HitTestFunction>(kHitTest)(nullptr, &position); });
    EXPECT_EQ(ClassNameOf(raised), "System.NullReferenceException");
}
} // namespace

} // namespace GUILayerBindingsTests
