// The event records' debugging texts over the engine's own object names.
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/UI/UIComponentTestFixture.h"
#include "Managed/UI/UIEvents/PointerEventInfo.h"
#include "Managed/UI/UIEvents/RaycasterBase.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <gtest/gtest.h>

#include <string>

namespace Managed::UIEventTextTests
{
// A raycaster without a camera that ranks first in sorting.
struct FrontRaycaster : VorunEngine::UIEvents::RaycasterBase
{
    // With no camera, the text has nothing after its "Event camera" label.
    VorunEngine::Camera* get_raycastCamera() { return nullptr; }
    // A value unlike the base's, so the text shows that the override was reached. The render order
    // priority is not overridden and prints as -2147483648, the smallest 32-bit integer.
    int32_t get_sortOrderPriority() { return 7; }
};

TORVIC_CLASS("UIEventTextTests.dll", FrontRaycaster, VorunEngine::UIEvents::RaycasterBase, "UIEventTextTests",
             "FrontRaycaster", kTorvicTypePublic)
{
    // Both getters need a slot here, since the result holds its raycaster as the base type.
    Virtual<&FrontRaycaster::get_raycastCamera>("get_raycastCamera");
    Virtual<&FrontRaycaster::get_sortOrderPriority>("get_sortOrderPriority");
}
} // namespace Managed::UIEventTextTests

namespace UIEventTextTests
{
namespace Api = Managed::VorunEngine;
using Api::UIEvents::PointerEventInfo;
using Api::UIEvents::RaycastResult;

std::string Text(TorvicString* text)
{
    std::string result;
    // Narrows each character to one byte, which is exact for the ASCII texts compared here but not
    // for others.
    for (int32_t i = 0; i < text->length; ++i)
        result += static_cast<char>(text->chars[i]);
    return result;
}

using UIEventTextTest = UIComponentTest;

// Uses real scene objects, because the texts contain object names, which a bare handle could not
// supply.
TEST_F(UIEventTextTest, ResultsAndPointersListTheirLabelledValues)
{
    auto* raycaster = AddScript<Managed::UIEventTextTests::FrontRaycaster>(MakeObject("Raycaster"));
    RaycastResult result{};
    // Gives the world normal of (0.0, 1.0, 0.0) seen in the expected text; the test does not set
    // it itself.
    result.Clear();
    result.set_gameObject(WrapperOf<Api::GameObject>(MakeObject("Button")));
    result.raycaster = raycaster;
    result.distance = 2.5f;
    result.index = 1.0f;
    result.depth = 3;
    result.sortingOrder = 4;
    result.screenPosition = Api::Vector2{10.0f, 20.0f};
    const std::string resultText = Text(result.ToString());
    // The two priorities are expected twice, once after the camera and once after the screen
    // position. Whole floats print without decimals, as index 1 does, while vector components keep
    // one.
    EXPECT_EQ(resultText,
              "Object: Button (VorunEngine.GameObject)\nRaycaster: Name: Raycaster (VorunEngine.GameObject)\n"
              "Event camera: \nSort order priority: 7\nRender order priority: -2147483648\n"
              "Distance: 2.5\nIndex: 1\nDepth: 3\nWorld normal: (0.0, 1.0, 0.0)\n"
              "World position: (0.0, 0.0, 0.0)\nScreen position: (10.0, 20.0)\nSort order priority: 7\n"
              "Render order priority: -2147483648\nSorting layer: 0\nSorting order: 4");

    auto* pointer = reinterpret_cast<PointerEventInfo*>(torvic_object_new(TorvicClassOf<PointerEventInfo>()));
    // A record without an event system is enough, as its text does not ask for the selection or
    // the input module.
    pointer->Construct(nullptr);
    pointer->position = Api::Vector2{10.0f, 20.0f};
    // This is the first write to the press target, so the last press target stays null and prints
    // as nothing.
    pointer->set_pressTarget(result.get_gameObject());
    // Only the press raycast is filled. The current one stays empty and therefore not valid, which
    // is why a blank line follows its label.
    pointer->pointerPressRaycast = result;
    EXPECT_EQ(Text(pointer->ToString()), "Position: (10.0, 20.0)\nDelta: (0.0, 0.0)\nClick eligible: False\n"
                                         "Hover target: \nPress target: Button (VorunEngine.GameObject)\n"
                                         "Last press target: \nDrag target: \nDrag threshold: True\n"
                                         "Current raycast:\n\nPress raycast:\n" +
                                             resultText);

    // A raycaster whose native object is gone makes the result not valid.
    void* native = result.raycaster->m_CachedPtr;
    result.raycaster->m_CachedPtr = nullptr;
    EXPECT_EQ(Text(result.ToString()), "") << "a result that is not valid has no text";
    // Reconnects the wrapper, since the scene object behind it still exists.
    result.raycaster->m_CachedPtr = native;
}
} // namespace UIEventTextTests
