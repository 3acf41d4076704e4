/*
 * Holds the single set of camera property names and lends it out read-only.
 */
#include "Runtime/Camera/CameraPropertyNames.h"

namespace
{
CameraPropertyNames g_Names;
} // namespace

const CameraPropertyNames& GetCameraPropertyNames() { return g_Names; }
