#pragma once
// Attributes whose constructors only store their arguments: component menu paths, type notes,
// integer tags, plain markers, selection roots, asset menu entries, multi-line and tooltip hints
// for fields, and the engine version of an assembly. Reflection creates them; nothing at run time reads their fields.
#include "Managed/EngineApi/core/CoreModuleInspectorAttributes.h"
#include "Managed/EngineApi/core/CoreModuleObject.h"

#include <cstdint>

namespace Managed::VorunEngine
{
struct RectTransform;

struct ComponentMenuAttribute : System::Attribute
{
    TorvicString* menuPath;
    int32_t menuOrder;

    void Construct(TorvicString* path) { Construct(path, 0); }
    void Construct(TorvicString* path, int32_t order)
    {
        menuPath = path;
        menuOrder = order;
    }
};

struct TypeNoteAttribute : System::Attribute
{
    void Construct(System::Type*) {}
};

struct IntegerTagAttribute : System::Attribute
{
    int32_t value;

    void Construct(int32_t tag) { value = tag; }
};

struct PlainMarkerAttribute : System::Attribute
{
    void Construct() {}
};

// A component that a selection in the scene stops at, instead of its children.
struct SelectionRootAttribute : System::Attribute
{
    void Construct() {}
};

// Where an asset class is offered for creation: its menu path, the new file's name and the entry's
// position.
struct AssetMenuEntryAttribute : System::Attribute
{
    TorvicString* menuPath;
    TorvicString* defaultFileName;
    int32_t menuOrder;

    void Construct() {}
};

struct InspectorMultilineAttribute : InspectorFieldAttribute
{
    int32_t minimumLines;
    int32_t maximumLines;

    void Construct(int32_t minLines, int32_t maxLines)
    {
        InspectorFieldAttribute::Construct();
        minimumLines = minLines;
        maximumLines = maxLines;
    }
};

struct InspectorTooltipAttribute : InspectorFieldAttribute
{
    TorvicString* tooltip;

    void Construct(TorvicString* text)
    {
        InspectorFieldAttribute::Construct();
        tooltip = text;
    }
};

struct EngineVersionAttribute : System::Attribute
{
    TorvicString* version;

    void Construct(TorvicString* text) { version = text; }
};

// Kept by layout components; the player drives no properties, so both calls do nothing.
struct DrivenRectTransformTracker
{
    void Add(Object* driver, RectTransform* rectTransform, int32_t drivenProperties) {}
    void Clear() {}
};
} // namespace Managed::VorunEngine
