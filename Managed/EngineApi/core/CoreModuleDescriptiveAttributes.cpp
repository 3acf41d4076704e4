#include "Managed/EngineApi/core/CoreModuleDescriptiveAttributes.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"

namespace Managed::VorunEngine
{
TORVIC_CLASS(kCoreModuleAssembly, ComponentMenuAttribute, System::Attribute, "VorunEngine", "ComponentMenuAttribute",
             kCoreModuleClass | kTorvicTypeSealed)
{
    Field("menuPath", &ComponentMenuAttribute::menuPath, kTorvicFieldPrivate);
    Field("menuOrder", &ComponentMenuAttribute::menuOrder, kTorvicFieldPrivate);
    Constructor<static_cast<void (ComponentMenuAttribute::*)(TorvicString*)>(&ComponentMenuAttribute::Construct)>();
    Constructor<static_cast<void (ComponentMenuAttribute::*)(TorvicString*, int32_t)>(
        &ComponentMenuAttribute::Construct)>();
}

TORVIC_CLASS(kCoreModuleAssembly, TypeNoteAttribute, System::Attribute, "VorunEngine", "TypeNoteAttribute",
             kCoreModuleClass | kTorvicTypeSealed)
{
    Constructor<&TypeNoteAttribute::Construct>();
}

TORVIC_CLASS(kCoreModuleAssembly, IntegerTagAttribute, System::Attribute, "VorunEngine", "IntegerTagAttribute",
             kCoreModuleClass | kTorvicTypeSealed)
{
    Field("value", &IntegerTagAttribute::value, kTorvicFieldPrivate);
    Constructor<&IntegerTagAttribute::Construct>();
}

TORVIC_CLASS(kCoreModuleAssembly, PlainMarkerAttribute, System::Attribute, "VorunEngine", "PlainMarkerAttribute",
             kCoreModuleClass | kTorvicTypeSealed)
{
    Constructor<&PlainMarkerAttribute::Construct>();
}

TORVIC_CLASS(kCoreModuleAssembly, SelectionRootAttribute, System::Attribute, "VorunEngine", "SelectionRootAttribute",
             kCoreModuleClass | kTorvicTypeSealed)
{
    Constructor<&SelectionRootAttribute::Construct>();
}

TORVIC_CLASS(kCoreModuleAssembly, AssetMenuEntryAttribute, System::Attribute, "VorunEngine", "AssetMenuEntryAttribute",
             kCoreModuleClass | kTorvicTypeSealed)
{
    Field("menuPath", &AssetMenuEntryAttribute::menuPath);
    Field("defaultFileName", &AssetMenuEntryAttribute::defaultFileName);
    Field("menuOrder", &AssetMenuEntryAttribute::menuOrder);
    Constructor<&AssetMenuEntryAttribute::Construct>();
}

TORVIC_CLASS(kCoreModuleAssembly, InspectorMultilineAttribute, InspectorFieldAttribute, "VorunEngine",
             "InspectorMultilineAttribute", kCoreModuleClass | kTorvicTypeSealed)
{
    Field("minimumLines", &InspectorMultilineAttribute::minimumLines);
    Field("maximumLines", &InspectorMultilineAttribute::maximumLines);
    Constructor<&InspectorMultilineAttribute::Construct>();
}

TORVIC_CLASS(kCoreModuleAssembly, InspectorTooltipAttribute, InspectorFieldAttribute, "VorunEngine",
             "InspectorTooltipAttribute", kCoreModuleClass | kTorvicTypeSealed)
{
    Field("tooltip", &InspectorTooltipAttribute::tooltip);
    Constructor<&InspectorTooltipAttribute::Construct>();
}

TORVIC_CLASS(kCoreModuleAssembly, EngineVersionAttribute, System::Attribute, "VorunEngine", "EngineVersionAttribute",
             kCoreModuleClass | kTorvicTypeSealed)
{
    Field("version", &EngineVersionAttribute::version, kTorvicFieldPrivate);
    Constructor<&EngineVersionAttribute::Construct>();
}

TORVIC_CLASS(kCoreModuleAssembly, DrivenRectTransformTracker, System::ValueType, "VorunEngine",
             "DrivenRectTransformTracker", kCoreModuleStruct)
{
    Method<&DrivenRectTransformTracker::Add>("Add");
    Method<&DrivenRectTransformTracker::Clear>("Clear");
}
} // namespace Managed::VorunEngine
