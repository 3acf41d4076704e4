#pragma once
// Step 7 of the capability probe: one capability word per graphics format, from the level, the
// extensions and the flags the earlier steps set.
#include "Runtime/GfxDevice/opengles/GLContextLevel.h"

struct GraphicsCaps;
class CallLayerGLES;

void FillGLFormatCapabilities(const CallLayerGLES& layer, GraphicsCaps& caps, GLContextLevel level, bool clamped);
