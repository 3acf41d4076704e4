/*
 * Fetches the vertical sync count from the engine through an internal call and registers the
 * QualitySettings class, sealed, with that getter.
 */
#include "Managed/EngineApi/core/CoreModuleQualitySettings.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Managed/EngineApi/internals/SharedInternalsBindingAttributes.h"

#include <atomic>

namespace Managed::VorunEngine
{
int32_t QualitySettings::get_vSyncCount()
{
    // The slot is static, so it outlives the call; its function type has to match the signature
    // text below.
    static std::atomic<int32_t (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.QualitySettings::get_vSyncCount()")();
}

TORVIC_CLASS(kCoreModuleAssembly, QualitySettings, System::Object, "VorunEngine", "QualitySettings",
             kCoreModuleClass | kTorvicTypeSealed)
{
    Attribute<NativeStaticAccessAttribute>(NativeStaticAccessor("GetQualitySettings()", 0));
    Method<&QualitySettings::get_vSyncCount>("get_vSyncCount", kCoreModuleAccessor);
}
} // namespace Managed::VorunEngine
