/*
 * Forwards the scripts' AR calls to native exports looked up by name. Each function owns a static
 * slot, hands it with the export's name to TorvicInternalCall, and calls the pointer it gets back
 * with its own arguments in the same order. No session state is kept here: a session handle comes
 * in as an argument, and the functions without one rely on what the native side holds.
 * SessionRemoveAnchor and HitTestResultAt also convert data on the way through.
 */
#include "Samples/Demo/Scripts/ARNativeCalls.h"

#include "Platform/Torvic/ClassLibrary/CorlibInteropServices.h"

#include <atomic>
#include <type_traits>

namespace Managed::VorunEngine::AR::ARNativeCalls
{
void* SessionCreate()
{
    // The slot has static storage, so it starts out null and outlives the call; being atomic, it
    // can be read and written without a data race. Its pointer type is the only statement of the
    // export's signature. The lookup goes by name alone, so a wrong parameter or return type here
    // would compile and then break the call.
    static std::atomic<std::add_pointer_t<void*()>> slot;
    auto* native = TorvicInternalCall(slot, "VorunARSessionCreate");
    return native();
}

// All five callbacks travel as void*, so the compiler can't notice two of them swapped. Their
// order here must stay the order the export expects.
void SessionSetCallbacks(void* session, void* frame, void* failed, void* interrupted, void* interruptionEnded,
                         void* trackingChanged)
{
    static std::atomic<std::add_pointer_t<void(void*, void*, void*, void*, void*, void*)>> slot;
    auto* native = TorvicInternalCall(slot, "VorunARSessionSetCallbacks");
    native(session, frame, failed, interrupted, interruptionEnded, trackingChanged);
}

// The callbacks are untyped; the tests cast the kept plane callbacks back to
// VorunARPlaneAnchorCallback before calling them, which is the signature a caller must supply.
void SessionSetPlaneAnchorCallbacks(void* session, void* added, void* updated, void* removed)
{
    static std::atomic<std::add_pointer_t<void(void*, void*, void*, void*)>> slot;
    auto* native = TorvicInternalCall(slot, "VorunARSessionSetPlaneAnchorCallbacks");
    native(session, added, updated, removed);
}

void SessionSetUserAnchorCallbacks(void* session, void* added, void* updated, void* removed)
{
    // This slot has the same type as the plane and face ones but must stay separate, since a
    // shared slot could hold only one export's address.
    static std::atomic<std::add_pointer_t<void(void*, void*, void*, void*)>> slot;
    auto* native = TorvicInternalCall(slot, "VorunARSessionSetUserAnchorCallbacks");
    native(session, added, updated, removed);
}

void SessionSetFaceAnchorCallbacks(void* session, void* added, void* updated, void* removed)
{
    static std::atomic<std::add_pointer_t<void(void*, void*, void*, void*)>> slot;
    auto* native = TorvicInternalCall(slot, "VorunARSessionSetFaceAnchorCallbacks");
    native(session, added, updated, removed);
}

// The config is copied into the call, so changing the caller's record afterwards has no effect on
// this run.
void SessionRunWorldTracking(void* session, VorunARWorldTrackingConfigRecord config)
{
    static std::atomic<std::add_pointer_t<void(void*, VorunARWorldTrackingConfigRecord)>> slot;
    auto* native = TorvicInternalCall(slot, "VorunARSessionRunWorldTracking");
    native(session, config);
}

// Bound to its own export rather than to the shorter one with a default, so the plain and the
// WithOptions forms are resolved independently. runOptions passes through unchecked.
void SessionRunWorldTrackingWithOptions(void* session, VorunARWorldTrackingConfigRecord config, int32_t runOptions)
{
    static std::atomic<std::add_pointer_t<void(void*, VorunARWorldTrackingConfigRecord, int32_t)>> slot;
    auto* native = TorvicInternalCall(slot, "VorunARSessionRunWorldTrackingWithOptions");
    native(session, config, runOptions);
}

void SessionRunOrientationTracking(void* session, VorunAROrientationTrackingConfigRecord config)
{
    static std::atomic<std::add_pointer_t<void(void*, VorunAROrientationTrackingConfigRecord)>> slot;
    auto* native = TorvicInternalCall(slot, "VorunARSessionRunOrientationTracking");
    native(session, config);
}

void SessionRunOrientationTrackingWithOptions(void* session, VorunAROrientationTrackingConfigRecord config,
                                              int32_t runOptions)
{
    // The record type in this slot must match the tracking mode in the export's name; passing
    // another mode's config would be read with the wrong layout.
    static std::atomic<std::add_pointer_t<void(void*, VorunAROrientationTrackingConfigRecord, int32_t)>> slot;
    auto* native = TorvicInternalCall(slot, "VorunARSessionRunOrientationTrackingWithOptions");
    native(session, config, runOptions);
}

void SessionRunFaceTracking(void* session, VorunARFaceTrackingConfigRecord config)
{
    static std::atomic<std::add_pointer_t<void(void*, VorunARFaceTrackingConfigRecord)>> slot;
    auto* native = TorvicInternalCall(slot, "VorunARSessionRunFaceTracking");
    native(session, config);
}

void SessionRunFaceTrackingWithOptions(void* session, VorunARFaceTrackingConfigRecord config, int32_t runOptions)
{
    static std::atomic<std::add_pointer_t<void(void*, VorunARFaceTrackingConfigRecord, int32_t)>> slot;
    auto* native = TorvicInternalCall(slot, "VorunARSessionRunFaceTrackingWithOptions");
    native(session, config, runOptions);
}

void SessionPause(void* session)
{
    static std::atomic<std::add_pointer_t<void(void*)>> slot;
    auto* native = TorvicInternalCall(slot, "VorunARSessionPause");
    native(session);
}

// Takes and returns the record by value. The caller should go on with the returned record, because
// its own argument is left unchanged.
VorunARUserAnchorRecord SessionAddUserAnchor(void* session, VorunARUserAnchorRecord anchor)
{
    static std::atomic<std::add_pointer_t<VorunARUserAnchorRecord(void*, VorunARUserAnchorRecord)>> slot;
    auto* native = TorvicInternalCall(slot, "VorunARSessionAddUserAnchor");
    return native(session, anchor);
}

void SessionRemoveAnchor(void* session, TorvicString* identifier)
{
    using System::Runtime::InteropServices::Marshal;
    static std::atomic<std::add_pointer_t<void(void*, const char*)>> slot;
    // Bound before the text is allocated, so a failed lookup leaves no buffer behind.
    auto* native = TorvicInternalCall(slot, "VorunARSessionRemoveAnchor");
    void* text = Marshal::StringToHGlobalAnsi(identifier);
    // The pointer is valid only until FreeHGlobal below, so the native side has to copy the
    // identifier if it needs it after returning.
    native(session, static_cast<const char*>(text));
    Marshal::FreeHGlobal(text);
}

// Returns a 64-bit value, while HitTestResultAt takes a 32-bit index, so a caller that loops up to
// this result has to narrow it.
int64_t HitTest(void* session, double x, double y, uint64_t resultTypes)
{
    static std::atomic<std::add_pointer_t<int64_t(void*, double, double, uint64_t)>> slot;
    auto* native = TorvicInternalCall(slot, "VorunARHitTest");
    return native(session, x, y, resultTypes);
}

// Only an index goes in, with no session or hit-test handle, so the result read depends on what
// the native side holds at that moment.
VorunARHitTestResultRecord HitTestResultAt(int32_t index)
{
    static std::atomic<std::add_pointer_t<VorunARHitTestResultRecord(int32_t)>> slot;
    auto* native = TorvicInternalCall(slot, "VorunARHitTestResultAt");
    VorunARHitTestResultRecord record = native(index);
    // Folds every non-zero byte to 1, for example 255 becomes 1 and 0 stays 0, so callers can
    // compare the flag with 1 or treat it as a plain boolean.
    record.isValid = record.isValid != 0 ? 1 : 0;
    return record;
}

VorunARTextureHandles GetVideoTextures()
{
    static std::atomic<std::add_pointer_t<VorunARTextureHandles()>> slot;
    auto* native = TorvicInternalCall(slot, "VorunARGetVideoTextures");
    return native();
}

// The handles are passed by value, so the caller's copy still holds the old values after this call
// and should be dropped.
void ReleaseVideoTextures(VorunARTextureHandles handles)
{
    static std::atomic<std::add_pointer_t<void(VorunARTextureHandles)>> slot;
    auto* native = TorvicInternalCall(slot, "VorunARReleaseVideoTextures");
    native(handles);
}

float GetAmbientIntensity()
{
    static std::atomic<std::add_pointer_t<float()>> slot;
    auto* native = TorvicInternalCall(slot, "VorunARGetAmbientIntensity");
    return native();
}

int32_t GetTrackingState()
{
    static std::atomic<std::add_pointer_t<int32_t()>> slot;
    auto* native = TorvicInternalCall(slot, "VorunARGetTrackingState");
    return native();
}

// The references are passed on as addresses, so the native side writes straight into the caller's
// variables. Nothing is preset here: if the export returns without writing, both keep their
// earlier values, so give them initial values and check the result first.
bool GetPointCloud(const float*& points, uint32_t& count)
{
    static std::atomic<std::add_pointer_t<bool(const float**, uint32_t*)>> slot;
    auto* native = TorvicInternalCall(slot, "VorunARGetPointCloud");
    return native(&points, &count);
}

void SetClipPlanes(float nearZ, float farZ)
{
    static std::atomic<std::add_pointer_t<void(float, float)>> slot;
    auto* native = TorvicInternalCall(slot, "VorunARSetClipPlanes");
    native(nearZ, farZ);
}

// No buffer sizes go with the pointers and neither pointer is checked here, so the caller has to
// provide memory that fits what the native side writes.
void SetPixelCapture(int32_t enable, void* yBuffer, void* uvBuffer)
{
    static std::atomic<std::add_pointer_t<void(int32_t, void*, void*)>> slot;
    auto* native = TorvicInternalCall(slot, "VorunARSetPixelCapture");
    native(enable, yBuffer, uvBuffer);
}

bool WorldTrackingIsSupported()
{
    // The export has to return a one-byte C++ bool; a wider integer type would not match this
    // pointer type.
    static std::atomic<std::add_pointer_t<bool()>> slot;
    auto* native = TorvicInternalCall(slot, "VorunARWorldTrackingIsSupported");
    return native();
}

bool OrientationTrackingIsSupported()
{
    static std::atomic<std::add_pointer_t<bool()>> slot;
    auto* native = TorvicInternalCall(slot, "VorunAROrientationTrackingIsSupported");
    return native();
}

bool FaceTrackingIsSupported()
{
    static std::atomic<std::add_pointer_t<bool()>> slot;
    auto* native = TorvicInternalCall(slot, "VorunARFaceTrackingIsSupported");
    return native();
}

// Both arguments are opaque here. The callback's signature is agreed only between the caller and
// the native side, so a change to it must be made at both ends.
void FaceReadBlendShapes(void* blendShapes, void* entryCallback)
{
    static std::atomic<std::add_pointer_t<void(void*, void*)>> slot;
    auto* native = TorvicInternalCall(slot, "VorunARFaceReadBlendShapes");
    native(blendShapes, entryCallback);
}
} // namespace Managed::VorunEngine::AR::ARNativeCalls
