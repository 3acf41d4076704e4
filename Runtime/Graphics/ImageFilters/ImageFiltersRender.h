#pragma once
// Running a camera's image-filter lists: each filter reads the previous result and writes a
// temporary render texture ("ImageEffects Temp") from the pool, the last one the destination. The
// render-loop dispatch calls the opaque chain after opaque geometry and the final chain at the end
// of the camera's rendering, and records the returned texture as the camera's current target.
// Main thread.
#include "Runtime/Graphics/ImageFilters/ImageFilters.h"

// source = destination = the stack's current target; returns the camera stack's target.
RenderTexture* RenderOpaqueImageFilters(ImageFilters& filters);
// From the stack's current target to its final target; returns the final target texture for the
// stack's last camera, else the camera stack's target.
RenderTexture* RenderFinalImageFilters(ImageFilters& filters);
// Nothing without image-effect support. An empty list is a plain copy (nothing when source equals
// destination).
void RenderImageFilters(ShaderPassContext& context, RenderTexture* source, RenderTexture* destination,
                        const dynamic_array<ImageFilter>& list);
