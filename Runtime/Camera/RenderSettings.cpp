/*
 * Registers the render settings class and ties the built-in textures to its class callbacks, so
 * instances hold no texture state.
 */
#include "Runtime/Camera/RenderSettings.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Graphics/BuiltinTextures.h"

// The first callback is null because this class has no start-up step besides the graphics one.
IMPLEMENT_OBJECT_CLASS_FULL(RenderSettings, LevelGameManager, "RenderSettings", "", "Core", RenderSettings::kClassID,
                            kClassFlagsNone,
                            (TypeCallbacks{nullptr, &RenderSettings::InitializeClassGraphics,
                                           &RenderSettings::CleanupClass}))

void RenderSettings::InitializeClassGraphics() { InitializeBuiltinTextures(); }

void RenderSettings::CleanupClass() { CleanupBuiltinTextures(); }

void RegisterRenderSettingsClass(TypeRegistry& registry) { REGISTER_CLASS(RenderSettings); }
