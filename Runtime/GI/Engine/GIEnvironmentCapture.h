#pragma once
// The light the GI systems receive from the environment: the render settings' skybox rendered
// into six small cube faces, or their trilight or flat ambient colours, as linear RGBA floats;
// and the hash of what that capture depends on. Main thread (the device's).
#include "Runtime/Utilities/Hash128.h"

#include <cstdint>

// Zero when the lightmap settings' environment lighting is not realtime.
Hash128 HashGIEnvironment();
// Six faces (+X, -X, +Y, -Y, +Z, -Z) of faceSize x faceSize texels, row by row; false when the
// environment cannot be captured.
bool CaptureGIEnvironment(int32_t faceSize, float* texels);
