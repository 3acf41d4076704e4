#pragma once
// Deferred reflections: before the lights, the specular reflections of the G-buffer are drawn
// into a screen-sized texture of their own, the default reflection (the sky) over every G-buffer
// pixel first, then every reflection probe as a box volume, blended in order (larger and less
// important probes first). A composite pass then adds them into the light buffer. Main thread.
#include "Runtime/Math/Vector4.h"

#include <cstdint>

class Material;
class RenderTexture;
struct ReflectionProbeComponent;
struct RenderLoopContext;
struct RenderSurfaceHandle;

struct DeferredReflectionsInputs
{
    RenderLoopContext* context = nullptr;
    Material* material = nullptr;
    RenderTexture* cameraTarget = nullptr;
    const RenderSurfaceHandle* depthSurface = nullptr;
    // The loop's ambient spherical-harmonics constants (seven vectors).
    const Vector4f* ambientConstants = nullptr;
    bool hdr = false;
};

// The "Deferred Reflections" texture with the reflections drawn, or null when the pool has none.
RenderTexture* RenderDeferredReflections(const DeferredReflectionsInputs& inputs);
// Adds the reflections into the light buffer with pass 1; nothing for a one-pass shader.
void CompositeDeferredReflections(const DeferredReflectionsInputs& inputs, RenderTexture* reflections,
                                  RenderTexture* lightBuffer);

// Lower importance first; on equal importance the larger box (squared half extents) first. A
// missing probe counts as importance 1 with an empty box.
bool CompareReflectionProbes(const ReflectionProbeComponent* a, const ReflectionProbeComponent* b);

// How a probe box is drawn from the camera: whether it reaches in front of the near plane
// (x 1.001) and beyond the far plane (x 0.999) along the view direction.
struct ReflectionVolumeCrossing
{
    bool nearPlane;
    bool farPlane;
};
ReflectionVolumeCrossing GetReflectionVolumeCrossing(const Vector3f& center, const Vector3f& reach,
                                                     const Vector3f& cameraPosition, const Vector3f& viewDirection,
                                                     float nearPlane, float farPlane);
