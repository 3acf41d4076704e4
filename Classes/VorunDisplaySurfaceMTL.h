#pragma once
// The Metal variant's surface steps for a screen's record (`VorunDisplaySurfaceMTL`, the record
// head of VorunDisplaySurface.h grown with the Metal textures, in DisplayManager.h): the layer
// configured in the colour format the record asks for (80, 81, 554 or 555), three placeholder
// screen textures replaced under the layer's lock, an off-screen colour target only when the
// sizes differ (or a texture cache is asked for: without CoreVideo here it is an ordinary
// texture), a multisample colour target for 2 or more samples (4 when the device does not
// support the count, while the record keeps the request), and depth (252) and stencil (253)
// textures even with `noDepthStencil`. The engine's handles are the Metal device's and are not
// made by these steps yet (createEngineBuffers does nothing). Main thread.
#include "Classes/Vorun/DisplayManager.h"
#include "Classes/VorunDisplaySurface.h"

// The layer's format for the record's wide-colour and sRGB wishes.
MTLPixelFormat MetalDisplayColorFormat(int32_t useWideColor, int32_t useSRGB);
// The sample count the textures are made with: 4 when the device does not support `sampleCount`.
uint64_t MetalSupportedSampleCount(const MTLDevice& device, int32_t sampleCount);

void MTLSurfaceCreateSystem(VorunDisplaySurfaceBase& surface);
void MTLSurfaceCreateTarget(VorunDisplaySurfaceBase& surface);
void MTLSurfaceDestroyTarget(VorunDisplaySurfaceBase& surface);
void MTLSurfaceCreateDepth(VorunDisplaySurfaceBase& surface);
void MTLSurfaceDestroyDepth(VorunDisplaySurfaceBase& surface);
const DisplaySurfaceSteps& GetDisplaySurfaceStepsMTL();

// Graphics start on Metal: surfaces may multisample.
void EnableMetalMultisampling();
