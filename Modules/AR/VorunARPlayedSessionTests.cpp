// The bridge over a played session: what the run functions pass on (plane detection, run
// options), hit tests through the inverse display transform, and the managed interface's view of
// the same session.
#include "Modules/AR/VorunARBridgeState.h"
#include "Modules/AR/VorunARExports.h"
#include "Modules/AR/VorunARManagedInterfaceTestSupport.h"

#include "Classes/Services/CVTextureCache.h"
#include "Classes/Services/RenderingAPI.h"
#include "Classes/Services/VorunMetalShell.h"

#include "Platform/ARKit/ARSessionFile.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Platform/UIKit/RunLoop.h"
#include "Platform/UIKit/ShellClock.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Samples/Demo/Scripts/ArSessionInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace VorunARPlayedSessionTests
{

namespace
{
using namespace Managed::VorunEngine::AR;

// The callbacks are plain functions without a context argument, so they share this log at
// namespace scope.
std::vector<std::string> g_Heard;
void OnPlaneAdded(VorunARPlaneAnchorRecord) { g_Heard.push_back("plane added"); }
void OnPlaneUpdated(VorunARPlaneAnchorRecord) { g_Heard.push_back("plane updated"); }
void OnPlaneRemoved(VorunARPlaneAnchorRecord) { g_Heard.push_back("plane removed"); }
// Keeps the state's number in the text, so a test can look for one state, such as "tracking 1".
void OnTracking(VorunARFrameRecord record) { g_Heard.push_back("tracking " + std::to_string(record.trackingState)); }

// A wall facing the camera 2 m ahead: the plane's normal (+y of the anchor) turned onto +z.
simd_float4x4 Wall()
{
    simd_float4x4 m = matrix_identity_float4x4;
    // The anchor's y axis becomes (0, 0, 1). Its z axis must then be x cross y, which is (0, -1,
    // 0), for the matrix to remain a rotation.
    m.columns[1] = {0, 0, 1, 0};
    m.columns[2] = {0, -1, 0, 0};
    m.columns[3] = {0, 0, -2, 1};
    return m;
}

// Builds three seconds of play: 31 frames, 0.1 s apart, from 0 to 3.0 s, all sharing one image.
// The tests' run times are chosen against the moments set here.
std::shared_ptr<ARSessionFile> MakeFile()
{
    auto file = std::make_shared<ARSessionFile>();
    CVPixelBufferRef image;
    CVPixelBufferAttributes attributes;
    attributes.pixelFormat = kCVPixelFormatType_420YpCbCr8BiPlanarFullRange;
    EXPECT_EQ(CVPixelBufferCreate(1280, 720, attributes.pixelFormat, attributes, &image), 0);
    for (int i = 0; i <= 30; ++i)
    {
        ARSessionFileFrame frame;
        frame.time = 0.1 * i;
        // Focal length 1000 on both axes, with the principal point at 640, 360, the middle of the
        // 1280 by 720 image. A ray through the image centre thus runs straight ahead.
        frame.intrinsics[0] = frame.intrinsics[1] = 1000;
        frame.intrinsics[2] = 640;
        frame.intrinsics[3] = 360;
        // Frames 0 to 4 (up to 0.4 s) have state 1; from 0.5 s on the state is 2.
        frame.trackingState = i < 5 ? 1 : 2;
        frame.image = image;
        file->frames.push_back(frame);
    }
    ARSessionFileAnchorEvent added;
    added.time = 0.2;
    added.name = "wall";
    added.transform = Wall();
    // One metre square, so the wall reaches half a metre to each side of its centre.
    added.extent = {1, 0, 1};
    file->anchorEvents.push_back(added);
    return file;
}

class VorunARPlayedSessionTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        RegisterAllInternalCalls();
        g_Heard.clear();
        VorunARBridgeHost& host = GetVorunARBridgeHost();
        host.makeTextureCache = &CreateCVTextureCache;
        host.flushTextureCache = &FlushCVTextureCache;
        host.runLoop = &m_Loop;
        host.viewportSize = [] { return CGSize{320, 480}; };
        host.interfaceOrientation = [] { return 1; };
        // Installed before a test runs a session; without a file the run would fail instead of
        // playing.
        SetInstalledARSessionFile(MakeFile());
        VorunSetSelectedRenderingAPI(apiMetal);
    }
    void TearDown() override
    {
        // Undoes the global settings made in SetUp, so that the next test does not inherit the
        // file, the API choice or a host pointing at this fixture's loop.
        SetInstalledARSessionFile(nullptr);
        GetVorunARBridgeHost() = VorunARBridgeHost{};
        VorunSetSelectedRenderingAPI(apiOpenGLES3);
        ResetShellMetalObjects();
        ForgetManagedARSessionInterface();
    }
    void RunFor(double seconds) { m_Loop.RunUntilDate(m_Clock.Now() + seconds); }

    ScriptedShellClock m_Clock;
    RunLoop m_Loop{m_Clock};
};

TEST_F(VorunARPlayedSessionTest, OnlyHorizontalPlaneDetectionAndTheTwoRunOptionsPassOn)
{
    EXPECT_TRUE(VorunARWorldTrackingIsSupported());
    // Bit 1 alone is no horizontal detection: no plane arrives; bits 0 and 1 detect them.
    for (int32_t bits : {2, 3})
    {
        g_Heard.clear();
        void* session = VorunARSessionCreate();
        VorunARSessionSetPlaneAnchorCallbacks(session, &OnPlaneAdded, &OnPlaneUpdated, &OnPlaneRemoved);
        VorunARSessionRunWorldTracking(session, {5, bits, 0, 0});
        // Long enough to pass the wall's event at 0.2 s, and over before the tracking state
        // changes at 0.5 s.
        RunFor(0.35);
        // 2 is binary 10 and lacks bit 0, so no plane is expected; 3 is binary 11 and has it, so
        // exactly one is.
        EXPECT_EQ(std::count(g_Heard.begin(), g_Heard.end(), "plane added"), bits == 3 ? 1 : 0) << bits;
        VorunARSessionPause(session);
        if (bits != 3)
            continue;
        // Options 7: the anchors go (each reported) and tracking restarts from not available.
        g_Heard.clear();
        // The four nulls leave tracking as the one callback set here. The plane callbacks set
        // earlier stay in force, as the expected "plane removed" needs them.
        VorunARSessionSetCallbacks(session, nullptr, nullptr, nullptr, nullptr, &OnTracking);
        VorunARSessionRunWorldTrackingWithOptions(session, {0, 1, 0, 0}, 7);
        RunFor(0.05);
        // Looks only for the presence of both entries; their order and number are left open.
        EXPECT_NE(std::find(g_Heard.begin(), g_Heard.end(), "plane removed"), g_Heard.end());
        EXPECT_NE(std::find(g_Heard.begin(), g_Heard.end(), "tracking 1"), g_Heard.end());
    }
}

TEST_F(VorunARPlayedSessionTest, AHitTestAtTheViewportCentreFindsTheWallAheadThroughManagedCode)
{
    ArSessionInterface* managed = ArSessionInterface::get_Instance();
    managed->RunWorldTrackingConfig(
        WorldTrackingConfig{WorldAlignment::Gravity, PlaneDetection::Horizontal, true, true});
    // Past both the wall's event at 0.2 s and the change to state 2 at 0.5 s, so the latest camera
    // shows 2 and the wall is there to be hit.
    RunFor(0.75);
    EXPECT_EQ(ArSessionInterface::lastCamera.trackingState, 2);
    EXPECT_EQ(ArSessionInterface::lastCamera.videoInfo.width, 1280);
    // 1.5, the screen's height over its width, divided by 1280/720 gives 0.84375.
    EXPECT_NEAR(ArSessionInterface::lastCamera.videoInfo.uvScale, 0.84375f, 1e-6);

    auto* results = managed->RunHitTest(0.5, 0.5, 16);
    ASSERT_EQ(results->_size, 1);
    const HitResultInfo hit = results->get_Item(0);
    EXPECT_EQ(hit.type, 16u);
    // The wall stands at z = -2 and the ray goes through the image centre, so the distance is the
    // full 2 m.
    EXPECT_NEAR(hit.distance, 2.0, 1e-4);
    // The translation is in the last column, e03, e13 and e23; the hit lies at (0, 0, -2).
    EXPECT_NEAR(hit.worldTransform.e03, 0.0f, 1e-4);
    EXPECT_NEAR(hit.worldTransform.e13, 0.0f, 1e-4);
    EXPECT_NEAR(hit.worldTransform.e23, -2.0f, 1e-4);
    EXPECT_TRUE(hit.isValid);
    ASSERT_NE(hit.anchorIdentifier, nullptr);
    // A UUID in text form: 32 hex digits and four hyphens.
    EXPECT_EQ(TorvicStringToUtf8(hit.anchorIdentifier).size(), 36u);

    // Off the wall's extent (x' = 0.95 of the view) the bounded plane misses, the unbounded one
    // still meets.
    EXPECT_EQ(managed->RunHitTest(0.5, 0.95, 16)->_size, 0);
    // At 2 m and focal length 1000, the wall's edge half a metre out lies 250 pixels from the
    // image centre, less than a fifth of the 1280 pixel width. A point 0.45 of the view off centre
    // is well beyond that, so only the unbounded test meets the plane.
    EXPECT_EQ(managed->RunHitTest(0.5, 0.95, 8)->_size, 1);
}
} // namespace

} // namespace VorunARPlayedSessionTests
