// The exported functions under their own names, for managed code's binding by name.
#include "Modules/AR/VorunARExports.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

namespace
{
// A function pointer does not convert to const void* by itself, so the cast is explicit. F is
// deduced for each call, which lets exports with different signatures share one table.
template <class F> const void* Address(F* function) { return reinterpret_cast<const void*>(function); }

// Each row pairs an export's name with its address. The name is plain text that the compiler
// cannot check against the function, so a misspelled one still builds and fails only when managed
// code looks it up. Renaming an export therefore means changing both halves of its row.
const InternalCallDefinition kExports[] = {
    {"VorunARSessionCreate", Address(&VorunARSessionCreate)},
    {"VorunARSessionSetCallbacks", Address(&VorunARSessionSetCallbacks)},
    {"VorunARSessionSetPlaneAnchorCallbacks", Address(&VorunARSessionSetPlaneAnchorCallbacks)},
    {"VorunARSessionSetUserAnchorCallbacks", Address(&VorunARSessionSetUserAnchorCallbacks)},
    {"VorunARSessionSetFaceAnchorCallbacks", Address(&VorunARSessionSetFaceAnchorCallbacks)},
    {"VorunARSessionRunWorldTracking", Address(&VorunARSessionRunWorldTracking)},
    {"VorunARSessionRunWorldTrackingWithOptions", Address(&VorunARSessionRunWorldTrackingWithOptions)},
    {"VorunARSessionRunOrientationTracking", Address(&VorunARSessionRunOrientationTracking)},
    {"VorunARSessionRunOrientationTrackingWithOptions", Address(&VorunARSessionRunOrientationTrackingWithOptions)},
    {"VorunARSessionRunFaceTracking", Address(&VorunARSessionRunFaceTracking)},
    {"VorunARSessionRunFaceTrackingWithOptions", Address(&VorunARSessionRunFaceTrackingWithOptions)},
    {"VorunARSessionPause", Address(&VorunARSessionPause)},
    {"VorunARSessionAddUserAnchor", Address(&VorunARSessionAddUserAnchor)},
    {"VorunARSessionRemoveAnchor", Address(&VorunARSessionRemoveAnchor)},
    {"VorunARSetClipPlanes", Address(&VorunARSetClipPlanes)},
    {"VorunARSetPixelCapture", Address(&VorunARSetPixelCapture)},
    {"VorunARHitTest", Address(&VorunARHitTest)},
    {"VorunARHitTestResultAt", Address(&VorunARHitTestResultAt)},
    {"VorunARGetVideoTextures", Address(&VorunARGetVideoTextures)},
    {"VorunARReleaseVideoTextures", Address(&VorunARReleaseVideoTextures)},
    {"VorunARGetPointCloud", Address(&VorunARGetPointCloud)},
    {"VorunARGetAmbientIntensity", Address(&VorunARGetAmbientIntensity)},
    {"VorunARGetTrackingState", Address(&VorunARGetTrackingState)},
    {"VorunARWorldTrackingIsSupported", Address(&VorunARWorldTrackingIsSupported)},
    {"VorunAROrientationTrackingIsSupported", Address(&VorunAROrientationTrackingIsSupported)},
    {"VorunARFaceTrackingIsSupported", Address(&VorunARFaceTrackingIsSupported)},
    {"VorunARFaceReadBlendShapes", Address(&VorunARFaceReadBlendShapes)},
};
// The row count is computed from the array, so a new row needs no other edit. Statics in one
// source file initialize from top to bottom, so kExports has to stay above the table that takes
// its address.
const InternalCallTable kTable(0, kExports, sizeof(kExports) / sizeof(kExports[0]));
} // namespace
