#pragma once
// Whether a light gets a shadow map this camera render, and the preparation of it: size,
// formats, splits, the extraction of its caster render nodes and the set-up job on a worker.
// Main thread.
#include "Runtime/Camera/RenderLoops/ShadowMapJobHeader.h"

struct CullResults;
struct ShadowedLightCulling;
struct VisibleLight;

// The light's shadow-map job with one reference for the caller, or null (nothing logged) when the
// receivers are empty, the light has no shadowed-light record or no caster nodes, or a point
// light's cube map cannot be rendered in any format the device allows. `receiverBounds` must stay
// alive until the set-up job has completed. First the light's visible casters go to the
// after-culling callbacks (list 43), so they count as seen, and to PrepareShadowCasterRenderers.
ShadowMapJobHeader* PrepareShadowMap(CullResults& cullResults, const VisibleLight& light,
                                     const MinMaxAABB& receiverBounds);

// Hands the light's visible casters to the renderer types with before-render callbacks (lists
// 44-56), with the camera values of the culling results' shadow data.
void PrepareShadowCasterRenderers(const CullResults& cullResults, const ShadowedLightCulling& shadowed);
