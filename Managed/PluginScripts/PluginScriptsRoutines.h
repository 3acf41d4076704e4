#pragma once
// The plug-in scripts' compiled coroutines: nested enumerator classes with a state, a current value
// and fields of their own; Reset is not supported, as for any compiled iterator.
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/TorvicInternal.h"

namespace Managed
{
[[noreturn]] inline void RaiseRoutineReset() { TorvicThrow(TorvicClassOf<System::NotSupportedException>(), nullptr); }

// In a TORVIC_CLASS body: DescribeRoutine<Routine, Outer>(*this, [](auto& c) { c.Field(...); }).
template <class R, class Outer, class Builder, class Fields> void DescribeRoutine(Builder& c, Fields fields)
{
    c.template NestedIn<Outer>();
    c.template Implements<System::Collections::IEnumerator>();
    c.template Implements<System::IDisposable>();
    c.Field("state", &R::state, kTorvicFieldPrivate);
    c.Field("current", &R::current, kTorvicFieldPrivate);
    fields(c);
    c.template Virtual<&R::MoveNext>("MoveNext");
    c.template Virtual<&R::get_Current>("get_Current");
    c.template Virtual<&R::Reset>("Reset");
    c.template Virtual<&R::Dispose>("Dispose");
}
} // namespace Managed
