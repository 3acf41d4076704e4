#pragma once
// Test-only: rectangles under layout components, laid out through the canvases' will-render
// event, read back as insets from the parent's left and top edges and sizes. A scripted clock
// drives the frames that next-frame coroutines wait for.
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"
#include "Managed/UI/UIComponentTestFixture.h"
#include "Managed/UI/UILayoutElement.h"
#include "Managed/UI/UILayoutGroupBase.h"

#include <string>
#include <vector>

class LayoutGroupTest : public UIComponentTest
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // The registry's layout and graphic passes, as before a canvas renders.
    static void Run();
    // One more frame: the clock advances and due coroutine steps run.
    void NextFrame();

    Managed::VorunEngine::RectTransform* Rect(GameObject& object);
    template <class T> T* AddGroup(GameObject& object)
    {
        T* group = AddScript<T>(object);
        m_Groups.push_back(group);
        return group;
    }
    // A top-level rectangle of the given size.
    GameObject& MakeRect(const char* name, float width, float height, GameObject* parent = nullptr);
    // A child with a layout element reporting min and preferred on both axes (-1 reports nothing).
    GameObject& MakeItem(GameObject& parent, float min, float preferred, float flexible = -1.0f);
    // The child's left (axis 0) or top (axis 1) edge from its parent's, and its size.
    float Inset(GameObject& child, int32_t axis);
    float Size(GameObject& child, int32_t axis);
    // The targets of the queued layout entries, as names of their game objects.
    static std::vector<std::string> Queued();

  private:
    struct Clock;
    Clock* m_Clock = nullptr;
    std::vector<Managed::VorunEngine::UI::LayoutGroupBase*> m_Groups;
};
