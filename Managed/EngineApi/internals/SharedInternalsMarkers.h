#pragma once
// The marker attributes of the engine API: they carry no data, and nothing at run time reads
// them.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::VorunEngine
{
struct ModuleVisibilityAttribute : System::Attribute
{
    void Construct() {}
    // The module names are not kept.
    void ConstructForModules(TorvicArrayOf<TorvicString*>*) {}
};
struct EngineModuleAssemblyAttribute : System::Attribute
{
    void Construct() {}
};
struct NativeUsedTypeAttribute : System::Attribute
{
    void Construct() {}
};
struct MathValueTypeAttribute : System::Attribute
{
    void Construct() {}
};
struct NativeObjectParameterAttribute : System::Attribute
{
    void Construct() {}
};
struct CreatedObjectParameterAttribute : System::Attribute
{
    void Construct() {}
};
struct BindingMarkAttribute : System::Attribute
{
    void Construct() {}
};
struct ObjectClassMarkAttribute : System::Attribute
{
    void Construct() {}
};
struct NativeMarkAttribute : System::Attribute
{
    void Construct() {}
};
} // namespace Managed::VorunEngine
