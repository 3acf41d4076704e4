#pragma once
// VorunEngine.Experimental.Rendering.SupportedRenderingFeatures: the lighting features the active
// pipeline supports. The engine's lighting code asks through the by-reference entry points, which
// write through the address they are given. Main thread.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::VorunEngine::Experimental::Rendering
{
struct SupportedRenderingFeatures : System::Object
{
    int32_t extraFlags;
    // A single flag (1, 2 or 4); 0 for none.
    int32_t defaultMixedMode;
    // Bit n: mixed mode n.
    int32_t supportedMixedModes;
    // Flags 1, 2 and 4.
    int32_t supportedBakeTypes;
    int32_t supportedLightmapModes;
    // Renderer features no code here reads; true by default.
    bool otherFeature0;
    bool otherFeature1;
    bool otherFeature2;
    bool otherFeature3;

    // Set by the class initialiser; the getter makes a default one when it is null.
    static inline SupportedRenderingFeatures* s_Current = nullptr;

    // Mixed modes 0-2 and bake types 1, 2 and 4, lightmap mode 1, no default mixed mode.
    void Construct();
    static void InitializeStatics();
    static SupportedRenderingFeatures* get_current();
    static void set_current(SupportedRenderingFeatures* value) { s_Current = value; }
    int32_t get_defaultMixedMode() { return defaultMixedMode; }
    int32_t get_supportedMixedModes() { return supportedMixedModes; }
    int32_t get_supportedBakeTypes() { return supportedBakeTypes; }
    int32_t get_supportedLightmapModes() { return supportedLightmapModes; }

    // Bake type 1 (mixed) needs bake type 2 and some mixed mode besides its own flag.
    static bool IsBakeTypeSupported(int32_t bakeType);
    // None without the mixed bake type.
    static bool IsMixedModeSupported(int32_t mixedMode);
    static void FallbackMixedLightingModeByRef(void* fallbackModePtr);
    static void IsMixedLightingModeSupportedByRef(int32_t mixedMode, void* isSupportedPtr);
    static void IsLightmapBakeTypeSupportedByRef(int32_t bakeType, void* isSupportedPtr);
    static void IsLightmapsModeSupportedByRef(int32_t lightmapMode, void* isSupportedPtr);
};
} // namespace Managed::VorunEngine::Experimental::Rendering
