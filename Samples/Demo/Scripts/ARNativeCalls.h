#pragma once
// The managed declarations of the AR bridge's exported functions, each bound by its exported name
// on first use (resolved once, System.MissingMethodException when the bridge is absent). Records
// travel by value; strings as NUL-terminated UTF-8. Main thread.
#include "Modules/AR/Records/VorunARRecords.h"
#include "Platform/Torvic/TorvicString.h"

#include <cstdint>

namespace Managed::VorunEngine::AR::ARNativeCalls
{
void* SessionCreate();
void SessionSetCallbacks(void* session, void* frame, void* failed, void* interrupted, void* interruptionEnded,
                         void* trackingChanged);
void SessionSetPlaneAnchorCallbacks(void* session, void* added, void* updated, void* removed);
void SessionSetUserAnchorCallbacks(void* session, void* added, void* updated, void* removed);
void SessionSetFaceAnchorCallbacks(void* session, void* added, void* updated, void* removed);
void SessionRunWorldTracking(void* session, VorunARWorldTrackingConfigRecord config);
void SessionRunWorldTrackingWithOptions(void* session, VorunARWorldTrackingConfigRecord config, int32_t runOptions);
void SessionRunOrientationTracking(void* session, VorunAROrientationTrackingConfigRecord config);
void SessionRunOrientationTrackingWithOptions(void* session, VorunAROrientationTrackingConfigRecord config,
                                              int32_t runOptions);
void SessionRunFaceTracking(void* session, VorunARFaceTrackingConfigRecord config);
void SessionRunFaceTrackingWithOptions(void* session, VorunARFaceTrackingConfigRecord config, int32_t runOptions);
void SessionPause(void* session);
VorunARUserAnchorRecord SessionAddUserAnchor(void* session, VorunARUserAnchorRecord anchor);
// The string is copied into a temporary UTF-8 buffer freed when the call returns; null passes null.
void SessionRemoveAnchor(void* session, TorvicString* identifier);
int64_t HitTest(void* session, double x, double y, uint64_t resultTypes);
// The valid byte reads as 0 or 1.
VorunARHitTestResultRecord HitTestResultAt(int32_t index);
VorunARTextureHandles GetVideoTextures();
void ReleaseVideoTextures(VorunARTextureHandles handles);
float GetAmbientIntensity();
int32_t GetTrackingState();
bool GetPointCloud(const float*& points, uint32_t& count);
void SetClipPlanes(float nearZ, float farZ);
void SetPixelCapture(int32_t enable, void* yBuffer, void* uvBuffer);
bool WorldTrackingIsSupported();
bool OrientationTrackingIsSupported();
// This host's native side raises NSException "VorunARKitPluginFaceTrackingNotEnabled" instead.
bool FaceTrackingIsSupported();
void FaceReadBlendShapes(void* blendShapes, void* entryCallback);
} // namespace Managed::VorunEngine::AR::ARNativeCalls
