#include "Managed/EngineApi/internals/SharedInternalsMarkers.h"

#include "Managed/EngineApi/internals/SharedInternalsAssembly.h"

namespace Managed::VorunEngine
{
namespace
{
constexpr uint32_t kMarkerClass = kSharedInternalsClass | kTorvicTypeSealed;
} // namespace

#define VORUN_MARKER_ATTRIBUTE(Layout)                                                                                 \
    TORVIC_CLASS(kSharedInternalsAssembly, Layout, System::Attribute, "VorunEngine", #Layout, kMarkerClass)            \
    {                                                                                                                  \
        Constructor<&Layout::Construct>();                                                                             \
    }
VORUN_MARKER_ATTRIBUTE(EngineModuleAssemblyAttribute)
VORUN_MARKER_ATTRIBUTE(NativeUsedTypeAttribute)
VORUN_MARKER_ATTRIBUTE(MathValueTypeAttribute)
VORUN_MARKER_ATTRIBUTE(NativeObjectParameterAttribute)
VORUN_MARKER_ATTRIBUTE(CreatedObjectParameterAttribute)
VORUN_MARKER_ATTRIBUTE(BindingMarkAttribute)
VORUN_MARKER_ATTRIBUTE(ObjectClassMarkAttribute)
VORUN_MARKER_ATTRIBUTE(NativeMarkAttribute)
#undef VORUN_MARKER_ATTRIBUTE

TORVIC_CLASS(kSharedInternalsAssembly, ModuleVisibilityAttribute, System::Attribute, "VorunEngine",
             "ModuleVisibilityAttribute", kMarkerClass)
{
    Constructor<&ModuleVisibilityAttribute::Construct>();
    Constructor<&ModuleVisibilityAttribute::ConstructForModules>();
}
} // namespace Managed::VorunEngine
