#pragma once
// The Metal variant's surface steps for a screen's record (`VorunDisplaySurfaceMTL`, the record
// head of VorunDisplaySurface.h grown with the Metal textures, in DisplayManager.h): the layer
// configured in the colour format the record asks for (80, 81, 554 or 555), three placeholder
// screen textures replaced under the layer's lock, an off-screen colour target only when the
// sizes differ (or a texture cache is asked for), a multisample colour target for 2 or more
// samples (4 when the device does not support the count, while the record keeps the request),
// and depth (252) and stencil (253) textures even with `noDepthStencil`. The engine's handles
// are the Metal device's render surfaces for them. Each frame the screen's handle wraps a proxy
// texture, linked so that the device takes the layer's drawable at its first draw; before the
// present an off-screen target is copied onto the drawable, which is then presented on the
// device's command buffer, and the end of the frame drops both. Recreation on the main thread;
// the frame steps on the thread that owns the device.
#include "Classes/Services/DisplayManager.h"
#include "Classes/Services/VorunDisplaySurface.h"

// The layer's format for the record's wide-colour and sRGB wishes.
MTLPixelFormat MetalDisplayColorFormat(int32_t useWideColor, int32_t useSRGB);
// The sample count the textures are made with: 4 when the device does not support `sampleCount`.
uint64_t MetalSupportedSampleCount(const MTLDevice& device, int32_t sampleCount);

void MTLSurfaceCreateSystem(VorunDisplaySurfaceBase& surface);
void MTLSurfaceCreateTarget(VorunDisplaySurfaceBase& surface);
void MTLSurfaceDestroyTarget(VorunDisplaySurfaceBase& surface);
void MTLSurfaceCreateDepth(VorunDisplaySurfaceBase& surface);
void MTLSurfaceDestroyDepth(VorunDisplaySurfaceBase& surface);
// The engine's handles need the Metal device; each is made on first use and reset in place later.
void MTLSurfaceCreateEngineBuffers(VorunDisplaySurfaceBase& surface);
void MTLSurfaceDestroyEngineBuffers(VorunDisplaySurfaceBase& surface);
void MTLSurfaceStartFrame(VorunDisplaySurfaceBase& surface);
void MTLSurfaceEndFrame(VorunDisplaySurfaceBase& surface);
void MTLSurfacePreparePresent(VorunDisplaySurfaceBase& surface);
void MTLSurfacePresent(VorunDisplaySurfaceBase& surface);
const DisplaySurfaceSteps& GetDisplaySurfaceStepsMTL();

// The connection's Metal surface at its system size (its layer's drawables that size), made
// from the request on the device's render thread: rendering initialised first, then the
// recreation; the connection names the record and these steps. On the main connection the frame
// restarts on the new handles, which become the device's back buffer.
void RecreateDisplayConnectionSurfaceMTL(DisplayConnection& connection, const RenderingSurfaceParams& request);
// The screen's engine buffers released on the device's render thread, for the shutdown.
void DestroyDisplayEngineBuffersMTL(VorunDisplaySurfaceBase& surface);

// Graphics start on Metal: surfaces may multisample.
void EnableMetalMultisampling();
