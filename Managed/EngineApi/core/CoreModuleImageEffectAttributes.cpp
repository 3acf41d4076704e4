/*
 * Registers three marker attributes for image effects. Their constructors take no arguments and do
 * nothing, and none has a field, so all the information lies in whether a method carries the
 * attribute. Each class is sealed and exposes just its constructor.
 */
#include "Managed/EngineApi/core/CoreModuleImageEffectAttributes.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"

namespace Managed::VorunEngine
{
TORVIC_CLASS(kCoreModuleAssembly, ImageEffectOpaque, System::Attribute, "VorunEngine", "ImageEffectOpaque",
             kCoreModuleClass | kTorvicTypeSealed)
{
    Constructor<&ImageEffectOpaque::Construct>();
}

TORVIC_CLASS(kCoreModuleAssembly, ImageEffectAfterScale, System::Attribute, "VorunEngine", "ImageEffectAfterScale",
             kCoreModuleClass | kTorvicTypeSealed)
{
    Constructor<&ImageEffectAfterScale::Construct>();
}

TORVIC_CLASS(kCoreModuleAssembly, ImageEffectTransformsToLDR, System::Attribute, "VorunEngine",
             "ImageEffectTransformsToLDR", kCoreModuleClass | kTorvicTypeSealed)
{
    Constructor<&ImageEffectTransformsToLDR::Construct>();
}
} // namespace Managed::VorunEngine
