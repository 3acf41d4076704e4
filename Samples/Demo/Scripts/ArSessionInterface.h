#pragma once
// VorunEngine.AR.ArSessionInterface: the one managed object through which scripts drive the AR
// session. Creating it creates the native session and registers fourteen static callbacks; each
// native callback turns its record into managed values, keeps the latest camera in `lastCamera`
// and raises the matching static event. Events may be subscribed from any thread (lock-free);
// everything else runs on the main thread, where the native side delivers its callbacks.
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Samples/Demo/Scripts/ARSessionHandlers.h"

// The fourteen events with their handler types, in the order of the static fields.
#define VORUN_AR_EVENTS(X)                                                                                             \
    X(ARFrameUpdatedEvent, ARFrameUpdate)                                                                              \
    X(PlaneAnchorAddedEvent, ARPlaneAnchorAdded)                                                                       \
    X(PlaneAnchorUpdatedEvent, ARPlaneAnchorUpdated)                                                                   \
    X(PlaneAnchorRemovedEvent, ARPlaneAnchorRemoved)                                                                   \
    X(UserAnchorAddedEvent, ARUserAnchorAdded)                                                                         \
    X(UserAnchorUpdatedEvent, ARUserAnchorUpdated)                                                                     \
    X(UserAnchorRemovedEvent, ARUserAnchorRemoved)                                                                     \
    X(FaceAnchorAddedEvent, ARFaceAnchorAdded)                                                                         \
    X(FaceAnchorUpdatedEvent, ARFaceAnchorUpdated)                                                                     \
    X(FaceAnchorRemovedEvent, ARFaceAnchorRemoved)                                                                     \
    X(SessionFailedEvent, ARSessionFailed)                                                                             \
    X(SessionInterruptedEvent, ARSessionCallback)                                                                      \
    X(SessionInterruptionEndedEvent, ARSessionCallback)                                                                \
    X(TrackingChangedEvent, ARSessionTrackingChanged)

namespace Managed::VorunEngine::AR
{
struct ArSessionInterface : System::Object
{
    void* m_NativeARSession;

    // In this order: the fourteen events, the latest camera, the instance, the cached handlers.
#define VORUN_AR_EVENT_FIELD(Name, Handler) static inline Handler* Name = nullptr;
    VORUN_AR_EVENTS(VORUN_AR_EVENT_FIELD)
#undef VORUN_AR_EVENT_FIELD
    static inline VorunARCamera lastCamera{};
    static inline ArSessionInterface* instance = nullptr;
    static inline NativeFrameUpdate* s_OnNativeFrame = nullptr;
    static inline ARSessionFailed* s_OnNativeSessionFailed = nullptr;
    static inline ARSessionCallback* s_OnNativeInterrupted = nullptr;
    static inline ARSessionCallback* s_OnNativeInterruptionEnded = nullptr;
    static inline NativeTrackingChanged* s_OnNativeTrackingChanged = nullptr;
    static inline NativePlaneAnchorAdded* s_OnNativePlaneAdded = nullptr;
    static inline NativePlaneAnchorUpdated* s_OnNativePlaneUpdated = nullptr;
    static inline NativePlaneAnchorRemoved* s_OnNativePlaneRemoved = nullptr;
    static inline NativeUserAnchorAdded* s_OnNativeUserAnchorAdded = nullptr;
    static inline NativeUserAnchorUpdated* s_OnNativeUserAnchorUpdated = nullptr;
    static inline NativeUserAnchorRemoved* s_OnNativeUserAnchorRemoved = nullptr;
    static inline NativeFaceAnchorAdded* s_OnNativeFaceAdded = nullptr;
    static inline NativeFaceAnchorUpdated* s_OnNativeFaceUpdated = nullptr;
    static inline NativeFaceAnchorRemoved* s_OnNativeFaceRemoved = nullptr;

    // Creates the native session and registers the callbacks; the session does not run yet.
    void Construct();
    // The one interface, made on first use.
    static ArSessionInterface* get_Instance();

    // Events: add appends the handler, remove takes out its last occurrence (compare-and-swap).
#define VORUN_AR_EVENT(Name, Handler)                                                                                  \
    static void add_##Name(Handler* value);                                                                            \
    static void remove_##Name(Handler* value);
    VORUN_AR_EVENTS(VORUN_AR_EVENT)
#undef VORUN_AR_EVENT

    // Session operations.
    void RunWorldTrackingConfig(WorldTrackingConfig config);
    void RunWorldTrackingWithOptions(WorldTrackingConfig config, RunOptions runOptions);
    void RunOrientationTracking(OrientationTrackingConfig config);
    void RunOrientationTrackingWithOptions(OrientationTrackingConfig config, RunOptions runOptions);
    // Both end in the native face-tracking-not-enabled exception.
    void RunFaceTrackingConfig(FaceTrackingConfig config);
    void RunFaceTrackingWithOptions(FaceTrackingConfig config, RunOptions runOptions);
    // World tracking with gravity alignment, horizontal planes, no point cloud, no light estimate.
    void RunDefault();
    void PauseSession();
    // The point in normalised viewport coordinates (y up); results in the native order.
    System::Collections::Generic::List<HitResultInfo>* RunHitTest(double x, double y, int64_t resultTypes);
    UserAnchorRecord CreateUserAnchor(UserAnchorRecord anchor);
    UserAnchorRecord CreateUserAnchorForObject(GameObject* gameObject);
    void DeleteUserAnchor(TorvicString* identifier);
    Matrix4x4 ReadCameraPose();
    Matrix4x4 ReadCameraProjection();

    static void ApplyClipPlanes(float nearZ, float farZ);
    // While enabled, the native side copies each frame's two camera planes into the buffers.
    static void SetPixelCapture(bool enable, void* yByteArray, void* uvByteArray);
    // Each texture comes with a hold the caller gives back through ReleaseTextureHandles.
    static VorunARTextureHandles ReadTextureHandles();
    static void ReleaseTextureHandles(VorunARTextureHandles handles);
    static float ReadAmbientIntensity();
    static int32_t ReadTrackingState();
    // A record with a null identifier and the TRS matrix of the object's world position and
    // rotation and local scale. System.NullReferenceException for a null object.
    static UserAnchorRecord UserAnchorFromObject(GameObject* gameObject);

    // Pose conversion to the engine's left-handed convention.
    static Vector3 PositionFromPose(Matrix4x4 pose);
    static Quaternion RotationFromPose(Matrix4x4 pose);

    // Record conversions.
    static VorunARLightData LightDataFromRecord(VorunARLightRecordValue record);
    // Sets camera.featurePoints from the native point buffer when the native side answers.
    static void UpdatePointCloud(VorunARCamera& camera);
    static PlaneAnchorInfo PlaneAnchorFromRecord(VorunARPlaneAnchorRecord record);
    static UserAnchorInfo UserAnchorFromRecord(UserAnchorRecord record);
    static HitResultInfo HitResultFromRecord(VorunARHitTestResultRecord record);

    // The native callbacks.
    static void OnNativeFrame(VorunARFrameRecord record);
    static void OnNativeSessionFailed(TorvicString* error);
    static void OnNativeInterrupted();
    static void OnNativeInterruptionEnded();
    static void OnNativeTrackingChanged(VorunARFrameRecord record);
    static void OnNativePlaneAdded(VorunARPlaneAnchorRecord record);
    static void OnNativePlaneUpdated(VorunARPlaneAnchorRecord record);
    static void OnNativePlaneRemoved(VorunARPlaneAnchorRecord record);
    static void OnNativeUserAnchorAdded(UserAnchorRecord record);
    static void OnNativeUserAnchorUpdated(UserAnchorRecord record);
    static void OnNativeUserAnchorRemoved(UserAnchorRecord record);
    static void OnNativeFaceAdded(FaceAnchorRecord record);
    static void OnNativeFaceUpdated(FaceAnchorRecord record);
    static void OnNativeFaceRemoved(FaceAnchorRecord record);
};
} // namespace Managed::VorunEngine::AR
