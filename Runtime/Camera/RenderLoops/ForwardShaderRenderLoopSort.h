#pragma once
// The orders the forward loop draws its pass list in. Opaque passes go by sorting layer and queue,
// each object's first pass before later passes, then (front to back when asked) by state, so that
// equal state draws together; transparent passes go by layer, queue and distance, farther first.
// Both sort with the render loops' introsort. They read the objects and nodes only; any thread.
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"

#include <cstddef>

class RenderNodeQueue;
struct RenderObjectData;

// `frontToBack` orders opaque passes of equal layer and queue by the top byte of their sort
// distance first.
void SortForwardOpaquePasses(ForwardPassEntry* entries, size_t count, bool frontToBack, const RenderObjectData* objects,
                             const RenderNodeQueue& nodes);
void SortForwardTransparentPasses(ForwardPassEntry* entries, size_t count, const RenderObjectData* objects,
                                  const RenderNodeQueue& nodes);
