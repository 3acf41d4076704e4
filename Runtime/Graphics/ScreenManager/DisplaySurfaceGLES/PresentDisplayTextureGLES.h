#pragma once
// The OpenGL ES form of the present copy the shell runs when a display renders into an offscreen
// target: the screen manager's display texture takes the target's GL texture, its size and texel
// size, the system colour and depth buffers become the render targets, the colour buffer is
// cleared to (0, 0, 0, 0) and the target's texture is drawn into it with the context's blitter,
// converted to sRGB in the shader when the project renders in linear colour space. Main thread,
// with the device's context current.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDeviceGLES;

void PresentDisplayTexture(GfxDeviceGLES& device, RenderSurfaceBase* target, RenderSurfaceBase* systemColor,
                           RenderSurfaceBase* systemDepth);
