/*
 * Bridges managed code and the native AR session behind ARNativeCalls. The first get_Instance call
 * makes the one shared object, whose Construct creates the native session and registers the static
 * OnNative callbacks with it. Requests go down through m_NativeARSession, with configurations
 * turned into plain records. Results come back through the callbacks, which convert the records,
 * keep the newest camera in lastCamera and raise the static events. As the events are static,
 * handlers can subscribe before the object exists, but nothing reaches them until it has been made
 * and a configuration run.
 */
#include "Samples/Demo/Scripts/ArSessionInterface.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleDelegateField.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Platform/Torvic/ClassLibrary/CorlibInteropServices.h"
#include "Samples/Demo/Scripts/ARFaceAnchorData.h"
#include "Samples/Demo/Scripts/ARNativeCalls.h"
#include "Samples/Demo/Scripts/DemoScripts.h"

#include <atomic>
#include <cstring>

namespace Managed::VorunEngine::AR
{
namespace
{
using System::Runtime::InteropServices::Marshal;

// Reads a handler field once, atomically. Callers test and invoke the returned pointer, so a
// handler removed on another thread in between can't turn a tested field into a null call.
template <class Handler> Handler* Current(Handler*& field) { return std::atomic_ref<Handler*>(field).load(); }

// The handler bound to the static method F, made on first need and kept in its slot.
template <auto F, class Handler> void* NativeEntry(Handler*& slot)
{
    Handler* handler = Current(slot);
    if (handler == nullptr)
    {
        handler = reinterpret_cast<Handler*>(torvic_object_new(TorvicClassOf<Handler>()));
        if (handler == nullptr)
            TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
        // Binds the delegate by hand: the method record identifies F, and method_ptr is the
        // address that is actually called.
        handler->method = TorvicMethodOf<F>();
        handler->method_ptr = handler->method->directCall;
        // Stored only after both fields are set, so no reader of the slot sees a half-made
        // handler. The slot also keeps a reference to the handler, which matters because a native
        // function pointer doesn't keep its delegate from being collected.
        std::atomic_ref<Handler*>(slot).store(handler);
    }
    return Marshal::GetFunctionPointerForDelegate(handler);
}

TorvicString* SessionText(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }

// Copies the bytes as they are, so both types must keep their elements in the same order. The
// assertion catches a difference in size, but not one in order.
Matrix4x4 MatrixOf(const ArMatrix& m)
{
    Matrix4x4 result;
    static_assert(sizeof(result) == sizeof(m));
    std::memcpy(&result, &m, sizeof(result));
    return result;
}

// The opposite direction, for records sent to native code. The number of bytes comes from the
// destination array, and the element order is again left unchanged.
VorunARMatrix4x4 RecordMatrixOf(const Matrix4x4& m)
{
    VorunARMatrix4x4 result;
    std::memcpy(result.values, &m, sizeof(result.values));
    return result;
}
} // namespace

// The session is created first because each registration below takes its handle. All callbacks are
// in place before any Run method can be called on the object, so the first frame already finds its
// handler.
void ArSessionInterface::Construct()
{
    m_NativeARSession = ARNativeCalls::SessionCreate();
    ARNativeCalls::SessionSetCallbacks(m_NativeARSession, NativeEntry<&OnNativeFrame>(s_OnNativeFrame),
                                       NativeEntry<&OnNativeSessionFailed>(s_OnNativeSessionFailed),
                                       NativeEntry<&OnNativeInterrupted>(s_OnNativeInterrupted),
                                       NativeEntry<&OnNativeInterruptionEnded>(s_OnNativeInterruptionEnded),
                                       NativeEntry<&OnNativeTrackingChanged>(s_OnNativeTrackingChanged));
    // The entries are matched by position: added, updated, removed. NativeEntry returns a plain
    // void pointer, so the compiler wouldn't notice two of them swapped.
    ARNativeCalls::SessionSetPlaneAnchorCallbacks(m_NativeARSession,
                                                  NativeEntry<&OnNativePlaneAdded>(s_OnNativePlaneAdded),
                                                  NativeEntry<&OnNativePlaneUpdated>(s_OnNativePlaneUpdated),
                                                  NativeEntry<&OnNativePlaneRemoved>(s_OnNativePlaneRemoved));
    ARNativeCalls::SessionSetUserAnchorCallbacks(m_NativeARSession,
                                                 NativeEntry<&OnNativeUserAnchorAdded>(s_OnNativeUserAnchorAdded),
                                                 NativeEntry<&OnNativeUserAnchorUpdated>(s_OnNativeUserAnchorUpdated),
                                                 NativeEntry<&OnNativeUserAnchorRemoved>(s_OnNativeUserAnchorRemoved));
    // Each entry names a method and the slot that belongs to it. Two methods sharing a slot of the
    // same handler type would both end up calling whichever was bound first.
    ARNativeCalls::SessionSetFaceAnchorCallbacks(m_NativeARSession,
                                                 NativeEntry<&OnNativeFaceAdded>(s_OnNativeFaceAdded),
                                                 NativeEntry<&OnNativeFaceUpdated>(s_OnNativeFaceUpdated),
                                                 NativeEntry<&OnNativeFaceRemoved>(s_OnNativeFaceRemoved));
}

// Creates the object on first use and returns the same one from then on.
ArSessionInterface* ArSessionInterface::get_Instance()
{
    if (instance == nullptr)
    {
        auto* made = reinterpret_cast<ArSessionInterface*>(torvic_object_new(TorvicClassOf<ArSessionInterface>()));
        if (made == nullptr)
            TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
        made->Construct();
        // Published only after Construct has returned. If Construct throws, instance stays null
        // and the next call starts again.
        instance = made;
    }
    return instance;
}

// Makes the add and remove accessors for one event. VORUN_AR_EVENTS supplies the names, and the
// registration below uses the same list for the fields and methods, so an event added to that list
// gets all of them.
#define VORUN_AR_EVENT(Name, Handler)                                                                                  \
    void ArSessionInterface::add_##Name(Handler* value) { CombineIntoDelegateField(Name, value); }                     \
    void ArSessionInterface::remove_##Name(Handler* value) { RemoveFromDelegateField(Name, value); }
VORUN_AR_EVENTS(VORUN_AR_EVENT)
#undef VORUN_AR_EVENT

void ArSessionInterface::RunWorldTrackingConfig(WorldTrackingConfig config)
{
    ARNativeCalls::SessionRunWorldTracking(m_NativeARSession, config.ToRecord());
}

// The options travel beside the configuration as a plain 32-bit integer, not inside its record.
// The orientation and face variants work the same way.
void ArSessionInterface::RunWorldTrackingWithOptions(WorldTrackingConfig config, RunOptions runOptions)
{
    ARNativeCalls::SessionRunWorldTrackingWithOptions(m_NativeARSession, config.ToRecord(),
                                                      static_cast<int32_t>(runOptions));
}

void ArSessionInterface::RunOrientationTracking(OrientationTrackingConfig config)
{
    ARNativeCalls::SessionRunOrientationTracking(m_NativeARSession, config.ToRecord());
}

void ArSessionInterface::RunOrientationTrackingWithOptions(OrientationTrackingConfig config, RunOptions runOptions)
{
    ARNativeCalls::SessionRunOrientationTrackingWithOptions(m_NativeARSession, config.ToRecord(),
                                                            static_cast<int32_t>(runOptions));
}

void ArSessionInterface::RunFaceTrackingConfig(FaceTrackingConfig config)
{
    ARNativeCalls::SessionRunFaceTracking(m_NativeARSession, config.ToRecord());
}

void ArSessionInterface::RunFaceTrackingWithOptions(FaceTrackingConfig config, RunOptions runOptions)
{
    ARNativeCalls::SessionRunFaceTrackingWithOptions(m_NativeARSession, config.ToRecord(),
                                                     static_cast<int32_t>(runOptions));
}

// World tracking aligned to gravity, with horizontal plane detection and the last two switches
// off. It takes the route without run options.
void ArSessionInterface::RunDefault()
{
    RunWorldTrackingConfig(WorldTrackingConfig{WorldAlignment::Gravity, PlaneDetection::Horizontal, false, false});
}

void ArSessionInterface::PauseSession() { ARNativeCalls::SessionPause(m_NativeARSession); }

// Native code runs the test and reports a count, then hands the results over one by one: a count
// of 3 reads indexes 0, 1 and 2. HitTestResultAt takes only an index and no session, so the
// results are copied into the list right away. No hits give an empty list, not null.
System::Collections::Generic::List<HitResultInfo>* ArSessionInterface::RunHitTest(double x, double y,
                                                                                  int64_t resultTypes)
{
    const int64_t count = ARNativeCalls::HitTest(m_NativeARSession, x, y, static_cast<uint64_t>(resultTypes));
    auto* results = System::Collections::Generic::List<HitResultInfo>::New();
    for (int64_t i = 0; i < count; ++i)
        results->Add(HitResultFromRecord(ARNativeCalls::HitTestResultAt(static_cast<int32_t>(i))));
    return results;
}

// Returns the anchor as native code reports it, not the one passed in. Callers should keep the
// returned identifier, since that is what DeleteUserAnchor takes and the one sent may be null.
UserAnchorRecord ArSessionInterface::CreateUserAnchor(UserAnchorRecord anchor)
{
    UserAnchorRecord created;
    // Only the base part is assigned, because the native call returns the plain record type.
    static_cast<VorunARUserAnchorRecord&>(created) = ARNativeCalls::SessionAddUserAnchor(m_NativeARSession, anchor);
    return created;
}

// The object is read once, at the time of the call. Moving it afterwards doesn't move the anchor.
UserAnchorRecord ArSessionInterface::CreateUserAnchorForObject(GameObject* gameObject)
{
    return CreateUserAnchor(UserAnchorFromObject(gameObject));
}

void ArSessionInterface::DeleteUserAnchor(TorvicString* identifier)
{
    ARNativeCalls::SessionRemoveAnchor(m_NativeARSession, identifier);
}

// Answers from the stored camera without a native call, so calls made between two frames give the
// same pose. The projection below works the same way.
Matrix4x4 ArSessionInterface::ReadCameraPose() { return MatrixOf(lastCamera.cameraPose); }

Matrix4x4 ArSessionInterface::ReadCameraProjection() { return MatrixOf(lastCamera.projection); }

void ArSessionInterface::ApplyClipPlanes(float nearZ, float farZ) { ARNativeCalls::SetClipPlanes(nearZ, farZ); }

// The two buffers are neither copied nor pinned here. The caller has to keep their memory valid
// for as long as native code may use it.
void ArSessionInterface::SetPixelCapture(bool enable, void* yByteArray, void* uvByteArray)
{
    ARNativeCalls::SetPixelCapture(enable ? 1 : 0, yByteArray, uvByteArray);
}

// The class keeps no copy of these handles, so the caller must hold on to them to pass them to
// ReleaseTextureHandles.
VorunARTextureHandles ArSessionInterface::ReadTextureHandles() { return ARNativeCalls::GetVideoTextures(); }

void ArSessionInterface::ReleaseTextureHandles(VorunARTextureHandles handles)
{
    ARNativeCalls::ReleaseVideoTextures(handles);
}

float ArSessionInterface::ReadAmbientIntensity() { return ARNativeCalls::GetAmbientIntensity(); }

int32_t ArSessionInterface::ReadTrackingState() { return ARNativeCalls::GetTrackingState(); }

// Builds an anchor record from the object's current transform. A null object raises the managed
// null reference exception instead of reading through the pointer.
UserAnchorRecord ArSessionInterface::UserAnchorFromObject(GameObject* gameObject)
{
    if (gameObject == nullptr)
        TorvicRaiseNullReference();
    Transform* transform = gameObject->get_transform();
    if (transform == nullptr)
        TorvicRaiseNullReference();
    // Position and rotation are in world space but the scale is the local one, so the scale of a
    // parent isn't included.
    const Matrix4x4 trs =
        Matrix4x4::TRS(transform->get_position(), transform->get_rotation(), transform->get_localScale());
    UserAnchorRecord record;
    // A new anchor has no identifier yet; the record returned by CreateUserAnchor carries the one
    // to use.
    record.identifier = nullptr;
    record.transform = RecordMatrixOf(trs);
    return record;
}

// Turns one native frame into a camera value, stores it and then tells the listeners. The steps
// are ordered so that listeners find lastCamera complete.
void ArSessionInterface::OnNativeFrame(VorunARFrameRecord record)
{
    // Zeroed first, so a frame without a light estimate leaves lightData empty instead of showing
    // that of an earlier frame.
    VorunARCamera camera{};
    camera.cameraPose = ArMatrix::FromRecord(record.worldTransform);
    camera.projection = ArMatrix::FromRecord(record.projectionMatrix);
    camera.trackingState = record.trackingState;
    camera.trackingStateReason = record.trackingReason;
    camera.videoInfo = VideoInfo{static_cast<int32_t>(record.videoWidth), static_cast<int32_t>(record.videoHeight),
                                 record.screenOrientation, record.texCoordScale, record.pixelBuffer};
    // The light bytes in the record are read only when this flag is 1.
    if (record.getLightEstimation == 1)
    {
        VorunARLightRecordValue light;
        std::memcpy(&light, &record.lightData, sizeof(light));
        camera.lightData = LightDataFromRecord(light);
    }
    camera.displayMatrix = ArMatrix::FromRecord(record.displayTransform);
    camera.featurePoints = nullptr;
    // Stored before the point cloud is handled, because UpdatePointCloud works on lastCamera
    // itself and this assignment would overwrite its result. As featurePoints was just set to
    // null, a frame without a cloud doesn't keep the previous one's points.
    lastCamera = camera;
    if (record.getPointCloudData == 1)
        UpdatePointCloud(lastCamera);
    // Raised last, so a handler that calls ReadCameraPose gets the pose of this same frame.
    if (ARFrameUpdate* handlers = Current(ARFrameUpdatedEvent); handlers != nullptr)
        handlers->Invoke(lastCamera);
}

// Passes the message on and changes nothing else: the session handle and lastCamera stay as they
// were.
void ArSessionInterface::OnNativeSessionFailed(TorvicString* error)
{
    if (ARSessionFailed* handlers = Current(SessionFailedEvent); handlers != nullptr)
        handlers->Invoke(error);
}

// The log line is written whether or not anyone listens. The matching callback for the end of the
// interruption does the same.
void ArSessionInterface::OnNativeInterrupted()
{
    Debug::Log(reinterpret_cast<System::Object*>(SessionText("AR session was interrupted")));
    if (ARSessionCallback* handlers = Current(SessionInterruptedEvent); handlers != nullptr)
        handlers->Invoke();
}

void ArSessionInterface::OnNativeInterruptionEnded()
{
    Debug::Log(reinterpret_cast<System::Object*>(SessionText("AR session interruption ended")));
    if (ARSessionCallback* handlers = Current(SessionInterruptionEndedEvent); handlers != nullptr)
        handlers->Invoke();
}

// Only the two tracking fields are taken from the record. Pose, projection and the rest stay those
// of the last full frame, and listeners receive that mixture as one camera.
void ArSessionInterface::OnNativeTrackingChanged(VorunARFrameRecord record)
{
    lastCamera.trackingState = record.trackingState;
    lastCamera.trackingStateReason = record.trackingReason;
    if (ARSessionTrackingChanged* handlers = Current(TrackingChangedEvent); handlers != nullptr)
        handlers->Invoke(lastCamera);
}

namespace
{
// Converts only when someone listens: a record nobody hears is not read at all.
template <class Handler, class Record, class Convert>
void RaiseConverted(Handler*& field, Record& record, Convert convert)
{
    if (Handler* handlers = Current(field); handlers != nullptr)
        handlers->Invoke(convert(record));
}
} // namespace

// The nine anchor callbacks from here on differ only in the event they raise and the conversion
// they name. None of them touches lastCamera.
void ArSessionInterface::OnNativePlaneAdded(VorunARPlaneAnchorRecord record)
{
    RaiseConverted(PlaneAnchorAddedEvent, record, PlaneAnchorFromRecord);
}
void ArSessionInterface::OnNativePlaneUpdated(VorunARPlaneAnchorRecord record)
{
    RaiseConverted(PlaneAnchorUpdatedEvent, record, PlaneAnchorFromRecord);
}
void ArSessionInterface::OnNativePlaneRemoved(VorunARPlaneAnchorRecord record)
{
    RaiseConverted(PlaneAnchorRemovedEvent, record, PlaneAnchorFromRecord);
}
void ArSessionInterface::OnNativeUserAnchorAdded(UserAnchorRecord record)
{
    RaiseConverted(UserAnchorAddedEvent, record, UserAnchorFromRecord);
}
void ArSessionInterface::OnNativeUserAnchorUpdated(UserAnchorRecord record)
{
    RaiseConverted(UserAnchorUpdatedEvent, record, UserAnchorFromRecord);
}
void ArSessionInterface::OnNativeUserAnchorRemoved(UserAnchorRecord record)
{
    RaiseConverted(UserAnchorRemovedEvent, record, UserAnchorFromRecord);
}
// Face records go through FaceAnchorData::New where planes and user anchors use the converters of
// this class. With no listener that call is skipped too.
void ArSessionInterface::OnNativeFaceAdded(FaceAnchorRecord record)
{
    RaiseConverted(FaceAnchorAddedEvent, record, FaceAnchorData::New);
}
void ArSessionInterface::OnNativeFaceUpdated(FaceAnchorRecord record)
{
    RaiseConverted(FaceAnchorUpdatedEvent, record, FaceAnchorData::New);
}
// A removal passes on the converted record as well, so listeners get the same kind of data as for
// an addition.
void ArSessionInterface::OnNativeFaceRemoved(FaceAnchorRecord record)
{
    RaiseConverted(FaceAnchorRemovedEvent, record, FaceAnchorData::New);
}

constexpr uint32_t kHandlerType = kTorvicTypePublic | kTorvicTypeSealed;
constexpr uint16_t kHandlerInvoke = kTorvicMethodPublic | kTorvicMethodVirtual;

// Registers one delegate type under its own C++ name, derived from MulticastDelegate and with
// Invoke as its registered method. Renaming the C++ type therefore changes the managed name as
// well.
#define VORUN_AR_HANDLER(Handler)                                                                                      \
    TORVIC_CLASS(kDemoScriptAssembly, Handler, System::MulticastDelegate, "VorunEngine.AR", #Handler, kHandlerType)    \
    {                                                                                                                  \
        Method<&Handler::Invoke>("Invoke", kHandlerInvoke);                                                            \
    }
// The types starting with AR belong to the public events, and those starting with Native to
// callbacks that take a record. ARSessionCallback is listed once although both interruption events
// use it.
VORUN_AR_HANDLER(ARFrameUpdate)
VORUN_AR_HANDLER(ARPlaneAnchorAdded)
VORUN_AR_HANDLER(ARPlaneAnchorUpdated)
VORUN_AR_HANDLER(ARPlaneAnchorRemoved)
VORUN_AR_HANDLER(ARUserAnchorAdded)
VORUN_AR_HANDLER(ARUserAnchorUpdated)
VORUN_AR_HANDLER(ARUserAnchorRemoved)
VORUN_AR_HANDLER(ARFaceAnchorAdded)
VORUN_AR_HANDLER(ARFaceAnchorUpdated)
VORUN_AR_HANDLER(ARFaceAnchorRemoved)
VORUN_AR_HANDLER(ARSessionFailed)
VORUN_AR_HANDLER(ARSessionCallback)
VORUN_AR_HANDLER(ARSessionTrackingChanged)
VORUN_AR_HANDLER(NativeFrameUpdate)
VORUN_AR_HANDLER(NativeTrackingChanged)
VORUN_AR_HANDLER(NativePlaneAnchorAdded)
VORUN_AR_HANDLER(NativePlaneAnchorUpdated)
VORUN_AR_HANDLER(NativePlaneAnchorRemoved)
VORUN_AR_HANDLER(NativeUserAnchorAdded)
VORUN_AR_HANDLER(NativeUserAnchorUpdated)
VORUN_AR_HANDLER(NativeUserAnchorRemoved)
VORUN_AR_HANDLER(NativeFaceAnchorAdded)
VORUN_AR_HANDLER(NativeFaceAnchorUpdated)
VORUN_AR_HANDLER(NativeFaceAnchorRemoved)
#undef VORUN_AR_HANDLER

TORVIC_CLASS(kDemoScriptAssembly, ArSessionInterface, System::Object, "VorunEngine.AR", "ArSessionInterface",
             kTorvicTypePublic)
{
    using T = ArSessionInterface;
    using System::Runtime::InteropServices::TorvicReverseCallback;
    // SpecialName marks the getter and the add and remove methods as accessors of a property or an
    // event instead of ordinary methods.
    constexpr uint16_t kAccessor = kTorvicMethodPublic | kTorvicMethodSpecialName;
    // The only instance field registered here. The events, the last camera and the handler slots
    // are static and so are shared by whoever uses the class.
    Field("m_NativeARSession", &T::m_NativeARSession, kTorvicFieldPrivate);
#define VORUN_AR_EVENT_FIELD(Name, Handler) StaticField(#Name, &T::Name, kTorvicFieldPrivate);
    VORUN_AR_EVENTS(VORUN_AR_EVENT_FIELD)
#undef VORUN_AR_EVENT_FIELD
    StaticField("lastCamera", &T::lastCamera, kTorvicFieldPrivate);
    StaticField("instance", &T::instance, kTorvicFieldPrivate);
    // From here on come the slots that NativeEntry fills, each named after the method it is bound
    // to.
    StaticField("s_OnNativeFrame", &T::s_OnNativeFrame, kTorvicFieldPrivate);
    StaticField("s_OnNativeSessionFailed", &T::s_OnNativeSessionFailed, kTorvicFieldPrivate);
    StaticField("s_OnNativeInterrupted", &T::s_OnNativeInterrupted, kTorvicFieldPrivate);
    StaticField("s_OnNativeInterruptionEnded", &T::s_OnNativeInterruptionEnded, kTorvicFieldPrivate);
    StaticField("s_OnNativeTrackingChanged", &T::s_OnNativeTrackingChanged, kTorvicFieldPrivate);
    StaticField("s_OnNativePlaneAdded", &T::s_OnNativePlaneAdded, kTorvicFieldPrivate);
    StaticField("s_OnNativePlaneUpdated", &T::s_OnNativePlaneUpdated, kTorvicFieldPrivate);
    StaticField("s_OnNativePlaneRemoved", &T::s_OnNativePlaneRemoved, kTorvicFieldPrivate);
    StaticField("s_OnNativeUserAnchorAdded", &T::s_OnNativeUserAnchorAdded, kTorvicFieldPrivate);
    StaticField("s_OnNativeUserAnchorUpdated", &T::s_OnNativeUserAnchorUpdated, kTorvicFieldPrivate);
    StaticField("s_OnNativeUserAnchorRemoved", &T::s_OnNativeUserAnchorRemoved, kTorvicFieldPrivate);
    StaticField("s_OnNativeFaceAdded", &T::s_OnNativeFaceAdded, kTorvicFieldPrivate);
    StaticField("s_OnNativeFaceUpdated", &T::s_OnNativeFaceUpdated, kTorvicFieldPrivate);
    StaticField("s_OnNativeFaceRemoved", &T::s_OnNativeFaceRemoved, kTorvicFieldPrivate);

    Constructor<&T::Construct>();
    Method<&T::get_Instance>("get_Instance", kAccessor);
#define VORUN_AR_EVENT(Name, Handler)                                                                                  \
    Method<&T::add_##Name>("add_" #Name, kAccessor);                                                                   \
    Method<&T::remove_##Name>("remove_" #Name, kAccessor);
    VORUN_AR_EVENTS(VORUN_AR_EVENT)
#undef VORUN_AR_EVENT
    Method<&T::RunWorldTrackingConfig>("RunWorldTrackingConfig");
    Method<&T::RunWorldTrackingWithOptions>("RunWorldTrackingWithOptions");
    Method<&T::RunOrientationTracking>("RunOrientationTracking");
    Method<&T::RunOrientationTrackingWithOptions>("RunOrientationTrackingWithOptions");
    Method<&T::RunFaceTrackingConfig>("RunFaceTrackingConfig");
    Method<&T::RunFaceTrackingWithOptions>("RunFaceTrackingWithOptions");
    Method<&T::RunDefault>("RunDefault");
    Method<&T::PauseSession>("PauseSession");
    Method<&T::RunHitTest>("RunHitTest");
    Method<&T::CreateUserAnchor>("CreateUserAnchor");
    Method<&T::CreateUserAnchorForObject>("CreateUserAnchorForObject");
    Method<&T::DeleteUserAnchor>("DeleteUserAnchor");
    Method<&T::ReadCameraPose>("ReadCameraPose");
    Method<&T::ReadCameraProjection>("ReadCameraProjection");
    Method<&T::ApplyClipPlanes>("ApplyClipPlanes");
    Method<&T::SetPixelCapture>("SetPixelCapture");
    Method<&T::ReadTextureHandles>("ReadTextureHandles");
    Method<&T::ReleaseTextureHandles>("ReleaseTextureHandles");
    // The notice is only metadata. The method still works, and it asks native code directly
    // instead of reading lastCamera; the same goes for ReadTrackingState below.
    const System::ObsoleteAttribute::Notice ambient{
        "Hook ARFrameUpdatedEvent instead and get VorunARCamera.ambientIntensity"};
    Method<&T::ReadAmbientIntensity>("ReadAmbientIntensity").Attribute<System::ObsoleteAttribute>(ambient);
    const System::ObsoleteAttribute::Notice tracking{
        "Hook ARFrameUpdatedEvent instead and get VorunARCamera.trackingState"};
    Method<&T::ReadTrackingState>("ReadTrackingState").Attribute<System::ObsoleteAttribute>(tracking);
    Method<&T::UserAnchorFromObject>("UserAnchorFromObject");
    Method<&T::PositionFromPose>("PositionFromPose");
    Method<&T::RotationFromPose>("RotationFromPose");
    // This and the next three are private converters from native records. The anchor callbacks,
    // OnNativeFrame and RunHitTest call them.
    Method<&T::LightDataFromRecord>("LightDataFromRecord", kTorvicMethodPrivate);
    Method<&T::PlaneAnchorFromRecord>("PlaneAnchorFromRecord", kTorvicMethodPrivate);
    Method<&T::UserAnchorFromRecord>("UserAnchorFromRecord", kTorvicMethodPrivate);
    Method<&T::HitResultFromRecord>("HitResultFromRecord", kTorvicMethodPrivate);
// Registers a callback twice: as a private method, and as a reverse callback that native code may
// enter. A new callback needs a line here as well as its slot and its place in Construct.
#define VORUN_AR_CALLBACK(Name)                                                                                        \
    Method<&T::Name>(#Name, kTorvicMethodPrivate);                                                                     \
    TorvicReverseCallback<&T::Name>();
    VORUN_AR_CALLBACK(OnNativeFrame)
    VORUN_AR_CALLBACK(OnNativeSessionFailed)
    VORUN_AR_CALLBACK(OnNativeInterrupted)
    VORUN_AR_CALLBACK(OnNativeInterruptionEnded)
    VORUN_AR_CALLBACK(OnNativeTrackingChanged)
    VORUN_AR_CALLBACK(OnNativePlaneAdded)
    VORUN_AR_CALLBACK(OnNativePlaneUpdated)
    VORUN_AR_CALLBACK(OnNativePlaneRemoved)
    VORUN_AR_CALLBACK(OnNativeUserAnchorAdded)
    VORUN_AR_CALLBACK(OnNativeUserAnchorUpdated)
    VORUN_AR_CALLBACK(OnNativeUserAnchorRemoved)
    VORUN_AR_CALLBACK(OnNativeFaceAdded)
    VORUN_AR_CALLBACK(OnNativeFaceUpdated)
    VORUN_AR_CALLBACK(OnNativeFaceRemoved)
#undef VORUN_AR_CALLBACK
}
} // namespace Managed::VorunEngine::AR
