// The bridge's session object and exported functions over hand-made frames and anchors: the frame
// record, the callbacks' timing and routing, the faults the boundary stops, and the process-wide
// values the plain functions read.
#include "Modules/AR/VorunARBridgeState.h"
#include "Modules/AR/VorunARExports.h"
#include "Modules/AR/VorunARSession.h"
#include "Modules/AR/VorunARVideoTextures.h"

#include "Classes/Services/CVTextureCache.h"
#include "Classes/Services/MainDisplayContextGLES.h"
#include "Classes/Services/RenderingAPI.h"
#include "Classes/Services/VorunMetalShell.h"

#include "Platform/EAGL/EAGLContext.h"
#include "Platform/Foundation/Assertions/NSAssertionHandler.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/UIKit/RunLoop.h"
#include "Platform/UIKit/ShellClock.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The bridge takes plain function pointers, which cannot capture a fixture, so the callbacks
// record into globals. SetUp empties them, because they outlive each test.
std::vector<VorunARFrameRecord> g_Frames;
std::vector<uint32_t> g_FrameBufferWidths;
std::vector<VorunARFrameRecord> g_TrackingChanges;
std::vector<std::string> g_Heard;
int g_Reported = 0;

void OnFrame(VorunARFrameRecord record)
{
    g_Frames.push_back(record);
    // Reads through the record's pointer: the buffer must still be alive.
    g_FrameBufferWidths.push_back(record.pixelBuffer != nullptr ? record.pixelBuffer->Width() : 0);
}
void OnTracking(VorunARFrameRecord record) { g_TrackingChanges.push_back(record); }
void OnFailed(const char* text) { g_Heard.push_back(std::string("failed ") + text); }
void OnInterrupted() { g_Heard.push_back("interrupted"); }
void OnInterruptionEnded() { g_Heard.push_back("ended"); }
void OnPlaneAdded(VorunARPlaneAnchorRecord record)
{
    g_Heard.push_back(std::string("plane added ") + record.identifier);
}
void OnPlaneRemoved(VorunARPlaneAnchorRecord record)
{
    g_Heard.push_back(std::string("plane removed ") + record.identifier);
}
void OnUserAdded(VorunARUserAnchorRecord record) { g_Heard.push_back(std::string("user added ") + record.identifier); }
void OnUserUpdated(VorunARUserAnchorRecord record)
{
    g_Heard.push_back(std::string("user updated ") + record.identifier);
}
void OnUserRemoved(VorunARUserAnchorRecord record)
{
    g_Heard.push_back(std::string("user removed ") + record.identifier);
}
// Notes the call before raising, so a test can count the callbacks that ran separately from the
// exceptions that were reported.
[[noreturn]] void Throws()
{
    g_Heard.push_back("throws");
    TorvicThrow(TorvicClassOf<Managed::System::InvalidOperationException>(), "script failed");
}
void ThrowingFrame(VorunARFrameRecord) { Throws(); }
void ThrowingTracking(VorunARFrameRecord) { Throws(); }
void ThrowingInterrupted() { Throws(); }

// The translation goes in column 3, which is values[12] to values[14] of a flat record's matrix.
simd_float4x4 Translation(float x, float y, float z)
{
    simd_float4x4 m = matrix_identity_float4x4;
    m.columns[3] = {x, y, z, 1};
    return m;
}

// Plays the bridge on a private run loop with a scripted clock. Deliver makes the platform's
// delegate call and Turn runs the blocks it posted, so a test can look at the state between the
// two.
class VorunARBridgeTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        g_Frames.clear();
        g_FrameBufferWidths.clear();
        g_TrackingChanges.clear();
        g_Heard.clear();
        g_Reported = 0;
        VorunARBridgeHost& host = GetVorunARBridgeHost();
        // The host is filled in before the session is created, so whatever the session reads from
        // it is already the test's own.
        host.makeTextureCache = &CreateCVTextureCache;
        host.flushTextureCache = &FlushCVTextureCache;
        host.runLoop = &m_Loop;
        host.viewportSize = [] { return CGSize{320, 480}; };
        // Reads the member at each call, so a test can turn the device between frames by assigning
        // m_Orientation.
        host.interfaceOrientation = [this] { return m_Orientation; };
        host.reportException = [](void*) { ++g_Reported; };
        m_Handle = VorunARSessionCreate();
        // The exported handle is the session's own address, so the tests can also call its
        // delegate methods and set its fields directly.
        m_Session = static_cast<VorunARSession*>(m_Handle);
        // The state is process-wide and would otherwise carry a previous test's frame values into
        // this one; the test of answers before the first frame depends on this reset.
        GetVorunARBridgeState() = VorunARBridgeState{};
        GetVorunARVideoTextures().Clear();
    }
    void TearDown() override
    {
        GetVorunARVideoTextures().Clear();
        // The host holds a pointer to m_Loop and a lambda that captured this fixture. Both would
        // dangle once the fixture is gone, so they are dropped here.
        GetVorunARBridgeHost() = VorunARBridgeHost{};
        // The GLES tests do not select an API themselves, so a Metal test must not leave its
        // choice behind.
        VorunSetSelectedRenderingAPI(apiOpenGLES3);
        ResetShellMetalObjects();
    }

    // Makes a normally tracked frame with the camera at (1, 2, 3), a focal length of 1000 pixels
    // and the optical centre in the middle of the image. Padding asks for extra bytes at the end
    // of each row, so that code which ignores the row stride reads wrong values.
    ARFrameRef MakeFrame(uint32_t width = 1280, uint32_t height = 720, uint32_t padding = 0) const
    {
        auto frame = std::make_shared<ARFrame>();
        frame->camera.transform = Translation(1, 2, 3);
        frame->camera.intrinsics.columns[0] = {1000, 0, 0};
        frame->camera.intrinsics.columns[1] = {0, 1000, 0};
        frame->camera.intrinsics.columns[2] = {width / 2.0f, height / 2.0f, 1};
        frame->camera.imageResolution = CGSize{static_cast<double>(width), static_cast<double>(height)};
        frame->camera.trackingState = ARTrackingStateNormal;
        CVPixelBufferAttributes attributes;
        attributes.pixelFormat = kCVPixelFormatType_420YpCbCr8BiPlanarFullRange;
        attributes.rowPadding = padding;
        EXPECT_EQ(CVPixelBufferCreate(width, height, attributes.pixelFormat, attributes, &frame->capturedImage), 0);
        return frame;
    }
    void Deliver(const ARFrameRef& frame) { m_Session->sessionDidUpdateFrame(m_Session->session(), frame); }
    // Moves on by one millisecond from the scripted time, enough for the blocks already posted to
    // run.
    void Turn() { m_Loop.RunUntilDate(m_Clock.Now() + 0.001); }
    // A current OpenGL ES 3 context as the main display's, and the session's cache on it.
    void StartGLESDevice()
    {
        m_Context = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3);
        ASSERT_NE(m_Context, nullptr);
        ASSERT_TRUE(EAGLContext::SetCurrentContext(m_Context.get()));
        VorunSetMainDisplayContextGLES(m_Context.get());
        // Comes last because the session's cache is made here, on the context that the lines above
        // made current.
        m_Session->setupMetal();
    }
    // Everything that holds the cache goes before its context.
    void StopGLESDevice()
    {
        GetVorunARVideoTextures().Clear();
        m_Session->teardownMetal();
        VorunSetMainDisplayContextGLES(nullptr);
        EAGLContext::SetCurrentContext(nullptr);
        m_Context.reset();
    }

    // Members are constructed in declaration order and the loop takes the clock, so the clock has
    // to stay above it.
    ScriptedShellClock m_Clock;
    RunLoop m_Loop{m_Clock};
    int32_t m_Orientation = 1;
    void* m_Handle = nullptr;
    VorunARSession* m_Session = nullptr;
    std::unique_ptr<EAGLContext> m_Context;
};

TEST_F(VorunARBridgeTest, TheFrameCallbackRunsOnTheNextTurnWithTheRecord)
{
    VorunARSessionSetCallbacks(m_Handle, &OnFrame, &OnFailed, &OnInterrupted, &OnInterruptionEnded, &OnTracking);
    m_Session->_getLightEstimation = true;
    ARFrameRef frame = MakeFrame();
    auto light = std::make_shared<ARLightEstimate>();
    light->ambientIntensity = 500;
    light->ambientColorTemperature = 6500;
    // The frame reference points to a const frame, hence the cast. The estimate has to be attached
    // before Deliver, which already reads the intensity.
    std::const_pointer_cast<ARFrame>(frame)->lightEstimate = light;
    Deliver(frame);
    EXPECT_TRUE(g_Frames.empty()) << "never inside the delegate call";
    // The plain functions see the new frame as soon as the delegate call returns, while the
    // callback still waits for the next turn.
    EXPECT_EQ(VorunARGetAmbientIntensity(), 500.0f);
    EXPECT_EQ(VorunARGetTrackingState(), 2);
    Turn();
    ASSERT_EQ(g_Frames.size(), 1u);
    const VorunARFrameRecord& r = g_Frames[0];
    EXPECT_EQ(r.videoWidth, 1280u);
    EXPECT_EQ(r.videoHeight, 720u);
    // The ratio of the two aspect ratios: (960 / 640) / (1280 / 720) = 1.5 / 1.7778 = 0.84375. The
    // fixture's 320 x 480 viewport has the same 1.5 ratio.
    EXPECT_EQ(r.texCoordScale, 0.84375f) << "1280x720 on the 640x960 screen";
    EXPECT_EQ(r.trackingState, 2);
    EXPECT_EQ(r.screenOrientation, 1);
    EXPECT_EQ(r.getLightEstimation, 1);
    EXPECT_EQ(r.lightData.lightingType, 0);
    EXPECT_EQ(r.lightData.ambientIntensity, 500.0f);
    EXPECT_EQ(r.lightData.ambientColorTemperature, 6500.0f);
    EXPECT_EQ(r.lightData.sphericalHarmonicsCoefficients, nullptr);
    EXPECT_EQ(r.getPointCloudData, 0);
    // Portrait: column 0 of R is (0, 1, 0, 0), so world column 0 is the camera's column 1.
    EXPECT_EQ((std::vector<float>(r.worldTransform.values, r.worldTransform.values + 8)),
              (std::vector<float>{0, 1, 0, 0, -1, 0, 0, 0}));
    // The orientation's rotation is applied on the camera's side and moves nothing, so the
    // position stays (1, 2, 3).
    EXPECT_EQ((std::vector<float>(r.worldTransform.values + 12, r.worldTransform.values + 16)),
              (std::vector<float>{1, 2, 3, 1}));
}

TEST_F(VorunARBridgeTest, LandscapeRightAndUnknownOrientationsKeepTheCameraTransform)
{
    VorunARSessionSetCallbacks(m_Handle, &OnFrame, nullptr, nullptr, nullptr, nullptr);
    // 3 is landscape right; 0 and 7 lie outside the range 1-4 and are treated as 3, as the
    // reported orientation below shows.
    for (int32_t orientation : {3, 0, 7})
    {
        m_Orientation = orientation;
        Deliver(MakeFrame());
        Turn();
        ASSERT_FALSE(g_Frames.empty());
        // Frames pile up across the rounds, so the newest one is read.
        const VorunARFrameRecord& r = g_Frames.back();
        EXPECT_EQ(r.screenOrientation, 3) << orientation;
        EXPECT_EQ((std::vector<float>(r.worldTransform.values, r.worldTransform.values + 16)),
                  (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}))
            << orientation;
    }
}

TEST_F(VorunARBridgeTest, TheFrameBlockKeepsTheCapturedBufferAlive)
{
    VorunARSessionSetCallbacks(m_Handle, &OnFrame, nullptr, nullptr, nullptr, nullptr);
    {
        // The inner scope drops the test's own reference before the turn, which leaves the posted
        // block as the frame's last holder.
        ARFrameRef frame = MakeFrame(64, 32);
        Deliver(frame);
    }
    // Nothing else holds the frame or its buffer now.
    Turn();
    // OnFrame read this width through the record's raw pointer during the turn, so 64 shows that
    // the buffer was still there.
    EXPECT_EQ(g_FrameBufferWidths, (std::vector<uint32_t>{64}));
}

TEST_F(VorunARBridgeTest, AFrameBlockCallsTheFrameCallbackSetWhenItRuns)
{
    VorunARSessionSetCallbacks(m_Handle, &OnFrame, nullptr, nullptr, nullptr, nullptr);
    Deliver(MakeFrame());
    // Taken away before the posted block runs: nothing is called.
    VorunARSessionSetCallbacks(m_Handle, nullptr, nullptr, nullptr, nullptr, nullptr);
    Turn();
    EXPECT_TRUE(g_Frames.empty());
    // Replaced: the new one hears the frame.
    VorunARSessionSetCallbacks(m_Handle, &ThrowingFrame, nullptr, nullptr, nullptr, nullptr);
    Deliver(MakeFrame());
    VorunARSessionSetCallbacks(m_Handle, &OnFrame, nullptr, nullptr, nullptr, nullptr);
    Turn();
    EXPECT_EQ(g_Frames.size(), 1u);
    // ThrowingFrame was the callback when the frame was delivered, so an empty list shows that the
    // block looks the callback up when it runs.
    EXPECT_TRUE(g_Heard.empty());
}

TEST_F(VorunARBridgeTest, AnExceptionLeavingACallbackIsReportedAndGoesNoFurther)
{
    VorunARSessionSetCallbacks(m_Handle, &ThrowingFrame, nullptr, &ThrowingInterrupted, nullptr, &ThrowingTracking);
    Deliver(MakeFrame());
    Turn();
    // Tracking changes and interruptions call back inside the delegate call, so no turn is needed
    // before the checks. The frame's callback did need one.
    m_Session->sessionCameraDidChangeTrackingState(m_Session->session(), MakeFrame()->camera);
    m_Session->sessionWasInterrupted(m_Session->session());
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"throws", "throws", "throws"}));
    EXPECT_EQ(g_Reported, 3);
    // The loop still runs.
    VorunARSessionSetCallbacks(m_Handle, &OnFrame, nullptr, nullptr, nullptr, nullptr);
    // One more frame gets through, so the earlier exception left neither the loop nor the session
    // stuck.
    Deliver(MakeFrame());
    Turn();
    EXPECT_EQ(g_Frames.size(), 1u);
}

TEST_F(VorunARBridgeTest, AnchorsReachTheDispatcherOfTheirExactClassInOrder)
{
    VorunARSessionSetPlaneAnchorCallbacks(m_Handle, &OnPlaneAdded, nullptr, &OnPlaneRemoved);
    VorunARSessionSetUserAnchorCallbacks(m_Handle, &OnUserAdded, &OnUserUpdated, &OnUserRemoved);
    auto plane = std::make_shared<ARPlaneAnchor>(Translation(0, 0, -1), ARPlaneAnchorAlignmentHorizontal,
                                                 simd_float3{0.5f, 0, -0.25f}, simd_float3{1, 0, 2});
    plane->SetIdentifier("P");
    auto user = std::make_shared<ARAnchor>(Translation(1, 0, 0));
    user->SetIdentifier("U");
    auto face = std::make_shared<ARFaceAnchor>(Translation(0, 1, 0));
    face->SetIdentifier("F");
    // The face sits between the other two to show that an anchor without a dispatcher is passed
    // over and does not end the walk: the user anchor after it is still heard.
    const std::vector<ARAnchorRef> anchors = {plane, face, user};
    m_Session->sessionDidAddAnchors(m_Session->session(), anchors);
    // The plane dispatcher was given no update callback: it skips it.
    m_Session->sessionDidUpdateAnchors(m_Session->session(), anchors);
    // Removed in the opposite order from the adding, and heard in that order, so the calls follow
    // the given list and are not grouped by class.
    m_Session->sessionDidRemoveAnchors(m_Session->session(), {user, plane});
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"plane added P", "user added U", "user updated U", "user removed U",
                                                 "plane removed P"}));

    // The record is also built directly, because the callbacks above keep just the identifier.
    // Column 3 starts at values[12], so values[14] is the translation's z, -1.
    const VorunARPlaneAnchorRecord record = VorunARPlaneAnchorRecordOf(*plane);
    EXPECT_EQ((std::vector<float>{record.center[0], record.center[2], record.extent[0], record.extent[2],
                                  record.transform.values[14]}),
              (std::vector<float>{0.5f, -0.25f, 1, 2, -1}));
}

TEST_F(VorunARBridgeTest, ATrackingChangeBeforeAnyFrameFillsOnlyTheCameraPart)
{
    VorunARSessionSetCallbacks(m_Handle, nullptr, nullptr, nullptr, nullptr, &OnTracking);
    // The flag is copied into the record even though no frame has brought any points.
    m_Session->_getPointCloudData = true;
    ARCamera camera = MakeFrame()->camera;
    camera.trackingState = ARTrackingStateLimited;
    camera.trackingStateReason = ARTrackingStateReasonInitializing;
    m_Session->sessionCameraDidChangeTrackingState(m_Session->session(), camera);
    ASSERT_EQ(g_TrackingChanges.size(), 1u);
    VorunARFrameRecord record = g_TrackingChanges[0];
    EXPECT_EQ(record.trackingState, 1);
    EXPECT_EQ(record.trackingReason, 1);
    EXPECT_EQ(record.getPointCloudData, 1);
    EXPECT_NE(record.projectionMatrix.values[0], 0.0f);
    // Everything else is zero.
    std::memset(&record.projectionMatrix, 0, sizeof(record.projectionMatrix));
    // The fields known to be filled are cleared so that one comparison covers all the others,
    // including fields added later.
    record.trackingState = record.trackingReason = record.getPointCloudData = 0;
    const VorunARFrameRecord zero{};
    // A byte comparison is sound here because the record's layout has no unnamed padding that
    // could hold stray values.
    EXPECT_EQ(std::memcmp(&record, &zero, sizeof(record)), 0);
}

TEST_F(VorunARBridgeTest, PixelCaptureCopiesRowsWithoutPaddingOnlyIntoTheGivenBuffers)
{
    // Eight pixels by four, with eight bytes of padding asked for on each row.
    ARFrameRef frame = MakeFrame(8, 4, 8);
    const CVPixelBufferRef& buffer = frame->capturedImage;
    // Fills the first 8 bytes of each row with 10 * plane + row + 1: the luma rows hold 1 to 4 and
    // the two chroma rows 11 and 12. The padding is not written, so a copy that took it along
    // would not match.
    for (size_t plane = 0; plane < 2; ++plane)
        for (size_t row = 0; row < CVPixelBufferGetHeightOfPlane(buffer, plane); ++row)
            std::memset(CVPixelBufferGetBaseAddressOfPlane(buffer, plane) +
                            row * CVPixelBufferGetBytesPerRowOfPlane(buffer, plane),
                        static_cast<int>(10 * plane + row + 1), 8);
    // One byte more than the 32 of the image, as a guard: it must still read 0xEE after the
    // capture.
    std::vector<uint8_t> luma(8 * 4 + 1, 0xEE);
    std::vector<uint8_t> chroma(8 * 2, 0xEE);
    VorunARSetPixelCapture(1, luma.data(), nullptr);
    // No turn follows, because the copy is made inside the delegate call.
    Deliver(frame);
    std::vector<uint8_t> expected;
    for (int row = 0; row < 4; ++row)
        expected.insert(expected.end(), 8, static_cast<uint8_t>(row + 1));
    expected.push_back(0xEE);
    EXPECT_EQ(luma, expected) << "no more than width x height bytes";

    // Setting new targets replaces both old ones, so the luma buffer is now left alone and just
    // the chroma is written.
    VorunARSetPixelCapture(1, nullptr, chroma.data());
    Deliver(frame);
    // Chroma has half the size in each direction, 4 x 2 samples of two bytes, which gives two rows
    // of 8 bytes.
    EXPECT_EQ(chroma, (std::vector<uint8_t>{11, 11, 11, 11, 11, 11, 11, 11, 12, 12, 12, 12, 12, 12, 12, 12}));

    // Disabling clears both destinations, whatever is passed.
    std::fill(luma.begin(), luma.end(), 0);
    VorunARSetPixelCapture(0, luma.data(), chroma.data());
    Deliver(frame);
    EXPECT_EQ(luma, std::vector<uint8_t>(luma.size(), 0));

    // A buffer in another format is never captured.
    VorunARSetPixelCapture(1, luma.data(), nullptr);
    // A copy of the frame gets its own image below, so the original keeps its buffer.
    auto bgra = std::make_shared<ARFrame>(*frame);
    CVPixelBufferAttributes attributes;
    ASSERT_EQ(CVPixelBufferCreate(8, 4, kCVPixelFormatType_32BGRA, attributes, &bgra->capturedImage), 0);
    Deliver(bgra);
    EXPECT_EQ(luma, std::vector<uint8_t>(luma.size(), 0));
}

TEST_F(VorunARBridgeTest, WithoutTheHostsTextureCacheNoCameraTexturesAreMade)
{
    VorunSetSelectedRenderingAPI(apiMetal);
    // The maker has to be gone before setupMetal, since that is where the session makes its cache.
    GetVorunARBridgeHost().makeTextureCache = nullptr;
    m_Session->setupMetal();
    Deliver(MakeFrame(8, 4));
    Turn();
    // Textures are stored during a turn, so without the one above these nulls would prove nothing.
    EXPECT_EQ(VorunARGetVideoTextures().textureY, nullptr);
    EXPECT_EQ(VorunARGetVideoTextures().textureCbCr, nullptr);
}

TEST_F(VorunARBridgeTest, CameraTexturesHoldThePlanesAndLiveWhileHeld)
{
    VorunSetSelectedRenderingAPI(apiMetal);
    m_Session->setupMetal();
    ARFrameRef frame = MakeFrame(8, 4, 4);
    const CVPixelBufferRef& buffer = frame->capturedImage;
    // The bytes follow 100 * plane + 10 * row + x, so each shows where it came from: luma row 2,
    // column 3 is 23, and the same place in chroma row 1 is 113. The padding is filled as well, so
    // an upload with the wrong stride would show up.
    for (size_t plane = 0; plane < 2; ++plane)
        for (size_t row = 0; row < CVPixelBufferGetHeightOfPlane(buffer, plane); ++row)
            for (size_t x = 0; x < CVPixelBufferGetBytesPerRowOfPlane(buffer, plane); ++x)
                CVPixelBufferGetBaseAddressOfPlane(buffer,
                                                   plane)[row * CVPixelBufferGetBytesPerRowOfPlane(buffer, plane) + x] =
                    static_cast<uint8_t>(100 * plane + 10 * row + x);
    Deliver(frame);
    // This early call finds no pair and adds no hold, as the count of 2 further down confirms.
    EXPECT_EQ(VorunARGetVideoTextures().textureY, nullptr) << "stored from a block of the next turn";
    Turn();
    // Getting the textures also takes a hold on each, which the caller has to give back with
    // VorunARReleaseVideoTextures.
    const VorunARTextureHandles first = VorunARGetVideoTextures();
    ASSERT_NE(first.textureY, nullptr);
    ASSERT_NE(first.textureCbCr, nullptr);
    auto* y = static_cast<MTLTexture*>(first.textureY);
    auto* cbcr = static_cast<MTLTexture*>(first.textureCbCr);
    EXPECT_EQ(y->pixelFormat(), MTLPixelFormatR8Unorm);
    EXPECT_EQ(cbcr->pixelFormat(), MTLPixelFormatRG8Unorm);
    EXPECT_EQ((std::vector<uint64_t>{y->width(), y->height(), cbcr->width(), cbcr->height()}),
              (std::vector<uint64_t>{8, 4, 4, 2}));
    std::vector<uint8_t> lumaBytes(8 * 4);
    y->getBytes(lumaBytes.data(), 8, MTLRegion{{0, 0, 0}, {8, 4, 1}}, 0);
    std::vector<uint8_t> chromaBytes(8 * 2);
    // A chroma texel has two bytes, so 4 texels again make rows of 8 bytes.
    cbcr->getBytes(chromaBytes.data(), 8, MTLRegion{{0, 0, 0}, {4, 2, 1}}, 0);
    for (size_t row = 0; row < 4; ++row)
        for (size_t x = 0; x < 8; ++x)
            EXPECT_EQ(lumaBytes[row * 8 + x], 10 * row + x) << row << "," << x;
    for (size_t row = 0; row < 2; ++row)
        for (size_t x = 0; x < 8; ++x)
            EXPECT_EQ(chromaBytes[row * 8 + x], 100 + 10 * row + x) << row << "," << x;
    // One successful call so far, with one hold for each of its two textures.
    EXPECT_EQ(GetVorunARVideoTextures().HoldCount(), 2u);

    // A newer pair replaces the current one; the held pair stays readable until given back.
    for (int i = 0; i < 3; ++i)
    {
        Deliver(MakeFrame(8, 4));
        Turn();
        // Gives back at once the holds the inner call took, so the loop leaves the count as it
        // was.
        VorunARReleaseVideoTextures(VorunARGetVideoTextures());
    }
    // This call takes two holds on the newest pair and does not return them. They are the two
    // still counted at the end, after the first pair's holds are given back.
    EXPECT_NE(VorunARGetVideoTextures().textureY, first.textureY);
    EXPECT_EQ(y->width(), 8u);
    VorunARReleaseVideoTextures(first);
    VorunARReleaseVideoTextures(first); // a hold already given back is ignored
    EXPECT_EQ(GetVorunARVideoTextures().HoldCount(), 2u) << "only the last call's holds are left";
}

// The bytes of a GL texture: red (and green) of each texel, rows bottom first as stored.
std::vector<uint8_t> ReadTexture(void* handle, uint32_t width, uint32_t height, int channels)
{
    // OpenGL ES has no call that reads a texture back, so the texture is attached to a temporary
    // framebuffer and read from there.
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           static_cast<GLuint>(reinterpret_cast<uintptr_t>(handle)), 0);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    // Read as RGBA, four bytes a texel, whatever the texture's format; the loop below keeps the
    // first channels of them. With two channels, texel 1 contributes bytes 4 and 5.
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.data());
    // Back to the default framebuffer before the temporary one is deleted, so later reads do not
    // depend on this call.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < rgba.size(); i += 4)
        bytes.insert(bytes.end(), rgba.begin() + static_cast<std::ptrdiff_t>(i),
                     rgba.begin() + static_cast<std::ptrdiff_t>(i) + channels);
    return bytes;
}

TEST_F(VorunARBridgeTest, OnTheGLESDeviceTheTexturesHoldThePlanesAndGoOnlyWhenNoHoldIsLeft)
{
    // An ASSERT inside the helper leaves just the helper; this wrapper stops the test as well when
    // the context could not be made.
    ASSERT_NO_FATAL_FAILURE(StartGLESDevice());

    ARFrameRef frame = MakeFrame(8, 4, 8);
    const CVPixelBufferRef& buffer = frame->capturedImage;
    std::vector<uint8_t> luma;
    std::vector<uint8_t> chroma;
    // Writes the 8 visible bytes of each row and collects the same values as the expected texture
    // contents, leaving out the padding.
    for (size_t plane = 0; plane < 2; ++plane)
        for (size_t row = 0; row < CVPixelBufferGetHeightOfPlane(buffer, plane); ++row)
            for (size_t x = 0; x < size_t{8}; ++x)
            {
                const auto value = static_cast<uint8_t>(100 * plane + 10 * row + x);
                CVPixelBufferGetBaseAddressOfPlane(
                    buffer, plane)[row * CVPixelBufferGetBytesPerRowOfPlane(buffer, plane) + x] = value;
                (plane == 0 ? luma : chroma).push_back(value);
            }
    Deliver(frame);
    Turn();
    // The hold taken here is what has to keep this pair alive through the three newer frames.
    const VorunARTextureHandles held = VorunARGetVideoTextures();
    ASSERT_NE(held.textureY, nullptr);
    EXPECT_EQ(ReadTexture(held.textureY, 8, 4, 1), luma);
    EXPECT_EQ(ReadTexture(held.textureCbCr, 4, 2, 2), chroma);

    for (int i = 0; i < 3; ++i)
    {
        Deliver(MakeFrame(8, 4));
        Turn();
    }
    // A GL handle carries the texture's name in the pointer's own bits, so it is converted back
    // and not dereferenced.
    const auto name = [](void* handle) { return static_cast<GLuint>(reinterpret_cast<uintptr_t>(handle)); };
    EXPECT_TRUE(glIsTexture(name(held.textureY))) << "replaced but still held";
    VorunARReleaseVideoTextures(held);
    // Deleted when the cache is next flushed, at the next frame.
    Deliver(MakeFrame(8, 4));
    // No turn has run since the release, so the flush that deletes the texture belongs to the
    // delegate call itself.
    EXPECT_FALSE(glIsTexture(name(held.textureY)));
    EXPECT_FALSE(glIsTexture(name(held.textureCbCr)));

    // Everything that holds the cache goes before its context.
    Turn();
    StopGLESDevice();
}

TEST_F(VorunARBridgeTest, OnTheGLESDeviceFramesReuseReleasedTexturesAndAHeldOneKeepsItsFrame)
{
    ASSERT_NO_FATAL_FAILURE(StartGLESDevice());

    // An 8 x 4 frame whose luma bytes are all `value`.
    const auto deliverLuma = [this](uint8_t value)
    {
        ARFrameRef frame = MakeFrame(8, 4);
        const CVPixelBufferRef& buffer = frame->capturedImage;
        // Stride times height covers the whole plane, including any padding.
        std::memset(CVPixelBufferGetBaseAddressOfPlane(buffer, 0), value,
                    CVPixelBufferGetBytesPerRowOfPlane(buffer, 0) * CVPixelBufferGetHeightOfPlane(buffer, 0));
        Deliver(frame);
        Turn();
    };
    const auto name = [](void* handle) { return static_cast<GLuint>(reinterpret_cast<uintptr_t>(handle)); };

    std::vector<GLuint> names;
    for (uint8_t value : {10, 20, 30, 40})
    {
        SCOPED_TRACE(static_cast<int>(value));
        deliverLuma(value);
        const VorunARTextureHandles current = VorunARGetVideoTextures();
        names.push_back(name(current.textureY));
        EXPECT_EQ(ReadTexture(current.textureY, 8, 4, 1), std::vector<uint8_t>(32, value));
        // Released in the same round, so from here the bridge's own current pair is what keeps the
        // texture in use.
        VorunARReleaseVideoTextures(current);
    }
    // The current texture is in use while the next frame's is made, so two storages take turns.
    EXPECT_NE(names[0], names[1]);
    // When the third frame's texture is made the second is still current and the first is free, so
    // the first one's name comes back. The fourth frame takes the second's in the same way.
    EXPECT_EQ(names[2], names[0]);
    EXPECT_EQ(names[3], names[1]);

    // The pair held now shows the frame filled with 40, the last of the loop above.
    const VorunARTextureHandles held = VorunARGetVideoTextures();
    // Three more frames are enough to come round to the held storage if the hold were ignored.
    for (uint8_t value : {50, 60, 70})
        deliverLuma(value);
    const VorunARTextureHandles current = VorunARGetVideoTextures();
    EXPECT_NE(name(current.textureY), name(held.textureY));
    EXPECT_EQ(ReadTexture(current.textureY, 8, 4, 1), std::vector<uint8_t>(32, 70));
    EXPECT_EQ(ReadTexture(held.textureY, 8, 4, 1), std::vector<uint8_t>(32, 40)) << "held, so not re-uploaded";
    // Both holds are given back before the device stops, since the textures belong to its context.
    VorunARReleaseVideoTextures(current);
    VorunARReleaseVideoTextures(held);

    StopGLESDevice();
}

TEST_F(VorunARBridgeTest, PlainFunctionsAnswerZeroBeforeTheFirstFrame)
{
    // Starts with a pointer that is not null and a count of 99, so the checks show that the
    // function overwrites both and does not just leave them.
    const float* points = reinterpret_cast<const float*>(&m_Handle);
    uint32_t count = 99;
    // Having no points still counts as success; an empty result is told by the null pointer and
    // zero count.
    EXPECT_TRUE(VorunARGetPointCloud(&points, &count));
    EXPECT_EQ(points, nullptr);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(VorunARHitTest(m_Handle, 0.5, 0.5, 16), 0) << "no current frame";
    // A negative index, the first index of an empty list and one further out all give the zero
    // record, so a caller can tell by isValid.
    for (int32_t index : {-1, 0, 3})
    {
        const VorunARHitTestResultRecord record = VorunARHitTestResultAt(index);
        const VorunARHitTestResultRecord zero{};
        EXPECT_EQ(std::memcmp(&record, &zero, sizeof(record)), 0) << index;
    }
    const VorunARTextureHandles textures = VorunARGetVideoTextures();
    EXPECT_EQ(textures.textureY, nullptr);
    EXPECT_EQ(textures.textureCbCr, nullptr);
}

TEST_F(VorunARBridgeTest, PointsOfTheLatestFrameStayUntilTheNextReplacesThem)
{
    ARFrameRef frame = MakeFrame();
    std::const_pointer_cast<ARFrame>(frame)->rawFeaturePoints = std::make_shared<ARPointCloud>(
        std::vector<simd_float3>{{1, 2, 3, 0}, {4, 5, 6, 0}}, std::vector<uint64_t>{1, 2});
    Deliver(frame);
    // The test lets go of the frame, so the points read below must be kept by the bridge.
    frame.reset();
    const float* points = nullptr;
    uint32_t count = 0;
    EXPECT_TRUE(VorunARGetPointCloud(&points, &count));
    // The count is in floats, not points: two points of four floats each make 8.
    ASSERT_EQ(count, 8u);
    EXPECT_EQ((std::vector<float>(points, points + 8)), (std::vector<float>{1, 2, 3, 0, 4, 5, 6, 0}));
}

TEST_F(VorunARBridgeTest, FaceTrackingRaisesNotEnabled)
{
    // Starting a session, with or without options, and asking for support raise the same exception
    // name with different reasons.
    const struct
    {
        std::function<void()> call;
        const char* reason;
    } cases[] = {
        {[this] {
             VorunARSessionRunFaceTracking(m_Handle, {0, 1});
         },
         "VorunARKitPlugin: Trying to start FaceTracking session without enabling it in settings."},
        {[this] {
             VorunARSessionRunFaceTrackingWithOptions(m_Handle, {0, 1}, 3);
         },
         "VorunARKitPlugin: Trying to start FaceTracking session without enabling it in settings."},
        {[] { VorunARFaceTrackingIsSupported(); },
         "VorunARKitPlugin: Checking FaceTracking device support without enabling it in settings."},
    };
    for (const auto& c : cases)
    {
        try
        {
            c.call();
            // Reached when the call returned normally, which would otherwise pass unnoticed.
            ADD_FAILURE() << c.reason;
        }
        catch (const NSException& exception)
        {
            EXPECT_EQ(exception.Name(), "VorunARKitPluginFaceTrackingNotEnabled");
            EXPECT_STREQ(exception.Reason(), c.reason);
        }
    }
}

TEST_F(VorunARBridgeTest, AnUnknownTrackingStateEndsTheProcess)
{
    // In this style the child process runs the test again from its start, so the fixture is set up
    // anew there before the fatal line.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Nothing between the platform's delegate call and the process catches it.
    auto deliverUncaught = [this](const ARFrameRef& frame) noexcept { Deliver(frame); };
    ARFrameRef frame = MakeFrame();
    std::const_pointer_cast<ARFrame>(frame)->camera.trackingState = 5;
    EXPECT_DEATH(deliverUncaught(frame), "Unrecognized ARTrackingState: 5");
    // The state goes back to a recognized value, limited, so that the check gets as far as the
    // reason.
    std::const_pointer_cast<ARFrame>(frame)->camera.trackingState = 1;
    std::const_pointer_cast<ARFrame>(frame)->camera.trackingStateReason = 4;
    EXPECT_DEATH(deliverUncaught(frame), "Unrecognized ARTrackingStateReason: 4");
}
} // namespace
