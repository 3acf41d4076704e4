// The managed AR session interface over a recording native side: what configurations and calls
// reach the native functions, how each native callback becomes managed values and events, and
// the record conversions.
#include "Samples/Demo/Scripts/ARSceneStandIn.h"
#include "Samples/Demo/Scripts/ARSessionTestBridge.h"
#include "Samples/Demo/Scripts/ArSessionInterface.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Platform/Torvic/ClassLibrary/CorlibInteropServices.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace Managed::ARSessionTests
{
using namespace Managed::VorunEngine;
using namespace Managed::VorunEngine::AR;

// One shared log for the listeners and the log hook, so a test can compare the order of everything
// it heard with one list. It has no lock: listeners may only run on one thread at a time. SetUp
// empties it before each test.
std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}

// Uses %g so that whole values print short: 5.0f becomes "5", where std::to_string would give
// "5.000000" and the expected strings would not match.
std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return text;
}

// Targets for the events under test. Each writes a line to Heard() instead of asserting, so a
// missing, repeated or misplaced call shows up as a difference in the list.
struct Listeners : System::Object
{
    static void First(VorunARCamera camera)
    {
        Heard().push_back("first " + Number(camera.cameraPose.c3.x));
        // Spoils the parameter after logging it. If handlers shared one camera, the next listener
        // would log -99 and `lastCamera` would change too; the ordering test checks both.
        camera.cameraPose.c3.x = -99.0f;
    }
    static void Second(VorunARCamera camera) { Heard().push_back("second " + Number(camera.cameraPose.c3.x)); }
    static void Fails(VorunARCamera)
    {
        // Logged before the throw, so the list proves that this handler was reached and that the
        // later ones were not.
        Heard().push_back("fails");
        TorvicThrow(TorvicClassOf<System::InvalidOperationException>(), "listener failed");
    }
    // Puts state, reason and pose in one line, so a single comparison shows both what a tracking
    // change replaced and what it left from the last frame.
    static void Tracking(VorunARCamera camera)
    {
        Heard().push_back("tracking " + std::to_string(camera.trackingState) + "/" +
                          std::to_string(camera.trackingStateReason) + " pose " + Number(camera.cameraPose.c3.x));
    }
    static void Plane(PlaneAnchorInfo plane) { Heard().push_back("plane " + TorvicStringToUtf8(plane.identifier)); }
    static void Interrupted() { Heard().push_back("interrupted event"); }
    static void Ended() { Heard().push_back("ended event"); }
    static void Failed(TorvicString* text) { Heard().push_back("failed " + TorvicStringToUtf8(text)); }
};

// Describes Listeners to the scripting runtime as a managed class with its listeners as methods,
// because the handlers that the tests bind to them are managed delegates.
TORVIC_CLASS("ARSessionTests.dll", Listeners, System::Object, "ARSessionTests", "Listeners", kTorvicTypePublic)
{
    Method<&Listeners::First>("First");
    Method<&Listeners::Second>("Second");
    Method<&Listeners::Fails>("Fails");
    Method<&Listeners::Tracking>("Tracking");
    Method<&Listeners::Plane>("Plane");
    Method<&Listeners::Interrupted>("Interrupted");
    Method<&Listeners::Ended>("Ended");
    Method<&Listeners::Failed>("Failed");
}
} // namespace Managed::ARSessionTests

namespace
{
using namespace Managed::VorunEngine;
using namespace Managed::VorunEngine::AR;
using namespace Managed::ARSessionTests;

// The sixteen values run column by column, so the translation sits in elements 12 to 14. After
// conversion it is read as `cameraPose.c3` or as e03, e13 and e23.
VorunARMatrix4x4 Translation(float x, float y, float z)
{
    return VorunARMatrix4x4{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}};
}

// The interface keeps its events and latest camera in statics that outlive a test, so the fixture
// resets the ones named in SetUp. `instance` is not among them.
class ArSessionInterfaceTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        // The recording bridge has to be in place before get_Instance below, because creating the
        // interface already calls the native side to register its callbacks.
        ARSessionTestBridge::Install();
        Heard().clear();
        ArSessionInterface::ARFrameUpdatedEvent = nullptr;
        ArSessionInterface::TrackingChangedEvent = nullptr;
        ArSessionInterface::PlaneAnchorAddedEvent = nullptr;
        ArSessionInterface::lastCamera = VorunARCamera{};
        session = ArSessionInterface::get_Instance();
        // Cleared after get_Instance, so whatever creation recorded does not count and a test can
        // compare `calls` with exactly what it caused itself.
        Bridge().calls.clear();
    }
    ARSessionTestBridge& Bridge() { return ARSessionTestBridge::Get(); }
    ArSessionInterface* session = nullptr;
};

TEST_F(ArSessionInterfaceTest, TheInstanceRegistersFourteenCallbacksOnce)
{
    EXPECT_EQ(ArSessionInterface::get_Instance(), session);
    // ASSERT rather than EXPECT: with a wrong count the loop below would say little about the
    // registration.
    ASSERT_EQ(Bridge().callbacks.size(), 14u);
    for (void* callback : Bridge().callbacks)
        EXPECT_NE(callback, nullptr);
    EXPECT_EQ(Bridge().calls, std::vector<std::string>{}) << "made once, and no run before one is asked for";
}

TEST_F(ArSessionInterfaceTest, ConfigurationsReachTheNativeSideAsThirtyTwoBitFields)
{
    // Becomes the row {1, 3, 1, 0} below: alignment, plane detection, then the two bools as 1 and
    // 0. The detection value 3 is made by a cast and must arrive unchanged.
    session->RunWorldTrackingConfig(
        WorldTrackingConfig{WorldAlignment::GravityAndHeading, static_cast<PlaneDetection>(3), true, false});
    // Takes no configuration, so its row {0, 1, 0, 0} pins the defaults: gravity alignment,
    // horizontal planes, no point cloud and no light estimate.
    session->RunDefault();
    session->RunWorldTrackingWithOptions(WorldTrackingConfig{WorldAlignment::Camera, PlaneDetection::None, false, true},
                                         static_cast<RunOptions>(7));
    session->RunOrientationTracking(OrientationTrackingConfig{WorldAlignment::Gravity, false, true});
    // Alignment 5 is cast in to show that the number is handed on as it is, without a range check
    // or a fallback to another alignment.
    session->RunOrientationTrackingWithOptions(OrientationTrackingConfig{static_cast<WorldAlignment>(5), true, false},
                                               RunOptions::ResetTracking);

    EXPECT_EQ(Bridge().calls,
              (std::vector<std::string>{"world", "world", "world+options", "orientation", "orientation+options"}));
    const int32_t world[][4] = {{1, 3, 1, 0}, {0, 1, 0, 0}, {2, 0, 0, 1}};
    // Guards the indexing in the loop, which would read past the end of the vector if a run had
    // not been recorded.
    ASSERT_EQ(Bridge().worldConfigs.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        const VorunARWorldTrackingConfigRecord& r = Bridge().worldConfigs[i];
        EXPECT_EQ((std::vector<int32_t>{r.alignment, r.planeDetection, r.getPointCloudData, r.enableLightEstimation}),
                  (std::vector<int32_t>(world[i], world[i] + 4)))
            << i;
    }
    const int32_t orientation[][3] = {{0, 0, 1}, {5, 1, 0}};
    for (size_t i = 0; i < 2; ++i)
    {
        // `at` throws when a record is missing, which fails the test instead of reading past the
        // end; there is no size check before this loop.
        const VorunAROrientationTrackingConfigRecord& r = Bridge().orientationConfigs.at(i);
        EXPECT_EQ((std::vector<int32_t>{r.alignment, r.getPointCloudData, r.enableLightEstimation}),
                  (std::vector<int32_t>(orientation[i], orientation[i] + 3)))
            << i;
    }
    // Options pass unfiltered: the native side keeps its two bits.
    EXPECT_EQ(Bridge().runOptions, (std::vector<int32_t>{7, 1}));
}

TEST_F(ArSessionInterfaceTest, AFrameBecomesTheLastCameraWithLightAndPointsOnlyWhenFlagged)
{
    const float coefficients[27] = {};
    const float points[] = {1, 2, 3, 0, -4, 5, 6, 7};
    // Four floats make one point and the fourth is dropped. {1, 2, 3, 0} becomes (1, 2, -3) and
    // {-4, 5, 6, 7} becomes (-4, 5, -6), with z negated for the left-handed engine.
    Bridge().points = points;
    // Counts floats, not points: 8 floats give the two points expected below.
    Bridge().pointFloats = 8;

    VorunARFrameRecord record{};
    record.worldTransform = Translation(1, 2, 3);
    record.projectionMatrix.values[0] = 2.5f;
    record.trackingState = 2;
    record.trackingReason = 3;
    record.videoWidth = 1280;
    record.videoHeight = 720;
    record.screenOrientation = 1;
    record.texCoordScale = 0.84375f;
    // Filled in completely although the light flag is still 0, so the zero intensity and null
    // directional estimate in the first round show that the flag decides, not the data.
    record.lightData = VorunARLightRecord{1, 500.0f, 6500.0f, 0, {1, 2, 3}, 4.0f, coefficients};
    record.displayTransform.values[15] = 1.0f;

    // Both flags off: the light bytes and any earlier points are not taken.
    ArSessionInterface::lastCamera.featurePoints = Managed::System::Collections::Generic::TorvicNewArrayOf<Vector3>(1);
    // The value-initialised record leaves getLightEstimation and getPointCloudData at 0. The array
    // placed in `featurePoints` just before must be gone afterwards, since each frame builds a new
    // camera.
    Bridge().Frame()(record);
    // A reference to the static, not a copy: after the next frame it shows the new values, so
    // every check through `off` has to come before that.
    const VorunARCamera& off = ArSessionInterface::lastCamera;
    EXPECT_EQ(off.cameraPose.c3.z, 3.0f);
    EXPECT_EQ(off.projection.c0.x, 2.5f);
    EXPECT_EQ(off.trackingState, 2);
    EXPECT_EQ(off.trackingStateReason, 3);
    EXPECT_EQ(off.videoInfo.width, 1280);
    EXPECT_EQ(off.videoInfo.height, 720);
    EXPECT_EQ(off.videoInfo.screenOrientation, 1);
    EXPECT_EQ(off.videoInfo.uvScale, 0.84375f);
    EXPECT_EQ(off.displayMatrix.c3.w, 1.0f);
    EXPECT_EQ(off.lightData.arLightingType, LightDataKind::LightEstimate);
    EXPECT_EQ(off.lightData.arLightEstimate.ambientIntensity, 0.0f);
    EXPECT_EQ(off.lightData.arDirectonalLightEstimate, nullptr);
    EXPECT_EQ(off.featurePoints, nullptr);

    // The same record with only the two flags changed, so any difference in the camera comes from
    // them.
    record.getLightEstimation = 1;
    record.getPointCloudData = 1;
    Bridge().Frame()(record);
    const VorunARCamera& on = ArSessionInterface::lastCamera;
    EXPECT_EQ(on.lightData.arLightEstimate.ambientIntensity, 500.0f);
    EXPECT_EQ(on.lightData.arLightEstimate.ambientColorTemperature, 6500.0f);
    // Light type 1 fills both parts: the ambient values are checked above, and the directional
    // estimate carries the intensity 4.
    ASSERT_NE(on.lightData.arDirectonalLightEstimate, nullptr);
    EXPECT_EQ(on.lightData.arDirectonalLightEstimate->lightIntensity, 4.0f);
    ASSERT_NE(on.featurePoints, nullptr);
    ASSERT_EQ(TorvicArrayLength(on.featurePoints), 2);
    const Vector3 first = TorvicArrayAt(on.featurePoints, 0);
    const Vector3 second = TorvicArrayAt(on.featurePoints, 1);
    EXPECT_EQ((std::vector<float>{first.x, first.y, first.z, second.x, second.y, second.z}),
              (std::vector<float>{1, 2, -3, -4, 5, -6}));

    // An empty native cloud gives an empty array, not null.
    Bridge().points = nullptr;
    // The point cloud flag is still 1 here. Null `featurePoints` thus means that no points were
    // asked for, and length 0 means that there were none.
    Bridge().pointFloats = 0;
    Bridge().Frame()(record);
    ASSERT_NE(ArSessionInterface::lastCamera.featurePoints, nullptr);
    EXPECT_EQ(TorvicArrayLength(ArSessionInterface::lastCamera.featurePoints), 0);
}

TEST_F(ArSessionInterfaceTest, HandlersRunInOrderOnTheirOwnCopiesAndAFailureStopsTheRest)
{
    auto* first = Bind<ARFrameUpdate, &Listeners::First>();
    auto* second = Bind<ARFrameUpdate, &Listeners::Second>();
    ArSessionInterface::add_ARFrameUpdatedEvent(first);
    ArSessionInterface::add_ARFrameUpdatedEvent(second);
    // The same delegate a second time is a second subscription, not a duplicate to drop, so one
    // frame logs "second 5" twice.
    ArSessionInterface::add_ARFrameUpdatedEvent(second);
    VorunARFrameRecord record{};
    record.worldTransform = Translation(5, 0, 0);
    Bridge().Frame()(record);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"first 5", "second 5", "second 5"}));
    // First wrote -99 into its parameter; the stored camera still has the 5 from the frame.
    EXPECT_EQ(ArSessionInterface::lastCamera.cameraPose.c3.x, 5.0f);

    // One removal takes one subscription; removing what was never added changes nothing.
    Heard().clear();
    // The list goes from first, second, second to first, second.
    ArSessionInterface::remove_ARFrameUpdatedEvent(second);
    ArSessionInterface::remove_ARFrameUpdatedEvent(Bind<ARFrameUpdate, &Listeners::Fails>());
    Bridge().Frame()(record);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"first 5", "second 5"}));

    Heard().clear();
    // Takes out the remaining `second`, so that adding it again after the failing handler gives
    // the order first, fails, second.
    ArSessionInterface::remove_ARFrameUpdatedEvent(second);
    ArSessionInterface::add_ARFrameUpdatedEvent(Bind<ARFrameUpdate, &Listeners::Fails>());
    ArSessionInterface::add_ARFrameUpdatedEvent(second);
    // The exception leaves the native callback and reaches its caller, so `second` at the end of
    // the list is not run for this frame.
    EXPECT_EQ(CorlibRaisedClassName([&] { Bridge().Frame()(record); }), "InvalidOperationException");
    EXPECT_EQ(Heard(), (std::vector<std::string>{"first 5", "fails"}));

    ArSessionInterface::remove_ARFrameUpdatedEvent(second);
    // A delegate bound anew to the same method is enough to remove the one added earlier; the
    // caller does not have to keep the original.
    ArSessionInterface::remove_ARFrameUpdatedEvent(Bind<ARFrameUpdate, &Listeners::Fails>());
    ArSessionInterface::remove_ARFrameUpdatedEvent(first);
    // Removing the last handler leaves null rather than an empty delegate, and null is what the
    // callbacks take as nobody listening.
    EXPECT_EQ(ArSessionInterface::ARFrameUpdatedEvent, nullptr);
}

TEST_F(ArSessionInterfaceTest, AHandlerOfAnotherTypeIsRefused)
{
    // The C++ cast only gets the argument past the compiler. The object keeps its managed class,
    // and that is what add checks at run time.
    auto* wrong = reinterpret_cast<ARFrameUpdate*>(Bind<ARSessionTrackingChanged, &Listeners::Tracking>());
    std::string message;
    try
    {
        // If nothing is thrown, `message` stays empty and the comparison after the catch block
        // fails, so no separate failure line is needed here.
        ArSessionInterface::add_ARFrameUpdatedEvent(wrong);
    }
    catch (const TorvicManagedException& exception)
    {
        EXPECT_STREQ(exception.GetObject()->klass->name, "InvalidCastException");
        message = TorvicStringToUtf8(reinterpret_cast<Managed::System::Exception*>(exception.GetObject())->_message);
    }
    EXPECT_EQ(message, "Unable to cast object of type 'VorunEngine.AR.ARSessionTrackingChanged' to type "
                       "'VorunEngine.AR.ARFrameUpdate'.");
    // The type check comes before the store, so a refused handler leaves the event as it was.
    EXPECT_EQ(ArSessionInterface::ARFrameUpdatedEvent, nullptr);
}

TEST_F(ArSessionInterfaceTest, ATrackingChangeUpdatesOnlyStateAndReason)
{
    VorunARFrameRecord frame{};
    frame.worldTransform = Translation(7, 0, 0);
    frame.trackingState = 2;
    // A full frame first gives `lastCamera` a pose at x = 7 that the tracking change could wrongly
    // overwrite.
    Bridge().Frame()(frame);
    ArSessionInterface::add_TrackingChangedEvent(Bind<ARSessionTrackingChanged, &Listeners::Tracking>());

    VorunARFrameRecord change{};
    change.trackingState = 1;
    change.trackingReason = 2;
    // A decoy: the change record carries a pose as well, and a handler that saw 9 would mean that
    // the whole record had been taken over.
    change.worldTransform = Translation(9, 9, 9);
    Bridge().TrackingChanged()(change);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"tracking 1/2 pose 7"}));
    EXPECT_EQ(ArSessionInterface::lastCamera.cameraPose.c3.x, 7.0f);
    EXPECT_EQ(ArSessionInterface::lastCamera.trackingState, 1);
}

TEST_F(ArSessionInterfaceTest, InterruptionsAreLoggedThenRaisedAndAFailureCarriesItsText)
{
    // Writes log output into the same list as the listeners, which makes the order of log line and
    // event visible.
    Bridge().onLog = [](int32_t, const std::string& text) { Heard().push_back("log " + text); };
    // The positions follow the order of registration: 1 is failure, 2 is interruption and 3 is the
    // end of an interruption. A changed order in the interface has to be matched here.
    auto interrupted = reinterpret_cast<VorunARSessionCallback>(Bridge().callbacks.at(2));
    auto ended = reinterpret_cast<VorunARSessionCallback>(Bridge().callbacks.at(3));
    auto failed = reinterpret_cast<VorunARSessionFailedCallback>(Bridge().callbacks.at(1));
    // Nobody listens yet. The interruption still leaves its log line, while the failure that
    // follows leaves nothing in the list.
    interrupted();
    failed("Gone.");
    ArSessionInterface::add_SessionInterruptedEvent(Bind<ARSessionCallback, &Listeners::Interrupted>());
    ArSessionInterface::add_SessionInterruptionEndedEvent(Bind<ARSessionCallback, &Listeners::Ended>());
    ArSessionInterface::add_SessionFailedEvent(Bind<ARSessionFailed, &Listeners::Failed>());
    interrupted();
    ended();
    // The bytes C3 A9 are one accented letter in UTF-8. They must survive the way into a managed
    // string and back, so a conversion byte by byte would fail here.
    failed("Camera \xC3\xA9teinte.");
    EXPECT_EQ(Heard(), (std::vector<std::string>{"log AR session was interrupted", "log AR session was interrupted",
                                                 "interrupted event", "log AR session interruption ended",
                                                 "ended event", "failed Camera \xC3\xA9teinte."}));
}

TEST_F(ArSessionInterfaceTest, AnAnchorNobodyHearsIsNotRead)
{
    VorunARPlaneAnchorRecord record{};
    // Reading this identifier would fault.
    record.identifier = reinterpret_cast<const char*>(uintptr_t{16});
    // With no subscriber the callback has to return before it converts the record, because
    // creating the managed identifier would read address 16.
    Bridge().PlaneAdded()(record);
    EXPECT_TRUE(Heard().empty());

    // The same callback with a subscriber and a readable identifier, which shows that the first
    // call was quiet for want of a listener.
    ArSessionInterface::add_PlaneAnchorAddedEvent(Bind<ARPlaneAnchorAdded, &Listeners::Plane>());
    record.identifier = "A1B2";
    Bridge().PlaneAdded()(record);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"plane A1B2"}));
}

// Under TSan: subscriptions from several threads at once lose nothing.
TEST_F(ArSessionInterfaceTest, ConcurrentSubscriptionsLoseNothing)
{
    constexpr int kThreads = 4;
    constexpr int kEach = 50;
    std::vector<ARFrameUpdate*> handlers;
    for (int i = 0; i < kThreads; ++i)
        handlers.push_back(Bind<ARFrameUpdate, &Listeners::Second>());
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                // A thread has to be attached to the runtime before it touches managed objects;
                // combining delegates in add and remove creates new ones.
                torvic_thread_attach(torvic_domain_get());
                for (int i = 0; i < kEach; ++i)
                    ArSessionInterface::add_ARFrameUpdatedEvent(handlers[static_cast<size_t>(t)]);
                // Each thread removes only its own delegate, 25 of the 50 it added, so adds and
                // removes from different threads compete for the same field.
                for (int i = 0; i < kEach / 2; ++i)
                    ArSessionInterface::remove_ARFrameUpdatedEvent(handlers[static_cast<size_t>(t)]);
            });
    for (std::thread& thread : threads)
        thread.join();
    // Raised after all threads have joined, so the listeners run on this thread alone and the
    // unlocked list is enough.
    Bridge().Frame()(VorunARFrameRecord{});
    // 4 threads with 50 - 25 subscriptions left make 100 lines. An update lost in a race would
    // change that number.
    EXPECT_EQ(Heard().size(), static_cast<size_t>(kThreads * kEach / 2));
}

TEST_F(ArSessionInterfaceTest, HitTestsListTheNativeResultsInOrder)
{
    for (uint64_t type : {16u, 8u, 1u})
    {
        VorunARHitTestResultRecord result{};
        result.type = type;
        result.distance = static_cast<double>(type) / 10.0;
        result.worldTransform = Translation(1, 2, 3);
        // Only the result of type 1 has no anchor, so the null must come through as null and not
        // as an empty string.
        result.anchorIdentifier = type == 1 ? nullptr : "PLANE";
        // The value 2 checks that any non-zero number counts as valid, not just 1.
        result.isValid = type == 8 ? 2 : 1;
        Bridge().hitResults.push_back(result);
    }
    // The type mask 25 is 16 + 8 + 1, the three types prepared above. The bridge records the mask
    // and the point as they arrive.
    auto* results = session->RunHitTest(0.5, 0.25, 25);
    EXPECT_EQ(Bridge().hitX, 0.5);
    EXPECT_EQ(Bridge().hitY, 0.25);
    EXPECT_EQ(Bridge().hitTypes, 25u);
    ASSERT_EQ(results->_size, 3);
    const uint64_t types[] = {16, 8, 1};
    // The distances are 1.6, 0.8 and 0.1, so a list sorted by distance would come out reversed and
    // fail.
    for (int32_t i = 0; i < 3; ++i)
    {
        const HitResultInfo hit = results->get_Item(i);
        EXPECT_EQ(hit.type, types[i]);
        EXPECT_EQ(hit.distance, static_cast<double>(types[i]) / 10.0);
        // The z translation stays 3: hit results keep the native axes, and only PositionFromPose
        // and RotationFromPose change the handedness.
        EXPECT_EQ(hit.worldTransform.e23, 3.0f);
        EXPECT_TRUE(hit.isValid);
        EXPECT_EQ(hit.anchorIdentifier == nullptr, i == 2) << i;
    }
    Bridge().hitResults.clear();
    // No hits give an empty list, not null, so callers can read the size without a check.
    EXPECT_EQ(session->RunHitTest(0, 0, 16)->_size, 0);
    EXPECT_FALSE(ArSessionInterface::HitResultFromRecord(VorunARHitTestResultRecord{}).isValid);
}

TEST_F(ArSessionInterfaceTest, RemovingAnAnchorPassesATemporaryUtf8CopyOrNull)
{
    const char* text = "0F8FAD5B-D9CB-469F-A165-70867728950E";
    session->DeleteUserAnchor(torvic_string_new_utf8(text, std::strlen(text)));
    EXPECT_EQ(Bridge().removedText, text);
    EXPECT_FALSE(Bridge().removedNull);
    // Null has to arrive as a null pointer. The bridge records that in a flag of its own, since an
    // empty text would look much the same.
    session->DeleteUserAnchor(nullptr);
    EXPECT_TRUE(Bridge().removedNull);
}

TEST_F(ArSessionInterfaceTest, LightRecordsConvertByType)
{
    float ones[27];
    std::fill(std::begin(ones), std::end(ones), 1.0f);
    // Type 1 with 27 coefficients of 1, so every sign change made by the conversion can be seen in
    // the result.
    VorunARLightRecordValue directional{LightDataKind::DirectionalLightEstimate, 10, 20, 0, {{0, -1, 0}, 3, ones}};
    const VorunARLightData light = ArSessionInterface::LightDataFromRecord(directional);
    ASSERT_NE(light.arDirectonalLightEstimate, nullptr);
    EXPECT_EQ(light.arDirectonalLightEstimate->lightDirection.y, -1.0f);
    EXPECT_EQ(light.arDirectonalLightEstimate->lightIntensity, 3.0f);
    TorvicArrayOf<float>* sh = light.arDirectonalLightEstimate->shCoefficients;
    ASSERT_EQ(TorvicArrayLength(sh), 27);
    // Within each group of nine, the odd positions 1, 3, 5 and 7 change sign. For i = 10, 10 % 9 =
    // 1 gives -1; for i = 9 the remainder 0 gives 1.
    for (int32_t i = 0; i < 27; ++i)
        EXPECT_EQ(TorvicArrayAt(sh, i), (i % 9) % 2 == 1 ? -1.0f : 1.0f) << i;
    // The signs change in the managed copy. The native buffer belongs to the native side and must
    // not be written.
    EXPECT_EQ(ones[1], 1.0f) << "the native coefficients stay as they are";

    // Type 0 ignores bytes 12-39 whatever they hold (the pointer would fault if read).
    VorunARLightRecordValue ambient{
        LightDataKind::LightEstimate, 10, 20, 77, {{1, 1, 1}, 9, reinterpret_cast<const float*>(uintptr_t{16})}};
    const VorunARLightData plain = ArSessionInterface::LightDataFromRecord(ambient);
    EXPECT_EQ(plain.arDirectonalLightEstimate, nullptr);
    EXPECT_EQ(plain.arLightEstimate.ambientIntensity, 10.0f);
    EXPECT_EQ(plain.arLightEstimate.ambientColorTemperature, 20.0f);
}

TEST_F(ArSessionInterfaceTest, AnchorRecordsConvertWithoutFlippingAnAxis)
{
    VorunARPlaneAnchorRecord plane{};
    plane.identifier = "P";
    plane.transform = Translation(1, 2, 3);
    plane.alignment = 0;
    plane.center[0] = 0.5f;
    plane.center[2] = -0.25f;
    plane.extent[0] = 2;
    plane.extent[2] = 3;
    const PlaneAnchorInfo info = ArSessionInterface::PlaneAnchorFromRecord(plane);
    EXPECT_EQ(TorvicStringToUtf8(info.identifier), "P");
    // Both the centre's z of -0.25 and the transform's z of 3 keep their sign; a flip to the
    // engine's convention here would give 0.25 and -3.
    EXPECT_EQ((std::vector<float>{info.center.x, info.center.y, info.center.z, info.extent.x, info.extent.z,
                                  info.transform.e23}),
              (std::vector<float>{0.5f, 0, -0.25f, 2, 3, 3}));

    UserAnchorRecord user;
    user.identifier = "U";
    user.transform = Translation(-1, 0, 0);
    const UserAnchorInfo userInfo = ArSessionInterface::UserAnchorFromRecord(user);
    EXPECT_EQ(TorvicStringToUtf8(userInfo.identifier), "U");
    EXPECT_EQ(userInfo.transform.e03, -1.0f);
    EXPECT_EQ(TorvicStringToUtf8(user.get_IdentifierText()), "U");
    user.identifier = nullptr;
    // A null identifier gives a null string rather than an exception or an empty text.
    EXPECT_EQ(user.get_IdentifierText(), nullptr);
}

TEST_F(ArSessionInterfaceTest, TheCameraAndLightRecordsRefuseAutomaticMarshalling)
{
    using Managed::System::Runtime::InteropServices::Marshal;
    const struct
    {
        TorvicClass* klass;
        const char* message;
    } cases[] = {
        {TorvicClassOf<VorunARCamera>(), "Cannot marshal field 'lightData' of type 'VorunARCamera'."},
        {TorvicClassOf<VorunARLightData>(), "Cannot marshal field 'arDirectonalLightEstimate' of type "
                                            "'VorunARLightData': Reference type field marshaling is not supported."},
    };
    for (const auto& c : cases)
    {
        // Declared inside the loop, so a type that marshals without complaint leaves it empty and
        // fails instead of passing on the previous message.
        std::string message;
        try
        {
            // Asking for the size makes the runtime work out the native layout, which is where a
            // field that cannot be marshalled is reported.
            Marshal::SizeOf(reinterpret_cast<Managed::System::Type*>(torvic_class_get_system_type(c.klass)));
        }
        catch (const TorvicManagedException& exception)
        {
            message =
                TorvicStringToUtf8(reinterpret_cast<Managed::System::Exception*>(exception.GetObject())->_message);
        }
        EXPECT_EQ(message, c.message);
    }
    // The counterpart: a plain configuration struct does have a native size, so the refusals above
    // come from the two types and not from SizeOf itself.
    EXPECT_EQ(Marshal::SizeOf(reinterpret_cast<Managed::System::Type*>(
                  torvic_class_get_system_type(TorvicClassOf<WorldTrackingConfig>()))),
              12);
}

TEST_F(ArSessionInterfaceTest, TheTwoGettersAreObsoleteWithTheirNotices)
{
    using Managed::System::ObsoleteAttribute;
    using Managed::System::Reflection::MethodInfo;
    const struct
    {
        const TorvicMethod* method;
        const char* notice;
    } cases[] = {
        {TorvicMethodOf<&ArSessionInterface::ReadAmbientIntensity>(),
         "Hook ARFrameUpdatedEvent instead and get VorunARCamera.ambientIntensity"},
        {TorvicMethodOf<&ArSessionInterface::ReadTrackingState>(),
         "Hook ARFrameUpdatedEvent instead and get VorunARCamera.trackingState"},
    };
    for (const auto& c : cases)
    {
        TorvicArrayOf<Managed::System::Object*>* attributes = MethodInfo::New(c.method)->GetCustomAttributes(false);
        ASSERT_EQ(TorvicArrayLength(attributes), 1);
        auto* obsolete = reinterpret_cast<ObsoleteAttribute*>(TorvicArrayAt(attributes, 0));
        // The cast above checks nothing, so the class is compared before any member is used;
        // ASSERT stops the test at a wrong type.
        ASSERT_EQ(obsolete->klass, TorvicClassOf<ObsoleteAttribute>());
        EXPECT_EQ(TorvicStringToUtf8(obsolete->get_Message()), c.notice);
        // Not an error means that scripts calling the getters still compile and only get a
        // warning.
        EXPECT_FALSE(obsolete->get_IsError());
    }
}

// Compares floats by their bits, because 0.0f == -0.0f is true and an ordinary comparison would
// miss the sign of a zero.
uint32_t Bits(float value) { return std::bit_cast<uint32_t>(value); }

// The pose functions are static and use only their argument, so this test needs no session, bridge
// or fixture.
TEST(ArSessionPoses, PosesBecomeLeftHandedPositionsAndRotations)
{
    Matrix4x4 identity{};
    identity.e00 = identity.e11 = identity.e22 = identity.e33 = 1.0f;
    const Vector3 origin = ArSessionInterface::PositionFromPose(identity);
    const Quaternion still = ArSessionInterface::RotationFromPose(identity);
    // The z component is negated, so even a zero comes out as -0.
    EXPECT_EQ((std::vector<uint32_t>{Bits(origin.x), Bits(origin.y), Bits(origin.z)}),
              (std::vector<uint32_t>{Bits(0.0f), Bits(0.0f), Bits(-0.0f)}));
    // The unrotated pose gives w = -1, not 1. Both stand for no rotation, but the exact bits are
    // fixed here, so a rewrite that returns the other sign fails.
    EXPECT_EQ((std::vector<uint32_t>{Bits(still.x), Bits(still.y), Bits(still.z), Bits(still.w)}),
              (std::vector<uint32_t>{Bits(0.0f), Bits(0.0f), Bits(-0.0f), Bits(-1.0f)}));

    Matrix4x4 moved = identity;
    moved.e03 = 1;
    moved.e13 = 2;
    moved.e23 = 3;
    const Vector3 position = ArSessionInterface::PositionFromPose(moved);
    EXPECT_EQ((std::vector<float>{position.x, position.y, position.z}), (std::vector<float>{1, 2, -3}));

    // 90 degrees about each platform axis: x and y turn the other way, z keeps its sense. A
    // quaternion and its negation are one rotation, so compare q against +-expected.
    const float h = std::sqrt(0.5f);
    // `h` is both the sine and the cosine of 45 degrees, half of the 90 degree turn, so each
    // expected quaternion has it in w and in one axis component.
    struct Case
    {
        int axis;
        Quaternion expected;
    } cases[] = {{0, {-h, 0, 0, h}}, {1, {0, -h, 0, h}}, {2, {0, 0, h, h}}};
    for (const Case& c : cases)
    {
        Matrix4x4 m = identity;
        // Treats the sixteen fields as one array from e00 on, which relies on Matrix4x4 storing
        // them column by column without gaps.
        float* e = &m.e00; // e[column * 4 + row]
        // The two axes that turn, in cyclic order. For axis 0 they are 1 and 2, so the code below
        // sets e[6] = 1 and e[9] = -1: y turns into z.
        const int a = (c.axis + 1) % 3;
        const int b = (c.axis + 2) % 3;
        e[a * 4 + a] = 0;
        e[b * 4 + b] = 0;
        e[a * 4 + b] = 1;  // column a gets +b: a turns into b
        e[b * 4 + a] = -1; // column b gets -a
        const Quaternion q = ArSessionInterface::RotationFromPose(m);
        // Each expected w is positive, so the sign of q.w picks which of the two equal forms to
        // compare with. It works because w is not 0 at 90 degrees.
        const float sign = q.w * c.expected.w < 0 ? -1.0f : 1.0f;
        EXPECT_NEAR(q.x, sign * c.expected.x, 1e-6) << c.axis;
        EXPECT_NEAR(q.y, sign * c.expected.y, 1e-6) << c.axis;
        EXPECT_NEAR(q.z, sign * c.expected.z, 1e-6) << c.axis;
        EXPECT_NEAR(q.w, sign * c.expected.w, 1e-6) << c.axis;
    }
}
} // namespace
