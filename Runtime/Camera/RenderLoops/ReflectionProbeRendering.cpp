/*
 * Supplies the reflection probe manager with the four rendering operations it calls through
 * function pointers. The manager decides when to call them; the functions here only pass the
 * probe's camera and textures on to camera rendering, cube-map filtering or texture copying.
 */
#include "Runtime/Camera/RenderLoops/ReflectionProbeRendering.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering/CameraTargets.h"
#include "Runtime/Camera/RenderLoops/CameraRender.h"
#include "Runtime/Camera/RenderLoops/CubemapFilters.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/Texture/CopyTexture.h"
#include "Runtime/Lighting/ReflectionProbeManager.h"

namespace
{
constexpr int32_t kProbeEyeMono = 2;
constexpr uint32_t kConvolveFlags = 1;
// One bit for each of the six cube faces: 2^6 - 1 = 63.
constexpr uint32_t kAllFaces = 63;

void RenderProbeFaces(Camera& camera, RenderTexture& cubemap, int32_t faceMask)
{
    CameraRender::RenderToCubemap(camera, &cubemap, faceMask, nullptr, nullptr, 1, kProbeEyeMono);
}

void RenderProbeCard(Camera& camera, RenderTexture& target)
{
    // The target is attached only for this render; the camera is left with none afterwards,
    // whatever it had before.
    CameraTargets::SetTargetTexture(camera, &target);
    CameraRender::RenderStandalone(camera, CameraRender::kRenderApplyViewport);
    CameraTargets::SetTargetTexture(camera, nullptr);
}

// Mip 1 of the masked faces; on finishing, every further mip of all faces and the final pass.
void ConvolveProbeCubemap(RenderTexture& cubemap, RenderTexture& scratch, int32_t faceMask, bool finish)
{
    // Finishing ignores the face mask and starts at mip 2, so mip 1 has to come from earlier calls
    // without finish.
    if (finish)
        ConvolveCubemap(&cubemap, &scratch, kConvolveFlags, kAllFaces, 2, -1, true);
    else
        ConvolveCubemap(&cubemap, &scratch, kConvolveFlags, static_cast<uint32_t>(faceMask), 1, 1, false);
}

void CopyProbeTexture(RenderTexture& source, RenderTexture& target)
{
    // The update count rises only when the copy succeeded.
    if (CopyTexture(&source, &target))
        target.IncrementUpdateCount();
}
} // namespace

void InstallReflectionProbeRenderCalls()
{
    ReflectionProbeRenderCalls calls;
    calls.renderToCubemap = &RenderProbeFaces;
    calls.renderCard = &RenderProbeCard;
    calls.convolveCubemap = &ConvolveProbeCubemap;
    calls.copyTexture = &CopyProbeTexture;
    ReflectionProbeManager::SetRenderCalls(calls);
}
