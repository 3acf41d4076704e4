#pragma once
// A finaliser that releases what its object holds before the base finaliser, which runs also
// when the release raises; the exception is raised again after it.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::VorunEngine
{
template <class Release> void ReleaseThenFinalize(System::Object& object, Release release)
{
    try
    {
        release();
    }
    catch (...)
    {
        object.System::Object::Finalize();
        throw;
    }
    object.System::Object::Finalize();
}
} // namespace Managed::VorunEngine
