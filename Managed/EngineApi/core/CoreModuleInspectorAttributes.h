#pragma once
// Attributes that describe an editor's layout of a class's fields (a header text, a vertical
// space, a marker, a field left out of the layout); the player only keeps their values for
// reflection.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::VorunEngine
{
struct InspectorFieldAttribute : System::Attribute
{
    void Construct() {}
};

struct HideInInspector : System::Attribute
{
    void Construct() {}
};

struct InspectorHeaderAttribute : System::Attribute
{
    TorvicString* header;

    void Construct(TorvicString* text) { header = text; }
};

struct InspectorSpaceAttribute : InspectorFieldAttribute
{
    float height;

    void Construct() { Construct(8.0f); }
    void Construct(float value)
    {
        InspectorFieldAttribute::Construct();
        height = value;
    }
};

struct InspectorMarkerAttribute : System::Attribute
{
    void Construct() {}
};
} // namespace Managed::VorunEngine
