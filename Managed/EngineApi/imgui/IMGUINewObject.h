#pragma once
// A new managed object of one of the GUI module's classes, its fields zero, as `new` makes it
// before the constructor runs: System.OutOfMemoryException when the collector has no room.
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine
{
template <class T> T* NewIMGUIObject()
{
    auto* object = reinterpret_cast<T*>(torvic_object_new(TorvicClassOf<T>()));
    if (object == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    return object;
}
} // namespace Managed::VorunEngine
