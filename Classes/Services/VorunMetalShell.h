#pragma once
// What the shell offers the Metal device: the system device it made, the framework bundle it
// opened, the main display's queue, and the drawables of the screens' surfaces.
#include "Classes/Services/DisplayManager.h"
#include "Classes/Services/ShellPresent.h"
#include "Platform/Metal/MetalFrameworkBundle.h"

#include <cstdint>

// The system default device, made on first use (nil where Metal is unavailable). Borrowed.
MTLDevice* ShellMetalDevice();
// Drops the shell's device and bundle (shutdown, and tests between cases).
void ResetShellMetalObjects();
// Once, when the Metal device is made: where the system's device lacks
// `supportsTextureSampleCount:`, its class gets one that answers true for 1 and 4 samples only;
// where the texture descriptor has no "usage" property, its class gets a `setUsage:` that ignores
// the value and a `usage` that answers 0.
void PatchMetalCompatibility(MTLDevice* device);
bool MetalCompatibilityPatched();
// The layer's next drawable when the surface holds none; its texture (now also the surface's
// systemColorTexture), or null without one (the proxy stays and nothing is presented).
MTLTexture* VorunAcquireDrawableTexture(VorunDisplaySurfaceMTL* surface);
MetalFrameworkBundle* ShellMetalBundle();
// The main screen's two command queues (the frame's and the drawables'); nil before its
// rendering is initialised.
MTLCommandQueue* ShellMainDisplayCommandQueue();
MTLCommandQueue* ShellMainDisplayDrawableCommandQueue();
