/*
 * Registers the inspector attribute types with the core module assembly, so that reflection can
 * find them by name and build them through the constructors bound here. The constructor bodies are
 * inline in the header and at most store one value.
 */
#include "Managed/EngineApi/core/CoreModuleInspectorAttributes.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"

namespace Managed::VorunEngine
{
TORVIC_CLASS(kCoreModuleAssembly, InspectorFieldAttribute, System::Attribute, "VorunEngine", "InspectorFieldAttribute",
             kCoreModuleClass)
{
    Constructor<&InspectorFieldAttribute::Construct>();
}

TORVIC_CLASS(kCoreModuleAssembly, HideInInspector, System::Attribute, "VorunEngine", "HideInInspector",
             kCoreModuleClass | kTorvicTypeSealed)
{
    Constructor<&HideInInspector::Construct>();
}

TORVIC_CLASS(kCoreModuleAssembly, InspectorHeaderAttribute, System::Attribute, "VorunEngine",
             "InspectorHeaderAttribute", kCoreModuleClass | kTorvicTypeSealed)
{
    Field("header", &InspectorHeaderAttribute::header, kTorvicFieldPublic | kTorvicFieldInitOnly);
    Constructor<&InspectorHeaderAttribute::Construct>();
}

// The base named here repeats the C++ base, InspectorFieldAttribute, so the two declarations have
// to change together.
TORVIC_CLASS(kCoreModuleAssembly, InspectorSpaceAttribute, InspectorFieldAttribute, "VorunEngine",
             "InspectorSpaceAttribute", kCoreModuleClass | kTorvicTypeSealed)
{
    Field("height", &InspectorSpaceAttribute::height, kTorvicFieldPublic | kTorvicFieldInitOnly);
    // Construct is overloaded, so each cast picks the one signature to bind; the bare name would
    // be ambiguous. Without an argument, height ends up as 8.
    Constructor<static_cast<void (InspectorSpaceAttribute::*)()>(&InspectorSpaceAttribute::Construct)>();
    Constructor<static_cast<void (InspectorSpaceAttribute::*)(float)>(&InspectorSpaceAttribute::Construct)>();
}

TORVIC_CLASS(kCoreModuleAssembly, InspectorMarkerAttribute, System::Attribute, "VorunEngine",
             "InspectorMarkerAttribute", kCoreModuleClass | kTorvicTypeSealed)
{
    Constructor<&InspectorMarkerAttribute::Construct>();
}
} // namespace Managed::VorunEngine
