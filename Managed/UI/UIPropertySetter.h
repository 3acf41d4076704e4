#pragma once
// VorunEngine.UI.PropertySetter: the change-only store the UI components' property writers share;
// each operation returns whether it stored, so a writer runs its follow-up only after a change.
// Main thread.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <type_traits>

namespace Managed::VorunEngine::UI
{
struct PropertySetter : System::Object
{
    // Under the value's own equality; both null is no change.
    template <class T> static bool SetReference(T*& current, T* value)
    {
        if (current == nullptr && value == nullptr)
            return false;
        if (value != nullptr && TorvicCallVirtual<&System::Object::Equals>(reinterpret_cast<System::Object*>(value),
                                                                           reinterpret_cast<System::Object*>(current)))
            return false;
        current = value;
        return true;
    }
    // The type's default equality: floats as System.Single.Equals (NaN equals NaN), enums and
    // the other primitives by value.
    template <class T> static bool SetValue(T& current, T value)
    {
        if constexpr (std::is_same_v<T, float>)
        {
            if (System::SingleEquals(current, value))
                return false;
        }
        else if (current == value)
            return false;
        current = value;
        return true;
    }
    // The four channels exactly, without tolerance.
    static bool SetColorValue(Color& current, Color value);
};
} // namespace Managed::VorunEngine::UI
