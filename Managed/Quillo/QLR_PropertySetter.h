#pragma once
// Quillo.QLR_PropertySetter: the package's change-only store for property setters; each returns
// whether it stored. It is the UI system's store under the package's name. Main thread.
#include "Managed/UI/UIPropertySetter.h"

namespace Managed::Quillo
{
struct QLR_PropertySetter : System::Object
{
    // Both null is no change; otherwise the stored object's own equality decides.
    template <class T> static bool SetReference(T*& field, T* value)
    {
        return VorunEngine::UI::PropertySetter::SetReference(field, value);
    }
    // Equal values (two NaNs included) are no change.
    template <class T> static bool SetValue(T& field, T value)
    {
        return VorunEngine::UI::PropertySetter::SetValue(field, value);
    }
};
} // namespace Managed::Quillo
