/*
 * Sets up rectangles and layout components for tests, runs the layout through the canvas event and
 * reads the result back as insets and sizes. A test builds a tree with MakeRect, MakeItem and
 * AddGroup, calls Run and then checks Inset and Size, or checks Queued before running. The
 * scripted clock, installed by SetUp and removed by TearDown, moves only in NextFrame.
 */
#include "Managed/UI/UILayoutGroupTestFixture.h"

#include "Managed/EngineApi/ui/UIModuleCanvas.h"
#include "Managed/UI/UICanvasRebuildRegistry.h"
#include "Managed/UI/UILayoutRebuildPass.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/TimeSource.h"

namespace Api = Managed::VorunEngine;

// All times equal the frame number, so one frame also advances every clock by one.
struct LayoutGroupTest::Clock final : TimeSource
{
    int32_t frame = 0;
    double GetFixedClockTime() const override { return frame; }
    double GetFrameClockTime() const override { return frame; }
    double GetVisibleTime() const override { return frame; }
    int32_t GetFrameCount() const override { return frame; }
};

void LayoutGroupTest::SetUp()
{
    UIComponentTest::SetUp();
    m_Clock = new Clock;
    SetTimeSource(m_Clock);
}

void LayoutGroupTest::TearDown()
{
    // Leaves no pass queued for the next test.
    Run();
    UIComponentTest::TearDown();
    // The paddings' records are the finalisers' to free, which the collector may not run before
    // the process ends; they run here as the collector would run them.
    for (Api::UI::LayoutGroupBase* group : m_Groups)
    {
        // Comes after the base teardown, so nothing there meets a padding whose record is gone.
        // Suppressing the finaliser keeps the collector from freeing the same record a second
        // time.
        group->m_Padding->Finalize();
        torvic_gc_suppress_finalize(reinterpret_cast<TorvicObject*>(group->m_Padding));
    }
    m_Groups.clear();
    // The time source is detached before the clock is deleted, so it does not point to freed
    // memory.
    SetTimeSource(nullptr);
    delete m_Clock;
    m_Clock = nullptr;
}

void LayoutGroupTest::Run() { Api::Canvas::SendWillRenderCanvases(); }

void LayoutGroupTest::NextFrame()
{
    // Advanced first, so that calls waiting for the next frame are due when the manager runs.
    ++m_Clock->frame;
    GetDelayedCallManager().RunDueCalls(kRunDynamicFrameRate);
}

Api::RectTransform* LayoutGroupTest::Rect(GameObject& object) { return WrapperOf<Api::RectTransform>(RectOf(object)); }

GameObject& LayoutGroupTest::MakeRect(const char* name, float width, float height, GameObject* parent)
{
    GameObject& object = MakeObject(name, parent);
    Rect(object)->set_sizeDelta({width, height});
    return object;
}

GameObject& LayoutGroupTest::MakeItem(GameObject& parent, float min, float preferred, float flexible)
{
    // The item starts with no size, so a size read back later comes from the layout. Both axes get
    // the same numbers.
    GameObject& item = MakeRect("item", 0.0f, 0.0f, &parent);
    auto* element = AddScript<Api::UI::LayoutElement>(item);
    element->set_minWidth(min);
    element->set_minHeight(min);
    element->set_preferredWidth(preferred);
    element->set_preferredHeight(preferred);
    element->set_flexibleWidth(flexible);
    element->set_flexibleHeight(flexible);
    return item;
}

float LayoutGroupTest::Inset(GameObject& child, int32_t axis)
{
    // The parent must be a rectangle, and scale and rotation are ignored. If the parent's left
    // edge is at -100 and a child at x = -65 has its own left edge at -25, the inset is -65 - 25 +
    // 100 = 10. Vertical insets are measured downwards from the upper edges, as y grows upwards.
    Api::RectTransform* rect = Rect(child);
    auto* parent = static_cast<Api::RectTransform*>(rect->get_parent());
    Api::Rect own = rect->get_rect();
    Api::Rect outer = parent->get_rect();
    const Api::Vector3 at = rect->get_localPosition();
    return axis == 0 ? at.x + own.x - outer.x : outer.get_yMax() - (at.y + own.get_yMax());
}

float LayoutGroupTest::Size(GameObject& child, int32_t axis)
{
    const Api::Rect own = Rect(child)->get_rect();
    return axis == 0 ? own.width : own.height;
}

std::vector<std::string> LayoutGroupTest::Queued()
{
    std::vector<std::string> names;
    Api::UI::CanvasRebuildRegistry::Queue* queue = Api::UI::CanvasRebuildRegistry::get_instance()->layoutQueue;
    for (int32_t i = 0; i < queue->get_Count(); ++i)
    {
        // Takes every queued entry to be a LayoutRebuildPass whose target still has its native
        // object.
        auto* pass = reinterpret_cast<Api::UI::LayoutRebuildPass*>(queue->GetItem(i));
        auto* object = static_cast<::RectTransform*>(pass->target->m_CachedPtr);
        names.emplace_back(object->GetGameObject().GetName());
    }
    return names;
}
