#include "Managed/EngineApi/core/CoreModulePlane.h"
#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

namespace CoreModulePlaneTests
{
using Managed::VorunEngine::Plane;
using Managed::VorunEngine::Ray;
using Managed::VorunEngine::Vector3;

TEST(CoreModulePlaneTest, APlaneThroughAPointHasTheNormalisedNormalAndItsDistance)
{
    EnsureTestScriptingRuntime();
    Plane plane;
    plane.Construct(Vector3{0.0f, 2.0f, 0.0f}, Vector3{0.0f, 3.0f, 0.0f});
    EXPECT_EQ(plane.normal.x, 0.0f);
    EXPECT_EQ(plane.normal.y, 1.0f);
    EXPECT_EQ(plane.normal.z, 0.0f);
    EXPECT_EQ(plane.distance, -3.0f);
    EXPECT_EQ(CoreModuleValueTests::BoxedText(plane), "(normal:(0.0, 1.0, 0.0), distance:-3.0)");
}

TEST(CoreModulePlaneTest, RaysEnterOnlyInFrontOfTheirOrigin)
{
    EnsureTestScriptingRuntime();
    Plane plane;
    plane.Construct(Vector3{0.0f, 2.0f, 0.0f}, Vector3{0.0f, 3.0f, 0.0f});
    const struct
    {
        const char* what;
        Vector3 origin;
        Vector3 direction;
        bool hit;
        float enter;
    } cases[] = {
        {"down from above", {0.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, true, 2.0f},
        {"up from below", {1.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, true, 3.0f},
        {"parallel", {0.0f, 5.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, false, 0.0f},
        {"pointing away", {0.0f, 5.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, false, -2.0f},
        {"starting on the plane", {0.0f, 3.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, false, 0.0f},
    };
    for (const auto& test : cases)
    {
        Ray ray;
        ray.Construct(test.origin, test.direction);
        float enter = 99.0f;
        EXPECT_EQ(plane.Raycast(ray, enter), test.hit) << test.what;
        EXPECT_EQ(enter, test.enter) << test.what;
    }
}
} // namespace CoreModulePlaneTests
