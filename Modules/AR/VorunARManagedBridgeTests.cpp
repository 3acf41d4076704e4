// The managed session interface over the real bridge: native frames and anchors reach managed
// events through the registered entries, and a script exception stops at the boundary.
#include "Modules/AR/VorunARBridgeState.h"
#include "Modules/AR/VorunARExports.h"
#include "Modules/AR/VorunARManagedInterfaceTestSupport.h"
#include "Modules/AR/VorunARSession.h"

#include "Platform/Torvic/TorvicInternal.h"
#include "Platform/UIKit/RunLoop.h"
#include "Platform/UIKit/ShellClock.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Samples/Demo/Scripts/ArSessionInterface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Managed::ARManagedBridgeTests
{
using namespace Managed::VorunEngine::AR;

// A function-local static, so the log outlives each test; SetUp empties it before a test reads it.
std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}

struct Scripts : System::Object
{
    // The casts to int drop the fraction, so the text compares exactly: a z of 4.0 and an
    // intensity of 500.0 give "frame z 4 light 500".
    static void OnFrame(VorunARCamera camera)
    {
        Heard().push_back("frame z " + std::to_string(static_cast<int>(camera.cameraPose.c3.z)) + " light " +
                          std::to_string(static_cast<int>(camera.lightData.arLightEstimate.ambientIntensity)));
    }
    // Logs before it throws, so the log shows that the handler was reached even though its call
    // ends in an exception.
    static void Fails(VorunARCamera)
    {
        Heard().push_back("fails");
        TorvicThrow(TorvicClassOf<System::InvalidOperationException>(), "script failed");
    }
    static void OnPlane(PlaneAnchorInfo plane)
    {
        Heard().push_back("plane " + TorvicStringToUtf8(plane.identifier) + " " +
                          std::to_string(static_cast<int>(plane.extent.z)));
    }
    static void OnFailed(TorvicString* text) { Heard().push_back("failed " + TorvicStringToUtf8(text)); }
};

// Bind looks a handler up by its function, so each handler that the test binds has its entry here.
TORVIC_CLASS("ARManagedBridgeTests.dll", Scripts, System::Object, "ARManagedBridgeTests", "Scripts", kTorvicTypePublic)
{
    Method<&Scripts::OnFrame>("OnFrame");
    Method<&Scripts::Fails>("Fails");
    Method<&Scripts::OnPlane>("OnPlane");
    Method<&Scripts::OnFailed>("OnFailed");
}
} // namespace Managed::ARManagedBridgeTests

namespace
{
using namespace Managed::VorunEngine::AR;
using namespace Managed::ARManagedBridgeTests;

// Makes a new delegate object on each call and fills in only the method and its direct call
// pointer. Two calls for the same function therefore give two distinct objects that name the same
// method.
template <class Handler, auto F> Handler* Bind()
{
    auto* handler = reinterpret_cast<Handler*>(torvic_object_new(TorvicClassOf<Handler>()));
    handler->method = TorvicMethodOf<F>();
    handler->method_ptr = handler->method->directCall;
    return handler;
}

// SetUp does not reset this count; the test zeroes it just before it binds the throwing handler.
int g_ARManagedBridgeReported = 0;

class VorunARManagedBridgeTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        RegisterAllInternalCalls();
        Heard().clear();
        VorunARBridgeHost& host = GetVorunARBridgeHost();
        // The host is filled in before get_Instance below, because the native session takes its
        // run loop once, in its constructor.
        host.runLoop = &m_Loop;
        host.viewportSize = [] { return CGSize{320, 480}; };
        host.interfaceOrientation = [] { return 3; };
        host.reportException = [](void*) { ++g_ARManagedBridgeReported; };
        m_Interface = ArSessionInterface::get_Instance();
        // The native session behind the interface. With it the test calls the delegate methods
        // directly, with frames and anchors of its own making.
        m_Session = static_cast<VorunARSession*>(m_Interface->m_NativeARSession);
    }
    void TearDown() override
    {
        // The host still points at m_Loop, a member of this fixture, so it is reset before the
        // fixture is destroyed.
        GetVorunARBridgeHost() = VorunARBridgeHost{};
        ForgetManagedARSessionInterface();
    }

    ARFrameRef MakeFrame() const
    {
        auto frame = std::make_shared<ARFrame>();
        frame->camera.transform = matrix_identity_float4x4;
        // The last column is the translation, so the camera stands at z = 4, the value that the
        // expected log line shows.
        frame->camera.transform.columns[3] = {0, 0, 4, 1};
        frame->camera.intrinsics.columns[0] = {1000, 0, 0};
        frame->camera.intrinsics.columns[1] = {0, 1000, 0};
        frame->camera.intrinsics.columns[2] = {640, 360, 1};
        frame->camera.imageResolution = CGSize{1280, 720};
        frame->camera.trackingState = ARTrackingStateNormal;
        CVPixelBufferAttributes attributes;
        attributes.pixelFormat = kCVPixelFormatType_420YpCbCr8BiPlanarFullRange;
        // The buffer is 16 by 8 although the camera claims 1280 by 720. The record takes its video
        // size from the buffer, hence the width of 16 checked in the test.
        EXPECT_EQ(CVPixelBufferCreate(16, 8, attributes.pixelFormat, attributes, &frame->capturedImage), 0);
        auto light = std::make_shared<ARLightEstimate>();
        light->ambientIntensity = 500;
        frame->lightEstimate = light;
        return frame;
    }
    // Moves the scripted clock on by a millisecond, enough for blocks posted with no delay to run.
    void Turn() { m_Loop.RunUntilDate(m_Clock.Now() + 0.001); }

    // Declared ahead of m_Loop, which is constructed from it; members are initialised in the order
    // of their declaration.
    ScriptedShellClock m_Clock;
    RunLoop m_Loop{m_Clock};
    ArSessionInterface* m_Interface = nullptr;
    VorunARSession* m_Session = nullptr;
};

TEST_F(VorunARManagedBridgeTest, FramesAndPlanesReachManagedEventsAndAScriptExceptionStopsAtTheBoundary)
{
    // Runs before any handler is bound, yet the failure is still expected in the log: it arrives
    // on a later turn of the loop, not inside this call.
    m_Interface->RunWorldTrackingConfig(
        WorldTrackingConfig{WorldAlignment::Gravity, PlaneDetection::Horizontal, false, true});
    ArSessionInterface::add_ARFrameUpdatedEvent(Bind<ARFrameUpdate, &Scripts::OnFrame>());
    ArSessionInterface::add_PlaneAnchorAddedEvent(Bind<ARPlaneAnchorAdded, &Scripts::OnPlane>());
    ArSessionInterface::add_SessionFailedEvent(Bind<ARSessionFailed, &Scripts::OnFailed>());
    Turn();
    // Without an installed session file the run fails once.
    EXPECT_EQ(Heard().size(), 1u);
    // Stops the test here if the log is empty, since the next line reads its first element.
    ASSERT_FALSE(Heard().empty());
    // With a start position of 0, rfind matches only at the beginning, so this checks the prefix
    // and leaves the error text open.
    EXPECT_EQ(Heard()[0].rfind("failed ", 0), 0u) << Heard()[0];
    Heard().clear();

    // The delegate call only posts the frame's record, so the log stays empty until the loop
    // turns.
    m_Session->sessionDidUpdateFrame(m_Session->session(), MakeFrame());
    EXPECT_TRUE(Heard().empty());
    Turn();
    EXPECT_EQ(Heard(), (std::vector<std::string>{"frame z 4 light 500"}));
    EXPECT_EQ(ArSessionInterface::lastCamera.cameraPose.c3.z, 4.0f);
    EXPECT_EQ(ArSessionInterface::lastCamera.videoInfo.width, 16);

    auto plane = std::make_shared<ARPlaneAnchor>(matrix_identity_float4x4, ARPlaneAnchorAlignmentHorizontal,
                                                 simd_float3{}, simd_float3{1, 0, 2});
    plane->SetIdentifier("5E1F0000-0000-4000-8000-000000000001");
    // Anchor callbacks run inside the delegate call, so the log is checked without a turn. The
    // extent {1, 0, 2} gives the trailing 2.
    m_Session->sessionDidAddAnchors(m_Session->session(), {plane});
    EXPECT_EQ(Heard().back(), "plane 5E1F0000-0000-4000-8000-000000000001 2");

    // A handler that throws: reported once at the boundary, and the next frame still arrives.
    Heard().clear();
    g_ARManagedBridgeReported = 0;
    ArSessionInterface::add_ARFrameUpdatedEvent(Bind<ARFrameUpdate, &Scripts::Fails>());
    m_Session->sessionDidUpdateFrame(m_Session->session(), MakeFrame());
    Turn();
    EXPECT_EQ(g_ARManagedBridgeReported, 1);
    // Bind returns a different object from the one added above, so the removal has to match by
    // method rather than by identity.
    ArSessionInterface::remove_ARFrameUpdatedEvent(Bind<ARFrameUpdate, &Scripts::Fails>());
    m_Session->sessionDidUpdateFrame(m_Session->session(), MakeFrame());
    Turn();
    // The log covers both frames: the first reaches OnFrame and then Fails, the second only
    // OnFrame.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"frame z 4 light 500", "fails", "frame z 4 light 500"}));
}
} // namespace
