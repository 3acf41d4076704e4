#pragma once
// A prepared light's shadow map drawn into a temporary render texture "Shadowmap": the light's
// values, the clear, its command buffers around every pass, and per cascade tile, cube face or
// spot view the light camera, the depth bias and the caster batches as asynchronous device
// commands. Main thread.
#include "Runtime/Camera/RenderLoops/ShadowMapJobHeader.h"

#include <cstdint>

class RenderTexture;
class ShadowMapJobHeaderScratch;
struct ShaderPassContext;

// Casters per batch, at the least (the device may ask for fewer batches).
inline constexpr int32_t kShadowCasterGroupsPerBatch = 128;

// The render texture (the caller returns it to the temporary pool), or null when none could be
// created. Completes the header's set-up job first.
RenderTexture* RenderShadowMap(ShadowMapJobHeader& header, ShaderPassContext& passContext, uint32_t activationFlags);

// Copies the pass context into each scratch, without the stereo instancing and multiview keywords
// and the command-buffer execution flag.
void PrepareShadowScratchPassState(ShadowMapJobHeaderScratch* const* scratches, int32_t count,
                                   const ShaderPassContext& passContext);
