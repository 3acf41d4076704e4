/*
 * Checks for null before handing finaliser suppression to the runtime, and registers the class as
 * abstract and sealed, the way C# static classes are marked.
 */
#include "Platform/Torvic/ClassLibrary/CorlibGC.h"

#include "Platform/Torvic/TorvicApi.h"

namespace Managed::System
{
void GC::SuppressFinalize(Object* obj)
{
    if (obj == nullptr)
        torvic_raise_exception(torvic_get_argument_null_exception("obj"));
    torvic_gc_suppress_finalize(obj);
}

TORVIC_CLASS(kTorvicCorlib, GC, Object, "System", "GC", kTorvicTypePublic | kTorvicTypeAbstract | kTorvicTypeSealed)
{
    Method<&GC::SuppressFinalize>("SuppressFinalize");
}
} // namespace Managed::System
