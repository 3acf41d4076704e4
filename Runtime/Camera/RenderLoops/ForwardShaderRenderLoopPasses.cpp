// The forward loop's rules for which passes run and how the pass list is split over jobs.
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Lighting/ForwardLightSelection.h"
#include "Runtime/Shaders/Material/SharedMaterialData.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kLightEpsilon = 1e-6f;

// The tolerance is absolute, not relative, which suits factors around 0 to 1. A NaN is near
// nothing, itself included, so it forces a new set-up.
bool Near(float a, float b) { return std::fabs(a - b) <= kLightEpsilon; }
} // namespace

bool IsForwardPassApplicable(bool softVegetationOn, int32_t passFlags, int32_t passType, bool lightmapped,
                             bool vertexLitMode, bool hasAdditionalLights, const SharedMaterialData* material)
{
    if ((passFlags & kPassRequiresSoftVegetation) != 0 && !softVegetationOn)
        return false;
    bool applies = false;
    if (vertexLitMode)
        applies = passType == kForwardPassAlways || (passType == kForwardPassVertex && !lightmapped) ||
                  (passType == kForwardPassVertexLM && lightmapped);
    else
        applies = passType == kForwardPassAlways || passType == kForwardPassForwardBase ||
                  (passType == kForwardPassForwardAdd && hasAdditionalLights);
    // A material can only take passes away: a type that does not apply stays out whatever its list
    // holds.
    if (!applies || material == nullptr || material->disabledPasses.empty())
        return applies;
    // The material lists light-mode tag IDs, not pass types, so the type is translated before the
    // search.
    const int32_t tag = GetLightModeTagID(passType);
    return std::find(material->disabledPasses.begin(), material->disabledPasses.end(), tag) ==
           material->disabledPasses.end();
}

// Lights are compared by address and in order, so the same two lights swapped count as different.
// The harmonics are left out; the loop compares them separately for each draw.
bool AreForwardLightsEqual(const ForwardLightsBlock& a, const ForwardLightsBlock& b)
{
    if (a.mainLight != b.mainLight || a.additionalLightCount != b.additionalLightCount ||
        a.vertexLightCount != b.vertexLightCount || (a.ambientMode == 0) != (b.ambientMode == 0))
        return false;
    if (!Near(a.mainLightOcclusion, b.mainLightOcclusion) || !Near(a.lastAddLightBlendFade, b.lastAddLightBlendFade) ||
        !Near(a.lastVertexLightBlendFade, b.lastVertexLightBlendFade))
        return false;
    // Both counts are known to match here, so the length taken from one block holds for the
    // other's arrays too.
    const int32_t count = a.GetLightCount();
    const VisibleLight* const* lightsA = a.GetLights();
    const VisibleLight* const* lightsB = b.GetLights();
    const float* occlusionsA = a.GetLightOcclusions();
    const float* occlusionsB = b.GetLightOcclusions();
    for (int32_t i = 0; i < count; ++i)
    {
        if (lightsA[i] != lightsB[i] || !Near(occlusionsA[i], occlusionsB[i]))
            return false;
    }
    return true;
}

ForwardRenderJobSplit ComputeForwardRenderJobSplit(const GfxDevice& device, int32_t entryCount, bool hasGrabPass)
{
    // A grab pass copies what the passes before it drew, so one job draws the list in order.
    const int32_t jobs = hasGrabPass ? 1 : std::max(1, device.GetRenderJobCount(entryCount));
    // The added 1 makes up for the integer division: 1001 entries over 4 jobs give 251 each, while
    // a plain 250 would cover only 1000 and drop the last. At least one job also rules out a
    // division by zero.
    return ForwardRenderJobSplit{jobs, std::max(device.GetMinRenderNodesPerJob(), entryCount / jobs + 1)};
}
