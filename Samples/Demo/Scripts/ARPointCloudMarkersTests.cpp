// The point-cloud markers over the stand-in scene, fed frames through the session interface's
// frame event.
#include "Samples/Demo/Scripts/ARPointCloudMarkers.h"
#include "Samples/Demo/Scripts/ARSceneStandIn.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/ARSessionTestBridge.h"
#include "Samples/Demo/Scripts/ArSessionInterface.h"

#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace
{
using namespace Managed::VorunEngine;
using namespace Managed::VorunEngine::AR;
using Managed::System::Collections::Generic::TorvicNewArrayOf;

// The tests play the engine's part by hand: Started constructs and starts the behaviour, Frame
// raises the event, and the test calls Update itself.
class PointCloudMarkersTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        ARSessionTestBridge::Install();
        SceneStandIn::Install();
        // The event is a static field, so a behaviour subscribed in an earlier test would
        // otherwise still get this test's frames.
        ArSessionInterface::ARFrameUpdatedEvent = nullptr;
    }
    // A frame with the points (i, 2i, -i) for i from 1, or without a point cloud.
    static void Frame(int32_t pointCount)
    {
        VorunARCamera camera{};
        // A negative count leaves featurePoints null, while 0 gives an empty array. Update returns
        // early only for the null.
        if (pointCount >= 0)
        {
            camera.featurePoints = TorvicNewArrayOf<Vector3>(pointCount);
            for (int32_t i = 0; i < pointCount; ++i)
            {
                // For i = 2 this gives v = 3 and the point (3, 6, -3), so x alone tells which
                // point a marker took.
                const float v = static_cast<float>(i + 1);
                TorvicArrayAt(camera.featurePoints, i) = Vector3{v, 2 * v, -v};
            }
        }
        // The event is null until a behaviour has subscribed, so Started has to come before the
        // first Frame.
        NotNull(ArSessionInterface::ARFrameUpdatedEvent)->Invoke(camera);
    }
    // The constructor's count unless one is given.
    static PointCloudMarkers* Started(std::optional<int32_t> maxMarkers, bool withPrefab)
    {
        SceneStandIn& scene = SceneStandIn::Get();
        auto* markers =
            reinterpret_cast<PointCloudMarkers*>(scene.Attach(scene.Make("cloud"), TorvicClassOf<PointCloudMarkers>()));
        // The default count is set first so that a given one can overwrite it. Start reads both
        // the count and the prefab, so it comes last.
        markers->Construct();
        if (maxMarkers)
            markers->maxMarkers = *maxMarkers;
        if (withPrefab)
        {
            markers->markerPrefab = scene.Make("marker");
            // The test points have a positive y, so a y of -5 marks a copy that has not been
            // moved.
            scene.PoseOf(markers->markerPrefab).position = {0, -5, 0};
        }
        markers->Start();
        return markers;
    }
    // Each marker's position x, in creation order.
    static std::vector<float> Xs(PointCloudMarkers* markers)
    {
        std::vector<float> xs;
        for (int32_t i = 0; i < markers->markers->_size; ++i)
            xs.push_back(SceneStandIn::Get().PoseOf(markers->markers->get_Item(i)).position.x);
        return xs;
    }
};

TEST_F(PointCloudMarkersTest, TheFirstMarkersFollowThePointsAndTheRestStay)
{
    PointCloudMarkers* markers = Started(std::nullopt, true);
    ASSERT_EQ(markers->maxMarkers, 100);
    ASSERT_EQ(markers->markers->_size, 100);
    // The copies start at the prefab's own position.
    EXPECT_EQ(SceneStandIn::Get().PoseOf(markers->markers->get_Item(99)).position.y, -5.0f);

    Frame(3);
    markers->Update();
    std::vector<float> xs = Xs(markers);
    // Index 3 had no point and keeps the prefab's x of 0.
    EXPECT_EQ(std::vector<float>(xs.begin(), xs.begin() + 4), (std::vector<float>{1, 2, 3, 0}));
    EXPECT_EQ(SceneStandIn::Get().PoseOf(markers->markers->get_Item(2)).position.z, -3.0f);
    EXPECT_EQ(SceneStandIn::Get().PoseOf(markers->markers->get_Item(3)).position.y, -5.0f);

    // More points than markers: the first hundred are shown.
    Frame(250);
    markers->Update();
    xs = Xs(markers);
    EXPECT_EQ(xs.front(), 1.0f);
    // Marker 99 takes point 99, whose x is 99 + 1 = 100.
    EXPECT_EQ(xs.back(), 100.0f);

    // A frame without a point cloud stops the markers until points come again.
    Frame(-1);
    EXPECT_EQ(markers->points, nullptr);
    // Point 0 has x = 1 in these frames, so a 42 that is still there after Update shows that
    // nothing was written.
    SceneStandIn::Get().PoseOf(markers->markers->get_Item(0)).position.x = 42;
    markers->Update();
    EXPECT_EQ(Xs(markers).front(), 42.0f);
    Frame(1);
    markers->Update();
    EXPECT_EQ(Xs(markers).front(), 1.0f);
}

TEST_F(PointCloudMarkersTest, NoCountOrNoPrefabMakesNoMarkersButFramesStillArrive)
{
    const struct
    {
        int32_t maxMarkers;
        bool withPrefab;
        // Whether Start reaches the list: a count of 0 or below still makes an empty one, a
        // missing prefab makes none.
        bool hasList;
    } cases[] = {{0, true, true}, {-3, true, true}, {100, false, false}};
    for (const auto& c : cases)
    {
        // Each case starts from a new scene and no subscribers, so the objects and handlers of the
        // case before do not count.
        SceneStandIn::Install();
        ArSessionInterface::ARFrameUpdatedEvent = nullptr;
        PointCloudMarkers* markers = Started(c.maxMarkers, c.withPrefab);
        // Counted after Start, so an object made by the frame or by Update would show up as a
        // difference.
        const size_t objects = SceneStandIn::Get().names.size();
        ASSERT_EQ(markers->markers != nullptr, c.hasList) << c.maxMarkers;
        if (c.hasList)
        {
            EXPECT_EQ(markers->markers->_size, 0) << c.maxMarkers;
        }
        Frame(3);
        EXPECT_NE(markers->points, nullptr);
        markers->Update();
        EXPECT_EQ(SceneStandIn::Get().names.size(), objects);
    }
}
} // namespace
