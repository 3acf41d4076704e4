#pragma once
// The finaliser rule of the engine's wrappers: the base finaliser runs after the wrapper's own
// step, also when the step raises; the exception is then raised again.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <utility>

namespace Managed::VorunEngine
{
template <class Step> void FinalizeAfter(System::Object& self, Step&& step)
{
    try
    {
        std::forward<Step>(step)();
    }
    catch (...)
    {
        self.System::Object::Finalize();
        throw;
    }
    self.System::Object::Finalize();
}
} // namespace Managed::VorunEngine
