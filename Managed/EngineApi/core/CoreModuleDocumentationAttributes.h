#pragma once
// Attributes that describe the API to readers rather than to the engine: the source text of an
// optional parameter's default, and the marker of members left out of the documentation.
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace Managed::VorunEngine
{
struct DefaultArgumentAttribute : System::Attribute
{
    System::Object* value;

    void Construct(TorvicString* argumentValue) { value = reinterpret_cast<System::Object*>(argumentValue); }
    System::Object* get_Value() { return value; }
    // Null values equal only null values; otherwise the value's own equality decides.
    bool Equals(System::Object* o);
    int32_t GetHashCode();
};

struct DocsExcludedAttribute : System::Attribute
{
    void Construct() {}
};

// In a class's description: the method's optional parameters, the trailing ones from index
// `first` on, each get a DefaultArgumentAttribute with its default's source text.
//   DefaultArguments(Method<&Debug::DrawLine>("DrawLine"), 2, {"Color.white", "0.0f", "true"});
void DefaultArguments(TorvicMemberAttributes method, size_t first, std::initializer_list<const char*> texts);
} // namespace Managed::VorunEngine
