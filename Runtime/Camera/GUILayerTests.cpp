/*
 * Checks drawing order, layer filtering and hit testing of the GUI layer with a test element that
 * records its Render calls. Each test builds a camera with a layer, queues elements in the
 * registry through AddElement and then calls Render or HitTest, which apply the queue themselves.
 * The registry and the render log outlive a single test, so set-up clears the log and tear-down
 * takes the elements out of the registry.
 */
#include "Runtime/Camera/GUILayer.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Camera/GUITestElement.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <string>
#include <vector>

IMPLEMENT_OBJECT_CLASS(GUITestElement, GUIElement, "Core", 931460, kClassFlagsNone)

void RegisterGUITestElementClass(TypeRegistry& registry) { REGISTER_CLASS(GUITestElement); }

namespace
{
class GUILayerTest : public CameraTest
{
  protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        // The registry comes from the GUILayer class's start-up, not from this fixture; everything
        // below queues into it.
        ASSERT_NE(GUIElementRegistry::Get(), nullptr);
        GUITestElement::RenderLog().clear();
        m_Camera = &MakeCamera();
        m_Layer = &Produce<GUILayer>();
        EXPECT_TRUE(AddComponent(m_Camera->GetGameObject(), *m_Layer));
    }
    void TearDown() override
    {
        // Done before the base tear-down, while the elements can still be asked for their ids.
        for (GUITestElement* element : m_Elements)
            GUIElementRegistry::Get()->QueueRemove(element->GetInstanceID());
        // Empties the queue now, so that no id of this test is left for the next one.
        GUIElementRegistry::Get()->ApplyPending();
        CameraTest::TearDown();
    }

    GUITestElement& AddElement(const char* name, float z, uint32_t layer, const Rectf& screenRect)
    {
        GameObject& gameObject = Produce<GameObject>();
        gameObject.OnCreatedOrLoaded(0);
        gameObject.SetLayer(layer);
        Transform& transform = Produce<Transform>();
        EXPECT_TRUE(AddComponent(gameObject, transform));
        transform.SetLocalPosition(Vector3f(0.0f, 0.0f, z));
        GUITestElement& element = Produce<GUITestElement>();
        EXPECT_TRUE(AddComponent(gameObject, element));
        element.name = name;
        element.screenRect = screenRect;
        // Only queued here; the element becomes visible to the layer at the next Render or
        // HitTest.
        GUIElementRegistry::Get()->QueueAdd(element.GetInstanceID());
        m_Elements.push_back(&element);
        return element;
    }

    Camera* m_Camera = nullptr;
    GUILayer* m_Layer = nullptr;
    std::vector<GUITestElement*> m_Elements;
    ShaderPassContext m_Context;
};

TEST_F(GUILayerTest, RendersTheElementsOfTheCullingMaskInAscendingDepth)
{
    // Drawing does not look at screen rectangles, so an empty one is enough.
    const Rectf none(0.0f, 0.0f, 0.0f, 0.0f);
    AddElement("far", 3.0f, 0, none);
    AddElement("near", 1.0f, 0, none);
    AddElement("middle", 2.0f, 0, none);
    AddElement("hidden", 0.0f, 5, none);
    GUITestElement& removed = AddElement("removed", 0.5f, 0, none);
    // The add and the remove are both still pending when Render runs, and applying them in order
    // leaves the element out.
    GUIElementRegistry::Get()->QueueRemove(removed.GetInstanceID());
    // The mask holds every layer but 5. The hidden element has the lowest z, so it would head the
    // log if the filter failed.
    m_Layer->Render(~(1u << 5), m_Context, 1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(GUITestElement::RenderLog(), (std::vector<std::string>{"near", "middle", "far"}));
    EXPECT_EQ(m_Elements[0]->lastCameraRect, Rectf(1.0f, 2.0f, 3.0f, 4.0f));
    EXPECT_EQ(GUIElementRegistry::Get()->GetElements().count(removed.GetInstanceID()), 0u);
}

TEST_F(GUILayerTest, HitTestKeepsTheLargestDepthAndIgnoresLayerTwo)
{
    GUITestElement& back = AddElement("back", 1.0f, 0, Rectf(0.0f, 0.0f, 100.0f, 100.0f));
    GUITestElement& front = AddElement("front", 5.0f, 0, Rectf(50.0f, 50.0f, 100.0f, 100.0f));
    // This element and the next have the largest z and cover every point tested, so either would
    // win each case if its layer were not excluded.
    AddElement("ignored", 10.0f, 2, Rectf(0.0f, 0.0f, 800.0f, 400.0f));
    AddElement("culled", 10.0f, 6, Rectf(0.0f, 0.0f, 800.0f, 400.0f));
    m_Camera->SetCullingMask(~(1u << 6));
    struct Case
    {
        Vector3f point;
        GUIElement* expected;
    };
    // The point (60, 60) lies in both rectangles and the larger z wins. The front one spans 50 to
    // 150, so 149 hits and 150 misses. At (700, 300) only the two excluded elements remain.
    const Case cases[] = {
        {{60.0f, 60.0f, 0.0f}, &front},    {{10.0f, 10.0f, 0.0f}, &back},     {{149.0f, 149.0f, 0.0f}, &front},
        {{150.0f, 150.0f, 0.0f}, nullptr}, {{700.0f, 300.0f, 0.0f}, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_Layer->HitTest(c.point), c.expected) << c.point.x << ", " << c.point.y;
    // Equal depths: the first in id order wins.
    GUITestElement& twin = AddElement("twin", 1.0f, 0, Rectf(0.0f, 0.0f, 100.0f, 100.0f));
    // The expected winner is worked out from the ids, so the test does not depend on how they are
    // handed out.
    GUIElement* first = back.GetInstanceID() < twin.GetInstanceID() ? static_cast<GUIElement*>(&back) : &twin;
    EXPECT_EQ(m_Layer->HitTest(Vector3f(10.0f, 10.0f, 0.0f)), first);
}

TEST_F(GUILayerTest, HitTestOutsideTheViewportFindsNothing)
{
    // The rectangle reaches far past the screen on all sides, so a null result can only come from
    // the viewport check.
    AddElement("everywhere", 1.0f, 0, Rectf(-1000.0f, -1000.0f, 4000.0f, 4000.0f));
    m_Camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.5f, 1.0f));
    EXPECT_NE(m_Layer->HitTest(Vector3f(100.0f, 100.0f, 0.0f)), nullptr);
    EXPECT_EQ(m_Layer->HitTest(Vector3f(500.0f, 100.0f, 0.0f)), nullptr);
    EXPECT_EQ(m_Layer->HitTest(Vector3f(-1.0f, 100.0f, 0.0f)), nullptr);
}
} // namespace
