// The core module's gizmo calls over the player's engine, which takes them and draws nothing.
#include "Managed/EngineApi/core/CoreModuleGizmos.h"
#include "Runtime/Export/BindingTestFixture.h"

#include <gtest/gtest.h>

namespace
{
using Managed::VorunEngine::Gizmos;

// The public methods and their INTERNAL_ forms run inside one lambda, so a managed exception from
// any of the four fails the same check. One component of each argument is read back afterwards to
// show that the calls left their inputs alone.
TEST_F(BindingTest, GizmoCallsRaiseNothingAndChangeNothing)
{
    Managed::VorunEngine::Vector3 from{1.0f, 2.0f, 3.0f};
    Managed::VorunEngine::Vector3 to{-4.0f, 5.0f, -6.0f};
    Managed::VorunEngine::Color color{0.25f, 0.5f, 0.75f, 1.0f};
    EXPECT_EQ(RaisedBy(
                  [&]
                  {
                      Gizmos::DrawLine(from, to);
                      Gizmos::set_color(color);
                      Gizmos::INTERNAL_CALL_DrawLine(from, to);
                      Gizmos::INTERNAL_set_color(color);
                  }),
              nullptr);
    EXPECT_EQ(to.x, -4.0f);
    EXPECT_EQ(from.z, 3.0f);
    EXPECT_EQ(color.b, 0.75f);
}
} // namespace
