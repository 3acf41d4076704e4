/*
 * Sets and limits the texture-sheet settings and exposes them to animation. Animated writes go
 * straight into the two curves and are clamped afterwards, while sprite frames are left to a
 * function installed at run time.
 */
#include "Modules/ParticleSystem/Modules/UVModule.h"

#include "Modules/ParticleSystem/ParticleSystem.h"

#include <algorithm>

void UVModule::ResetToDefaults()
{
    enabled = false;
    mode = kModeGrid;
    // Just below 1, because a frame position keeps only its fraction: 1 would wrap to the first
    // frame at the end of life.
    frameOverTime.Reset(kMinMaxCurveCurve, 0.9999f);
    startFrame.Reset(kMinMaxCurveConstant, 0.0f);
    tilesX = 1;
    tilesY = 1;
    animationType = kAnimationWholeSheet;
    rowIndex = 0;
    cycles = 1.0f;
    uvChannelMask = -1;
    flipU = 0.0f;
    flipV = 0.0f;
    randomRow = true;
    if (sprites.empty())
        sprites.push_back(SpriteData{});
    else
        sprites.resize_uninitialized(1);
}

// Relies on tilesY being at least 1, as Transfer ensures. Row 9 of 4 becomes 3.
void UVModule::CheckConsistency() { rowIndex = rowIndex < 0 ? 0 : std::min(rowIndex, tilesY - 1); }

namespace
{
UVModule::SpriteFrameUpdater g_SpriteFrameUpdater = nullptr;

// The order must match GetHead: enabled, then scalar and minScalar of each curve in turn.
constexpr ParticlePropertyDescription kUVProperties[] = {
    {"UVModule.enabled", true},
    {"UVModule.frameOverTime.scalar", false},
    {"UVModule.frameOverTime.minScalar", false},
    {"UVModule.startFrame.scalar", false},
    {"UVModule.startFrame.minScalar", false},
};
} // namespace

void UVModule::UpdateSpriteFrames(Renderer& renderer)
{
    if (g_SpriteFrameUpdater != nullptr)
        g_SpriteFrameUpdater(*this, renderer);
}

void UVModule::SetSpriteFrameUpdater(SpriteFrameUpdater updater) { g_SpriteFrameUpdater = updater; }

UVModulePropertyBindings::UVModulePropertyBindings()
    : ModuleCurvePropertyBindings(kUVProperties, sizeof(kUVProperties) / sizeof(kUVProperties[0]))
{
}

ModuleCurveProperties UVModulePropertyBindings::GetHead(ParticleSystem& system) const
{
    UVModule& module = system.GetModules().uvModule;
    return {module.enabled, {&module.frameOverTime, &module.startFrame}, 2};
}

void UVModulePropertyBindings::AfterWrite(ParticleSystem& system) const
{
    UVModule& module = system.GetModules().uvModule;
    ClampMinMaxCurveBelowOne(module.frameOverTime);
    ClampMinMaxCurveBelowOne(module.startFrame);
}
