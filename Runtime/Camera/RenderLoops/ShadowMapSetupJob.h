#pragma once
// The job PrepareShadowMap schedules for one shadow map: the flat caster list with its groups and
// bounds, then the light cameras: one orthographic camera per directional cascade (close or
// stable fit) packed into an atlas, six cube-face cameras for a point light, one perspective
// camera for a spot light. Runs on a job worker and writes only into the header.
#include "Runtime/Math/Matrix4x4.h"

class ShadowMapJobHeader;

// userData: the ShadowMapJobHeader.
void ShadowMapSetupJob(void* userData);

// A copy of `source` whose depth row (elements 2, 6, 10 and 14) is negated when `reversed`.
void FlipProjectionDepth(bool reversed, const Matrix4x4f& source, Matrix4x4f& destination);
