#pragma once
// The OpenGL ES capability probe: runs once per device initialisation on the thread that owns
// the GL context, after the call layer has loaded its entry points. It settles the final level,
// reads the driver strings and limits and fills GraphicsCaps and its GraphicsCapsGLES block.
// It has no failure result: a query GL does not answer leaves what GL wrote (usually 0), and the
// clamps below still apply.
#include "Runtime/GfxDevice/opengles/GLContextLevel.h"

struct GraphicsCaps;
struct GraphicsCapsGLES;
class CallLayerGLES;

// The GLES block of the record the last probe filled.
extern GraphicsCapsGLES* gGraphicsCapsGLES;

// `level` holds the requested level on entry and the final level on return.
void ProbeGLCapabilities(const CallLayerGLES& layer, GraphicsCaps& caps, GLContextLevel& level);

bool HasMultisampledRenderToTexture(const CallLayerGLES& layer, bool clamped);
bool HasTextureStorage(const CallLayerGLES& layer, const GraphicsCaps& caps, GLContextLevel level, bool clamped);
bool HasDrawBuffers(const CallLayerGLES& layer, GLContextLevel level);
bool HasDisjointTimerQuery(const CallLayerGLES& layer, bool clamped);
