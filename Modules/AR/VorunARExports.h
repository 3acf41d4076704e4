#pragma once
// The AR bridge's exported functions, which managed code binds by name. One session object lives
// for the process from VorunARSessionCreate on; the functions without a session argument work on
// the process-wide values. Booleans are 32-bit (0 false) unless the result is bool. The face
// functions raise NSException "VorunARKitPluginFaceTrackingNotEnabled": this host has no face
// tracking. Main thread.
#include "Modules/AR/Records/VorunARRecords.h"

#include <cstdint>

extern "C"
{
    void* VorunARSessionCreate();
    void VorunARSessionSetCallbacks(void* session, VorunARFrameCallback frame, VorunARSessionFailedCallback failed,
                                    VorunARSessionCallback interrupted, VorunARSessionCallback interruptionEnded,
                                    VorunARFrameCallback trackingChanged);
    void VorunARSessionSetPlaneAnchorCallbacks(void* session, VorunARPlaneAnchorCallback added,
                                               VorunARPlaneAnchorCallback updated, VorunARPlaneAnchorCallback removed);
    void VorunARSessionSetUserAnchorCallbacks(void* session, VorunARUserAnchorCallback added,
                                              VorunARUserAnchorCallback updated, VorunARUserAnchorCallback removed);
    // Does nothing.
    void VorunARSessionSetFaceAnchorCallbacks(void* session, VorunARFaceAnchorCallback added,
                                              VorunARFaceAnchorCallback updated, VorunARFaceAnchorCallback removed);
    void VorunARSessionRunWorldTracking(void* session, VorunARWorldTrackingConfigRecord config);
    // Only run options 1 (reset tracking) and 2 (remove existing anchors) are passed on.
    void VorunARSessionRunWorldTrackingWithOptions(void* session, VorunARWorldTrackingConfigRecord config,
                                                   int32_t runOptions);
    void VorunARSessionRunOrientationTracking(void* session, VorunAROrientationTrackingConfigRecord config);
    void VorunARSessionRunOrientationTrackingWithOptions(void* session, VorunAROrientationTrackingConfigRecord config,
                                                         int32_t runOptions);
    void VorunARSessionRunFaceTracking(void* session, VorunARFaceTrackingConfigRecord config);
    void VorunARSessionRunFaceTrackingWithOptions(void* session, VorunARFaceTrackingConfigRecord config,
                                                  int32_t runOptions);
    void VorunARSessionPause(void* session);
    // The record of the new anchor; the identifier given is ignored.
    VorunARUserAnchorRecord VorunARSessionAddUserAnchor(void* session, VorunARUserAnchorRecord anchor);
    // The current frame's first anchor of that identifier; nothing for none or null.
    void VorunARSessionRemoveAnchor(void* session, const char* identifier);
    void VorunARSetClipPlanes(float nearZ, float farZ);
    void VorunARSetPixelCapture(int32_t enable, void* yBuffer, void* uvBuffer);
    // The point in normalised viewport coordinates, y up. The number of results kept.
    int64_t VorunARHitTest(void* session, double x, double y, uint64_t resultTypes);
    // The all-zero record (valid 0) for an index outside the kept results.
    VorunARHitTestResultRecord VorunARHitTestResultAt(int32_t index);
    // The current textures, each with one hold added that passes to the caller (null before the
    // first pair).
    VorunARTextureHandles VorunARGetVideoTextures();
    // Gives back one hold of each texture VorunARGetVideoTextures returned.
    void VorunARReleaseVideoTextures(VorunARTextureHandles handles);
    // Always true; the latest frame's points and their float count (four a point).
    bool VorunARGetPointCloud(const float** points, uint32_t* count);
    float VorunARGetAmbientIntensity();
    int32_t VorunARGetTrackingState();
    bool VorunARWorldTrackingIsSupported();
    bool VorunAROrientationTrackingIsSupported();
    bool VorunARFaceTrackingIsSupported();
    // Does nothing.
    void VorunARFaceReadBlendShapes(void* blendShapes, VorunARBlendShapeCallback entry);
}
