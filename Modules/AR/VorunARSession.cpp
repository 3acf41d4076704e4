/*
 * Receives the platform session's delegate calls and passes them to the registered callbacks as
 * flat records. A frame first refreshes the shared bridge state, then has its record posted to the
 * run loop, and last has its image planes turned into the current video textures. Tracking,
 * failure and interruption calls go straight to their callbacks, and anchors go through a map from
 * anchor class to dispatcher. Textures can be made only once setupMetal has obtained a cache;
 * records do not depend on it.
 */
#include "Modules/AR/VorunARSession.h"

#include "Modules/AR/VorunARBridgeState.h"
#include "Modules/AR/VorunARVideoTextures.h"
#include "Platform/Foundation/Assertions/NSAssertionHandler.h"
#include "Platform/UIKit/RunLoop.h"
#include "Platform/UIKit/Views/UIScreen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// The format must take exactly one long. A text longer than the buffer is cut to 95 characters by
// snprintf.
[[noreturn]] void RaiseUnrecognized(const char* name, const char* format, long value)
{
    char reason[96];
    std::snprintf(reason, sizeof(reason), format, value);
    throw NSException(name, reason);
}

// Rows without their padding: at most rowBytes a row, height rows.
void CopyPlaneRows(const CVPixelBufferRef& buffer, size_t plane, size_t rowBytes, void* destination)
{
    // The destination must have room for rowBytes times the plane's height. With rows of 1280
    // bytes and a stride of 1344, row 1 is read from offset 1344 and written at offset 1280.
    const uint8_t* source = CVPixelBufferGetBaseAddressOfPlane(buffer, plane);
    const size_t stride = CVPixelBufferGetBytesPerRowOfPlane(buffer, plane);
    const size_t height = CVPixelBufferGetHeightOfPlane(buffer, plane);
    // Keeps the copy within a source row when the stride is shorter than rowBytes; the rest of
    // that destination row is then left as it was.
    const size_t copied = std::min(rowBytes, stride);
    auto* out = static_cast<uint8_t*>(destination);
    for (size_t row = 0; row < height && source != nullptr; ++row)
        std::memcpy(out + row * rowBytes, source + row * stride, copied);
}

// The base addresses are read only between lock and unlock, as Core Video requires for access from
// the CPU. Plane 1 is taken to exist: the caller has already checked for two planes.
void CapturePixels(const CVPixelBufferRef& buffer, const VorunARBridgeState& state)
{
    CVPixelBufferLockBaseAddress(buffer, kCVPixelBufferLock_ReadOnly);
    // Luma: one byte a pixel; chroma: two bytes (Cb, Cr) a pixel of the half-size plane.
    if (state.captureY != nullptr)
        CopyPlaneRows(buffer, 0, CVPixelBufferGetWidthOfPlane(buffer, 0), state.captureY);
    // A 1280 by 720 image has a chroma plane of 640 by 360, so this writes 360 rows of 1280 bytes,
    // 460800 bytes in all.
    if (state.captureCbCr != nullptr)
        CopyPlaneRows(buffer, 1, size_t{2} * CVPixelBufferGetWidthOfPlane(buffer, 1), state.captureCbCr);
    CVPixelBufferUnlockBaseAddress(buffer, kCVPixelBufferLock_ReadOnly);
}
} // namespace

// Shared by the frame and tracking paths. It writes only the camera fields, so callers start from
// a zeroed record.
void VorunARFillCameraPart(VorunARFrameRecord& record, const ARCamera& camera, int32_t orientation,
                           const CGSize& viewport, bool pointCloud)
{
    const VorunARBridgeState& state = GetVorunARBridgeState();
    record.projectionMatrix =
        VorunARMatrixOf(camera.projectionMatrixForOrientation(orientation, viewport, state.nearClip, state.farClip));
    // Checked before the narrowing cast, so managed code receives only the values 0 to 2. During a
    // frame the exception leaves before the record is posted or a texture is made, but after the
    // light, tracking and point state has been updated.
    if (camera.trackingState < 0 || camera.trackingState > 2)
        RaiseUnrecognized("UnrecognizedARTrackingState", "Unrecognized ARTrackingState: %ld",
                          static_cast<long>(camera.trackingState));
    record.trackingState = static_cast<int32_t>(camera.trackingState);
    if (camera.trackingStateReason < 0 || camera.trackingStateReason > 3)
        RaiseUnrecognized("UnrecognizedARTrackingStateReason", "Unrecognized ARTrackingStateReason: %ld",
                          static_cast<long>(camera.trackingStateReason));
    record.trackingReason = static_cast<int32_t>(camera.trackingStateReason);
    record.getPointCloudData = pointCloud ? 1 : 0;
}

// The first two groups of four each give one output coordinate, with the translation in the third
// slot. In landscape (3 and 4) the second is mirrored: b = 0, d = 1, ty = 0 give (0, -1, 1), that
// is 1 - y. Other orientations mirror the first instead: a = 0, c = 1, tx = 0 give (0, -1, 1)
// there.
VorunARMatrix4x4 VorunARDisplayMatrix(const CGAffineTransform& t, int32_t orientation)
{
    auto f = [](double value) { return static_cast<float>(value); };
    if (orientation == 3 || orientation == 4)
        return VorunARMatrix4x4{
            {f(t.a), f(t.c), f(t.tx), 0, f(t.b), f(-t.d), f(1.0 - t.ty), 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    return VorunARMatrix4x4{{f(t.a), f(-t.c), f(1.0 - t.tx), 0, f(t.b), f(t.d), f(t.ty), 0, 0, 0, 1, 0, 0, 0, 0, 1}};
}

// The run loop is taken here once, so the host has to provide it before the session is created.
VorunARSession::VorunARSession() : _session(std::make_unique<ARSession>(VorunARRunLoop()))
{
    _session->setDelegate(this);
}

// Clears the delegate while the platform session still exists, so that it cannot call back into an
// object being destroyed.
VorunARSession::~VorunARSession() { _session->setDelegate(nullptr); }

void VorunARSession::sessionDidUpdateFrame(ARSession&, const ARFrameRef& frame)
{
    VorunARBridgeState& state = GetVorunARBridgeState();
    // Stored whether or not light estimation was asked for; the flag governs only what the record
    // carries. A frame without an estimate gives 0.
    state.ambientIntensity = frame->lightEstimate ? static_cast<float>(frame->lightEstimate->ambientIntensity) : 0.0f;
    state.trackingState = static_cast<int32_t>(frame->camera.trackingState);
    // The state keeps the point cloud itself, because featurePointData is a bare pointer into it.
    // A frame without points resets the pointer and the count too, so nothing refers to the
    // previous cloud.
    state.featurePoints = frame->rawFeaturePoints;
    state.featurePointData = state.featurePoints ? state.featurePoints->points() : nullptr;
    state.featurePointCount = state.featurePoints ? state.featurePoints->count() : 0;

    const int32_t orientation = VorunARInterfaceOrientation();
    const UIScreen& screen = UIScreen::MainScreen();
    const double nativeWidth = screen.PixelWidth();
    const double nativeHeight = screen.PixelHeight();
    const CGSize viewport = VorunARViewportSize();
    // Kept in the shared state beyond this call, as hit tests map view points through it; the
    // record's display matrix below is built from the same value.
    state.inverseDisplayTransform =
        CGAffineTransformInvert(frame->displayTransformForOrientation(orientation, viewport));

    // Zeroed, so the light data stays at 0 when estimation is off or the frame has no estimate.
    VorunARFrameRecord record{};
    VorunARFillCameraPart(record, frame->camera, orientation, viewport, _getPointCloudData);

    const CVPixelBufferRef& buffer = frame->capturedImage;
    record.videoWidth = static_cast<uint32_t>(CVPixelBufferGetWidth(buffer));
    record.videoHeight = static_cast<uint32_t>(CVPixelBufferGetHeight(buffer));
    // Screen height over width, divided by video width over height. A screen 1.5 times as tall as
    // wide with 1280 by 720 video gives 1.5 / 1.7778 = 0.84375.
    record.texCoordScale = static_cast<float>(nativeHeight / nativeWidth) /
                           (static_cast<float>(record.videoWidth) / static_cast<float>(record.videoHeight));
    record.pixelBuffer = buffer.get();

    record.getLightEstimation = _getLightEstimation ? 1 : 0;
    if (_getLightEstimation && frame->lightEstimate)
    {
        record.lightData.lightingType = 0;
        record.lightData.ambientIntensity = static_cast<float>(frame->lightEstimate->ambientIntensity);
        record.lightData.ambientColorTemperature = static_cast<float>(frame->lightEstimate->ambientColorTemperature);
    }
    record.displayTransform = VorunARDisplayMatrix(state.inverseDisplayTransform, orientation);

    if (_frameCallback != nullptr)
    {
        // Anything but 1, 2 or 4 is reported as 3, so an orientation of 0 reaches managed code as
        // 3.
        const bool known = orientation == 1 || orientation == 2 || orientation == 4;
        record.screenOrientation = known ? orientation : 3;
        // The rotation is multiplied on the right, so it turns the camera about its own axes and
        // leaves its position unchanged.
        record.worldTransform =
            VorunARMatrixOf(simd_mul(frame->camera.transform, ARCameraOrientationRotation(orientation)));
        // The block holds the captured buffer, so the record's pointer stays valid until the callback
        // returns. The callbacks may be set again, to null too, before the block runs.
        VorunARRunLoop().PerformAfterDelay(0.0,
                                           [this, record, buffer]
                                           {
                                               const VorunARFrameRecord copy = record;
                                               if (_frameCallback != nullptr)
                                                   CallManagedCallback([&] { _frameCallback(copy); });
                                           });
    }

    const bool biPlanarFullRange =
        CVPixelBufferGetPlaneCount(buffer) >= 2 &&
        CVPixelBufferGetPixelFormatType(buffer) == kCVPixelFormatType_420YpCbCr8BiPlanarFullRange;
    // The record has been posted by now, so an image in another format still reaches the frame
    // callback; only the capture and the textures are skipped, and the current textures stay.
    if (!biPlanarFullRange)
        return;
    if (state.pixelCapture)
        CapturePixels(buffer, state);
    VorunARVideoTextureRef y = VorunARMakePlaneTexture(_textureCache, buffer, 0);
    VorunARVideoTextureRef cbcr = VorunARMakePlaneTexture(_textureCache, buffer, 1);
    // The two above re-upload into released textures of their size; released textures left over
    // (none current nor held) are deleted here, on the cache's context.
    if (const VorunARBridgeHost& host = GetVorunARBridgeHost(); host.flushTextureCache)
        host.flushTextureCache(_textureCache);
    // Both planes are replaced together, so luma and chroma come from the same frame. If either
    // could not be made, the earlier pair stays current. The block holds both textures until it
    // runs.
    if (y && cbcr)
        VorunARRunLoop().DispatchAsync([y, cbcr] { GetVorunARVideoTextures().SetCurrent(y, cbcr); });
}

// Drops the old cache first, so if the host has no maker the session is left without a cache
// rather than with a stale one.
void VorunARSession::setupMetal()
{
    teardownMetal();
    if (const VorunARBridgeHost& host = GetVorunARBridgeHost(); host.makeTextureCache)
        _textureCache = host.makeTextureCache();
}

void VorunARSession::teardownMetal() { _textureCache = CVTextureCacheRef{}; }

// Fills only the camera part; the world transform, video size and pixel buffer in this record stay
// zero.
void VorunARSession::sessionCameraDidChangeTrackingState(ARSession&, const ARCamera& camera)
{
    if (_arSessionTrackingChanged == nullptr)
        return;
    VorunARFrameRecord record{};
    VorunARFillCameraPart(record, camera, VorunARInterfaceOrientation(), VorunARViewportSize(), _getPointCloudData);
    CallManagedCallback([&] { _arSessionTrackingChanged(record); });
}

// The text belongs to the error object, so the callback has to copy it if it is needed after the
// call.
void VorunARSession::sessionDidFailWithError(ARSession&, const ARSessionError& error)
{
    if (_arSessionFailedCallback != nullptr)
        CallManagedCallback([&] { _arSessionFailedCallback(error.localizedDescription.c_str()); });
}

void VorunARSession::sessionWasInterrupted(ARSession&)
{
    if (_arSessionInterrupted != nullptr)
        CallManagedCallback([&] { _arSessionInterrupted(); });
}

void VorunARSession::sessionInterruptionEnded(ARSession&)
{
    if (_arSessionInterruptionEnded != nullptr)
        CallManagedCallback([&] { _arSessionInterruptionEnded(); });
}

void VorunARSession::sessionDidAddAnchors(ARSession&, const std::vector<ARAnchorRef>& anchors)
{
    sendAnchorAddedEventToVorun(anchors);
}

void VorunARSession::sessionDidUpdateAnchors(ARSession&, const std::vector<ARAnchorRef>& anchors)
{
    sendAnchorUpdatedEventToVorun(anchors);
}

void VorunARSession::sessionDidRemoveAnchors(ARSession&, const std::vector<ARAnchorRef>& anchors)
{
    sendAnchorRemovedEventToVorun(anchors);
}

void VorunARSession::sendAnchorAddedEventToVorun(const std::vector<ARAnchorRef>& anchors)
{
    SendAnchorEvents(anchors, &VorunARAnchorEventDispatcher::sendAnchorAddedEvent);
}

void VorunARSession::sendAnchorUpdatedEventToVorun(const std::vector<ARAnchorRef>& anchors)
{
    SendAnchorEvents(anchors, &VorunARAnchorEventDispatcher::sendAnchorUpdatedEvent);
}

void VorunARSession::sendAnchorRemovedEventToVorun(const std::vector<ARAnchorRef>& anchors)
{
    SendAnchorEvents(anchors, &VorunARAnchorEventDispatcher::sendAnchorRemovedEvent);
}

// One lookup serves all three events, with the member pointer choosing the dispatcher's function.
// An entry in the map must hold a dispatcher, since it is dereferenced without a null check.
void VorunARSession::SendAnchorEvents(const std::vector<ARAnchorRef>& anchors, SendAnchorEvent send)
{
    for (const ARAnchorRef& anchor : anchors)
        if (const auto found = _classToCallbackMap.find(anchor->Kind()); found != _classToCallbackMap.end())
            ((*found->second).*send)(*anchor);
}
