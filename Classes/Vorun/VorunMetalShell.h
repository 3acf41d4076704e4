#pragma once
// What the shell offers the Metal device: the system device it made, the framework bundle it
// opened, the main display's queue and drawables, and the hooks through
// which the device answers the shell (its frame command buffer, binding the display's surfaces).
#include "Classes/ShellPresent.h"
#include "Classes/Vorun/DisplayManager.h"
#include "Platform/Metal/MetalFrameworkBundle.h"

#include <cstdint>

// The system default device, made on first use (nil where Metal is unavailable). Borrowed.
MTLDevice* GetShellMetalDevice();
// Drops the shell's device and bundle (shutdown, and tests between cases).
void ResetShellMetalObjects();
// Installs `supportsTextureSampleCount:` and the texture descriptor's usage where the system
// lacks them; on this host both exist, so it only records that it ran.
void InstallMetalMethodFallbacks(MTLDevice* device);
bool MetalMethodFallbacksInstalled();
// The layer's next drawable when the surface holds none; its texture (now also the surface's
// systemColorTexture), or null without one (the proxy stays and nothing is presented).
MTLTexture* VorunAcquireDrawableTexture(VorunDisplaySurfaceMTL* surface);
MetalFrameworkBundle* GetMetalFrameworkBundle();
MTLCommandQueue* GetMainDisplayCommandQueue();

// The device's frame command buffer, through the accessor the device installs.
using MetalFrameCommandBufferAccessor = MTLCommandBuffer* (*)();
void SetMetalFrameCommandBufferAccessor(MetalFrameCommandBufferAccessor accessor);
MTLCommandBuffer* GetMetalFrameCommandBuffer();
// Makes the main display's surfaces the current render targets (the device installs it).
using BindMainDisplaySurfacesFunction = void (*)();
void SetBindMainDisplaySurfacesFunction(BindMainDisplaySurfacesFunction function);
void BindMainDisplaySurfaces();
