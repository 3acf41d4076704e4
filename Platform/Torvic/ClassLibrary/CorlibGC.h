#pragma once
// System.GC: what compiled code asks of the collector.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::System
{
struct GC : Object
{
    // The object's finaliser will not run. System.ArgumentNullException for null.
    static void SuppressFinalize(Object* obj);
};
} // namespace Managed::System
