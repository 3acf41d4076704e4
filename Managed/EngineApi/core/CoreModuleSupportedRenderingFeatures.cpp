/*
 * Answers which mixed lighting modes, bake types and lightmap modes the current feature object
 * allows, and picks a fallback mixed mode. The queries reach that object through Current(), which
 * runs the class initialiser and then get_current, so a null s_Current is replaced by a default
 * object before any field is read. Mixed-mode support depends on bake-type support, which in turn
 * looks at the mixed-mode mask. The by-reference entry points are thin wrappers that store a
 * query's result at the caller's address. The closing block registers the fields and methods with
 * the runtime under their managed names.
 */
#include "Managed/EngineApi/core/CoreModuleSupportedRenderingFeatures.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"

namespace Managed::VorunEngine::Experimental::Rendering
{
namespace
{
constexpr int32_t kMixedBakeType = 1;
constexpr int32_t kBakedBakeType = 2;

// Allocation is given only the class, so the field defaults come from the explicit Construct call
// that follows it.
SupportedRenderingFeatures* NewDefault()
{
    auto* features =
        reinterpret_cast<SupportedRenderingFeatures*>(torvic_object_new(TorvicClassOf<SupportedRenderingFeatures>()));
    features->Construct();
    return features;
}

// Every entry point runs the class initialiser first, as C# would.
SupportedRenderingFeatures* Current()
{
    // InitializeStatics assigns s_Current unconditionally, so it has to run before the read below,
    // not after it.
    torvic_class_init(TorvicClassOf<SupportedRenderingFeatures>());
    return SupportedRenderingFeatures::get_current();
}

// True when no requested bit lies outside the supported mask. With the default mask 1, mode 1
// leaves 1 & ~1 = 0 and passes, while mode 3 leaves 2 and fails. Mode 0 passes with any mask.
bool IsLightmapModeSupported(int32_t lightmapMode) { return (lightmapMode & ~Current()->supportedLightmapModes) == 0; }

// Returns a mode number from 0 to 2, whereas defaultMixedMode holds a flag. The preferred mode is
// tried first, then modes 2 and 1 in that order.
int32_t FallbackMixedMode()
{
    const SupportedRenderingFeatures* features = Current();
    const int32_t preferred = features->defaultMixedMode;
    // Turns the flag into its bit number: 4 becomes 2, 2 becomes 1, and anything else that passes
    // the mask becomes 0. This path checks only the mixed-mode mask and does not consult the bake
    // types.
    if (preferred != 0 && (preferred & ~features->supportedMixedModes) == 0)
        return preferred == 4 ? 2 : preferred == 2 ? 1 : 0;
    // A freshly constructed object gets here because its defaultMixedMode is 0. Its mask 7
    // contains 1 << 2 = 4, so the answer is 2.
    if (SupportedRenderingFeatures::IsMixedModeSupported(2))
        return 2;
    // 0 is also the result when no mode is supported, so a 0 does not prove that mode 0 is
    // available.
    return SupportedRenderingFeatures::IsMixedModeSupported(1) ? 1 : 0;
}
} // namespace

void SupportedRenderingFeatures::Construct()
{
    extraFlags = 0;
    defaultMixedMode = 0;
    supportedMixedModes = 7;
    supportedBakeTypes = 7;
    supportedLightmapModes = 1;
    otherFeature0 = otherFeature1 = otherFeature2 = otherFeature3 = true;
}

void SupportedRenderingFeatures::InitializeStatics() { s_Current = NewDefault(); }

// Stores the default object it makes, so after set_current(nullptr) the next call creates one and
// later calls return that same object.
SupportedRenderingFeatures* SupportedRenderingFeatures::get_current()
{
    if (s_Current == nullptr)
        s_Current = NewDefault();
    return s_Current;
}

bool SupportedRenderingFeatures::IsBakeTypeSupported(int32_t bakeType)
{
    const SupportedRenderingFeatures* features = Current();
    // Only the exact value 1 takes this branch; a combination such as 3 gets the plain mask test.
    // The inner call passes 2, so the recursion is one level deep. With supportedBakeTypes 5, type
    // 1 has its own flag, but 2 & ~5 = 2 makes type 2 unsupported and so type 1 is refused.
    if (bakeType == kMixedBakeType && (!IsBakeTypeSupported(kBakedBakeType) || features->supportedMixedModes == 0))
        return false;
    return (bakeType & ~features->supportedBakeTypes) == 0;
}

bool SupportedRenderingFeatures::IsMixedModeSupported(int32_t mixedMode)
{
    if (!IsBakeTypeSupported(kMixedBakeType))
        return false;
    // Keeps the shift below within bits 0 to 2; shifting by a negative count would be undefined.
    if (mixedMode < 0 || mixedMode > 2)
        return false;
    // Mode n is tested as bit n: with mask 5, mode 1 gives 5 & 2 = 0 and is unsupported, while
    // mode 2 gives 5 & 4 = 4 and is supported.
    return (Current()->supportedMixedModes & (1 << mixedMode)) != 0;
}

// The address must point to writable storage for an int32_t; the three query wrappers below write
// a bool instead.
void SupportedRenderingFeatures::FallbackMixedLightingModeByRef(void* fallbackModePtr)
{
    *static_cast<int32_t*>(fallbackModePtr) = FallbackMixedMode();
}

void SupportedRenderingFeatures::IsMixedLightingModeSupportedByRef(int32_t mixedMode, void* isSupportedPtr)
{
    *static_cast<bool*>(isSupportedPtr) = IsMixedModeSupported(mixedMode);
}

void SupportedRenderingFeatures::IsLightmapBakeTypeSupportedByRef(int32_t bakeType, void* isSupportedPtr)
{
    *static_cast<bool*>(isSupportedPtr) = IsBakeTypeSupported(bakeType);
}

void SupportedRenderingFeatures::IsLightmapsModeSupportedByRef(int32_t lightmapMode, void* isSupportedPtr)
{
    *static_cast<bool*>(isSupportedPtr) = IsLightmapModeSupported(lightmapMode);
}

TORVIC_CLASS(kCoreModuleAssembly, SupportedRenderingFeatures, System::Object, "VorunEngine.Experimental.Rendering",
             "SupportedRenderingFeatures", kCoreModuleClass)
{
    Field("extraFlags", &SupportedRenderingFeatures::extraFlags);
    Field("defaultMixedMode", &SupportedRenderingFeatures::defaultMixedMode);
    Field("supportedMixedModes", &SupportedRenderingFeatures::supportedMixedModes);
    Field("supportedBakeTypes", &SupportedRenderingFeatures::supportedBakeTypes);
    Field("supportedLightmapModes", &SupportedRenderingFeatures::supportedLightmapModes);
    Field("otherFeature0", &SupportedRenderingFeatures::otherFeature0);
    Field("otherFeature1", &SupportedRenderingFeatures::otherFeature1);
    Field("otherFeature2", &SupportedRenderingFeatures::otherFeature2);
    Field("otherFeature3", &SupportedRenderingFeatures::otherFeature3);
    // The managed name is "current", unlike the C++ member's, so a lookup by name has to use the
    // managed one.
    StaticField("current", &SupportedRenderingFeatures::s_Current, kTorvicFieldPrivate);
    StaticConstructor<&SupportedRenderingFeatures::InitializeStatics>();
    Constructor<&SupportedRenderingFeatures::Construct>();
    Method<&SupportedRenderingFeatures::get_current>("get_current", kCoreModuleAccessor);
    Method<&SupportedRenderingFeatures::set_current>("set_current", kCoreModuleAccessor);
    Method<&SupportedRenderingFeatures::get_defaultMixedMode>("get_defaultMixedMode", kCoreModuleAccessor);
    Method<&SupportedRenderingFeatures::get_supportedMixedModes>("get_supportedMixedModes", kCoreModuleAccessor);
    Method<&SupportedRenderingFeatures::get_supportedBakeTypes>("get_supportedBakeTypes", kCoreModuleAccessor);
    Method<&SupportedRenderingFeatures::get_supportedLightmapModes>("get_supportedLightmapModes", kCoreModuleAccessor);
    Method<&SupportedRenderingFeatures::IsBakeTypeSupported>("IsBakeTypeSupported", kTorvicMethodPrivate);
    Method<&SupportedRenderingFeatures::IsMixedModeSupported>("IsMixedModeSupported", kTorvicMethodPrivate);
    Method<&SupportedRenderingFeatures::FallbackMixedLightingModeByRef>("FallbackMixedLightingModeByRef",
                                                                        kTorvicMethodPrivate);
    Method<&SupportedRenderingFeatures::IsMixedLightingModeSupportedByRef>("IsMixedLightingModeSupportedByRef",
                                                                           kTorvicMethodPrivate);
    Method<&SupportedRenderingFeatures::IsLightmapBakeTypeSupportedByRef>("IsLightmapBakeTypeSupportedByRef",
                                                                          kTorvicMethodPrivate);
    Method<&SupportedRenderingFeatures::IsLightmapsModeSupportedByRef>("IsLightmapsModeSupportedByRef",
                                                                       kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine::Experimental::Rendering
