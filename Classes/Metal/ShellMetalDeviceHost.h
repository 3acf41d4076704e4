#pragma once
// The shell's side of the Metal device (MetalDeviceHost): its Metal glue and the display
// manager's main screen and frame steps. Handed to the device where it is made or installed.
#include "Runtime/GfxDevice/metal/MetalDeviceHost.h"

const MetalDeviceHost& ShellMetalDeviceHost();
