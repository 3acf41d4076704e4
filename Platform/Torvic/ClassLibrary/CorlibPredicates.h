#pragma once
// System.Predicate<T> and System.Comparison<T>: one layout per definition; instances belong to
// the inflated class of their argument. Calling one runs its parts as any delegate does.
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

namespace Managed::System
{
// (T) -> bool.
struct Predicate_1 : MulticastDelegate
{
};
// (T, T) -> int32: below zero when the first comes first.
struct Comparison_1 : MulticastDelegate
{
};

template <class T> bool TorvicCallPredicate(Predicate_1* match, T value)
{
    return TorvicInvokeDelegate<bool>(match, value);
}

template <class T> int32_t TorvicCallComparison(Comparison_1* comparison, T a, T b)
{
    return TorvicInvokeDelegate<int32_t>(comparison, a, b);
}

// The inflated delegate class over T.
template <class Definition, class T> TorvicClass* TorvicDelegateClassOver()
{
    TorvicClass* argument = Collections::Generic::TorvicElementClass<T>();
    return torvic_class_inflate(TorvicClassOf<Definition>(), &argument, 1);
}
} // namespace Managed::System
