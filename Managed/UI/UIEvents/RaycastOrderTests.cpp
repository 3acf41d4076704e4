// The order of raycast results: raycaster tiers only between different raycasters, then the
// result's own sorting layer and order, depth, distance and index.
#include "Managed/UI/UIEvents/EventSystem.h"
#include "Managed/UI/UIEvents/RaycasterBase.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include "Managed/UI/UIComponentTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Managed::RaycastOrderTests
{
// A screen-space raycaster with the priorities it is given.
struct RankedRaycaster : VorunEngine::UIEvents::RaycasterBase
{
    int32_t sortPriority;
    int32_t renderPriority;
    VorunEngine::Camera* get_raycastCamera() { return nullptr; }
    int32_t get_sortOrderPriority() { return sortPriority; }
    int32_t get_renderOrderPriority() { return renderPriority; }
};

TORVIC_CLASS("RaycastOrderTests.dll", RankedRaycaster, VorunEngine::UIEvents::RaycasterBase, "RaycastOrderTests",
             "RankedRaycaster", kTorvicTypePublic)
{
    Field("sortPriority", &RankedRaycaster::sortPriority);
    Field("renderPriority", &RankedRaycaster::renderPriority);
    Virtual<&RankedRaycaster::get_raycastCamera>("get_raycastCamera");
    Virtual<&RankedRaycaster::get_sortOrderPriority>("get_sortOrderPriority");
    Virtual<&RankedRaycaster::get_renderOrderPriority>("get_renderOrderPriority");
}
} // namespace Managed::RaycastOrderTests

namespace RaycastOrderTests
{
using Managed::RaycastOrderTests::RankedRaycaster;
using Managed::VorunEngine::UIEvents::EventSystem;
using Managed::VorunEngine::UIEvents::RaycastResult;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class RaycastOrderTest : public UIComponentTest
{
};

// A result of the raycaster with the given fields.
RaycastResult Result(RankedRaycaster* raycaster, int32_t order, int32_t depth, float distance, float index)
{
    RaycastResult r{};
    r.raycaster = raycaster;
    r.sortingOrder = order;
    r.depth = depth;
    r.distance = distance;
    r.index = index;
    return r;
}

int Sign(int32_t value) { return (value > 0) - (value < 0); }

TEST_F(RaycastOrderTest, ResultsAreOrderedByRaycasterTiersThenTheirOwnFields)
{
    RankedRaycaster* low = AddScript<RankedRaycaster>(MakeObject("low"));
    RankedRaycaster* high = AddScript<RankedRaycaster>(MakeObject("high"));
    RankedRaycaster* renderHigh = AddScript<RankedRaycaster>(MakeObject("render"));
    low->sortPriority = 1;
    high->sortPriority = 5;
    renderHigh->sortPriority = 1;
    renderHigh->renderPriority = 3;

    struct Case
    {
        const char* name;
        RaycastResult a;
        RaycastResult b;
        int expected; // sign: -1 when a comes first
    };
    const Case cases[] = {
        // The higher sort priority wins over everything of the result itself.
        {"sort priority", Result(high, 0, 0, 9, 1), Result(low, 9, 9, 0, 0), -1},
        {"render priority", Result(low, 9, 9, 0, 0), Result(renderHigh, 0, 0, 9, 1), 1},
        // One raycaster: its priorities are never compared, the result's fields decide.
        {"same raycaster, order", Result(high, 2, 0, 0, 0), Result(high, 1, 0, 0, 1), -1},
        {"depth", Result(low, 0, 1, 0, 0), Result(low, 0, 4, 0, 1), 1},
        {"distance", Result(low, 0, 1, 2, 0), Result(low, 0, 1, 1, 1), 1},
        {"NaN distance first", Result(low, 0, 1, kNaN, 1), Result(low, 0, 1, 1, 0), -1},
        {"equal infinities fall to index", Result(low, 0, 1, kInf, 1), Result(low, 0, 1, kInf, 0), 1},
        {"index", Result(low, 0, 0, 1, 3), Result(low, 0, 0, 1, 4), -1},
        // Different raycasters with equal priorities fall through to the results.
        {"equal tiers", Result(low, 0, 3, 0, 0), Result(AddScript<RankedRaycaster>(MakeObject("twin")), 0, 2, 0, 1),
         -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Sign(EventSystem::CompareRaycastResults(c.a, c.b)), c.expected);
        EXPECT_EQ(Sign(EventSystem::CompareRaycastResults(c.b, c.a)), -c.expected);
    }
}
} // namespace RaycastOrderTests
